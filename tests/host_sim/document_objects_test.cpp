// The document's objects: groups and selection sets with their events, layers, work planes,
// properties, edit blocks over them, merge, JSON, and the geometry the host computes (solid boxes
// in a frame, chain offsets).
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include "host_sim/doc_geometry.h"
#include "host_sim/geometry_objects.h"
#include "korven/constants.h"
#include "korven/host_classes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korven;
using hostsim::Xyz;

// The expected angles of the arc cases below are written with this.
constexpr double kPi = 3.14159265358979323846;

namespace {

// Records each group event as one string so a whole sequence can be compared at once. OnAdd lists
// the Name() of each object that is a feature, "?" for others, and ends with " +info" when
// digitize info came with it.
struct GroupRecorder : IGroupEvents {
    std::vector<std::string> seen;
    void OnAdd(const std::vector<Ref<IUnknown>> &objects, const Ref<IDigitizeInfo> &info) override {
        std::string line = "OnAdd";
        for (const auto &o : objects)
            line += " " + (query<IFeature>(o) ? query<IFeature>(o)->Name() : "?");
        seen.push_back(line + (info ? " +info" : ""));
    }
    void OnChanged() override { seen.push_back("OnChanged"); }
};

// Members are initialised in order, so the rectangles' keys exist when the operation refers to
// contour and before the builder is turned into JSON for the host.
class DocumentObjects : public ::testing::Test {
protected:
    support::TempMachine machine;
    support::DocumentBuilder built;
    int32_t contour = built.rectangle("Contour1", 0, 0, 10, 5);
    int32_t pocket = built.rectangle("Pocket", 2, 2, 4, 4);
    int32_t op = built.operation("Rough", contour);
    std::shared_ptr<hostsim::SimApplication> host = support::makeHost({.document = built.json()});
    std::shared_ptr<hostsim::SimDocument> doc = host->document();
};

TEST_F(DocumentObjects, SelectingRaisesOnAddWithTheNewObjectsThenOnChanged) {
    GroupRecorder rec;
    // Binding to the document's group routes its events to rec.
    EventBinding<IGroup, IGroupEvents> binding(&rec);
    binding.bind(doc->Group());
    doc->select({contour});
    doc->select({contour, pocket}); // only the pocket is new
    doc->select({contour});         // nothing new: no event
    doc->deselect({contour});
    // Trace: the first select adds the contour (OnAdd, OnChanged); the second adds only the new
    // pocket; the third adds nothing and raises nothing; the deselection raises only OnChanged and
    // leaves the pocket.
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"OnAdd Contour1 +info", "OnChanged",
                                                  "OnAdd Pocket +info", "OnChanged", "OnChanged"}));
    auto group = doc->Group();
    EXPECT_EQ(group->Count(), 1);
    EXPECT_TRUE(group->Contains(doc->graphic(pocket)));
    EXPECT_FALSE(group->Contains(doc->graphic(contour)));
    // The operation is a member like a drawn object.
    doc->select({op});
    EXPECT_TRUE(group->Contains(doc->operation(op)));
}

TEST_F(DocumentObjects, MembersWhoseObjectsAreGoneDropOut) {
    auto group = doc->Group();
    auto set = doc->SelectionSets()->Add("Work");
    // The same three objects go into the user's group and into a selection set of the document.
    for (int32_t key : {contour, pocket, op}) {
        group->Add(doc->objectByKey(key), Variant());
        set->Add(doc->objectByKey(key), Variant());
    }
    ASSERT_EQ(group->Count(), 3);
    ASSERT_EQ(set->Count(), 3);
    doc->BeginTransaction();
    doc->FeatureChains()->Remove(Variant(pocket));
    // Removing the pocket inside the block drops it from both at once, so the operation moves up
    // to position 2.
    for (const Ref<IGroup> &members : {group, Ref<IGroup>(set)}) {
        EXPECT_EQ(members->Count(), 2);
        EXPECT_EQ(query<IGraphicObject>(members->Item(2))->Key(), op);
    }
    // Rolled back: the set belongs to the document and has the chain again; the user's group
    // does not come back.
    doc->EndTransaction(false);
    EXPECT_EQ(set->Count(), 3);
    EXPECT_EQ(query<IGraphicObject>(set->Item(2))->Key(), pocket);
    EXPECT_EQ(group->Count(), 2);
}

