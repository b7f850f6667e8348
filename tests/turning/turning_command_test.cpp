// Command 19: the lathe check, the pick, the stock, the recognition, the mirror for a reversed
// spindle and the origin; what is left in the document after each way it can end.
#include "tests/turning/turning_test_fixture.h"

#include "host_sim/document_data.h"
#include "korven/machine_setup.h"
#include "korven/selection.h"
#include "korven/work_coordinates.h"
#include "shell/public_document.h"
#include "shell/texts.h"
#include "tests/support/lathe_machine.h"
#include "turning/turning.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

using namespace korven;
using hostsim::Xyz;

namespace {

// The grooved shaft of the recognition tests: X -100 to 0, radius 20, a groove to radius 15.
const std::vector<Xyz> kShaft = {{-100, 0, 0}, {-100, 20, 0}, {-40, 20, 0}, {-40, 15, 0},
                                 {-30, 15, 0}, {-30, 20, 0},  {0, 20, 0},   {0, 0, 0}};

// A thread relief 1.5 deep into radius 10, right before a shoulder up to radius 15 at X -40.
const std::vector<Xyz> kReliefBeforeAShoulder = {{-100, 0, 0},  {-100, 15, 0}, {-40, 15, 0},
                                                 {-40, 8.5, 0}, {-36, 8.5, 0}, {-36, 10, 0},
                                                 {-1, 10, 0},   {0, 9, 0},     {0, 0, 0}};

class TurningCommand : public turntest::TurningTest {
protected:
    int32_t profile = 0;

    // A lathe document with spindle 1 in the orientation and the shaft's profile.
    void openLathe(int16_t orientation = 0) {
        b.data = support::TwoSpindleLathe();
        b.data.latheSetup.wcs.spindles = {orientation, 2};
        profile = b.chain("Shaft", hostsim::polygon(kShaft));
        open();
    }
    // The lathe with spindle 1 in the orientation and the planes a centre hole goes on.
    static hostsim::DocumentData latheWithPlanes(int16_t orientation) {
        hostsim::DocumentData data = support::TwoSpindleLathe();
        data.latheSetup.wcs.spindles = {orientation, 2};
        data.addWorkPlane("YZX", {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
        data.addWorkPlane("Front Face", {0, -1, 0}, {0, 0, 1}, {-1, 0, 0});
        return data;
    }
    // A forging's outline: loose segments through the corners on the layer "Stock".
    void drawStockOutline(const std::vector<Xyz> &corners) {
        b.data.addLayer("Stock");
        for (const auto &e : hostsim::polygon(corners)) {
            b.data.addGraphic(krvGraphicTypeSegment);
            b.data.graphics.back().chain = {e};
            b.data.graphics.back().layer = b.data.layerNamed("Stock");
        }
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        auto chains = host->ActiveDocument()->FeatureChains();
        for (int32_t i = 1; i <= chains->Count(); ++i)
            out.push_back(query<IFeature>(chains->Item(Variant(i)))->Name());
        return out;
    }
    bool hasChainNamed(const std::string &name) {
        const auto all = names();
        return std::find(all.begin(), all.end(), name) != all.end();
    }
    std::string output() { return host->outputWindow()->text(); }
    // "(x,y)" of the chain's start.
    std::string firstPoint(int32_t key) {
        const std::string all = pointsOf(geometryOf(key));
        return all.substr(0, all.find(' '));
    }
};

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

} // namespace

namespace {

class TurningLayouts : public TurningCommand {
protected:
    struct Layout {
        const char *name;
        int16_t orientation;
        const char *machine;
    };
    static constexpr Layout kLayouts[] = {
        {"Lathe", 0, "Lathe 200"}, {"SlidingHead", 0, "Star SR-20R"}, {"Reversed", 2, "Lathe 200"}};

    // The features the command makes on the document, on the layout.
    std::vector<turntest::Feature> run(hostsim::DocumentData data, int32_t part,
                                       const Layout &layout) {
        SetUp();
        b.data = std::move(data);
        b.data.latheSetup.wcs.spindles[0] = layout.orientation;
        b.data.latheSetup.stock.machineName = layout.machine;
        open();
        const int32_t before = featureChainCount();
        ui->expectPick(part);
        olvek::TurningFeatureCommand();
        auto made = featuresAfter(before);
        TearDown();
        return made;
    }

