// The lathe setup's stock and the outline a spindle traces of what it holds, the simulation's
// switch, point-to-point sizes, solids that follow a mirror, and process files made into
// operations.
#include "tests/support/host_fixture.h"
#include "tests/support/lathe_machine.h"
#include "tests/support/temp_machine.h"

#include "host_sim/doc_geometry.h"
#include "host_sim/document.h"
#include "host_sim/solid_model.h"
#include "korven/configuration.h"
#include "korven/constants.h"
#include "korven/features.h"
#include "korven/machine_setup.h"
#include "korven/operations.h"
#include "korven/selection.h"
#include "korven/simulation.h"
#include "korven/technology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace korven;
using hostsim::Json;
using hostsim::Xyz;

namespace {

// A shaft along X: radius 15 from x = -50 to -20, radius 10 to x = 0.
const char *const kShaft = R"({"revolution": {"profile": [
    {"line": [[-50, 0], [0, 0]]}, {"line": [[0, 0], [0, 10]]}, {"line": [[0, 10], [-20, 10]]},
    {"line": [[-20, 10], [-20, 15]]}, {"line": [[-20, 15], [-50, 15]]},
    {"line": [[-50, 15], [-50, 0]]}], "origin": [0, 0, 0], "axis": [1, 0, 0]}})";

struct Extent {
    double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
};

Extent extentOf(const std::vector<hostsim::ChainElement> &chain) {
    Extent e;
    for (const auto &el : chain)
        for (const Xyz &p : {el.start, el.end}) {
            e.xmin = std::min(e.xmin, p.x);
            e.xmax = std::max(e.xmax, p.x);
            e.ymin = std::min(e.ymin, p.y);
            e.ymax = std::max(e.ymax, p.y);
        }
    return e;
}

class LatheStock : public ::testing::Test {
protected:
    void SetUp() override {
        d = support::TwoSpindleLathe();
        int32_t keys = d.lastKey;
        shaft = d.addSolid("Shaft", hostsim::solidFromJson(Json::parse(kShaft), "s", keys, ""));
        d.lastKey = std::max(d.lastKey, keys);
        outline = d.addFeatureChain(
            " Forging", hostsim::polygon({{2, 0, 0}, {2, 18, 0}, {-55, 18, 0}, {-55, 0, 0}}));
        open = d.addFeatureChain("Open", hostsim::polyline({{0, 0, 0}, {0, 5, 0}}));
        d.latheSetup.stock.machineName = "Star SR-20R";
        host = support::makeHost({.document = hostsim::documentToJson(d)});
        doc = host->document();
        setup = doc->LatheMachineSetup();
        spindle1 = setup->Spindles()->Item(1);
    }
    // The chain a spindle traces now, and how many chains the document then holds.
    std::vector<hostsim::ChainElement> traced(const Ref<ISpindle> &spindle) {
        auto chain = spindle->StockProfile();
        auto *g = doc->data().findGraphic(query<IGraphicObject>(chain)->Key());
        EXPECT_TRUE(chain->IsClosed());
        return g->chain;
    }
    hostsim::DocumentData reloaded() {
        return hostsim::documentFromJson(hostsim::documentToJson(doc->data()), "");
    }

    support::TempMachine machine;
    hostsim::DocumentData d;
    int32_t shaft = 0, outline = 0, open = 0;
    std::shared_ptr<hostsim::SimApplication> host;
    std::shared_ptr<hostsim::SimDocument> doc;
    Ref<ILatheSetup> setup;
    Ref<ISpindle> spindle1;
};

TEST_F(LatheStock, TheStockValuesAreKeptAndSavedWithTheDocument) {
    EXPECT_EQ(setup->MachineName(), "Star SR-20R");
    setup->setStockType(krvLatheStockTypeBar);
    setup->setStockDiameter(41.25);
    setup->setStockInnerDiameter(0);
    setup->setStockLength(130);
    setup->setStockZOffset(1.25);
    setup->setPartLength(80);
    spindle1->setPosition(-82);
    setup->MachineAssembly()->setPosition(-46.75);
    EXPECT_EQ(setup->StockDiameter(), 41.25);
    EXPECT_EQ(setup->StockLength(), 130);
    EXPECT_EQ(setup->StockZOffset(), 1.25);
    EXPECT_EQ(setup->PartLength(), 80);
    EXPECT_EQ(spindle1->Position(), -82);
    EXPECT_EQ(setup->MachineAssembly()->Position(), -46.75);
    EXPECT_THROW(setup->setStockType(1), HostError);
    const auto again = reloaded();
    EXPECT_EQ(again.latheSetup.stock, doc->data().latheSetup.stock);
    EXPECT_EQ(again.latheSetup.wcs.partLength, 80);
    EXPECT_EQ(again.machineModel.lathe.spindles[0].position, -82);
}