// A chain held from before an edit block is that chain again once the block is rolled back, also
// when the block removed it, and it can be removed by its key; a chain the block made is gone. A
// close the host refuses leaves the block open.
TEST_F(DocumentObjects, ARolledBackBlockGivesBackTheChainsHeldFromBefore) {
    auto chains = doc->FeatureChains();
    // Fetched by its key as text before the block opens.
    auto held = query<IGraphicObject>(chains->Item(Variant(std::to_string(pocket))));
    doc->BeginTransaction();
    chains->Remove(Variant(pocket));
    auto made = query<IGraphicObject>(chains->Add(doc->GetPoint(0, 0, 0)));
    const int32_t madeKey = made->Key();
    // While removed, the held chain cannot tell its key.
    EXPECT_THROW(held->Key(), HostError);
    // Set up so that the first close below throws and the block stays open; the second close then
    // succeeds.
    host->core().failOn("IDocument.EndTransaction", 5, "no", 0, 1);
    EXPECT_THROW(doc->EndTransaction(false), HostError);
    EXPECT_EQ(doc->openTransactions(), 1);
    doc->EndTransaction(false);
    EXPECT_EQ(doc->openTransactions(), 0);
    // After the rollback the held object answers for the pocket again, with its four sides.
    EXPECT_EQ(held->Key(), pocket);
    EXPECT_EQ(query<IFeatureChain>(held)->Count(), 4);
    EXPECT_THROW(made->Key(), HostError);
    EXPECT_THROW(chains->Item(Variant(std::to_string(madeKey))), HostError);
    // With the block's chain gone and the pocket removed, only the contour is left.
    chains->Remove(Variant(held->Key()));
    EXPECT_EQ(chains->Count(), 1);
}

// Whether an object is a member follows every way a group changes, also those that leave its
// size as it was: an object never joins twice, and one that left is no member.
TEST_F(DocumentObjects, MembershipFollowsEveryChangeOfTheGroup) {
    auto group = doc->Group();
    auto set = doc->SelectionSets()->Add("Work");
    // Reads the object's own flag, so it can be checked apart from the group's list.
    auto grouped = [&](int32_t key) {
        return query<IGraphicObject>(doc->objectByKey(key))->Grouped();
    };
    auto members = [](const Ref<IGroup> &g) {
        std::vector<int32_t> keys;
        for (int32_t i = 1; i <= g->Count(); ++i)
            keys.push_back(query<IGraphicObject>(g->Item(i))->Key());
        return keys;
    };
    doc->select({contour});
    doc->deselect({contour});
    doc->select({pocket}); // the group's size as before the deselection
    EXPECT_FALSE(grouped(contour));
    EXPECT_FALSE(group->Contains(doc->graphic(contour)));
    EXPECT_TRUE(grouped(pocket));
    // Adding the contour twice and the pocket again leaves each once, in the order they first
    // joined.
    group->Add(doc->graphic(contour), Variant());
    group->Add(doc->graphic(contour), Variant());
    group->Add(doc->graphic(pocket), Variant());
    EXPECT_EQ(members(group), (std::vector<int32_t>{pocket, contour}));
    // Members are numbered from 1, so this removes the pocket and clears its flag; selecting it
    // again appends it after the contour.
    group->Remove(1);
    EXPECT_FALSE(grouped(pocket));
    doc->select({pocket});
    EXPECT_EQ(members(group), (std::vector<int32_t>{contour, pocket}));
    group->RemoveAll();
    EXPECT_FALSE(grouped(contour) || grouped(pocket));
    // A flag set on the object directly is read back the same way.
    query<IGraphicObject>(doc->operation(op))->setGrouped(true);
    EXPECT_TRUE(grouped(op));

    // A selection set: a member once, and as it was after an edit block is rolled back.
    set->Add(doc->graphic(contour), Variant());
    doc->BeginTransaction();
    // Inside the block the contour leaves and the pocket joins; the rollback undoes both.
    set->Remove(1);
    set->Add(doc->graphic(pocket), Variant());
    EXPECT_FALSE(set->Contains(doc->graphic(contour)));
    doc->EndTransaction(false);
    EXPECT_TRUE(set->Contains(doc->graphic(contour)));
    EXPECT_FALSE(set->Contains(doc->graphic(pocket)));
    // Adding the contour again after the rollback does not make a second entry.
    set->Add(doc->graphic(contour), Variant());
    EXPECT_EQ(members(set), (std::vector<int32_t>{contour}));
    // A member whose object is gone drops out.
    doc->FeatureChains()->Remove(Variant(contour));
    EXPECT_EQ(set->Count(), 0);
}

