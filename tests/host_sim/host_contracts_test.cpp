// What the add-in relies on in the simulated host, member by member: transient points and arcs,
// the origin move, profile recognition, selection-set editing, extruded simulation parts, new
// work coordinate systems, look-ups by name, the system an operation is machined in, and a
// feature's plane.
#include "host_sim/application.h"
#include "host_sim/doc_geometry.h"
#include "host_sim/simulation_parts.h"
#include "host_sim/solid_model.h"
#include "host_sim/work_coordinates.h"
#include "korven/constants.h"
#include "korven/host_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using hostsim::DocumentData;
using hostsim::Xyz;
using korven::Ref;

void expectNear(Xyz actual, Xyz expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
    EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

Xyz at(const Ref<korven::IPoint> &p) {
    return {p->X(), p->Y(), p->Z()};
}

class HostContracts : public ::testing::Test {
protected:
    DocumentData d;
    int32_t xyz = d.addWorkPlane("XYZ");
    // Front: X to the right, Z up, looking along +Y.
    int32_t front = d.addWorkPlane("Front", {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, -40, 15});
    int32_t tilted = d.addWorkPlane("Tilted", {1, 0, 0}, {0, 0.6, 0.8}, {0, -0.8, 0.6}, {5, 7, 30});
    std::shared_ptr<hostsim::SimApplication> host = hostsim::SimApplication::create();
    std::shared_ptr<hostsim::SimDocument> doc;

    void open() {
        d.activeWorkPlane = xyz;
        doc = host->openDocumentData(d, "C:\\Korven\\Parts\\contracts.json");
    }
    DocumentData &data() { return doc->data(); }
    void activate(int32_t plane) { data().activeWorkPlane = plane; }
    // The chains CreateSolidProfile makes of the solid of the description, moved by, in a
    // document of its own whose plane "Axis" runs along X from planeAt.
    std::vector<Ref<korven::IGraphicObject>> solidProfile(const std::string &json, Xyz by,
                                                          double planeAt = 0) {
        DocumentData part;
        part.activeWorkPlane =
            part.addWorkPlane("Axis", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {planeAt, 0, 0});
        int32_t keys = part.lastKey;
        hostsim::SolidData solid =
            hostsim::solidFromJson(hostsim::Json::parse(json), "solid", keys, "");
        part.lastKey = std::max(part.lastKey, keys);
        hostsim::moveSolid(solid, by);
        const int32_t key = part.addSolid("Part", std::move(solid));
        doc = host->openDocumentData(part, "C:\\Korven\\Parts\\part.json");
        auto set = doc->SelectionSets()->Add("part");
        set->Add(std::dynamic_pointer_cast<korven::IUnknown>(doc->graphic(key)));
        return doc->FeatureRecognition()->CreateSolidProfile(
            set, doc->WorkPlanes()->Item(korven::Variant("Axis")), 3, 1, 1, 0.01, 0.01, 1.0);
    }
    const hostsim::GraphicData *chainNamed(const std::string &name) {
        for (const auto &g : data().graphics)
            if (g.type == korven::krvGraphicTypeFeatureChain && g.name == name)
                return &g;
        return nullptr;
    }
};

TEST_F(HostContracts, PointsAtDocumentCoordinatesArcsInTheActivePlane) {
    open();
    for (const int32_t plane : {xyz, front, tilted}) {
        SCOPED_TRACE(plane);
        activate(plane);
        expectNear(at(doc->GetPoint(19, 9, -31)), {19, 9, -31});
        // A segment runs between its points as given.
        auto chain = doc->FeatureChains()->Add(doc->GetPoint(0, 0, 0));
        chain->Add(doc->GetSegment(doc->GetPoint(0, 0, 0), doc->GetPoint(3, 4, 0)));
        const auto *g =
            data().findGraphic(std::dynamic_pointer_cast<korven::IGraphicObject>(chain)->Key());
        ASSERT_NE(g, nullptr);
        expectNear(g->chain.back().end, {3, 4, 0});
    }
    // The arc turns about the active plane's normal, starting along its U axis.
    struct ArcCase {
        int32_t plane;
        Xyz start, normal;
    };
    const ArcCase arcs[] = {
        {xyz, {12, 0, 5}, {0, 0, 1}},
        {front, {12, 0, 5}, {0, -1, 0}},
        {tilted, {12, 0, 5}, {0, -0.8, 0.6}},
    };
    for (const auto &c : arcs) {
        SCOPED_TRACE(c.plane);
        activate(c.plane);
        auto arc = doc->GetArc(doc->GetPoint(2, 0, 5), 10, 0, 2 * 3.14159265358979);
        auto chain = doc->FeatureChains()->Add(arc->Extremity(korven::krvExtremityStart));
        chain->Add(arc);
        const auto *g =
            data().findGraphic(std::dynamic_pointer_cast<korven::IGraphicObject>(chain)->Key());
        ASSERT_NE(g, nullptr);
        const auto &e = g->chain.back();
        expectNear(e.center, {2, 0, 5});
        expectNear(e.start, c.start);
        expectNear(e.normal, c.normal);
    }
}

TEST_F(HostContracts, SetOriginMovesEverythingButTheWorldPlanes) {
    const int32_t yzx = d.addWorkPlane("YZX", {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    const int32_t chain =
        d.addFeatureChain("Contour", hostsim::polygon({{10, 10}, {20, 10}, {20, 20}}));
    const int32_t solid = d.addSolid("Part", hostsim::makeBox({0, 0, 0}, {10, 10, 10}, d.lastKey));
    const int32_t part = hostsim::addBlockPart(d, "Stock", 1, {-1, -1, -1}, {11, 11, 11});
    const int32_t wcs = hostsim::addWorkCoordinate(d, "Front", front);
    d.latheSetup.stock.profile = hostsim::polygon({{3, 0}, {3, 14}, {-103, 14}, {-103, 0}});
    open();
    doc->SetOrigin(doc->GetPoint(1, 2, 3));

    expectNear(data().findGraphic(chain)->chain.front().start, {9, 8, -3});
    hostsim::geo::Box3 box;
    for (const auto &e : data().findGraphic(solid)->solid.edges)
        hostsim::addToBox(box, e.curve, hostsim::geo::Frame{});
    expectNear(hostsim::toXyz(box.min), {-1, -2, -3});
    expectNear(data().simulation.find(part)->point1, {-2, -3, -4});
    // So does a profile stock: the outline stands beside the part it was drawn beside.
    expectNear(data().latheSetup.stock.profile.front().start, {2, -2, -3});
    expectNear(data().latheSetup.stock.profile[2].start, {-104, 12, -3});
    // A plane the user made moves with its features; the world planes stay at the origin.
    expectNear(data().findWorkPlane(front)->origin, {-1, -42, 12});
    expectNear(data().findWorkPlane(tilted)->origin, {4, 5, 27});
    expectNear(data().findWorkPlane(xyz)->origin, {0, 0, 0});
    expectNear(data().findWorkPlane(yzx)->origin, {0, 0, 0});
    // Axes do not turn.
    EXPECT_EQ(data().findWorkPlane(front)->w, (Xyz{0, -1, 0}));
    const auto &m = hostsim::findWorkCoordinate(data(), wcs)->matrix;
    expectNear({m.originX, m.originY, m.originZ}, {-1, -42, 12});
    EXPECT_THROW(doc->SetOrigin(nullptr), korven::HostError);
}

// The outlines hold for a box and an extrusion whether the host gives the outlines of the planar
// faces square to the view or the solid's silhouette: closed chains lying in the plane, the
// largest with the solid's extent across the view.
TEST_F(HostContracts, ProfileChainsAreClosedOutlinesInThePlane) {
    struct Case {
        const char *name;
        bool box;
        double area;
        Xyz low, high;
    };
    const Case cases[] = {
        {"box", true, 100 * 50, {0, 0, 0}, {100, 50, 0}},
        {"L-shaped extrusion", false, 100 * 60 - 40 * 30, {0, 0, 0}, {100, 60, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DocumentData part;
        const int32_t plane = part.addWorkPlane("XYZ");
        part.activeWorkPlane = plane;
        const int32_t solid =
            c.box ? part.addSolid("Box", hostsim::makeBox({0, 0, 10}, {100, 50, 30}, part.lastKey))
                  : part.addSolid("Plate", hostsim::makeExtrusion(hostsim::polygon({{0, 0, 10},
                                                                                    {100, 0, 10},
                                                                                    {100, 30, 10},
                                                                                    {60, 30, 10},
                                                                                    {60, 60, 10},
                                                                                    {0, 60, 10}}),
                                                                  {0, 0, 20}, part.lastKey));
        doc = host->openDocumentData(part, "C:\\Korven\\Parts\\profile.json");
        auto set = doc->SelectionSets()->Add("profile");
        set->Add(std::dynamic_pointer_cast<korven::IUnknown>(doc->graphic(solid)));
        auto chains =
            doc->FeatureRecognition()->CreateProfileChains(set, doc->WorkPlanes()->Item(1), 1);
        ASSERT_FALSE(chains.empty());
        double largest = 0;
        const hostsim::GraphicData *outline = nullptr;
        for (const auto &chain : chains) {
            const auto *g =
                data().findGraphic(std::dynamic_pointer_cast<korven::IGraphicObject>(chain)->Key());
            ASSERT_NE(g, nullptr);
            ASSERT_FALSE(g->chain.empty());
            EXPECT_LT(hostsim::length(g->chain.back().end - g->chain.front().start), 1e-9);
            for (const auto &e : g->chain)
                EXPECT_NEAR(e.start.z, 0, 1e-9); // at the plane's level
            if (chain->Area() > largest) {
                largest = chain->Area();
                outline = g;
            }
        }
        EXPECT_NEAR(largest, c.area, 1e-6);
        ASSERT_NE(outline, nullptr);
        hostsim::geo::Box3 extent;
        for (const auto &e : outline->chain)
            hostsim::addToBox(extent, e, hostsim::geo::Frame{});
        expectNear(hostsim::toXyz(extent.min), c.low);
        expectNear(hostsim::toXyz(extent.max), c.high);
        // The outline runs so that its left side is outside: an offset to the left grows it.
        auto grow = doc->SelectionSets()->Add("grow");
        grow->Add(std::dynamic_pointer_cast<korven::IUnknown>(doc->graphic(outline->key)));
        grow->setAddResults(true);
        grow->Offset(3, korven::krvOffsetSideLeft, 0, korven::krvOffsetCollisionOn, true);
        auto grown = std::dynamic_pointer_cast<korven::IFeatureChain>(grow->Item(2));
        ASSERT_NE(grown, nullptr);
        EXPECT_NEAR(grown->Measure1(), c.high.x - c.low.x + 6, 1e-9);
        EXPECT_NEAR(grown->Measure2(), c.high.y - c.low.y + 6, 1e-9);
    }
}

// The solid profile is the section's run from the face at the largest U to the far end, without
// the axis and that face, wherever the solid lies along the plane's U axis and wherever the
// plane's origin stands on it.
TEST_F(HostContracts, SolidProfileRunsFromTheFrontFaceToTheFarEndWhereverThePartLies) {
    // A pin: radius 5 for 12, then radius 3 for 8 up to its right end.
    const char *const pin = R"({"revolution": {"profile": [
        {"line": [[-20, 0], [0, 0]]}, {"line": [[0, 0], [0, 3]]}, {"line": [[0, 3], [-8, 3]]},
        {"line": [[-8, 3], [-8, 5]]}, {"line": [[-8, 5], [-20, 5]]},
        {"line": [[-20, 5], [-20, 0]]}], "origin": [0, 0, 0], "axis": [1, 0, 0]}})";
    struct Row {
        double rightEnd; // where the pin's right end lies on X
        double planeAt;  // the X of the plane's origin
    };
    for (const Row &r :
         {Row{0, 0}, Row{65, 0}, Row{-300, 0}, Row{2000, 0}, Row{0, 1500}, Row{-500, 700}}) {
        SCOPED_TRACE("right end at " + std::to_string(r.rightEnd) + ", plane at " +
                     std::to_string(r.planeAt));
        auto made = solidProfile(pin, {r.rightEnd, 0, 0}, r.planeAt);
        ASSERT_EQ(made.size(), 1u);
        const auto *g = data().findGraphic(made[0]->Key());
        ASSERT_NE(g, nullptr);
        const double x = r.rightEnd;
        const std::vector<Xyz> corners = {
            {x, 3, 0}, {x - 8, 3, 0}, {x - 8, 5, 0}, {x - 20, 5, 0}, {x - 20, 0, 0}};
        ASSERT_EQ(g->chain.size(), corners.size() - 1);
        for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
            expectNear(g->chain[i].start, corners[i]);
            expectNear(g->chain[i].end, corners[i + 1]);
        }
    }
}

