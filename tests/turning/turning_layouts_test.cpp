// The turning command on every lathe layout: the plain lathe, the sliding head and the reversed
// spindle, each with the part drawn anywhere along the axis.
#include "tests/turning/turning_command_fixture.h"

#include "turning/turning.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

using namespace korven;
using hostsim::Xyz;
using turntest::kReliefBeforeAShoulder;
using turntest::kShaft;
using turntest::TurningCommand;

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

} // namespace