TEST_F(DocumentObjects, SelectionSetsAreNamedWithCaseAndLayersWithout) {
    // Selection set names compare with case: "PrintBlackTemp" is taken, yet the lower-case name
    // can be added and the upper-case one is not found. Layer names compare without case: "STOCK"
    // finds "Stock" and "stock" is a duplicate.
    auto sets = doc->SelectionSets();
    auto set = sets->Add("PrintBlackTemp");
    EXPECT_THROW(sets->Add("PrintBlackTemp"), HostError);
    EXPECT_NO_THROW(sets->Add("printblacktemp"));
    EXPECT_EQ(sets->Item("PrintBlackTemp"), set);
    EXPECT_THROW(sets->Item("PRINTBLACKTEMP"), HostError);
    EXPECT_EQ(sets->Item(2)->Name(), "printblacktemp");

    auto layers = doc->Layers();
    auto layer = layers->Add("Stock");
    EXPECT_EQ(layers->Item("STOCK"), layer);
    EXPECT_THROW(layers->Add("stock"), HostError);
    // Accented letters fold as the system folds them.
    auto accented = layers->Add("Fl\xC3\xA4\x63he"); // Fläche
    // The upper-case form must both find this layer and count as a duplicate, so the folding is
    // not limited to ASCII letters.
    EXPECT_EQ(layers->Item("FL\xC3\x84\x43HE"), accented);
    EXPECT_THROW(layers->Add("FL\xC3\x84\x43HE"), HostError);
}

TEST_F(DocumentObjects, SetColorInARolledBackBlockLeavesTheColours) {
    auto set = doc->SelectionSets()->Add("S");
    // The second Add of the same object leaves the count at 1.
    set->Add(doc->graphic(contour));
    set->Add(doc->graphic(contour)); // a member once
    EXPECT_EQ(set->Count(), 1);
    doc->BeginTransaction();
    // Colour 0 is applied to each member; the rollback brings the contour back to its colour 7.
    set->SetColor(0, false);
    EXPECT_EQ(doc->graphic(contour)->Color(), 0);
    doc->EndTransaction(false);
    EXPECT_EQ(doc->graphic(contour)->Color(), 7);
    // Kept, it is one undo step.
    doc->BeginTransaction();
    set->SetColor(0, false);
    doc->EndTransaction(true);
    // The kept block undoes in one step, back to 7.
    host->RunCommand(krvCommandUndo);
    EXPECT_EQ(doc->graphic(contour)->Color(), 7);
}

TEST_F(DocumentObjects, PropertiesKeepTheirTypeAndFollowRemoval) {
    auto props = doc->graphic(contour)->Properties();
    // The value given as a 16-bit integer is stored as a Long, matching the declared type.
    auto p = props->Add("Spindle", "Spindle", krvPropertyTypeLong, Variant(int16_t{2}));
    EXPECT_EQ(p->Type(), krvPropertyTypeLong);
    EXPECT_EQ(p->Value().type(), Variant::Type::Long);
    EXPECT_EQ(query<IGraphicObject>(props->Owner())->Key(), contour);
    // A name already in use is refused, and so is type 4.
    EXPECT_THROW(props->Add("Spindle", "x", krvPropertyTypeString, Variant("")), HostError);
    EXPECT_THROW(props->Add("Other", "x", 4, Variant("")), HostError);
    props->Remove("Spindle");
    EXPECT_EQ(props->Count(), 0);
    // The property object taken before removal no longer answers.
    EXPECT_THROW(p->Name(), HostError); // the removed property is gone
    EXPECT_THROW(props->Remove("Spindle"), HostError);
}

