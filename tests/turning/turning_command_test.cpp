// Command 19: the lathe check, the pick, the stock, the recognition, the mirror for a reversed
// spindle and the origin; what is left in the document after each way it can end.
#include "tests/turning/turning_command_fixture.h"

#include "korven/machine_setup.h"
#include "korven/selection.h"
#include "korven/work_coordinates.h"
#include "shell/public_document.h"
#include "shell/texts.h"
#include "turning/turning.h"

#include <algorithm>

using namespace korven;
using hostsim::Xyz;
using turntest::kReliefBeforeAShoulder;
using turntest::kShaft;
using turntest::TurningCommand;

namespace {

TEST_F(TurningCommand, AMillingDocumentOnlyAsksForTheLatheMode) {
    b = support::DocumentBuilder(krvMachiningModeMill);
    b.rectangle("Plate", 0, 0, 10, 10);
    open();
    const auto before = doc->data();
    ui->expectMsgBox(platform::vbOK, "Change the machining mode to LATHE mode");
    olvek::TurningFeatureCommand();
    EXPECT_EQ(doc->data(), before);
}

TEST_F(TurningCommand, ACancelledPickOrAnOpenChainChangesNothing) {
    openLathe();
    const auto before = doc->data();
    ui->expectPickCancel();
    olvek::TurningFeatureCommand();
    EXPECT_EQ(doc->data(), before);

    b = support::DocumentBuilder(krvMachiningModeLathe);
    b.data = support::TwoSpindleLathe();
    const int32_t open = b.chain("Open", hostsim::polyline({{0, 0, 0}, {0, 20, 0}, {-50, 20, 0}}));
    this->open();
    const auto unchanged = doc->data();
    ui->expectPick(open);
    ui->expectMsgBox(platform::vbOK, "Part Feature Profile must be closed.");
    olvek::TurningFeatureCommand();
    EXPECT_EQ(doc->data(), unchanged);
}

TEST_F(TurningCommand, TheOriginGoesToTheRightEndOrWithShiftToTheLeft) {
    struct Row {
        const char *name;
        bool shift;
        bool debug;
        double originX;    // where the origin went, in the old coordinates
        std::string trace; // the trace line, with DebugMode on
    };
    const Row rows[] = {
        {"RightEnd", false, false, 0, ""},
        {"LeftEndWithShift", true, false, -100, ""},
        {"RightEndTraced", false, true, 0, "Turn Recog Zmax:  0\r\n"},
        {"LeftEndTraced", true, true, -100, "Turn Recog Zmin:  -100\r\n"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        openLathe();
        olvek::gDebugMode = r.debug;
        ui->setKeyDown(kShift, r.shift);
        ui->expectPick(profile);
        olvek::TurningFeatureCommand();
        auto setup = host->ActiveDocument()->LatheMachineSetup();
        // The bar's offset is its face allowance unless Shift put the left end at zero.
        EXPECT_NEAR(setup->StockZOffset(), r.shift ? 100 : 1.25, 1e-9);
        EXPECT_EQ(firstPoint(profile), "(" + number(-100 - r.originX) + ",0)");
        EXPECT_TRUE(hasChainNamed("210 - OD - Right - Main"));
        EXPECT_FALSE(hasChainNamed("Stock")) << "the traced stock is removed";
        EXPECT_EQ(output(), r.trace);
    }
}

TEST_F(TurningCommand, AReversedSpindleMirrorsEveryChainAndSolid) {
    struct Row {
        int16_t orientation;
        bool mirrored;
    };
    for (const Row r : {Row{0, false}, Row{1, false}, Row{2, true}, Row{3, true}}) {
        SCOPED_TRACE(r.orientation);
        SetUp();
        b.data = support::TwoSpindleLathe();
        b.data.latheSetup.wcs.spindles = {r.orientation, 2};
        profile = b.chain("Shaft", hostsim::polygon(kShaft));
        const int32_t other = b.rectangle("Other", 10, 0, 20, 5);
        open();
        ui->expectPick(profile);
        olvek::TurningFeatureCommand();
        // Mirrored, the part runs from X 0 to 100 and its right end at 100 becomes the origin:
        // it is back at -100 to 0, started at its mirrored start, and the other chain at -110
        // to -120. Otherwise everything stays as drawn.
        EXPECT_EQ(firstPoint(profile), r.mirrored ? "(0,0)" : "(-100,0)");
        EXPECT_EQ(firstPoint(other), r.mirrored ? "(-110,0)" : "(10,0)");
        // The stock step leaves "Temp" empty; the mirror fills it and leaves it so.
        std::size_t members = 0;
        for (const auto &set : doc->data().selectionSets)
            if (set.name == "Temp")
                members = set.members.size();
        EXPECT_EQ(members > 0, r.mirrored);
        EXPECT_TRUE(hasChainNamed("210 - OD - Right - Main"));
    }
}

// A bore is named by the end it opens to, and only an end it opens to gets an inside feature:
// a blind bore is machined from that side, down to its bottom.
TEST_F(TurningCommand, ABoreIsNamedByTheSideItOpensTo) {
    struct Row {
        const char *name;
        std::vector<Xyz> corners; // clockwise, the outside at radius 20 from X -100 to 0
        std::vector<turntest::Feature> made;
    };
    const Row rows[] = {
        {"BlindFromTheLeft",
         {{-100, 20, 0}, {0, 20, 0}, {0, 0, 0}, {-60, 0, 0}, {-60, 10, 0}, {-100, 10, 0}},
         {{"210 - OD - Right - Main", "(0,20) (-100,20)"},
          {"610 - ID - Left - Main", "(-100,10) (-60,10) (-60,0)"},
          {"110 - Face - Right - Main", "(0,20) (0,0)"},
          {"410 - Face - Left - Main", "(-100,20) (-100,10)"}}},
        {"BlindFromTheRight",
         {{-100, 0, 0}, {-100, 20, 0}, {0, 20, 0}, {0, 10, 0}, {-40, 10, 0}, {-40, 0, 0}},
         {{"210 - OD - Right - Main", "(0,20) (-100,20)"},
          {"310 - ID - Right - Main", "(0,10) (-40,10) (-40,0)"},
          {"110 - Face - Right - Main", "(0,20) (0,10)"},
          {"410 - Face - Left - Main", "(-100,20) (-100,0)"}}},
        {"FromBothEndsWithAWallBetween",
         {{-100, 20, 0},
          {0, 20, 0},
          {0, 8, 0},
          {-30, 8, 0},
          {-30, 0, 0},
          {-60, 0, 0},
          {-60, 10, 0},
          {-100, 10, 0}},
         {{"210 - OD - Right - Main", "(0,20) (-100,20)"},
          {"310 - ID - Right - Main", "(0,8) (-30,8) (-30,0)"},
          {"610 - ID - Left - Main", "(-100,10) (-60,10) (-60,0)"},
          {"110 - Face - Right - Main", "(0,20) (0,8)"},
          {"410 - Face - Left - Main", "(-100,20) (-100,10)"}}},
        {"Through",
         {{-100, 10, 0}, {-100, 20, 0}, {0, 20, 0}, {0, 10, 0}},
         {{"210 - OD - Right - Main", "(0,20) (-100,20)"},
          {"310 - ID - Right - Main", "(0,10) (-100,10)"},
          {"110 - Face - Right - Main", "(0,20) (0,10)"},
          {"410 - Face - Left - Main", "(-100,20) (-100,10)"}}},
    };
    for (const Row &r : rows) {
        for (int16_t orientation : {0, 2}) {
            SCOPED_TRACE(std::string(r.name) + " orientation " + std::to_string(orientation));
            SetUp();
            b.data = latheWithPlanes(orientation);
            profile = b.chain("Part", hostsim::polygon(r.corners));
            open();
            const int32_t before = featureChainCount();
            ui->expectPick(profile);
            olvek::TurningFeatureCommand();
            EXPECT_EQ(featuresAfter(before), orientation == 0 ? r.made : mirroredPart(r.made));
            TearDown();
        }
    }
}

// The shaft turned on a reversed main spindle: each feature is the mirror image of the same
// feature on a spindle as drawn, so every turned surface lies in as many features as there.
TEST_F(TurningCommand, AReversedSpindleLeavesNoSurfaceOut) {
    auto featuresOn = [&](int16_t orientation) {
        SetUp();
        openLathe(orientation);
        const int32_t before = featureChainCount();
        ui->expectPick(profile);
        olvek::TurningFeatureCommand();
        auto made = featuresAfter(before);
        TearDown();
        return made;
    };
    const auto asDrawn = featuresOn(0);
    const auto reversed = featuresOn(2);
    ASSERT_FALSE(asDrawn.empty());
    EXPECT_EQ(reversed, mirroredPart(asDrawn));
}

// A stock the main spindle holds in the simulation is traced where it lies: the shaft drawn
// from X 0 to 100 in a cylinder of its own diameter there has its outside on the stock, as on a
// bar of that diameter, and keeps its faces and its groove.
TEST_F(TurningCommand, AStockTheSpindleHoldsIsWhereItLies) {
    b.data = support::TwoSpindleLathe();
    std::vector<Xyz> shaft = kShaft;
    for (Xyz &corner : shaft)
        corner.x += 100;
    profile = b.chain("Shaft", hostsim::polygon(shaft));
    hostsim::SimulationPartData cylinder;
    cylinder.key = 50;
    cylinder.name = "Bar";
    cylinder.stockType = krvSimStockTypeCylinder;
    cylinder.point1 = {101.25, 0, 0};
    cylinder.point2 = {-50, 0, 0};
    cylinder.radius = 20;
    cylinder.spindle = 1;
    b.data.simulation.parts.push_back(cylinder);
    open();
    const int32_t before = featureChainCount();
    ui->expectPick(profile);
    olvek::TurningFeatureCommand();
    EXPECT_EQ(featuresAfter(before),
              (std::vector<turntest::Feature>{
                  {"430 - Face - Left - Main", "(-100,20) (-100,0)"},
                  {"221 - OD - Right - Sub", "(-30,20) (-30,15) (-40,15) (-40,20)"},
                  {"110 - Face - Right - Main", "(0,20) (0,0)"}}));
}

// A forging that holds the part's large diameter needs no turning there either: a relief right
// before the shoulder that rises to it is the recess of the outside, and the shoulder lies in it.
TEST_F(TurningCommand, AReliefBeforeAShoulderToAForgingsOutlineIsARecess) {
    b.data = support::TwoSpindleLathe();
    profile = b.chain("Part", hostsim::polygon(kReliefBeforeAShoulder));
    drawStockOutline({{-100, 0, 0}, {-100, 15, 0}, {1, 15, 0}, {1, 0, 0}});
    open();
    const int32_t before = featureChainCount();
    ui->expectPick(profile);
    olvek::TurningFeatureCommand();
    EXPECT_EQ(
        featuresAfter(before),
        (std::vector<turntest::Feature>{
            {" Forging", "(-100,0) (-100,15) (1,15) (1,0) (-100,0)"},
            {"210 - OD - Right - Main", "(0,9) (-1,10) (-36,10) (-36,8.5) (-40,8.5) (-40,15)"},
            {"211 - OD - Right - Sub", "(-36,10) (-36,8.5) (-40,8.5) (-40,10)"},
            {"110 - Face - Right - Main", "(0,9) (0,0)"}}));
}

TEST_F(TurningCommand, AFailureAfterTheStockTellsWhyAndLeavesNoStockChain) {
    struct Row {
        const char *name;
        const char *failing; // host member made to fail, or none
        bool forging;        // the part's own outline drawn on the stock layer
        std::string shown;
    };
    const Row rows[] = {
        // The forging is the part's own outline: nothing lies off the stock, no piece.
        {"NoPiece", nullptr, true, "Turning feature recognition failed: Subscript out of range"},
        {"AddingAFeature", "IFeatureChains.Add", false, "Turning feature recognition failed: "},
        {"Mirroring", "ISelectionSet.Mirror", false, "Turning feature recognition failed: "},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        b.data = support::TwoSpindleLathe();
        b.data.latheSetup.wcs.spindles = {2, 2};
        profile = b.chain("Shaft", hostsim::polygon(kShaft));
        if (r.forging) {
            drawStockOutline(kShaft);
        }
        open();
        const auto stockBefore = doc->data().latheSetup.stock;
        if (r.failing)
            host->core().failOn(r.failing);
        ui->expectPick(profile);
        ui->expectMsgBox(platform::vbOK, r.shown);
        olvek::TurningFeatureCommand();
        EXPECT_FALSE(hasChainNamed("Stock"));
        // Nor does the forging or the bar it set stay as the stock.
        EXPECT_EQ(doc->data().latheSetup.stock, stockBefore);
    }
}

// A profile whose pieces fit no kind (a ring drawn as one full circle, which is not cut at its
// quadrants) makes no feature, and the run says so; the traced stock goes, nothing is mirrored
// and the origin stays.
TEST_F(TurningCommand, AProfileThatYieldsNoFeatureSaysSo) {
    for (int16_t orientation : {0, 2}) {
        SCOPED_TRACE(orientation);
        SetUp();
        b.data = latheWithPlanes(orientation);
        profile = b.chain("Ring", {hostsim::circle({-10, 30, 0}, 10)});
        open();
        const int32_t before = featureChainCount();
        ui->expectPick(profile);
        ui->expectMsgBox(platform::vbOK, "No turning feature was found in the profile.");
        olvek::TurningFeatureCommand();
        EXPECT_EQ(featureChainCount(), before);
        EXPECT_FALSE(hasChainNamed("Stock"));
        EXPECT_EQ(firstPoint(profile), "(0,30)");
        TearDown();
    }
}

// A stock layer that cannot be looked up is told, and nothing is made: a bar in the place of the
// forging drawn there would be turned from the wrong stock.
TEST_F(TurningCommand, AFailingStockLayerLookupIsToldAndMakesNothing) {
    for (const char *failing : {"IDocument.Layers", "ILayers.Item"}) {
        SCOPED_TRACE(failing);
        SetUp();
        b.data = support::TwoSpindleLathe();
        profile = b.chain("Shaft", hostsim::polygon(kShaft));
        drawStockOutline({{1, 0, 0}, {1, 22, 0}, {-102, 22, 0}, {-102, 0, 0}});
        open();
        const auto stockBefore = doc->data().latheSetup.stock;
        const int32_t before = featureChainCount();
        host->core().failOn(failing);
        ui->expectPick(profile);
        ui->expectMsgBox(platform::vbOK, "Turning feature recognition failed: ");
        olvek::TurningFeatureCommand();
        host->core().clearFailures();
        EXPECT_EQ(doc->data().latheSetup.stock, stockBefore);
        EXPECT_EQ(featureChainCount(), before);
        TearDown();
    }
}

} // namespace