// The solid profile is the turning silhouette: a pin drilled across keeps its profile, and a pin
// turned about a line beside the plane's U axis gives none.
TEST_F(HostContracts, SolidProfileIsWhatTurningSeesAboutThePlanesAxis) {
    const char *const pin = R"({"cylinder": {"base": [-20, 0, 0], "axis": [1, 0, 0],
                                             "radius": 5, "height": 20}})";
    const std::string drilled = std::string(R"({"cut": [)") + pin +
                                R"(, {"cylinder": {"base": [-10, -10, 0], "axis": [0, 1, 0],
                                                  "radius": 1, "height": 20}}]})";
    struct Row {
        std::string json;
        double y; // the pin moved across the axis
        std::size_t chains;
    };
    for (const Row &r : {Row{drilled, 0, 1}, Row{pin, 40, 0}}) {
        SCOPED_TRACE(r.json + " moved " + std::to_string(r.y));
        auto made = solidProfile(r.json, {0, r.y, 0});
        ASSERT_EQ(made.size(), r.chains);
        if (made.empty())
            continue;
        const auto *g = data().findGraphic(made[0]->Key());
        ASSERT_NE(g, nullptr);
        ASSERT_EQ(g->chain.size(), 2u); // the outside and the far face, the hole in neither
        expectNear(g->chain[0].start, {0, 5, 0});
        expectNear(g->chain[0].end, {-20, 5, 0});
        expectNear(g->chain[1].end, {-20, 0, 0});
    }
}