TEST_F(LatheStock, ABarIsTracedAsTheRectangleFromItsFaceBackByItsLength) {
    // A spindle turned round (2, 3) measures the offset along its own axis: its layout's -1.25
    // puts the face where an upright spindle's 1.25 does.
    struct Row {
        int16_t orientation;
        double zOffset;
    };
    for (const Row r : {Row{0, 1.25}, Row{1, 1.25}, Row{2, -1.25}, Row{3, -1.25}}) {
        SCOPED_TRACE(r.orientation);
        doc->data().latheSetup.wcs.spindles[0] = r.orientation;
        setup->setStockDiameter(40);
        setup->setStockInnerDiameter(10);
        setup->setStockLength(130);
        setup->setStockZOffset(r.zOffset);
        const int32_t before = doc->FeatureChains()->Count();
        const auto chain = traced(spindle1);
        EXPECT_EQ(doc->FeatureChains()->Count(), before + 1); // a new chain each time
        ASSERT_EQ(chain.size(), 4u);
        // It starts on the face at the bore and runs up the face first.
        EXPECT_EQ(chain[0].start, (Xyz{1.25, 5, 0}));
        EXPECT_EQ(chain[0].end, (Xyz{1.25, 20, 0}));
        const Extent e = extentOf(chain);
        EXPECT_DOUBLE_EQ(e.xmin, -128.75);
        EXPECT_DOUBLE_EQ(e.ymin, 5);
        EXPECT_DOUBLE_EQ(e.ymax, 20);
    }
    // The second spindle holds nothing; a bar of no size is no stock either.
    EXPECT_THROW(setup->Spindles()->Item(2)->StockProfile(), HostError);
    setup->setStockLength(0);
    EXPECT_THROW(spindle1->StockProfile(), HostError);
}

TEST_F(LatheStock, AProfileStockIsACopyOfAClosedChain) {
    auto chains = doc->FeatureChains();
    EXPECT_THROW(setup->setStockProfile(chains->Item(std::to_string(open))), HostError);
    setup->setStockProfile(chains->Item(std::to_string(outline)));
    setup->setStockType(krvLatheStockTypeProfile);
    chains->Remove(outline);
    const Extent e = extentOf(traced(spindle1));
    EXPECT_DOUBLE_EQ(e.xmin, -55);
    EXPECT_DOUBLE_EQ(e.xmax, 2);
    EXPECT_DOUBLE_EQ(e.ymax, 18);
    EXPECT_EQ(reloaded().latheSetup.stock.profile, doc->data().latheSetup.stock.profile);
}