TEST_F(DocumentObjects, WorkPlanesHaveTwelveComponentsAndActivate) {
    auto planes = doc->WorkPlanes();
    auto plane = planes->Add("Side");
    // A new plane starts with U along X and W along Z; each component can be set on its own and is
    // seen through a fresh Item lookup, which compares names with case.
    EXPECT_EQ(plane->Ux(), 1);
    EXPECT_EQ(plane->Wz(), 1);
    plane->setWx(1);
    plane->setWz(0);
    plane->setX(5);
    EXPECT_EQ(planes->Item("Side")->Wx(), 1);
    EXPECT_EQ(planes->Item("Side")->X(), 5);
    EXPECT_THROW(planes->Item("side"), HostError);
    plane->Activate();
    // The fixture adds no planes, so "Side" is the first one and Activate stores its key as the
    // active plane.
    EXPECT_EQ(doc->data().activeWorkPlane, doc->data().workPlanes[0].key);
}

TEST_F(DocumentObjects, OperationsKnowTheirFeatureAndRebuildFlag) {
    auto operation = doc->Operations()->Item(1);
    // Feature resolves the operation's stored feature key to the contour; setting that key to 0
    // gives null.
    EXPECT_EQ(operation->Feature(), query<IFeature>(doc->graphic(contour)));
    operation->setRebuildFlag(true);
    EXPECT_TRUE(doc->data().operations[0].rebuildFlag);
    doc->data().operations[0].feature = 0;
    EXPECT_EQ(operation->Feature(), nullptr);
}

TEST_F(DocumentObjects, MergeFileBringsObjectsUnderNewKeysAndRaisesTheEvent) {
    support::DocumentBuilder other;
    int32_t f = other.rectangle("Flange", 0, 0, 1, 1);
    other.operation("Face", f);
    other.data.addLayer("STOCK");
    other.box("Block", {0, 0, 0}, {1, 1, 1});
    // The other document is written as a file on the temporary machine so that MergeFile can read
    // it.
    machine.write("C:\\parts\\flange.json", other.json());
    doc->Layers()->Add("Stock");
    doc->MergeFile("C:\\parts\\flange.json", 1);
    auto &d = doc->data();
    // The document's two graphics plus the flange and the block make 4; the merged operation
    // points at the flange's new key at index 2, not at its key from the other document.
    ASSERT_EQ(d.graphics.size(), 4u);
    EXPECT_EQ(d.layers.size(), 1u); // the layer name was taken (without regard to case)
    EXPECT_EQ(d.operations.back().feature, d.graphics[2].key);
    EXPECT_NE(d.graphics[2].key, f);
    // A missing file throws.
    EXPECT_THROW(doc->MergeFile("C:\\parts\\missing.json", 1), HostError);
}