// A solid of two bodies apart along the axis is refused, and no chain is added for it.
TEST_F(HostContracts, SolidProfileRefusesASolidInPieces) {
    const std::string twoPins = R"({"fuse": [{"cylinder": {"base": [-20, 0, 0], "axis": [1, 0, 0],
                                                          "radius": 5, "height": 8}},
                                            {"cylinder": {"base": [-10, 0, 0], "axis": [1, 0, 0],
                                                          "radius": 4, "height": 10}}]})";
    try {
        solidProfile(twoPins, {0, 0, 0});
        ADD_FAILURE() << "traced";
    } catch (const korven::HostError &e) {
        EXPECT_NE(e.description().find("\"Part\" is not one turned part: it lies in 2 pieces"),
                  std::string::npos)
            << e.description();
    }
    EXPECT_EQ(doc->FeatureChains()->Count(), 0);
}

TEST_F(HostContracts, SelectionSetOffsetTranslateDelete) {
    // Clockwise seen from +Z, so its left side is outside.
    const int32_t square =
        d.addFeatureChain("Square", hostsim::polygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}}));
    const int32_t other = d.addFeatureChain("Other", hostsim::polygon({{50, 0}, {60, 0}, {60, 5}}));
    open();
    auto set = doc->SelectionSets()->Add("work");
    set->Add(std::dynamic_pointer_cast<korven::IUnknown>(doc->graphic(square)));

    // Offset: a copy at the distance to the left of the chain's direction, added to the set while
    // AddResults is True; blend False extends the sides over the corners that open up.
    set->setAddResults(true);
    set->Offset(2, korven::krvOffsetSideLeft, 0, korven::krvOffsetCollisionOn, true);
    set->setAddResults(false);
    ASSERT_EQ(set->Count(), 2);
    auto copy = std::dynamic_pointer_cast<korven::IFeatureChain>(set->Item(2));
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(copy->Measure1(), 14, 1e-9);
    EXPECT_NEAR(copy->Measure2(), 14, 1e-9);
    EXPECT_NEAR(copy->Area(), 14 * 14, 1e-6);
    const int32_t copyKey = std::dynamic_pointer_cast<korven::IGraphicObject>(copy)->Key();

    // Translate without copies moves every member; the object outside the set stays.
    set->Translate(0, 0, 7, 0);
    EXPECT_NEAR(data().findGraphic(square)->chain.front().start.z, 7, 1e-12);
    EXPECT_NEAR(data().findGraphic(copyKey)->chain.front().start.z, 7, 1e-12);
    EXPECT_NEAR(data().findGraphic(other)->chain.front().start.z, 0, 1e-12);

    // Delete removes the members from the document and empties the set.
    set->Delete();
    EXPECT_EQ(data().findGraphic(square), nullptr);
    EXPECT_EQ(data().findGraphic(copyKey), nullptr);
    EXPECT_NE(data().findGraphic(other), nullptr);
    EXPECT_EQ(set->Count(), 0);
}