// The outline goes with the chain it was taken from while that chain is moved, turned, scaled
// or mirrored in place, in a document saved and read back too, and when the origin moves; a copy
// of the chain, another chain, or the chain's moves after it was removed leave it where it was.
TEST_F(LatheStock, AProfileStockGoesWithItsChain) {
    struct Row {
        const char *what;
        bool follows;
        std::function<void()> act;
    };
    auto setOf = [&](int32_t key) {
        auto set = doc->SelectionSets()->Add("Moved");
        set->Add(doc->FeatureChains()->Item(std::to_string(key)));
        return set;
    };
    auto yAxis = [&] { return doc->GetLine(doc->GetPoint(0, 0, 0), 0, 1, 0); };
    const Row rows[] = {
        {"mirrored about the Y axis", true, [&] { setOf(outline)->Mirror(yAxis(), 0, false); }},
        {"moved along X", true, [&] { setOf(outline)->Translate(63.7, 0, 0, 0); }},
        {"turned half a turn", true,
         [&] { setOf(outline)->Rotate(doc->GetPoint(-10, 0, 0), 3.14159265358979, 0); }},
        {"scaled", true, [&] { setOf(outline)->Scale(doc->GetPoint(5, 0, 0), 2, false); }},
        {"the origin moved", true, [&] { doc->SetOrigin(doc->GetPoint(-250, 0, 0)); }},
        {"mirrored after the document was saved and read again", true,
         [&] {
             host = support::makeHost({.document = hostsim::documentToJson(doc->data())});
             doc = host->document();
             setOf(outline)->Mirror(yAxis(), 0, false);
         }},
        {"a mirrored copy made", false, [&] { setOf(outline)->Mirror(yAxis(), 1, false); }},
        {"a moved copy made", false, [&] { setOf(outline)->Translate(10, 0, 0, 1); }},
        {"another chain mirrored", false, [&] { setOf(open)->Mirror(yAxis(), 0, false); }},
        {"mirrored after it was removed", false,
         [&] {
             auto set = setOf(outline);
             doc->FeatureChains()->Remove(outline);
             set->Add(doc->FeatureChains()->Item(std::to_string(open)));
             set->Mirror(yAxis(), 0, false);
         }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        const auto asGiven = doc->data().findGraphic(outline)->chain;
        setup->setStockProfile(doc->FeatureChains()->Item(std::to_string(outline)));
        setup->setStockType(krvLatheStockTypeProfile);
        r.act();
        const hostsim::GraphicData *chain = doc->data().findGraphic(outline);
        if (r.follows) {
            ASSERT_TRUE(chain);
            // A copy: tracing adds a chain to the document, which may move its objects.
            const auto nowDrawn = chain->chain;
            EXPECT_NE(nowDrawn, asGiven);
            EXPECT_EQ(traced(doc->LatheMachineSetup()->Spindles()->Item(1)), nowDrawn);
        } else {
            EXPECT_EQ(traced(doc->LatheMachineSetup()->Spindles()->Item(1)), asGiven);
        }
    }
}

// The section is the kernel's: the shaft's profile, with its shoulder, wherever along the axis
// the shaft lies.
TEST_F(LatheStock, ASolidTheSpindleHoldsIsTracedAsItsHalfSection) {
    for (double dx : {0.0, 160.0, -300.0, 2000.0}) {
        SCOPED_TRACE("moved " + std::to_string(dx));
        SetUp();
        hostsim::moveSolid(doc->data().findGraphic(shaft)->solid, {dx, 0, 0});
        setup->setStockDiameter(40);
        setup->setStockLength(130);
        auto simulation = doc->Simulation();
        auto part = simulation->AddSolid("TmpStock", krvSimPartTypeStock,
                                         doc->Solids()->Item(std::to_string(shaft)));
        part->setSpindle(spindle1);
        const auto chain = traced(spindle1);
        const Extent e = extentOf(chain);
        EXPECT_NEAR(e.xmin, dx - 50, 1e-7);
        EXPECT_NEAR(e.xmax, dx, 1e-7);
        EXPECT_NEAR(e.ymin, 0, 1e-7);
        EXPECT_NEAR(e.ymax, 15, 1e-7);
        EXPECT_TRUE(std::any_of(chain.begin(), chain.end(), [&](const hostsim::ChainElement &el) {
            return std::abs(el.start.x - (dx - 20)) < 1e-7 && std::abs(el.end.x - (dx - 20)) < 1e-7;
        })); // the shoulder
        // Taken away again, the spindle traces the bar.
        simulation->Remove("TmpStock");
        EXPECT_DOUBLE_EQ(extentOf(traced(spindle1)).ymax, 20);
    }
}

// A solid the spindle cannot turn is refused by the name the user gave it: the simulation's part
// is only the add-in's loan of it. One without a name is told by its key.
TEST_F(LatheStock, ASolidBesideTheAxisIsRefusedByItsOwnName) {
    const struct {
        const char *name;
        std::string told;
    } rows[] = {
        {"Shaft", "the solid \"Shaft\" does not lie on the turning axis"},
        {"", "the solid of key " + std::to_string(shaft) + " does not lie on the turning axis"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.told);
        SetUp();
        auto *solid = doc->data().findGraphic(shaft);
        solid->name = r.name;
        hostsim::moveSolid(solid->solid, {0, 40, 0});
        auto part = doc->Simulation()->AddSolid("TmpStock", krvSimPartTypeStock,
                                                doc->Solids()->Item(std::to_string(shaft)));
        part->setSpindle(spindle1);
        try {
            spindle1->StockProfile();
            ADD_FAILURE() << "traced a solid beside the axis";
        } catch (const HostError &e) {
            EXPECT_EQ(e.description(), r.told);
            EXPECT_EQ(e.description().find("TmpStock"), std::string::npos) << e.description();
        }
    }
}

// Two bodies apart along the axis are no one part: the spindle refuses to trace them and adds
// no chain, rather than trace the larger alone; both bodies show in the silhouette.
TEST_F(LatheStock, ASolidOfTwoBodiesApartIsNotTraced) {
    const std::string twoBodies = R"({"fuse": [)" + std::string(kShaft) +
                                  R"(, {"cylinder": {"base": [10, 0, 0], "axis": [1, 0, 0],
                                                    "radius": 5, "height": 20}}]})";
    int32_t keys = 0;
    auto solid = hostsim::solidFromJson(Json::parse(twoBodies), "s", keys, "");
    const auto silhouette = hostsim::turningSilhouette(solid, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    ASSERT_EQ(silhouette.chains.size(), 2u);
    EXPECT_DOUBLE_EQ(extentOf(silhouette.chains[0]).xmax, 0); // the shaft, the larger first
    EXPECT_DOUBLE_EQ(extentOf(silhouette.chains[1]).xmin, 10);

    doc->data().findGraphic(shaft)->solid = std::move(solid);
    auto part = doc->Simulation()->AddSolid("TmpStock", krvSimPartTypeStock,
                                            doc->Solids()->Item(std::to_string(shaft)));
    part->setSpindle(spindle1);
    const int32_t before = doc->FeatureChains()->Count();
    try {
        spindle1->StockProfile();
        ADD_FAILURE() << "traced";
    } catch (const HostError &e) {
        EXPECT_EQ(e.description(),
                  "the solid \"Shaft\" is not one turned part: it lies in 2 pieces");
    }
    EXPECT_EQ(doc->FeatureChains()->Count(), before);
}