    // A part drawn clockwise from X left to 0 and the features it gets on a bar larger than it
    // (the reversed spindle's mirrored) and on the sliding head.
    struct PartOnEveryLayout {
        const char *name;
        std::vector<Xyz> corners;
        std::vector<turntest::Feature> onABar;
        std::vector<turntest::Feature> onTheSlidingHead;
        double left = -100;
    };
    void expectOnEveryLayout(const PartOnEveryLayout &p) {
        for (const Layout &layout : kLayouts) {
            SCOPED_TRACE(std::string(p.name) + " on " + layout.name);
            hostsim::DocumentData data = latheWithPlanes(layout.orientation);
            const int32_t part = data.addFeatureChain("Part", hostsim::polygon(p.corners));
            const auto made = run(std::move(data), part, layout);
            if (layout.orientation == 2)
                EXPECT_EQ(made, mirroredPart(p.onABar, p.left));
            else
                EXPECT_EQ(made, layout.machine == std::string("Star SR-20R") ? p.onTheSlidingHead
                                                                             : p.onABar);
        }
    }
};

// Every layout makes the features of the part's end faces. On the sliding-head lathe the bar is
// the part's largest diameter: that outside is stock that needs no turning and makes no feature,
// but the faces still do. A plain cylinder's faces are then pieces of their own, numbered as
// such.
TEST_F(TurningLayouts, EveryLayoutMakesTheFaceFeatures) {
    const PartOnEveryLayout parts[] = {
        {"Tube",
         {{-100, 10, 0}, {-100, 20, 0}, {0, 20, 0}, {0, 10, 0}},
         {{"210 - OD - Right - Main", "(0,20) (-100,20)"},
          {"310 - ID - Right - Main", "(0,10) (-100,10)"},
          {"110 - Face - Right - Main", "(0,20) (0,10)"},
          {"410 - Face - Left - Main", "(-100,20) (-100,10)"}},
         {{"310 - ID - Right - Main", "(0,10) (-100,10)"},
          {"110 - Face - Right - Main", "(0,20) (0,10)"},
          {"410 - Face - Left - Main", "(-100,20) (-100,10)"}}},
        {"PlainCylinder",
         {{-100, 0, 0}, {-100, 20, 0}, {0, 20, 0}, {0, 0, 0}},
         {{"210 - OD - Right - Main", "(0,20) (-100,20)"},
          {"110 - Face - Right - Main", "(0,20) (0,0)"},
          {"410 - Face - Left - Main", "(-100,20) (-100,0)"}},
         {{"420 - Face - Left - Main", "(-100,20) (-100,0)"},
          {"110 - Face - Right - Main", "(0,20) (0,0)"}}},
    };
    for (const PartOnEveryLayout &p : parts)
        expectOnEveryLayout(p);
}

// The features after the origin move are those of the part drawn with its right end at X 0,
// wherever along the axis it is drawn: the bar stands at the part, not at the document's
// origin. No feature holds a segment on the axis.
TEST_F(TurningLayouts, TheFeaturesDoNotDependOnWhereThePartIsDrawn) {
    struct Part {
        const char *name;
        std::vector<hostsim::ChainElement> outline; // its right end at X 0
    };
    std::vector<hostsim::ChainElement> ball =
        hostsim::polyline({{-75, 0, 0}, {-75, 7.5, 0}, {-27.990381056767, 7.5, 0}});
    ball.push_back(hostsim::arc({-15, 0, 0}, {-27.990381056767, 7.5, 0}, {0, 0, 0}, {0, 0, -1}));
    ball.push_back(hostsim::polyline({{0, 0, 0}, {-75, 0, 0}}).front());
    const Part parts[] = {
        {"Cylinder", hostsim::polygon({{-100, 0, 0}, {-100, 20, 0}, {0, 20, 0}, {0, 0, 0}})},
        {"GroovedShaft", hostsim::polygon(kShaft)},
        {"BlindBoreFromTheLeft",
         hostsim::polygon(
             {{-100, 20, 0}, {0, 20, 0}, {0, 0, 0}, {-60, 0, 0}, {-60, 10, 0}, {-100, 10, 0}})},
        {"Ball", ball},
    };
    auto movedBy = [](std::vector<hostsim::ChainElement> outline, double dx) {
        for (auto &e : outline)
            for (Xyz *p : {&e.start, &e.end, &e.center})
                p->x += dx;
        return outline;
    };
    auto holdsAxisSegment = [](const turntest::Feature &f) {
        double x = 0, y = 0;
        bool lastOnAxis = false;
        for (const char *at = f.points.c_str(); std::sscanf(at, " (%lf,%lf)", &x, &y) == 2;
             at = std::strchr(at, ')') + 1) {
            if (y == 0 && lastOnAxis)
                return true;
            lastOnAxis = y == 0;
        }
        return false;
    };
    for (const Part &p : parts) {
        for (const Layout &layout : kLayouts) {
            auto featuresAt = [&](double dx) {
                hostsim::DocumentData data = latheWithPlanes(layout.orientation);
                const int32_t part = data.addFeatureChain("Part", movedBy(p.outline, dx));
                return run(std::move(data), part, layout);
            };
            SCOPED_TRACE(std::string(p.name) + " on " + layout.name);
            const auto atZero = featuresAt(0);
            ASSERT_FALSE(atZero.empty());
            for (const auto &f : atZero)
                EXPECT_FALSE(holdsAxisSegment(f)) << f;
            for (double dx : {100.0, -100.0, 37.5, -250.0}) {
                SCOPED_TRACE("drawn " + number(dx) + " along X");
                EXPECT_EQ(featuresAt(dx), atZero);
            }
        }
    }
}

// A bored part drawn anywhere along the axis gets the centre hole and, with Shift, the bar's
// offset of the same part drawn with its right end at X 0: the hole at the part's right end
// (its left end once a reversed spindle's mirror has turned it), as deep as the part is long.
TEST_F(TurningLayouts, TheCentreHoleAndTheOffsetDoNotDependOnWhereThePartIsDrawn) {
    struct Outcome {
        std::string hole; // "(x,y,z)" of its point
        double depth = 0, zOffset = 0;
        std::vector<turntest::Feature> features;
    };
    auto outcomeAt = [&](double dx, const Layout &layout, bool shift) {
        SetUp();
        b.data = latheWithPlanes(layout.orientation);
        b.data.latheSetup.stock.machineName = layout.machine;
        const int32_t tube = b.chain(
            "Tube",
            hostsim::polygon({{dx - 80, 10, 0}, {dx, 10, 0}, {dx, 20, 0}, {dx - 80, 20, 0}}));
        open();
        const int32_t before = featureChainCount();
        ui->setKeyDown(kShift, shift);
        ui->expectPick(tube);
        olvek::TurningFeatureCommand();
        Outcome out;
        for (const auto &g : doc->data().graphics)
            if (g.type == krvGraphicTypePtopFeature && g.points.size() == 1) {
                const Xyz &p = g.points[0];
                out.hole = "(" + number(p.x) + "," + number(p.y) + "," + number(p.z) + ")";
                out.depth = g.depth;
            }
        out.zOffset = doc->data().latheSetup.stock.zOffset;
        out.features = featuresAfter(before);
        TearDown();
        return out;
    };
    for (const Layout &layout : kLayouts) {
        for (bool shift : {false, true}) {
            SCOPED_TRACE(std::string(layout.name) + (shift ? " with Shift" : ""));
            const Outcome atZero = outcomeAt(0, layout, shift);
            EXPECT_EQ(atZero.hole.empty() ? 0 : atZero.depth, 80);
            // At X -123.45 the part's ends differ by 79.99999999999999 as doubles.
            for (double dx : {100.0, -100.0, 37.5, -123.45}) {
                SCOPED_TRACE("drawn " + number(dx) + " along X");
                const Outcome there = outcomeAt(dx, layout, shift);
                EXPECT_EQ(there.hole, atZero.hole);
                EXPECT_EQ(there.depth, atZero.depth);
                EXPECT_EQ(there.zOffset, atZero.zOffset);
                EXPECT_EQ(there.features, atZero.features);
            }
        }
    }
}

// A groove in an end face is that face's recess, on every layout: no outside or inside feature
// starts in it, beside a bore or without one.
TEST_F(TurningLayouts, AGrooveInAnEndFaceIsTheFacesRecess) {
    // A shaft of radius 20 from X -100 to 0, clockwise, with a groove 5 deep from radius 10 to 15
    // in its right or left face, and a bore of that radius (0: none).
    auto faceGrooved = [](bool right, double bore) {
        std::vector<Xyz> corners = {{-100, bore, 0}, {-100, 20, 0}, {0, 20, 0}, {0, 15, 0},
                                    {-5, 15, 0},     {-5, 10, 0},   {0, 10, 0}, {0, bore, 0}};
        if (right)
            return corners;
        // The same groove in the left face: mirrored about X -50, and clockwise again.
        for (Xyz &c : corners)
            c.x = -100 - c.x;
        std::reverse(corners.begin(), corners.end());
        return corners;
    };
    const PartOnEveryLayout parts[] = {
        {"InTheRightFace",
         faceGrooved(true, 0),
         {{"210 - OD - Right - Main", "(0,20) (-100,20)"},
          {"110 - Face - Right - Main", "(0,20) (0,15) (-5,15) (-5,10) (0,10) (0,0)"},
          {"111 - Face - Right - Sub", "(0,15) (-5,15) (-5,10) (0,10)"},
          {"410 - Face - Left - Main", "(-100,20) (-100,0)"}},
         {{"420 - Face - Left - Main", "(-100,20) (-100,0)"},
          {"110 - Face - Right - Main", "(0,20) (0,15) (-5,15) (-5,10) (0,10) (0,0)"},
          {"111 - Face - Right - Sub", "(0,15) (-5,15) (-5,10) (0,10)"}}},
        {"InTheLeftFace",
         faceGrooved(false, 0),
         {{"210 - OD - Right - Main", "(0,20) (-100,20)"},
          {"110 - Face - Right - Main", "(0,20) (0,0)"},
          {"410 - Face - Left - Main", "(-100,20) (-100,15) (-95,15) (-95,10) (-100,10) (-100,0)"},
          {"411 - Face - Left - Sub", "(-100,15) (-95,15) (-95,10) (-100,10)"}},
         {{"420 - Face - Left - Main", "(-100,20) (-100,15) (-95,15) (-95,10) (-100,10) (-100,0)"},
          {"421 - Face - Left - Sub", "(-100,15) (-95,15) (-95,10) (-100,10)"},
          {"110 - Face - Right - Main", "(0,20) (0,0)"}}},
        {"InTheRightFaceBesideABore",
         faceGrooved(true, 5),
         {{"210 - OD - Right - Main", "(0,20) (-100,20)"},
          {"310 - ID - Right - Main", "(0,5) (-100,5)"},
          {"110 - Face - Right - Main", "(0,20) (0,15) (-5,15) (-5,10) (0,10) (0,5)"},
          {"111 - Face - Right - Sub", "(0,15) (-5,15) (-5,10) (0,10)"},
          {"410 - Face - Left - Main", "(-100,20) (-100,5)"}},
         {{"310 - ID - Right - Main", "(0,5) (-100,5)"},
          {"110 - Face - Right - Main", "(0,20) (0,15) (-5,15) (-5,10) (0,10) (0,5)"},
          {"111 - Face - Right - Sub", "(0,15) (-5,15) (-5,10) (0,10)"},
          {"410 - Face - Left - Main", "(-100,20) (-100,5)"}}},
        {"InTheLeftFaceBesideABore",
         faceGrooved(false, 5),
         {{"210 - OD - Right - Main", "(0,20) (-100,20)"},
          {"310 - ID - Right - Main", "(0,5) (-100,5)"},
          {"110 - Face - Right - Main", "(0,20) (0,5)"},
          {"410 - Face - Left - Main", "(-100,20) (-100,15) (-95,15) (-95,10) (-100,10) (-100,5)"},
          {"411 - Face - Left - Sub", "(-100,15) (-95,15) (-95,10) (-100,10)"}},
         {{"310 - ID - Right - Main", "(0,5) (-100,5)"},
          {"110 - Face - Right - Main", "(0,20) (0,5)"},
          {"410 - Face - Left - Main", "(-100,20) (-100,15) (-95,15) (-95,10) (-100,10) (-100,5)"},
          {"411 - Face - Left - Sub", "(-100,15) (-95,15) (-95,10) (-100,10)"}}},
    };
    for (const PartOnEveryLayout &p : parts)
        expectOnEveryLayout(p);
}

// On the sliding-head lathe the bar is the part's largest diameter. Each turned surface lies in
// one feature, named by the side it faces: a shoulder facing left is taken by the outside walked
// from the left, a groove in the bar's diameter is one recess of the outside, and no outside
// feature runs over a length another one holds.
TEST_F(TurningLayouts, OnTheSlidingHeadEachSurfaceLiesInOneFeature) {
    struct Part {
        const char *name;
        std::vector<Xyz> corners; // clockwise, from X -100 to 0
        std::vector<turntest::Feature> made;
    };
    const Part parts[] = {
        {"StepUp",
         {{-100, 0, 0}, {-100, 12, 0}, {-40, 12, 0}, {-40, 20, 0}, {0, 20, 0}, {0, 0, 0}},
         {{"520 - OD - Left - Main", "(-100,12) (-40,12) (-40,20)"},
          {"420 - Face - Left - Main", "(-100,12) (-100,0)"},
          {"110 - Face - Right - Main", "(0,20) (0,0)"}}},
        {"Groove",
         {{-100, 0, 0},
          {-100, 20, 0},
          {-40, 20, 0},
          {-40, 15, 0},
          {-30, 15, 0},
          {-30, 20, 0},
          {0, 20, 0},
          {0, 0, 0}},
         {{"430 - Face - Left - Main", "(-100,20) (-100,0)"},
          {"221 - OD - Right - Sub", "(-30,20) (-30,15) (-40,15) (-40,20)"},
          {"110 - Face - Right - Main", "(0,20) (0,0)"}}},
        {"StepDown",
         {{-100, 0, 0}, {-100, 20, 0}, {-40, 20, 0}, {-40, 12, 0}, {0, 12, 0}, {0, 0, 0}},
         {{"420 - Face - Left - Main", "(-100,20) (-100,0)"},
          {"210 - OD - Right - Main", "(0,12) (-40,12) (-40,20)"},
          {"110 - Face - Right - Main", "(0,12) (0,0)"}}},
    };
    const Layout slidingHead = kLayouts[1];
    for (const Part &p : parts) {
        SCOPED_TRACE(p.name);
        hostsim::DocumentData data = latheWithPlanes(slidingHead.orientation);
        const int32_t part = data.addFeatureChain("Part", hostsim::polygon(p.corners));
        EXPECT_EQ(run(std::move(data), part, slidingHead), p.made);
    }
}

// A thread relief or an undercut right before a shoulder that rises to the part's largest
// diameter is the recess of the outside walked towards it, and the shoulder lies in that
// feature, on every layout: on the sliding head the shoulder ends where the bar begins.
TEST_F(TurningLayouts, AGrooveBeforeAShoulderToTheBarIsARecessOfItsOutside) {
    const PartOnEveryLayout parts[] = {
        // The relief on the right of the shoulder, 1.5 deep into the radius 10:
        //   ____________
        //               |   __________
        //               |__|          \  (a chamfer at the right end)
        {"ReliefOnTheRight",
         kReliefBeforeAShoulder,
         {{"210 - OD - Right - Main",
           "(0,9) (-1,10) (-36,10) (-36,8.5) (-40,8.5) (-40,15) (-100,15)"},
          {"211 - OD - Right - Sub", "(-36,10) (-36,8.5) (-40,8.5) (-40,10)"},
          {"110 - Face - Right - Main", "(0,9) (0,0)"},
          {"410 - Face - Left - Main", "(-100,15) (-100,0)"}},
         {{"420 - Face - Left - Main", "(-100,15) (-100,0)"},
          {"210 - OD - Right - Main", "(0,9) (-1,10) (-36,10) (-36,8.5) (-40,8.5) (-40,15)"},
          {"211 - OD - Right - Sub", "(-36,10) (-36,8.5) (-40,8.5) (-40,10)"},
          {"110 - Face - Right - Main", "(0,9) (0,0)"}}},
        // The same relief on the left of a shoulder, the part turned end for end.
        {"ReliefOnTheLeft",
         {{-100, 0, 0},
          {-100, 9, 0},
          {-99, 10, 0},
          {-64, 10, 0},
          {-64, 8.5, 0},
          {-60, 8.5, 0},
          {-60, 15, 0},
          {0, 15, 0},
          {0, 0, 0}},
         {{"210 - OD - Right - Main", "(0,15) (-60,15)"},
          {"510 - OD - Left - Main", "(-100,9) (-99,10) (-64,10) (-64,8.5) (-60,8.5) (-60,15)"},
          {"511 - OD - Left - Sub", "(-64,10) (-64,8.5) (-60,8.5) (-60,10)"},
          {"110 - Face - Right - Main", "(0,15) (0,0)"},
          {"410 - Face - Left - Main", "(-100,9) (-100,0)"}},
         {{"520 - OD - Left - Main", "(-100,9) (-99,10) (-64,10) (-64,8.5) (-60,8.5) (-60,15)"},
          {"521 - OD - Left - Sub", "(-64,10) (-64,8.5) (-60,8.5) (-60,10)"},
          {"420 - Face - Left - Main", "(-100,9) (-100,0)"},
          {"110 - Face - Right - Main", "(0,15) (0,0)"}}},
        // A back taper that falls from radius 10 into the foot of the shoulder.
        {"UndercutOnTheRight",
         {{-100, 0, 0},
          {-100, 15, 0},
          {-40, 15, 0},
          {-40, 8.5, 0},
          {-36, 10, 0},
          {-1, 10, 0},
          {0, 9, 0},
          {0, 0, 0}},
         {{"210 - OD - Right - Main", "(0,9) (-1,10) (-36,10) (-40,8.5) (-40,15) (-100,15)"},
          {"211 - OD - Right - Sub", "(-36,10) (-40,8.5) (-40,10)"},
          {"110 - Face - Right - Main", "(0,9) (0,0)"},
          {"410 - Face - Left - Main", "(-100,15) (-100,0)"}},
         {{"420 - Face - Left - Main", "(-100,15) (-100,0)"},
          {"210 - OD - Right - Main", "(0,9) (-1,10) (-36,10) (-40,8.5) (-40,15)"},
          {"211 - OD - Right - Sub", "(-36,10) (-40,8.5) (-40,10)"},
          {"110 - Face - Right - Main", "(0,9) (0,0)"}}},
        {"UndercutOnTheLeft",
         {{-100, 0, 0},
          {-100, 9, 0},
          {-99, 10, 0},
          {-64, 10, 0},
          {-60, 8.5, 0},
          {-60, 15, 0},
          {0, 15, 0},
          {0, 0, 0}},
         {{"210 - OD - Right - Main", "(0,15) (-60,15)"},
          {"510 - OD - Left - Main", "(-100,9) (-99,10) (-64,10) (-60,8.5) (-60,15)"},
          {"511 - OD - Left - Sub", "(-64,10) (-60,8.5) (-60,10)"},
          {"110 - Face - Right - Main", "(0,15) (0,0)"},
          {"410 - Face - Left - Main", "(-100,9) (-100,0)"}},
         {{"520 - OD - Left - Main", "(-100,9) (-99,10) (-64,10) (-60,8.5) (-60,15)"},
          {"521 - OD - Left - Sub", "(-64,10) (-60,8.5) (-60,10)"},
          {"420 - Face - Left - Main", "(-100,9) (-100,0)"},
          {"110 - Face - Right - Main", "(0,15) (0,0)"}}},
    };
    for (const PartOnEveryLayout &p : parts)
        expectOnEveryLayout(p);
}

// On the sliding head a bored part whose outside rises to the bar keeps what the other layouts
// give it, less the bar: both faces, the bore, and the outside below the bar with its shoulder in
// one feature. A recess ends only where the contour comes back ahead of the walk, never on the
// way round behind it (the bore and the far end face).
TEST_F(TurningLayouts, OnTheSlidingHeadABoredPartRisingToTheBarKeepsItsFacesAndBore) {
    const PartOnEveryLayout parts[] = {
        // A bushing: a collar 8 long at the right end.
        {"Bushing",
         {{-58, 10, 0}, {-58, 12, 0}, {-8, 12, 0}, {-8, 20, 0}, {0, 20, 0}, {0, 10, 0}},
         {{"210 - OD - Right - Main", "(0,20) (-8,20)"},
          {"510 - OD - Left - Main", "(-58,12) (-8,12) (-8,20)"},
          {"310 - ID - Right - Main", "(0,10) (-58,10)"},
          {"110 - Face - Right - Main", "(0,20) (0,10)"},
          {"410 - Face - Left - Main", "(-58,12) (-58,10)"}},
         {{"510 - OD - Left - Main", "(-58,12) (-8,12) (-8,20)"},
          {"310 - ID - Right - Main", "(0,10) (-58,10)"},
          {"110 - Face - Right - Main", "(0,20) (0,10)"},
          {"410 - Face - Left - Main", "(-58,12) (-58,10)"}},
         -58},
        {"SleeveSteppedUpToTheRight",
         {{-60, 10, 0}, {-60, 15, 0}, {-30, 15, 0}, {-30, 20, 0}, {0, 20, 0}, {0, 10, 0}},
         {{"210 - OD - Right - Main", "(0,20) (-30,20)"},
          {"510 - OD - Left - Main", "(-60,15) (-30,15) (-30,20)"},
          {"310 - ID - Right - Main", "(0,10) (-60,10)"},
          {"110 - Face - Right - Main", "(0,20) (0,10)"},
          {"410 - Face - Left - Main", "(-60,15) (-60,10)"}},
         {{"510 - OD - Left - Main", "(-60,15) (-30,15) (-30,20)"},
          {"310 - ID - Right - Main", "(0,10) (-60,10)"},
          {"110 - Face - Right - Main", "(0,20) (0,10)"},
          {"410 - Face - Left - Main", "(-60,15) (-60,10)"}},
         -60},
        {"TaperUpToTheBar",
         {{-60, 10, 0}, {-60, 15, 0}, {-30, 15, 0}, {-20, 20, 0}, {0, 20, 0}, {0, 10, 0}},
         {{"210 - OD - Right - Main", "(0,20) (-20,20)"},
          {"510 - OD - Left - Main", "(-60,15) (-30,15) (-20,20)"},
          {"310 - ID - Right - Main", "(0,10) (-60,10)"},
          {"110 - Face - Right - Main", "(0,20) (0,10)"},
          {"410 - Face - Left - Main", "(-60,15) (-60,10)"}},
         {{"510 - OD - Left - Main", "(-60,15) (-30,15) (-20,20)"},
          {"310 - ID - Right - Main", "(0,10) (-60,10)"},
          {"110 - Face - Right - Main", "(0,20) (0,10)"},
          {"410 - Face - Left - Main", "(-60,15) (-60,10)"}},
         -60},
        // A relief 4 wide and 1.5 deep before the collar's shoulder.
        {"ReliefBeforeTheCollar",
         {{-60, 10, 0},
          {-60, 15, 0},
          {-34, 15, 0},
          {-34, 13.5, 0},
          {-30, 13.5, 0},
          {-30, 20, 0},
          {0, 20, 0},
          {0, 10, 0}},
         {{"210 - OD - Right - Main", "(0,20) (-30,20)"},
          {"510 - OD - Left - Main", "(-60,15) (-34,15) (-34,13.5) (-30,13.5) (-30,20)"},
          {"511 - OD - Left - Sub", "(-34,15) (-34,13.5) (-30,13.5) (-30,15)"},
          {"310 - ID - Right - Main", "(0,10) (-60,10)"},
          {"110 - Face - Right - Main", "(0,20) (0,10)"},
          {"410 - Face - Left - Main", "(-60,15) (-60,10)"}},
         {{"510 - OD - Left - Main", "(-60,15) (-34,15) (-34,13.5) (-30,13.5) (-30,20)"},
          {"511 - OD - Left - Sub", "(-34,15) (-34,13.5) (-30,13.5) (-30,15)"},
          {"310 - ID - Right - Main", "(0,10) (-60,10)"},
          {"110 - Face - Right - Main", "(0,20) (0,10)"},
          {"410 - Face - Left - Main", "(-60,15) (-60,10)"}},
         -60},
        // The bore stepped from diameter 20 at the right to 16 at X -30.
        {"SteppedBoreWithACollar",
         {{-58, 8, 0},
          {-58, 12, 0},
          {-8, 12, 0},
          {-8, 20, 0},
          {0, 20, 0},
          {0, 10, 0},
          {-30, 10, 0},
          {-30, 8, 0}},
         {{"210 - OD - Right - Main", "(0,20) (-8,20)"},
          {"510 - OD - Left - Main", "(-58,12) (-8,12) (-8,20)"},
          {"310 - ID - Right - Main", "(0,10) (-30,10) (-30,8) (-58,8)"},
          {"110 - Face - Right - Main", "(0,20) (0,10)"},
          {"410 - Face - Left - Main", "(-58,12) (-58,8)"}},
         {{"510 - OD - Left - Main", "(-58,12) (-8,12) (-8,20)"},
          {"310 - ID - Right - Main", "(0,10) (-30,10) (-30,8) (-58,8)"},
          {"110 - Face - Right - Main", "(0,20) (0,10)"},
          {"410 - Face - Left - Main", "(-58,12) (-58,8)"}},
         -58},
        // A tube tapering up to the bar at its front: no length of it lies on the bar.
        {"TubeTaperingToTheBar",
         {{-60, 6, 0}, {-60, 15, 0}, {0, 20, 0}, {0, 6, 0}},
         {{"510 - OD - Left - Main", "(-60,15) (0,20)"},
          {"310 - ID - Right - Main", "(0,6) (-60,6)"},
          {"110 - Face - Right - Main", "(0,20) (0,6)"},
          {"410 - Face - Left - Main", "(-60,15) (-60,6)"}},
         {{"510 - OD - Left - Main", "(-60,15) (0,20)"},
          {"310 - ID - Right - Main", "(0,6) (-60,6)"},
          {"110 - Face - Right - Main", "(0,20) (0,6)"},
          {"410 - Face - Left - Main", "(-60,15) (-60,6)"}},
         -60},
        {"TubeTaperingToTheBarWithAGroove",
         {{-60, 6, 0},
          {-60, 15, 0},
          {-36, 17, 0},
          {-36, 15, 0},
          {-24, 15, 0},
          {-24, 18, 0},
          {0, 20, 0},
          {0, 6, 0}},
         {{"510 - OD - Left - Main", "(-60,15) (-36,17) (-36,15) (-24,15) (-24,18) (0,20)"},
          {"511 - OD - Left - Sub", "(-36,17) (-36,15) (-24,15) (-24,17)"},
          {"310 - ID - Right - Main", "(0,6) (-60,6)"},
          {"110 - Face - Right - Main", "(0,20) (0,6)"},
          {"410 - Face - Left - Main", "(-60,15) (-60,6)"}},
         {{"510 - OD - Left - Main", "(-60,15) (-36,17) (-36,15) (-24,15) (-24,18) (0,20)"},
          {"511 - OD - Left - Sub", "(-36,17) (-36,15) (-24,15) (-24,17)"},
          {"310 - ID - Right - Main", "(0,6) (-60,6)"},
          {"110 - Face - Right - Main", "(0,20) (0,6)"},
          {"410 - Face - Left - Main", "(-60,15) (-60,6)"}},
         -60},
    };
    for (const PartOnEveryLayout &p : parts)
        expectOnEveryLayout(p);
}

// On the sliding head a collar of a bored part away from its end faces leaves one piece that runs
// round the part from the bar back to the bar: that is no groove in the bar, but the outsides on
// either side of the collar with their shoulders, the faces and the bore.
TEST_F(TurningLayouts, OnTheSlidingHeadACollarAwayFromTheEndFacesIsNoGrooveInTheBar) {
    const PartOnEveryLayout parts[] = {
        {"CollarInTheMiddle",
         {{-60, 10, 0},
          {-60, 12, 0},
          {-35, 12, 0},
          {-35, 20, 0},
          {-25, 20, 0},
          {-25, 12, 0},
          {0, 12, 0},
          {0, 10, 0}},
         {{"210 - OD - Right - Main", "(0,12) (-25,12) (-25,20) (-35,20)"},
          {"510 - OD - Left - Main", "(-60,12) (-35,12) (-35,20)"},
          {"310 - ID - Right - Main", "(0,10) (-60,10)"},
          {"110 - Face - Right - Main", "(0,12) (0,10)"},
          {"410 - Face - Left - Main", "(-60,12) (-60,10)"}},
         {{"210 - OD - Right - Main", "(0,12) (-25,12) (-25,20)"},
          {"510 - OD - Left - Main", "(-60,12) (-35,12) (-35,20)"},
          {"310 - ID - Right - Main", "(0,10) (-60,10)"},
          {"110 - Face - Right - Main", "(0,12) (0,10)"},
          {"410 - Face - Left - Main", "(-60,12) (-60,10)"}},
         -60},
        // A collar at the right end chamfered at its outer corners, the bore chamfered at the
        // front: the chamfer at the right end leaves the bar short of the end face.
        {"ChamferedCollarAtTheRightEnd",
         {{-58, 10, 0},
          {-58, 11, 0},
          {-57, 12, 0},
          {-8, 12, 0},
          {-8, 19, 0},
          {-7, 20, 0},
          {-1, 20, 0},
          {0, 19, 0},
          {0, 11, 0},
          {-1, 10, 0}},
         {{"210 - OD - Right - Main", "(0,19) (-1,20) (-7,20)"},
          {"510 - OD - Left - Main", "(-58,11) (-57,12) (-8,12) (-8,19) (-7,20)"},
          {"310 - ID - Right - Main", "(0,11) (-1,10) (-58,10)"},
          {"110 - Face - Right - Main", "(0,19) (0,11)"},
          {"410 - Face - Left - Main", "(-58,11) (-58,10)"}},
         {{"210 - OD - Right - Main", "(0,19) (-1,20)"},
          {"510 - OD - Left - Main", "(-58,11) (-57,12) (-8,12) (-8,19) (-7,20)"},
          {"310 - ID - Right - Main", "(0,11) (-1,10) (-58,10)"},
          {"110 - Face - Right - Main", "(0,19) (0,11)"},
          {"410 - Face - Left - Main", "(-58,11) (-58,10)"}},
         -58},
    };
    for (const PartOnEveryLayout &p : parts)
        expectOnEveryLayout(p);
}

// A plain tube's bore on the sliding head is walked from the right end, as the other layouts
// walk it, when the part's end and the piece's differ by a drawing's noise: a top right corner
// drawn with a gap of 1e-9 along X.
TEST_F(TurningLayouts, OnTheSlidingHeadATubesBoreIsWalkedFromTheRightDespiteNoise) {
    const std::vector<turntest::Feature> tube = {
        {"310 - ID - Right - Main", "(0,10) (-100,10)"},
        {"110 - Face - Right - Main", "(0,20) (0,10)"},
        {"410 - Face - Left - Main", "(-100,20) (-100,10)"}};
    const std::vector<Xyz> corners = {{-100, 10, 0}, {-100, 20, 0}, {0, 20, 0}, {0, 10, 0}};
    for (double gap : {-1e-9, 1e-9}) {
        SCOPED_TRACE(gap);
        std::vector<hostsim::ChainElement> outline = hostsim::polygon(corners);
        outline[1].end.x = gap; // where the outside ends
        hostsim::DocumentData data = latheWithPlanes(0);
        const int32_t part = data.addFeatureChain("Part", outline);
        EXPECT_EQ(run(std::move(data), part, kLayouts[1]), tube);
    }
}

// The bar's offset the run stores for the shaft drawn from X -100 to 0: with Shift it is measured
// from the part's right end as drawn, which a reversed spindle's mirror puts at the new origin,
// so there it is 0 (a plain zero, as the document writes it, never minus zero).
TEST_F(TurningLayouts, TheStoredOffsetIsThatOfThePartsRightEnd) {
    struct Row {
        Layout layout;
        bool shift;
        double zOffset;
    };
    const Row rows[] = {
        {kLayouts[0], false, 1.25}, {kLayouts[0], true, 100},    {kLayouts[1], false, 1.25},
        {kLayouts[1], true, 100},   {kLayouts[2], false, -1.25}, {kLayouts[2], true, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::string(r.layout.name) + (r.shift ? " with Shift" : ""));
        SetUp();
        b.data = latheWithPlanes(r.layout.orientation);
        b.data.latheSetup.stock.machineName = r.layout.machine;
        profile = b.chain("Shaft", hostsim::polygon(kShaft));
        open();
        ui->setKeyDown(kShift, r.shift);
        ui->expectPick(profile);
        olvek::TurningFeatureCommand();
        const double stored = doc->data().latheSetup.stock.zOffset;
        EXPECT_EQ(stored, r.zOffset);
        EXPECT_EQ(std::signbit(stored), std::signbit(r.zOffset)) << "minus zero";
        TearDown();
    }
}

// An element of no length drawn into the outline (a corner's point drawn twice) is no surface: on
// every layout the features are those of the outline without it.
TEST_F(TurningLayouts, AnElementOfNoLengthChangesNoFeature) {
    struct Place {
        const char *name;
        std::size_t after; // the corner of the grooved shaft that is drawn twice
    };
    const Place places[] = {
        {"BetweenTheOutsideAndTheFace", 6},
        {"AtTheGroovesBottom", 3},
        {"OnTheGroovesWall", 4},
        {"WhereTheLeftFaceLeavesTheAxis", 0},
    };
    for (const Layout &layout : kLayouts) {
        auto featuresOf = [&](const std::vector<Xyz> &corners) {
            hostsim::DocumentData data = latheWithPlanes(layout.orientation);
            const int32_t part = data.addFeatureChain("Part", hostsim::polygon(corners));
            return run(std::move(data), part, layout);
        };
        const auto plain = featuresOf(kShaft);
        ASSERT_FALSE(plain.empty());
        for (const Place &p : places) {
            SCOPED_TRACE(std::string(p.name) + " on " + layout.name);
            std::vector<Xyz> corners = kShaft;
            corners.insert(corners.begin() + static_cast<std::ptrdiff_t>(p.after) + 1,
                           kShaft[p.after]);
            EXPECT_EQ(featuresOf(corners), plain);
        }
    }
}

// A corner drawn a hair off the walking line (a point moved by 1e-9) is where the contour comes
// back to it: the groove of the shaft stays its recess on every layout, the corner above its far
// wall drawn a hair low or high.
TEST_F(TurningLayouts, ACornerAHairOffTheWalkingLineStillEndsTheRecess) {
    for (const Layout &layout : kLayouts) {
        auto featuresOf = [&](const std::vector<Xyz> &corners) {
            hostsim::DocumentData data = latheWithPlanes(layout.orientation);
            const int32_t part = data.addFeatureChain("Part", hostsim::polygon(corners));
            return run(std::move(data), part, layout);
        };
        const auto plain = featuresOf(kShaft);
        ASSERT_FALSE(plain.empty());
        for (double dy : {-1e-9, 1e-9}) {
            SCOPED_TRACE(std::string(layout.name) + ", the groove's far corner moved " +
                         number(dy * 1e9) + "e-9");
            std::vector<Xyz> corners = kShaft;
            corners[2].y += dy; // (-40, 20), where the walk from the right comes back up
            EXPECT_EQ(featuresOf(corners), plain);
        }
    }
}

// The shaft of the examples, bored through: each layout makes its front face from the small
// outside down to the bore and its back face from the large outside down to the bore.
TEST_F(TurningLayouts, TheExampleShaftGetsBothFacesOnEveryLayout) {
    std::ifstream in(std::string(OLVEK_EXAMPLES_DIR) + "/turning_shaft.json");
    std::stringstream text;
    text << in.rdbuf();
    const hostsim::DocumentData shaft = hostsim::documentFromJson(text.str());
    const std::vector<turntest::Feature> faces = {
        {"110 - Face - Right - Main", "(0,12) (0,5)"},
        {"410 - Face - Left - Main", "(-100,20) (-100,5)"}};
    for (const Layout &layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        const auto made = run(shaft, 10, layout);
        for (const auto &face : layout.orientation == 2 ? mirroredPart(faces) : faces)
            EXPECT_NE(std::find(made.begin(), made.end(), face), made.end()) << face;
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