// A copy is the object as it is at the moment of the copy: on its layer of that moment (a hidden
// one too) and with its custom properties, which are its own afterwards.
TEST_F(HostContracts, TranslatedCopyTakesTheLayerAndPropertiesOfTheMoment) {
    d.addLayer("Hidden");
    d.addLayer("Contours");
    const int32_t chain =
        d.addFeatureChain("Contour", hostsim::polygon({{0, 0}, {10, 0}, {10, 5}}));
    d.findGraphic(chain)->layer = d.layerNamed("Hidden");
    d.addProperty(d.findGraphic(chain)->properties, "Depth", 5, korven::Variant(4.5));
    open();
    auto set = doc->SelectionSets()->Add("work");
    set->Add(std::dynamic_pointer_cast<korven::IUnknown>(doc->graphic(chain)));
    set->setAddResults(true);
    set->Translate(20, 0, 0, 1);
    ASSERT_EQ(set->Count(), 2);
    auto copy = std::dynamic_pointer_cast<korven::IGraphicObject>(set->Item(2));
    ASSERT_NE(copy, nullptr);
    auto original = doc->graphic(chain);
    original->setLayer(doc->Layers()->Item(korven::Variant("Contours")));
    original->Properties()->Item(korven::Variant("Depth"))->setValue(korven::Variant(9.0));

    EXPECT_EQ(copy->Layer()->Name(), "Hidden");
    ASSERT_EQ(copy->Properties()->Count(), 1);
    EXPECT_EQ(copy->Properties()->Item(korven::Variant("Depth"))->Value(), korven::Variant(4.5));
    EXPECT_NE(data().findGraphic(copy->Key())->properties[0].id,
              data().findGraphic(chain)->properties[0].id);
    EXPECT_NEAR(data().findGraphic(copy->Key())->chain.front().start.x, 20, 1e-12);
    // Removing the copy's property leaves the original's.
    copy->Properties()->Remove(korven::Variant("Depth"));
    EXPECT_EQ(original->Properties()->Count(), 1);
}