// A solid the kernel fails to trace is told as that, not as pieces the gap would leave, and adds
// no chain. Each refusal speaks of the user's solid, not of the member that made it.
TEST_F(LatheStock, ASolidTheKernelCannotTraceIsToldSo) {
    // Four holes through the bar, each turned 45 degrees from the one before: together they take
    // every angle of the stretch they share, which is then sectioned at several angles.
    const std::string crossed = R"({"cut": [{"cut": [{"cut": [{"cut": [{"cylinder": {
        "base": [-100, 0, 0], "axis": [1, 0, 0], "radius": 20, "height": 100}},
        {"cylinder": {"base": [-80, -25, 0], "axis": [0, 1, 0], "radius": 9, "height": 50}}]},
        {"cylinder": {"base": [-65, -17.677669529663689, -17.677669529663689],
                      "axis": [0, 0.70710678118654757, 0.70710678118654757], "radius": 9,
                      "height": 50}}]},
        {"cylinder": {"base": [-50, 0, -25], "axis": [0, 0, 1], "radius": 9, "height": 50}}]},
        {"cylinder": {"base": [-35, 17.677669529663689, -17.677669529663689],
                      "axis": [0, -0.70710678118654757, 0.70710678118654757], "radius": 9,
                      "height": 50}}]})";
    int32_t keys = 0;
    doc->data().findGraphic(shaft)->solid =
        hostsim::solidFromJson(Json::parse(crossed), "s", keys, "");
    auto part = doc->Simulation()->AddSolid("TmpStock", krvSimPartTypeStock,
                                            doc->Solids()->Item(std::to_string(shaft)));
    part->setSpindle(spindle1);
    const int32_t before = doc->FeatureChains()->Count();
    hostsim::failKernelSteps(
        [](const std::string &step) { return step == "union of the sections"; });
    try {
        spindle1->StockProfile();
        ADD_FAILURE() << "traced";
    } catch (const HostError &e) {
        EXPECT_EQ(e.description(),
                  "the turning outline of the solid \"Shaft\" could not be traced");
    }
    hostsim::failKernelSteps({});
    EXPECT_EQ(doc->FeatureChains()->Count(), before);
}

TEST_F(LatheStock, TheSimulationsSwitchIsSavedWithTheDocument) {
    auto simulation = doc->Simulation();
    EXPECT_TRUE(simulation->Enabled());
    simulation->setEnabled(false);
    EXPECT_FALSE(simulation->Enabled());
    EXPECT_FALSE(reloaded().simulation.enabled);
}

TEST_F(LatheStock, APointToPointFeatureTakesItsDiameterAndDepth) {
    auto holes = doc->PtopFeatures()->Add(doc->GetPoint(0, 0, 0));
    holes->setDiameter(20);
    holes->setDepth(80);
    EXPECT_EQ(holes->Diameter(), 20);
    EXPECT_EQ(holes->Depth(), 80);
}