TEST_F(DocumentObjects, SaveAndLoadKeepEveryKind) {
    support::DocumentBuilder b;
    int32_t c = b.chain("Arcs", {hostsim::segment({0, 0, 0}, {10, 0, 0}),
                                 hostsim::arc({10, 5, 0}, {10, 0, 0}, {10, 10, 0})});
    b.property(c, "Spindle", krvPropertyTypeString, Variant("Main"));
    // Owner 0 with last argument 2 puts this property in the lathe setup, as the check on
    // latheSetup.properties below shows.
    b.property(0, "MoriSeikiProperties", krvPropertyTypeBoolean, Variant(true), 2);
    b.data.latheSetup.components = {"Bed", "MachineCover"};
    b.data.machineSetupType = 2;
    b.data.addLayer("Stock");
    b.data.addWorkPlane("YZX", {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    b.data.addSelectionSet("Keep", {c});
    b.box("Block", {0, 0, 0}, {10, 20, 30});
    b.data.addSolid("Brep", hostsim::makeCylinder({0, 0, 0}, {1, 0, 0}, 2, 5, b.data.lastKey));
    b.data.graphics.back().solid.primitive = nullptr; // saved as its faces and edges
    b.operation("Turn", c);
    const std::string text = b.json();
    const hostsim::DocumentData loaded = hostsim::documentFromJson(text);
    // Saving the parsed document must give back the same text, so every field written is read
    // back.
    EXPECT_EQ(hostsim::documentToJson(loaded), text);
    EXPECT_EQ(loaded.graphics[0].chain.size(), 2u);
    EXPECT_TRUE(loaded.graphics[0].chain[1].arc);
    // The box is read back with six faces, and the cylinder, saved without its primitive, with
    // three.
    EXPECT_EQ(loaded.graphics[1].solid.faces.size(), 6u);
    EXPECT_EQ(loaded.graphics[2].solid.faces.size(), 3u);
    EXPECT_EQ(loaded.latheSetup.properties[0].value.asBool(), true);
}

TEST_F(DocumentObjects, MalformedSectionsAreReportedByName) {
    const std::pair<const char *, const char *> cases[] = {
        {R"({"graphics": [{"chain": [{"spline": 1}]}]})", "graphics[0].chain[0]"},
        {R"({"graphics": [{"properties": [{"name": "a", "type": 4}]}]})", "type"},
        {R"({"workPlanes": [{"u": [1]}]})", "workPlanes[0].u"},
        {R"({"machineSetup": {"mill": {"components": [1]}}})", "components"},
        {R"({"graphics": [{"solid": {"cylinder": {"radius": 0}}}]})", "cylinder"},
    };
    // Each text must fail with a HostError whose description contains the given part of the path;
    // parsing without an error is reported as a failure.
    for (const auto &[text, where] : cases) {
        try {
            hostsim::documentFromJson(text);
            ADD_FAILURE() << text;
        } catch (const HostError &e) {
            EXPECT_NE(e.description().find(where), std::string::npos) << e.description();
        }
    }
}

// --- geometry the host computes

struct BoxCase {
    // One solid to measure: make builds it from a key counter passed by reference, and min and max
    // are the expected corners.
    const char *name;
    std::function<hostsim::SolidData(int32_t &)> make;
    Xyz min, max;
};

// The frame from createObject is used unchanged, so each box is expected in world coordinates.
TEST(SolidBoundingBox, InTheWorldFrame) {
    const BoxCase cases[] = {
        {"box",
         [](int32_t &k) {
             return hostsim::makeBox({1, 2, 3}, {4, 6, 8}, k);
         },
         {1, 2, 3},
         {4, 6, 8}},
        // A cylinder along X: its circles bulge to the radius in Y and Z.
        {"cylinder",
         [](int32_t &k) {
             return hostsim::makeCylinder({0, 0, 0}, {1, 0, 0}, 2, 5, k);
         },
         {0, -2, -2},
         {5, 2, 2}},
        // A D-shaped profile: a segment and a half circle bulging to y = 5, extruded 3.
        {"extrusion",
         [](int32_t &k) {
             // The expected Y range of -5 to 0 places the half circle on the negative-Y side of
             // the segment; the extrusion adds 0 to 3 in Z.
             return hostsim::makeExtrusion({hostsim::segment({5, 0, 0}, {-5, 0, 0}),
                                            hostsim::arc({0, 0, 0}, {-5, 0, 0}, {5, 0, 0})},
                                           {0, 0, 3}, k);
         },
         {-5, -5, 0},
         {5, 0, 3}},
    };
    support::TempMachine machine;
    auto host = support::makeHost();
    for (const auto &c : cases) {
        int32_t keys = 0;
        // Each case gets a fresh core and a key counter starting at 0.
        hostsim::SimSolidBody body(std::make_shared<hostsim::HostCore>(), c.make(keys));
        auto frame = createObject<ICoordinateFrame>(kClassCoordinateFrame);
        Ref<IGeoPoint> lo, hi;
        body.GetBoundingBox(frame, lo, hi);
        EXPECT_NEAR(lo->X(), c.min.x, 1e-9) << c.name;
        EXPECT_NEAR(lo->Y(), c.min.y, 1e-9) << c.name;
        EXPECT_NEAR(lo->Z(), c.min.z, 1e-9) << c.name;
        EXPECT_NEAR(hi->X(), c.max.x, 1e-9) << c.name;
        EXPECT_NEAR(hi->Y(), c.max.y, 1e-9) << c.name;
        EXPECT_NEAR(hi->Z(), c.max.z, 1e-9) << c.name;
    }
}

TEST(SolidBoundingBox, InAShiftedAndTurnedFrame) {
    support::TempMachine machine;
    auto host = support::makeHost();
    int32_t keys = 0;
    hostsim::SimSolidBody body(std::make_shared<hostsim::HostCore>(),
                               hostsim::makeBox({0, 0, 0}, {10, 20, 30}, keys));
    auto frame = createObject<ICoordinateFrame>(kClassCoordinateFrame);
    // The frame of "YZX", moved to (1, 1, 1): x' = y - 1, y' = z - 1, z' = x - 1.
    frame->XAxis()->setX(0), frame->XAxis()->setY(1);
    frame->YAxis()->setY(0), frame->YAxis()->setZ(1);
    frame->ZAxis()->setX(1), frame->ZAxis()->setZ(0);
    frame->Origin()->setX(1), frame->Origin()->setY(1), frame->Origin()->setZ(1);
    // lo is passed in as an existing point and hi as null; both hold the corners afterwards.
    Ref<IGeoPoint> lo = createObject<IGeoPoint>(kClassGeoPoint), hi;
    body.GetBoundingBox(frame, lo, hi);
    // Worked numbers: the box spans x 0..10, y 0..20, z 0..30, so x' = y - 1 runs -1..19, y' = z -
    // 1 runs -1..29 and z' = x - 1 runs -1..9. Exact comparison is used because every value is
    // whole.
    EXPECT_EQ(std::vector<double>({lo->X(), lo->Y(), lo->Z(), hi->X(), hi->Y(), hi->Z()}),
              std::vector<double>({-1, -1, -1, 19, 29, 9}));
}

TEST(ChainUtility, OffsetsToTheSideOfTheDirection) {
    support::TempMachine machine;
    auto host = support::makeHost();
    auto core = std::make_shared<hostsim::HostCore>();
    auto utility = createObject<IChainUtility>(kClassChainUtility);
    // Counterclockwise rectangle: right is outside.
    auto rect = std::make_shared<hostsim::SimChainGeometry>(
        core, hostsim::polygon({{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}}));
    // The rectangle's sides are 10 and 5 long; offsetting 1 to the right moves each side outwards
    // by 1.
    auto out = std::dynamic_pointer_cast<hostsim::SimChainGeometry>(
        utility->Offset(rect, 1, krvOffsetSideRight, 1, 1));
    hostsim::geo::Box3 box;
    for (const auto &e : out->elements())
        hostsim::addToBox(box, e, {});
    // One beyond the sides at x = 0 and y = 5, so min X is -1 and max Y is 6.
    EXPECT_NEAR(box.min.x, -1, 1e-9);
    EXPECT_NEAR(box.max.y, 6, 1e-9);
    // Rounded corners: four arcs joined in.
    EXPECT_EQ(out->elements().size(), 8u);
    auto in = std::dynamic_pointer_cast<hostsim::SimChainGeometry>(
        utility->Offset(rect, 1, krvOffsetSideLeft, 1, 1));
    // Offset 1 inwards, the first element starts 1 in from the corner (0,0).
    EXPECT_EQ(in->elements().front().start, (Xyz{1, 1, 0}));
    // Side 3 is neither left nor right and is refused.
    EXPECT_THROW(utility->Offset(rect, 1, 3, 1, 1), HostError);
    // Offsetting 3 inwards exceeds half the height of 5, so no chain would be left.
    EXPECT_THROW(utility->Offset(rect, 3, krvOffsetSideLeft, 1, 1), HostError); // nothing left
    // failOn also covers creating a class, so createObject then throws.
    host->core().failOn("new Korven.ChainUtility");
    EXPECT_THROW(createObject<IChainUtility>(kClassChainUtility), HostError);
}

// An arc of a chain tells its plane by U and V and runs from StartAngle to EndAngle about U x V.
TEST_F(DocumentObjects, ArcsGiveCentreAxesAndAngles) {
    // Each case gives a chain arc and the axes and angles that describe it: the point at angle t
    // is centre + 5(U cos t + V sin t).
    struct Case {
        const char *name;
        hostsim::ChainElement arc;
        Xyz u, v;
        double start, end;
    } cases[] = {
        {"quarter from (1, 7) to (-4, 2) about (1, 2)",
         hostsim::arc({1, 2, 0}, {1, 7, 0}, {-4, 2, 0}),
         {1, 0, 0},
         {0, 1, 0},
         kPi / 2,
         kPi},
        {"across the U axis, from (1, -3) to (1, 7)",
         hostsim::arc({1, 2, 0}, {1, -3, 0}, {1, 7, 0}),
         {1, 0, 0},
         {0, 1, 0},
         3 * kPi / 2,
         5 * kPi / 2},
        {"clockwise from (6, 2) to (1, -3)",
         hostsim::arc({1, 2, 0}, {6, 2, 0}, {1, -3, 0}, {0, 0, -1}),
         {1, 0, 0},
         {0, -1, 0},
         0,
         kPi / 2},
        {"full circle in the YZ plane",
         hostsim::circle({1, 2, 0}, 5, {1, 0, 0}),
         {0, 1, 0},
         {0, 0, 1},
         0,
         2 * kPi},
    };
    auto core = std::make_shared<hostsim::HostCore>();
    // Trace: (1,7) is 5 along +Y from the centre, angle π/2, and (-4,2) is 5 along -X, π; the
    // second arc runs from -Y at 3π/2 counter-clockwise through +X to +Y at 5π/2; with normal -Z
    // and V = -Y, (6,2) is at 0 and (1,-3) at π/2; the circle with normal +X uses U = Y and V = Z.
    for (const Case &c : cases) {
        // The curve is read from a chain segment wrapping the element.
        auto curve = hostsim::SimChainSegment(core, c.arc).Curve();
        auto arc = query<IArc>(curve);
        ASSERT_TRUE(arc) << c.name;
        auto centre = arc->CenterPoint();
        EXPECT_EQ((Xyz{centre->X(), centre->Y(), centre->Z()}), (Xyz{1, 2, 0})) << c.name;
        EXPECT_NEAR(arc->Radius(), 5, 1e-12) << c.name;
        // The host may choose any U in the arc's plane; what holds is where the angles lead.
        const Xyz u{arc->Ux(), arc->Uy(), arc->Uz()}, v{arc->Vx(), arc->Vy(), arc->Vz()};
        // U and V must be unit length, at right angles, and turn about the expected normal; then
        // the points reached at the start and end angles are compared rather than the angles, and
        // only their difference must match.
        EXPECT_NEAR(dot(u, v), 0, 1e-12) << c.name;
        EXPECT_NEAR(length(u), 1, 1e-12) << c.name;
        EXPECT_NEAR(length(v), 1, 1e-12) << c.name;
        const Xyz normal = cross(c.u, c.v);
        EXPECT_NEAR(dot(cross(u, v), normal), 1, 1e-12) << c.name;
        auto at = [&](double t) {
            return Xyz{1, 2, 0} + (u * std::cos(t) + v * std::sin(t)) * 5.0;
        };
        auto expectedAt = [&](double t) {
            return Xyz{1, 2, 0} + (c.u * std::cos(t) + c.v * std::sin(t)) * 5.0;
        };
        EXPECT_NEAR(length(at(arc->StartAngle()) - expectedAt(c.start)), 0, 1e-9) << c.name;
        EXPECT_NEAR(length(at(arc->EndAngle()) - expectedAt(c.end)), 0, 1e-9) << c.name;
        EXPECT_NEAR(arc->EndAngle() - arc->StartAngle(), c.end - c.start, 1e-12) << c.name;
    }
    // A segment is no arc.
    auto segment = hostsim::SimChainSegment(core, hostsim::segment({0, 0, 0}, {1, 0, 0})).Curve();
    // A straight element offers no IArc.
    EXPECT_FALSE(query<IArc>(segment));
}

} // namespace