TEST_F(HostContracts, MeasuresAreTheSidesOfTheBoundingRectangleInTheChainsPlane) {
    struct Case {
        const char *name;
        std::vector<hostsim::ChainElement> chain;
        double measure1, measure2;
    };
    const Case cases[] = {
        {"rectangle", hostsim::polygon({{0, 0}, {30, 0}, {30, 20}, {0, 20}}), 30, 20},
        {"circle", {hostsim::circle({5, 5, 0}, 4)}, 8, 8},
        {"triangle", hostsim::polygon({{0, 0}, {10, 0}, {0, 6}}), 10, 6},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DocumentData part;
        part.activeWorkPlane = part.addWorkPlane("XYZ");
        const int32_t key = part.addFeatureChain("C", c.chain);
        part.findGraphic(key)->wcs.workPlane = part.activeWorkPlane;
        doc = host->openDocumentData(part, "C:\\Korven\\Parts\\measure.json");
        auto chain = std::dynamic_pointer_cast<korven::IFeatureChain>(doc->graphic(key));
        EXPECT_NEAR(chain->Measure1(), c.measure1, 1e-9);
        EXPECT_NEAR(chain->Measure2(), c.measure2, 1e-9);
    }
}

TEST_F(HostContracts, ExtrudedSolidRunsAlongTheChainsNormalAndBack) {
    const int32_t chain = d.addFeatureChain(
        "Outline", hostsim::polygon({{0, 0, 5}, {40, 0, 5}, {40, 30, 5}, {0, 30, 5}}));
    open();
    auto outline = std::dynamic_pointer_cast<korven::IFeatureChain>(doc->graphic(chain));
    auto stock =
        doc->Simulation()->AddExtrudedSolid("S", korven::krvSimPartTypeStock, outline, 12, 3);
    EXPECT_EQ(stock->Name(), "S");
    EXPECT_EQ(stock->SolidType(), korven::krvSimPartTypeStock);
    EXPECT_EQ(stock->StockType(), korven::krvSimStockTypeExtrusion);
    // The box: the outline's extent across, from 3 below its level to 12 above.
    expectNear(at(stock->Point1()), {0, 0, 2});
    expectNear(at(stock->Point2()), {40, 30, 17});
    // An open chain makes no extrusion.
    auto line = doc->FeatureChains()->Add(doc->GetPoint(0, 0, 0));
    line->Add(doc->GetSegment(doc->GetPoint(0, 0, 0), doc->GetPoint(5, 0, 0)));
    EXPECT_THROW(doc->Simulation()->AddExtrudedSolid("T", 1, line, 1, 0), korven::HostError);
}