// Solids follow a mirror as the chains do; the kernel's box of the mirrored shaft is the
// oracle, and the document saves and reads the mirrored solid back.
TEST_F(LatheStock, SolidsFollowAMirrorAboutTheYAxis) {
    auto set = doc->SelectionSets()->Add("Temp");
    set->Add(doc->Solids()->Item(std::to_string(shaft)));
    set->Add(doc->FeatureChains()->Item(std::to_string(outline)));
    set->Mirror(doc->GetLine(doc->GetPoint(0, 0, 0), 0, 1, 0), 0, false);
    const auto box = hostsim::solidBox(doc->data().findGraphic(shaft)->solid, {});
    ASSERT_TRUE(box);
    EXPECT_NEAR(box->min.x, 0, 1e-7);
    EXPECT_NEAR(box->max.x, 50, 1e-7);
    EXPECT_DOUBLE_EQ(extentOf(doc->data().findGraphic(outline)->chain).xmax, 55);
    auto again = reloaded();
    const auto reread = hostsim::solidBox(again.findGraphic(shaft)->solid, {});
    ASSERT_TRUE(reread);
    EXPECT_NEAR(reread->max.x, 50, 1e-7);
    EXPECT_EQ(again.findGraphic(shaft)->solid.faces.size(),
              doc->data().findGraphic(shaft)->solid.faces.size());
}

// --- process files

class ProcessFiles : public ::testing::Test {
protected:
    void SetUp() override {
        support::DocumentBuilder built(1);
        feature = built.rectangle("Part", -50, 0, 0, 15);
        point = built.data.addGraphic(krvGraphicTypePoint);
        built.data.graphics.back().points = {{1, 2, 0}};
        host = support::makeHost({.document = built.json()});
        doc = host->document();
    }
    std::vector<Ref<ITechnology>> load(const std::string &path) {
        std::vector<Ref<ITechnology>> out;
        doc->TechnologyUtility()->LoadProcess(path, out);
        return out;
    }

    support::TempMachine machine;
    int32_t feature = 0, point = 0;
    std::shared_ptr<hostsim::SimApplication> host;
    std::shared_ptr<hostsim::SimDocument> doc;
};

TEST_F(ProcessFiles, TheOperationPagesFolderHoldsTheProcessFiles) {
    EXPECT_EQ(host->Configuration()->FileDir(krvFileTypeOpPage), "C:\\Korven\\OpPages\\");
}

TEST_F(ProcessFiles, EachTechnologyOfTheFileBecomesAnOperationOnTheFeature) {
    machine.write("C:\\Korven\\OpPages\\PartTransferPrc\\Handover.prc", R"({"technologies": [
        {"type": 400, "parameters": [{"number": 194, "name": "Speed", "value": 800}]},
        {"type": 401}, {"type": 402}]})");
    const auto technologies = load("C:\\Korven\\OpPages\\PartTransferPrc\\Handover.prc");
    ASSERT_EQ(technologies.size(), 3u);
    EXPECT_EQ(technologies[0]->Item("194")->Value().asDouble(), 800);
    auto operations = doc->Operations();
    for (const auto &t : technologies)
        operations->Add(t, doc->objectByKey(feature));
    ASSERT_EQ(operations->Count(), 3);
    const auto &ops = doc->data().operations;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ops[i].technology.type, 400 + static_cast<int32_t>(i));
        EXPECT_EQ(ops[i].feature, feature);
    }
    // A tool's technology or an object that is no feature makes no operation: the host refuses
    // the argument (E_INVALIDARG), which the add-in tells from a call that fails.
    auto tool = doc->TechnologyUtility()->DefaultTechnology(1001, 71);
    for (auto [technology, object] : {std::pair{tool, doc->objectByKey(feature)},
                                      std::pair{technologies[0], doc->objectByKey(point)}}) {
        try {
            operations->Add(technology, object);
            ADD_FAILURE() << "added";
        } catch (const HostError &e) {
            EXPECT_EQ(e.number(), hostsim::kErrHostInvalidArg);
        }
    }
    EXPECT_EQ(operations->Count(), 3);
}

TEST_F(ProcessFiles, AMissingOrBrokenFileIsRefused) {
    machine.write("C:\\Korven\\OpPages\\PartTransferPrc\\Broken.prc", "not a process");
    machine.write("C:\\Korven\\OpPages\\PartTransferPrc\\Empty.prc", R"({"technologies": []})");
    try {
        load("C:\\Korven\\OpPages\\PartTransferPrc\\Missing.prc");
        ADD_FAILURE() << "a missing file loaded";
    } catch (const HostError &e) {
        EXPECT_EQ(e.number(), kErrFileNotFound);
    }
    EXPECT_THROW(load("C:\\Korven\\OpPages\\PartTransferPrc\\Broken.prc"), HostError);
    EXPECT_TRUE(load("C:\\Korven\\OpPages\\PartTransferPrc\\Empty.prc").empty());
}

} // namespace
