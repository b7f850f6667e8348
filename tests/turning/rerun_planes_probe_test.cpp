// Runs of the turning command again and again on a document with several parts, on both spindle
// directions: each centre hole is judged by where it is drilled against its part as the part now
// lies, each kept object by the messages, and a refused run by the document and its undo steps.
#include "tests/turning/rerun_planes_fixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace turntest {
namespace {

// An earlier run's hole, turned round with its part by a run on a reversed spindle of another
// part, goes onto a plane from which it is still drilled into its part: the runs' other plane
// by name when it faces that way, otherwise another that does; a plane only nearly facing that
// way is none. Both spindle directions for the first run, the sliding-head machine too.
TEST_F(RerunPlanes, EarlierHoleTurnedRoundStaysDrilledIntoItsPart) {
    const double kOff = 2e-6; // beyond the sixth decimal an exchange file keeps
    const double kAlmost = 2e-7;
    struct Case {
        const char *what;
        int16_t firstOrientation;
        std::vector<Plane> planes;
        const char *machine;
        const char *expectPlane; // nullptr: refused
    };
    const Case cases[] = {
        {"both planes", 0, {kYzx, kFront}, "Lathe 200", "Front Face"},
        {"both planes, sliding head", 0, {kYzx, kFront}, "Star SR-20R", "Front Face"},
        {"both, first run reversed", 2, {kYzx, kFront}, "Lathe 200", "YZX"},
        {"both, first run reversed, sliding head", 3, {kYzx, kFront}, "Star SR-20R", "YZX"},
        {"no YZX, first run reversed, another facing +X",
         2,
         {kFront, {"Other", {1, 0, 0}}},
         "Lathe 200",
         "Other"},
        {"no Front Face, another facing -X", 0, {kYzx, {"Back", {-1, 0, 0}}}, "Lathe 200", "Back"},
        {"two others facing -X",
         0,
         {kYzx, {"B1", {-1, 0, 0}}, {"B2", {-1, 0, 0}}},
         "Lathe 200",
         "B1"},
        {"another facing -X to 1e-7",
         0,
         {kYzx, {"Back", {-std::sqrt(1 - kAlmost * kAlmost), kAlmost, 0}}},
         "Lathe 200",
         "Back"},
        {"another only nearly facing -X",
         0,
         {kYzx, {"Back", {-std::sqrt(1 - kOff * kOff), kOff, 0}}},
         "Lathe 200",
         nullptr},
        {"another nearly facing -X in Z",
         0,
         {kYzx, {"Back", {-std::sqrt(1 - kOff * kOff), 0, -kOff}}},
         "Lathe 200",
         nullptr},
        {"only a plane facing +X", 0, {kYzx, {"Other", {1, 0, 0}}}, "Lathe 200", nullptr},
        {"Front Face facing +X, Back facing -X",
         0,
         {kYzx, {"Front Face", {1, 0, 0}}, {"Back", {-1, 0, 0}}},
         "Lathe 200",
         "Back"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        lay(c.firstOrientation, c.planes, c.machine);
        const int32_t a = tube("A", -80, 0);
        const int32_t bShaft = shaft("B", -300, -200);
        open();
        // A first run whose own hole needs its own plane: both are there in every case but
        // those that lack "Front Face", where it runs on the spindle that takes "YZX".
        ASSERT_FALSE(saidFailed(run(a)));
        ASSERT_EQ(judgeHoles({a, bShaft}), 1);
        setOrientation(2);
        const auto before = doc->data();
        const std::size_t steps = doc->undoSteps();
        const auto shown = run(bShaft);
        if (!c.expectPlane) {
            EXPECT_TRUE(saidFailed(shown));
            EXPECT_TRUE(doc->data() == before);
            EXPECT_EQ(doc->undoSteps(), steps);
        } else {
            EXPECT_FALSE(saidFailed(shown)) << (shown.empty() ? "" : shown.back());
            EXPECT_EQ(judgeHoles({a, bShaft}), 1);
            const Extent e = extentOf(a);
            EXPECT_EQ(planeOfHoleAt(c.firstOrientation >= 2 ? e.zmax : e.zmin), c.expectPlane);
            // One undo gives the document back as the first run left it.
            EXPECT_TRUE(doc->undo());
            EXPECT_TRUE(doc->data() == before);
        }
        TearDown();
    }
}

// A plane the host fails to read while the hole's turned plane is looked for refuses the run
// and leaves the document as it was.
TEST_F(RerunPlanes, PlaneUnreadWhileTurningRefusesTheRun) {
    for (const char *member : {"IWorkPlane.Wx", "IWorkPlane.Wy", "IWorkPlane.Name"})
        for (int skip : {0, 1, 2, 3}) {
            SCOPED_TRACE(std::string(member) + " after " + std::to_string(skip));
            SetUp();
            lay(0, {kYzx, {"Spare", {0, 0, 1}}, {"Back", {-1, 0, 0}}});
            const int32_t a = tube("A", -80, 0);
            const int32_t bShaft = shaft("B", -300, -200);
            open();
            ASSERT_FALSE(saidFailed(run(a)));
            setOrientation(3);
            const auto before = doc->data();
            const std::size_t steps = doc->undoSteps();
            host->core().failOn(member, hostsim::kErrHostFail, "", skip, 1);
            const auto shown = run(bShaft);
            host->core().clearFailures();
            if (saidFailed(shown)) {
                EXPECT_TRUE(doc->data() == before);
                EXPECT_EQ(doc->undoSteps(), steps);
            } else {
                EXPECT_EQ(judgeHoles({a, bShaft}), 1);
            }
            TearDown();
        }
}

// A part with a bore run on a reversed spindle takes "Front Face" for its own hole: a document
// without it gives the hole another plane facing that way, and without one refuses the run and
// is left as it was.
TEST_F(RerunPlanes, OwnHoleWithoutItsPlaneTakesAnotherOrRefusesTheRun) {
    for (int16_t orientation : {2, 3})
        for (bool another : {true, false}) {
            SCOPED_TRACE(std::to_string(orientation) + (another ? " Back facing -X" : " none"));
            SetUp();
            lay(orientation,
                {kYzx, {another ? "Back" : "Spare", {another ? -1.0 : 0.0, 0, 1.0 - another}}});
            const int32_t a = tube("A", -80, 0);
            open();
            const auto before = doc->data();
            const std::size_t steps = doc->undoSteps();
            const auto shown = run(a);
            if (another) {
                EXPECT_FALSE(saidFailed(shown));
                EXPECT_EQ(judgeHoles({a}), 1);
                EXPECT_EQ(planeOfHoleAt(extentOf(a).zmin), "Back");
            } else {
                EXPECT_TRUE(saidFailed(shown));
                EXPECT_TRUE(doc->data() == before);
                EXPECT_EQ(doc->undoSteps(), steps);
            }
            TearDown();
        }
}

// A run that finds nothing on a reversed spindle (a ring drawn as one circle) leaves its part as
// drawn and its hole drilled into it; runs of another part after it, on either spindle direction
// and in any order, keep every hole drilled into its part. The planes as the user drew them: a
// "Front Face" facing +X already drills the ring's hole into the ring left as drawn.
TEST_F(RerunPlanes, FeaturelessRunsHoleStaysDrilledThroughLaterRuns) {
    const Plane frontFacingPlusX{"Front Face", {1, 0, 0}};
    const Plane back{"Back", {-1, 0, 0}};
    struct Row {
        std::vector<Plane> planes;
        std::vector<int16_t> orientations;
        const char *picks; // r: the ring, c: a tube
    };
    const Row rows[] = {
        {{kYzx, kFront}, {2, 2, 0, 2}, "rccr"},
        {{kYzx, kFront}, {3, 0, 2, 0}, "rccr"},
        {{kYzx, kFront}, {2, 0, 0, 3}, "rccr"},
        {{kYzx, kFront}, {0, 2, 3, 2}, "rccr"},
        {{kYzx, kFront}, {3, 3, 3, 3}, "rccr"},
        {{kFront, {"Other", {1, 0, 0}}}, {2, 3, 2}, "rcr"},
        {{kYzx, frontFacingPlusX}, {2, 0, 3}, "rrr"},
        {{kYzx, frontFacingPlusX, back}, {2, 0, 3}, "rrr"},
        {{frontFacingPlusX, back}, {2, 3}, "rr"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.picks) + " " + ::testing::PrintToString(row.orientations) +
                     " planes " + row.planes[0].name + ", " + row.planes[1].name);
        SetUp();
        lay(row.orientations[0], row.planes);
        const int32_t ring = b.chain("Ring", {hostsim::circle({-10, 30, 0}, 10)});
        const int32_t c = tube("C", -400, -320);
        open();
        int holes = 0;
        for (std::size_t k = 0; k < row.orientations.size(); ++k) {
            SCOPED_TRACE(k);
            setOrientation(row.orientations[k]);
            const bool onRing = row.picks[k] == 'r';
            EXPECT_FALSE(saidFailed(run(onRing ? ring : c)));
            holes = std::max(holes, onRing ? 1 : 2);
            EXPECT_EQ(judgeHoles({ring, c}), holes);
        }
        TearDown();
    }
}

} // namespace
} // namespace turntest