// What a stock tells of how it was made: the extrusion's source chain and ends, the signed sizes
// of a block from its first corner, a cylinder's further size; a source that is gone fails with
// the stock's name; chains and solids are found again by their key as text.
TEST_F(HostContracts, SimulationPartsTellHowTheyWereMade) {
    const int32_t chain = d.addFeatureChain(
        "Outline", hostsim::polygon({{0, 0, 5}, {40, 0, 5}, {40, 30, 5}, {0, 30, 5}}));
    const int32_t solid = d.addSolid("Part", hostsim::makeBox({0, 0, 0}, {5, 5, 5}, d.lastKey));
    hostsim::addBlockPart(d, "Block", 1, {10, 20, 30}, {-90, 70, 10});
    const int32_t cylinder = hostsim::addCylinderPart(d, "Bar", 1, {0, 0, 10}, {0, 0, -40}, 25);
    hostsim::addSolidPart(d, "FromSolid", 1, solid);
    d.simulation.parts.back().stlFile = "C:\\stl\\part.stl";
    d.simulation.parts.back().revolutionAxis = std::pair{Xyz{0, 0, 0}, Xyz{0, 0, 9}};
    d.simulation.find(cylinder)->innerSize = 8;
    open();
    auto sim = doc->Simulation();
    auto outline = std::dynamic_pointer_cast<korven::IFeatureChain>(doc->graphic(chain));
    auto extruded = sim->AddExtrudedSolid("S", korven::krvSimPartTypeStock, outline, 12, 3);

    auto block = sim->Item(korven::Variant("Block"));
    EXPECT_EQ(block->Length(), -100);
    EXPECT_EQ(block->Width(), 50);
    EXPECT_EQ(block->Height(), -20);
    EXPECT_EQ(block->ExtrusionStart(), block->ExtrusionEnd());
    EXPECT_FALSE(block->SourceObject());
    EXPECT_EQ(sim->Item(korven::Variant("Bar"))->InnerSize(), 8);
    EXPECT_EQ(extruded->ExtrusionStart(), -3);
    EXPECT_EQ(extruded->ExtrusionEnd(), 12);
    EXPECT_EQ(extruded->SourceObject()->Key(), chain);
    auto fromSolid = sim->Item(korven::Variant("FromSolid"));
    EXPECT_EQ(fromSolid->SourceObject()->GraphicObjectType(), korven::krvGraphicTypeSolid);
    EXPECT_EQ(fromSolid->StlFileName(), "C:\\stl\\part.stl");
    ASSERT_TRUE(fromSolid->RevolutionAxis());
    EXPECT_EQ(fromSolid->RevolutionAxis()->EndZ(), 9);
    EXPECT_FALSE(block->RevolutionAxis());

    // By key as text, by position as a number.
    const std::string chainKey = std::to_string(chain);
    EXPECT_EQ(std::dynamic_pointer_cast<korven::IGraphicObject>(
                  doc->FeatureChains()->Item(korven::Variant(chainKey)))
                  ->Key(),
              chain);
    EXPECT_EQ(std::dynamic_pointer_cast<korven::IGraphicObject>(
                  doc->Solids()->Item(korven::Variant(std::to_string(solid))))
                  ->Key(),
              solid);
    EXPECT_THROW(doc->Solids()->Item(korven::Variant(chainKey)), korven::HostError);

    doc->FeatureChains()->Remove(korven::Variant(chain));
    try {
        extruded->SourceObject();
        ADD_FAILURE() << "a source that is gone";
    } catch (const korven::HostError &e) {
        EXPECT_NE(e.description().find("\"S\""), std::string::npos) << e.description();
    }
}

