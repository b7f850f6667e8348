// The plane a run puts a centre hole on, judged by where the hole is drilled against its part as
// the part lies after the run, for planes as the user drew them: named as the runs name them but
// facing any way, missing, or lost by a hole read from a file.
#include "tests/turning/rerun_planes_fixture.h"

#include "shell/texts.h"

#include <string>
#include <vector>

namespace turntest {
namespace {

constexpr int32_t kNoPlane = 1925;
constexpr int32_t kFacesAway = 1936;

class OwnHolePlane : public RerunPlanes {
protected:
    // The refusal ends with the text of that id told of that plane, whatever hole it names.
    static bool refusedWith(const std::vector<std::string> &shown, int32_t text,
                            const std::string &plane) {
        std::string tail = olvek::GetText(text);
        tail = tail.substr(tail.find("%1") + 2);
        tail.replace(tail.find("%2"), 2, plane);
        return saidFailed(shown) && shown.back().size() >= tail.size() &&
               shown.back().compare(shown.back().size() - tail.size(), tail.size(), tail) == 0;
    }
    std::string planeOfTheHole() {
        for (const auto &g : doc->data().graphics)
            if (g.type == korven::krvGraphicTypePtopFeature)
                if (const auto *plane = doc->data().findWorkPlane(g.wcs.workPlane))
                    return plane->name;
        return "";
    }
    // A refused run leaves the document as it was, with no undo step; one that runs is drilled
    // into its parts and one undo gives the document back.
    void judgeRun(int32_t pick, const std::vector<int32_t> &parts, const char *expectPlane,
                  int32_t text, const char *toldPlane) {
        const auto before = doc->data();
        const std::size_t steps = doc->undoSteps();
        const auto shown = run(pick);
        if (!expectPlane) {
            EXPECT_TRUE(refusedWith(shown, text, toldPlane)) << (shown.empty() ? "" : shown.back());
            EXPECT_TRUE(doc->data() == before);
            EXPECT_EQ(doc->undoSteps(), steps);
            return;
        }
        EXPECT_FALSE(saidFailed(shown)) << (shown.empty() ? "" : shown.back());
        EXPECT_EQ(judgeHoles(parts), 1);
        EXPECT_EQ(planeOfTheHole(), expectPlane);
        EXPECT_TRUE(doc->undo());
        EXPECT_TRUE(doc->data() == before);
    }
};

// A run's own hole goes on its spindle's plane by name only when that plane faces the way the
// hole is drilled into its part (-X once a reversed spindle has turned the part round, +X
// otherwise); else on another plane that does; else the run is refused, telling whether the
// plane is missing or faces another way.
TEST_F(OwnHolePlane, OwnHoleIsDrilledIntoItsPartOrTheRunIsRefused) {
    const Plane frontPlusX{"Front Face", {1, 0, 0}};
    const Plane yzxMinusX{"YZX", {-1, 0, 0}};
    const Plane back{"Back", {-1, 0, 0}};
    const Plane other{"Other", {1, 0, 0}};
    struct Case {
        const char *what;
        int16_t orientation;
        std::vector<Plane> planes;
        const char *machine;
        const char *expectPlane; // nullptr: refused with text naming toldPlane
        int32_t text;
        const char *toldPlane;
    };
    const Case cases[] = {
        {"as usual, reversed", 2, {kYzx, kFront}, "Lathe 200", "Front Face", 0, ""},
        {"as usual", 0, {kYzx, kFront}, "Lathe 200", "YZX", 0, ""},
        {"Front Face facing +X, Back -X", 2, {kYzx, frontPlusX, back}, "Lathe 200", "Back", 0, ""},
        {"Front Face facing +X, Back -X, 3",
         3,
         {back, kYzx, frontPlusX},
         "Lathe 200",
         "Back",
         0,
         ""},
        {"Front Face facing +X alone",
         2,
         {kYzx, frontPlusX},
         "Lathe 200",
         nullptr,
         kFacesAway,
         "Front Face"},
        {"no Front Face, Back facing -X", 2, {kYzx, back}, "Lathe 200", "Back", 0, ""},
        {"no Front Face, none facing -X",
         3,
         {kYzx, other},
         "Lathe 200",
         nullptr,
         kNoPlane,
         "Front Face"},
        {"YZX facing -X, Other +X", 0, {yzxMinusX, kFront, other}, "Lathe 200", "Other", 0, ""},
        {"YZX facing -X, Other +X, sliding head",
         0,
         {yzxMinusX, other},
         "Star SR-20R",
         "Other",
         0,
         ""},
        {"YZX facing -X alone", 0, {yzxMinusX, kFront}, "Lathe 200", nullptr, kFacesAway, "YZX"},
        {"no YZX", 0, {kFront}, "Lathe 200", nullptr, kNoPlane, "YZX"},
        {"no YZX, sliding head, Other +X", 0, {kFront, other}, "Star SR-20R", "Other", 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        lay(c.orientation, c.planes, c.machine);
        const int32_t a = tube("A", -80, 0);
        open();
        judgeRun(a, {a}, c.expectPlane, c.text, c.toldPlane);
        TearDown();
    }
}

// An earlier run's hole that a run on a reversed spindle turns round is refused, when no plane
// faces the way it must then be drilled, with what is true of the runs' plane for that way.
TEST_F(OwnHolePlane, EarlierHoleRefusalTellsWhetherThePlaneIsMissingOrFacesAway) {
    struct Case {
        const char *what;
        std::vector<Plane> planes;
        int32_t text;
    };
    const Case cases[] = {
        {"Front Face facing +X", {kYzx, {"Front Face", {1, 0, 0}}}, kFacesAway},
        {"no Front Face", {kYzx, {"Spare", {0, 0, 1}}}, kNoPlane},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        lay(0, c.planes);
        const int32_t a = tube("A", -80, 0);
        const int32_t bShaft = shaft("B", -300, -200);
        open();
        ASSERT_FALSE(saidFailed(run(a)));
        setOrientation(2);
        judgeRun(bShaft, {a, bShaft}, nullptr, c.text, "Front Face");
        TearDown();
    }
}

// A run-made hole whose plane is lost (a document read from a file without it) is in the way of
// no run: a run again on its part replaces it, runs on other parts leave it, and one that turns
// the parts round turns it round with its part, still without a plane.
TEST_F(OwnHolePlane, HoleWithoutItsPlaneStopsNoRun) {
    struct Case {
        const char *what;
        char pick; // a: the tube, b: the shaft
        int16_t orientation;
    };
    const Case cases[] = {
        {"the tube again", 'a', 0},
        {"the shaft", 'b', 0},
        {"the shaft reversed, turning the hole round", 'b', 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        lay(0, {kYzx, kFront});
        const int32_t a = tube("A", -80, 0);
        const int32_t bShaft = shaft("B", -300, -200);
        open();
        ASSERT_FALSE(saidFailed(run(a)));
        int lost = 0;
        for (auto &g : doc->data().graphics)
            if (g.type == korven::krvGraphicTypePtopFeature && g.name == "Center Hole") {
                g.wcs.workPlane = 0;
                ++lost;
            }
        ASSERT_EQ(lost, 1);
        setOrientation(c.orientation);
        const auto before = doc->data();
        const auto shown = run(c.pick == 'a' ? a : bShaft);
        EXPECT_FALSE(saidFailed(shown)) << (shown.empty() ? "" : shown.back());
        std::vector<const hostsim::GraphicData *> holes;
        for (const auto &g : doc->data().graphics)
            if (g.type == korven::krvGraphicTypePtopFeature && g.name == "Center Hole")
                holes.push_back(&g);
        ASSERT_EQ(holes.size(), 1u);
        if (c.pick == 'a') {
            // The hole made again has its plane.
            EXPECT_EQ(judgeHoles({a, bShaft}), 1);
        } else {
            // Where it was, or at the same end of its part turned round.
            const Extent e = extentOf(a);
            ASSERT_EQ(holes[0]->points.size(), 1u);
            EXPECT_TRUE(near(holes[0]->points[0].x, c.orientation >= 2 ? e.zmin : e.zmax))
                << holes[0]->points[0].x << " on " << e.zmin << ".." << e.zmax;
            EXPECT_EQ(holes[0]->wcs.workPlane, 0);
        }
        EXPECT_TRUE(doc->undo());
        EXPECT_TRUE(doc->data() == before);
        TearDown();
    }
}

} // namespace
} // namespace turntest