TEST_F(HostContracts, SimulationPartsKeepHowTheyWereMadeInTheDocument) {
    const char *json = R"({"machineType": 2, "graphics": [
        {"key": 5, "type": 6, "name": "C", "chain": [{"line": [[0,0],[4,0]]}, {"line": [[4,0],[4,3]]},
                                               {"line": [[4,3],[0,0]]}]}],
      "simulation": {"parts": [
        {"key": 1, "name": "E", "kind": 1, "extrusion": {"profile": [{"line": [[0,0],[4,0]]},
            {"line": [[4,0],[4,3]]}, {"line": [[4,3],[0,0]]}], "length": 2, "bottom": 0,
            "source": 5, "offset": 1.5, "offsetSide": 2}},
        {"key": 2, "name": "Z", "kind": 1, "cylinder": {"end1": [0,0,0], "end2": [0,0,5],
            "radius": 2, "innerSize": 1}, "stlFile": "a.stl", "revolutionAxis": [[0,0,0],[1,0,0]]}]}})";
    auto opened = host->openDocumentText(json, "C:\\Korven\\Parts\\made.json");
    auto e = opened->Simulation()->Item(korven::Variant(1));
    EXPECT_EQ(e->Offset(), 1.5);
    EXPECT_EQ(e->OffsetSide(), 2);
    EXPECT_EQ(e->SourceObject()->Key(), 5);
    auto z = opened->Simulation()->Item(korven::Variant(2));
    EXPECT_EQ(z->InnerSize(), 1);
    EXPECT_EQ(z->StlFileName(), "a.stl");
    EXPECT_TRUE(z->RevolutionAxis());
    const auto saved = hostsim::Json::parse(hostsim::documentToJson(opened->data()));
    const auto &parts = saved.at("simulation").at("parts");
    EXPECT_EQ(parts[0].at("extrusion").at("source"), 5);
    EXPECT_EQ(parts[0].at("extrusion").at("offsetSide"), 2);
    EXPECT_EQ(parts[1].at("cylinder").at("innerSize"), 1);
    EXPECT_EQ(parts[1].at("stlFile"), "a.stl");
    EXPECT_EQ(parts[1].at("revolutionAxis")[1][0], 1);
}

TEST_F(HostContracts, NewSystemsLieOnTheActivePlaneWithTheHostsNames) {
    open();
    auto systems = doc->WorkCoordinates();
    struct Case {
        int32_t plane;
        std::string asked, given;
    };
    const Case cases[] = {
        {front, "Front", "Front"},
        {tilted, "Front", "WCS1"},                         // taken
        {xyz, "", "WCS2"},                                 // empty
        {xyz, std::string(40, 'N'), std::string(31, 'N')}, // cut to 31 characters
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.given);
        activate(c.plane);
        auto w = systems->Add(c.asked);
        EXPECT_EQ(w->Name(), c.given);
        EXPECT_EQ(w->Matrix(), hostsim::planeFrame(*data().findWorkPlane(c.plane)));
    }
    activate(0);
    EXPECT_THROW(systems->Add("None"), korven::HostError);
}

TEST_F(HostContracts, LookUpsByNameKeepCase) {
    hostsim::addWorkCoordinate(d, "G54", xyz);
    open();
    // Work planes and work coordinate systems are found by their exact name.
    EXPECT_EQ(doc->WorkPlanes()->Item(korven::Variant("Front"))->Name(), "Front");
    EXPECT_THROW(doc->WorkPlanes()->Item(korven::Variant("front")), korven::HostError);
    EXPECT_EQ(doc->WorkCoordinates()->Item(korven::Variant("G54"))->Name(), "G54");
    EXPECT_THROW(doc->WorkCoordinates()->Item(korven::Variant("g54")), korven::HostError);
    // A renamed system is found by its new name only.
    doc->WorkCoordinates()->Item(korven::Variant("G54"))->setName("Main");
    EXPECT_THROW(doc->WorkCoordinates()->Item(korven::Variant("G54")), korven::HostError);
    EXPECT_EQ(doc->WorkCoordinates()->Item(korven::Variant("Main"))->Name(), "Main");
    // A plane made active by a plane object of the same name.
    doc->setActiveWorkPlane(doc->WorkPlanes()->Item(korven::Variant("Tilted")));
    EXPECT_EQ(data().activeWorkPlane, tilted);
}

TEST_F(HostContracts, AnOperationOnAFeatureIsMachinedInTheFeaturesSystem) {
    const int32_t own = hostsim::addWorkCoordinate(d, "Own", xyz);
    const int32_t featureWcs = hostsim::addWorkCoordinate(d, "Front", front);
    const int32_t feature =
        hostsim::addFeature(d, korven::krvGraphicTypeFeatureChain, "Pocket", front, featureWcs);
    const int32_t bare = hostsim::addFeature(d, korven::krvGraphicTypeFeatureChain, "Bare", front);
    d.addOperation("On feature", {}, feature);
    d.operations.back().wcs.workCoordinate = own;
    d.addOperation("On bare feature", {}, bare);
    d.operations.back().wcs.workCoordinate = own;
    d.addOperation("Without feature");
    d.operations.back().wcs.workCoordinate = own;
    open();
    auto ops = doc->Operations();
    EXPECT_EQ(ops->Item(korven::Variant(1))->WorkCoordinate()->Name(), "Front");
    EXPECT_EQ(ops->Item(korven::Variant(2))->WorkCoordinate(), nullptr);
    EXPECT_EQ(ops->Item(korven::Variant(3))->WorkCoordinate()->Name(), "Own");
    // When the feature gets another system, so does its operation.
    auto chain = std::dynamic_pointer_cast<korven::IFeatureChain>(doc->graphic(feature));
    chain->setWorkCoordinate(doc->WorkCoordinates()->Item(korven::Variant("Own")));
    EXPECT_EQ(ops->Item(korven::Variant(1))->WorkCoordinate()->Name(), "Own");
}

// A feature's plane, of every kind of feature: its own; Nothing, with no error, when it has none
// (a document read without it) or its plane is gone, as for a feature without a system; an error
// only when the read itself fails, so that a caller can tell a lost plane from a failing host.
TEST_F(HostContracts, AFeatureWithoutAPlaneGivesNothingAndOnlyAFailingReadRaises) {
    struct Kind {
        int32_t type;
        const char *member;
    };
    const Kind kinds[] = {
        {korven::krvGraphicTypeFeatureChain, "IFeatureChain.WorkPlane"},
        {korven::krvGraphicTypePtopFeature, "IPtopFeature.WorkPlane"},
        {korven::krvGraphicTypeFeatureSet, "IFeatureSet.WorkPlane"},
        {korven::krvGraphicTypeFreeformFeature, "IFreeformFeature.WorkPlane"},
    };
    const int32_t spare = d.addWorkPlane("Spare", {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    struct Feature {
        int32_t key;
        const char *plane; // nullptr: none
    };
    std::vector<std::pair<Kind, std::vector<Feature>>> features;
    for (const Kind &k : kinds)
        features.push_back({k,
                            {{hostsim::addFeature(d, k.type, "On Front", front), "Front"},
                             {hostsim::addFeature(d, k.type, "Without", 0), nullptr},
                             {hostsim::addFeature(d, k.type, "On Spare", spare), nullptr}}});
    open();
    // The plane the last features were drawn on is deleted.
    std::erase_if(data().workPlanes, [&](const auto &p) { return p.key == spare; });
    auto planeOf = [&](int32_t key) -> Ref<korven::IWorkPlane> {
        auto object = doc->graphic(key);
        if (auto chain = std::dynamic_pointer_cast<korven::IFeatureChain>(object))
            return chain->WorkPlane();
        if (auto ptop = std::dynamic_pointer_cast<korven::IPtopFeature>(object))
            return ptop->WorkPlane();
        if (auto set = std::dynamic_pointer_cast<korven::IFeatureSet>(object))
            return set->WorkPlane();
        return korven::Obj(std::dynamic_pointer_cast<korven::IFreeformFeature>(object)).WorkPlane();
    };
    for (const auto &[kind, ofKind] : features) {
        SCOPED_TRACE(kind.member);
        for (const Feature &f : ofKind) {
            const auto plane = planeOf(f.key);
            if (f.plane)
                EXPECT_EQ(korven::Obj(plane).Name(), f.plane);
            else
                EXPECT_EQ(plane, nullptr);
            host->core().failOn(kind.member);
            EXPECT_THROW(planeOf(f.key), korven::HostError);
            host->core().clearFailures();
        }
    }
}

} // namespace
