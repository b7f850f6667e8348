// Start point change: where each kind of element is moved or split, the pick tolerances, the
// Shift and Ctrl keys, the names of the pieces, and the circle that must survive every failure.
#include "chain_tools/chain_tools.h"
#include "chain_tools/start_point.h"
#include "host_sim/drawn_objects.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/selection.h"
#include "tests/chain_tools/chain_tool_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using hostsim::Xyz;

constexpr double kPi = 3.14159265358979;

std::string coordinate(double v) {
    const double r = std::round(v * 1000) / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%g", r == 0 ? 0.0 : r);
    return text;
}

std::string at(const Xyz &p) {
    return coordinate(p.x) + "," + coordinate(p.y);
}

// A drawn object as the user sees it: a feature's name, then its points in order (an arc's end
// marked with "~").
std::string describe(const hostsim::GraphicData &g) {
    std::string text = g.name.empty() ? "" : g.name + ":";
    if (g.type == korven::krvGraphicTypePtopFeature) {
        for (const auto &p : g.points)
            text += " " + at(p);
        return text;
    }
    if (g.chain.empty())
        return text;
    text += " " + at(g.chain.front().start);
    for (const auto &e : g.chain)
        text += (e.arc ? " ~" : " ") + at(e.end);
    return text;
}

class StartPointTest : public chaintest::ChainToolTest {
protected:
    void keys(bool shift, bool ctrl) {
        ui->setKeyDown(kShift, shift);
        ui->setKeyDown(kCtrl, ctrl);
    }
    // The command on the element picked by key, with the point picked at (x, y).
    void command(int32_t element, double x, double y) {
        ui->expectPick(element);
        ui->expectPickPoint(x, y, 0);
        olvek::ChangeStartPointCommand();
    }
    // Every drawn object of the document, in its order.
    std::vector<std::string> drawing() {
        std::vector<std::string> all;
        for (const auto &g : doc->data().graphics)
            all.push_back(describe(g));
        return all;
    }
    int count(const std::string &call) {
        const auto &calls = host->core().calls();
        return static_cast<int>(std::count_if(
            calls.begin(), calls.end(), [&](const auto &c) { return c.rfind(call, 0) == 0; }));
    }
};

using Drawing = std::vector<std::string>;

// A closed square and an open path, with each combination of the keys.
TEST_F(StartPointTest, ChainsMoveTheirStartOrSplit) {
    const struct {
        const char *what;
        bool closed, shift, ctrl;
        Drawing result;
    } cases[] = {
        {"closed", true, false, false, {"Square: 20,0 40,0 40,40 0,40 0,0 20,0"}},
        {"closed with Shift",
         true,
         true,
         false,
         {"Square: 0,0 40,0 40,40 0,40 0,0", "Square: 20,0 40,0 40,40 0,40 0,0 20,0"}},
        {"closed with Ctrl",
         true,
         false,
         true,
         {"Square: 0,0 20,0", "Square-1: 20,0 40,0 40,40 0,40 0,0"}},
        {"closed with both",
         true,
         true,
         true,
         {"Square: 0,0 40,0 40,40 0,40 0,0", "Square-2: 20,0 40,0 40,40 0,40 0,0",
          "Square-1: 0,0 20,0"}},
        {"open", false, false, false, {"Path: 0,0 20,0", "Path-1: 20,0 40,0 40,40"}},
        {"open with Ctrl", false, false, true, {"Path: 0,0 20,0", "Path-1: 20,0 40,0 40,40"}},
        {"open with Shift",
         false,
         true,
         false,
         {"Path: 0,0 40,0 40,40", "Path-2: 20,0 40,0 40,40", "Path-1: 0,0 20,0"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const int32_t chain =
            c.closed ? b.rectangle("Square", 0, 0, 40, 40)
                     : b.chain("Path", hostsim::polyline({{0, 0, 0}, {40, 0, 0}, {40, 40, 0}}));
        open();
        keys(c.shift, c.ctrl);
        command(chain, 20, -1);
        EXPECT_EQ(drawing(), c.result);
        EXPECT_EQ(doc->openTransactions(), 0);
        EXPECT_EQ(doc->undoSteps(), 1u);
        TearDown();
    }
}

// The pick tolerance is a tenth of the box's sides (here 8); the nearer segment wins, the earlier
// of two equally near ones.
TEST_F(StartPointTest, ChainPointsCountWithinATenthOfTheBox) {
    const struct {
        double x, y;
        Drawing result;
    } cases[] = {
        {20, -7.99, {"Path: 0,0 20,0", "Path-1: 20,0 40,0 40,40"}},
        {20, -8, {"Path: 0,0 40,0 40,40"}},
        {41, 30, {"Path: 0,0 40,0 40,30", "Path-1: 40,30 40,40"}},
        // 4 from both the first and the second segment.
        {36, 4, {"Path: 0,0 36,0", "Path-1: 36,0 40,0 40,40"}},
        {-20, 20, {"Path: 0,0 40,0 40,40"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        SetUp();
        const int32_t chain =
            b.chain("Path", hostsim::polyline({{0, 0, 0}, {40, 0, 0}, {40, 40, 0}}));
        open();
        command(chain, c.x, c.y);
        EXPECT_EQ(drawing(), c.result);
        EXPECT_EQ(doc->openTransactions(), 0);
        TearDown();
    }
}

// Ends exactly 0.001 apart make a closed chain, whose start is moved (which this host refuses
// for a chain that open, so nothing changes); a hair more and it is split.
TEST_F(StartPointTest, EndsAThousandthApartCountAsClosed) {
    for (double gap : {0.001, 0.0011}) {
        SCOPED_TRACE(gap);
        SetUp();
        const int32_t chain = b.chain(
            "Gap",
            hostsim::polyline({{0, 0, 0}, {40, 0, 0}, {40, 40, 0}, {0, 40, 0}, {0, gap, 0}}));
        open();
        command(chain, 20, -1);
        EXPECT_EQ(count("IChainUtility.SetStartPoint"), gap == 0.001 ? 1 : 0);
        EXPECT_EQ(count("IChainUtility.TrimAtParameter"), gap == 0.001 ? 0 : 2);
        EXPECT_EQ(drawing().size(), gap == 0.001 ? 1u : 2u);
        TearDown();
    }
}

// The features that hold a chain work alike (kind 1002 through the host's extended utility,
// which refuses any extra argument but -1).
TEST_F(StartPointTest, FeaturesHoldingAChainWorkAlike) {
    for (int32_t type : {korven::krvGraphicType1001, korven::krvGraphicType1002}) {
        SCOPED_TRACE(type);
        SetUp();
        const int32_t closed = hostsim::addChainFeature(
            b.data, type, "Ring",
            hostsim::polygon({{0, 0, 0}, {40, 0, 0}, {40, 40, 0}, {0, 40, 0}}));
        const int32_t open_ = hostsim::addChainFeature(b.data, type, "Edge",
                                                       hostsim::polyline({{0, 0, 0}, {40, 0, 0}}));
        open();
        command(closed, 41, 10);
        keys(true, false);
        command(open_, 10, 1);
        EXPECT_EQ(drawing(), (Drawing{"Ring: 40,10 40,40 0,40 0,0 40,0 40,10", "Edge: 0,0 40,0",
                                      "Edge-2: 10,0 40,0", "Edge-1: 0,0 10,0"}));
        TearDown();
    }
}

// Segments and open arcs split at the point whatever Ctrl says; with Shift both pieces are new.
TEST_F(StartPointTest, SegmentsAndOpenArcsSplit) {
    const struct {
        bool arc, shift, ctrl;
        Drawing result;
    } cases[] = {
        {false, false, false, {" 0,0 20,0", " 20,0 50,0"}},
        {false, false, true, {" 0,0 20,0", " 20,0 50,0"}},
        {false, true, false, {" 0,0 50,0", " 20,0 50,0", " 0,0 20,0"}},
        {true, false, false, {" 10,0 ~7.071,7.071", " 7.071,7.071 ~0,10"}},
        {true, true, true, {" 10,0 ~0,10", " 7.071,7.071 ~0,10", " 10,0 ~7.071,7.071"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.arc << c.shift << c.ctrl);
        SetUp();
        const int32_t element =
            c.arc ? hostsim::addDrawnCurve(b.data, korven::krvGraphicTypeArc,
                                           hostsim::arc({0, 0, 0}, {10, 0, 0}, {0, 10, 0}))
                  : hostsim::addDrawnCurve(b.data, korven::krvGraphicTypeSegment,
                                           hostsim::segment({0, 0, 0}, {50, 0, 0}));
        open();
        keys(c.shift, c.ctrl);
        if (c.arc)
            command(element, 7.2, 7.2);
        else
            command(element, 20, 1);
        EXPECT_EQ(drawing(), c.result);
        TearDown();
    }
}

// An open arc of three quarters of a turn splits near either end too: it is cut where the point
// lies, along the arc.
TEST_F(StartPointTest, AnArcOfMoreThanHalfATurnSplitsNearEitherEnd) {
    const struct {
        double degrees;
        Drawing result;
    } cases[] = {
        {20, {" 10,0 ~9.397,3.42", " 9.397,3.42 ~0,-10"}},
        {250, {" 10,0 ~-3.42,-9.397", " -3.42,-9.397 ~0,-10"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.degrees);
        SetUp();
        const int32_t element = hostsim::addDrawnCurve(
            b.data, korven::krvGraphicTypeArc, hostsim::arc({0, 0, 0}, {10, 0, 0}, {0, -10, 0}));
        open();
        keys(false, false);
        const double a = c.degrees * kPi / 180;
        command(element, 10 * std::cos(a), 10 * std::sin(a));
        EXPECT_EQ(drawing(), c.result);
        EXPECT_TRUE(host->core().errors().empty());
        TearDown();
    }
}

// A segment's point may lie a tenth of its length away (here 5); an open arc's a tenth of the
// distance between its ends (here 1.414).
TEST_F(StartPointTest, FarPointsLeaveSegmentsAndArcsAlone) {
    b.data.lastKey = 0;
    const int32_t segment = hostsim::addDrawnCurve(b.data, korven::krvGraphicTypeSegment,
                                                   hostsim::segment({0, 0, 0}, {50, 0, 0}));
    const int32_t arc = hostsim::addDrawnCurve(b.data, korven::krvGraphicTypeArc,
                                               hostsim::arc({0, 0, 0}, {10, 0, 0}, {0, 10, 0}));
    open();
    command(segment, 20, 5.5);
    command(arc, 8.2, 8.2);
    EXPECT_EQ(drawing(), (Drawing{" 0,0 50,0", " 10,0 ~0,10"}));
    EXPECT_EQ(doc->openTransactions(), 0);
}

// A closed arc starts where the point is nearest, by its own angle, whatever its start was; the
// point may lie a tenth of the diameter away.
TEST_F(StartPointTest, ClosedArcsStartAtTheAngleOfThePoint) {
    const struct {
        Xyz from;
        double x, y;
        double start; // expected, radians
    } cases[] = {
        {{10, 0, 0}, 0, 11.9, kPi / 2},
        {{0, 10, 0}, -11, 0, kPi},
        {{0, -10, 0}, 7.071, -7.071, 7 * kPi / 4},
        {{10, 0, 0}, 0, 12.1, 0}, // too far: unchanged
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        SetUp();
        const int32_t key = hostsim::addDrawnCurve(b.data, korven::krvGraphicTypeArc,
                                                   hostsim::arc({0, 0, 0}, c.from, c.from));
        open();
        auto arc = korven::query<korven::IArc>(doc->graphic(key));
        const double before = arc->StartAngle();
        command(key, c.x, c.y);
        ASSERT_EQ(drawing().size(), 1u);
        const double expected = c.start == 0 ? before : c.start;
        EXPECT_NEAR(arc->StartAngle(), expected, 1e-9);
        EXPECT_NEAR(arc->EndAngle(), expected + 2 * kPi, 1e-9);
        TearDown();
    }
}

TEST_F(StartPointTest, ClosedArcsSplitWithCtrl) {
    const int32_t key = hostsim::addDrawnCurve(b.data, korven::krvGraphicTypeArc,
                                               hostsim::arc({0, 0, 0}, {10, 0, 0}, {10, 0, 0}));
    open();
    keys(false, true);
    command(key, 0, 11);
    EXPECT_EQ(drawing(), (Drawing{" 10,0 ~0,10", " 0,10 ~10,0"}));
}

// A circle becomes a full arc with its plane, looks and properties, starting at the point.
TEST_F(StartPointTest, ACircleBecomesAnArcStartingAtThePoint) {
    b.data.addLayer("Marks");
    const int32_t key = hostsim::addDrawnCurve(b.data, korven::krvGraphicTypeCircle,
                                               hostsim::circle({5, 5, 0}, 10));
    auto *g = b.data.findGraphic(key);
    g->color = 3;
    g->layer = b.data.layerNamed("Marks");
    g->lineType = 2;
    b.property(key, "Tag", korven::krvPropertyTypeString, korven::Variant("hole"));
    open();
    command(key, 5, 16);
    ASSERT_EQ(doc->Circles()->Count(), 0);
    ASSERT_EQ(doc->Arcs()->Count(), 1);
    const auto &made = doc->data().graphics.back();
    EXPECT_EQ(made.type, korven::krvGraphicTypeArc);
    EXPECT_EQ(describe(made), " 5,15 ~5,15");
    EXPECT_EQ(made.color, 3);
    EXPECT_EQ(made.layer, doc->data().layerNamed("Marks"));
    EXPECT_EQ(made.lineType, 2);
    ASSERT_EQ(made.properties.size(), 1u);
    EXPECT_EQ(made.properties[0].name, "Tag");
    auto arc = doc->Arcs()->Item(korven::Variant(1));
    EXPECT_NEAR(arc->StartAngle(), kPi / 2, 1e-9);
    EXPECT_EQ(doc->undoSteps(), 1u);
}

// The circle stays whenever the change does not happen: a cancelled point, an arc the host
// cannot make, or a later step that fails and takes the new arc back with it.
TEST_F(StartPointTest, TheCircleSurvivesEveryFailure) {
    const struct {
        const char *what;
        const char *failing; // empty: the point pick is cancelled
    } cases[] = {
        {"cancelled point", ""},
        {"no arc", "IArcs.Add"},
        {"no start angle", "IGeoArc.StartAngle"},
        {"point not projected", "ICurve.ProjectPoint"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const int32_t key = hostsim::addDrawnCurve(b.data, korven::krvGraphicTypeCircle,
                                                   hostsim::circle({5, 5, 0}, 10));
        open();
        ui->expectPick(key);
        if (*c.failing) {
            host->core().failOn(c.failing);
            ui->expectPickPoint(5, 16, 0);
        } else {
            ui->expectPickCancel();
        }
        olvek::ChangeStartPointCommand();
        host->core().clearFailures();
        EXPECT_EQ(doc->Circles()->Count(), 1);
        EXPECT_EQ(doc->Arcs()->Count(), 0);
        EXPECT_EQ(doc->openTransactions(), 0);
        EXPECT_EQ(doc->undoSteps(), 0u);
        TearDown();
    }
}

// Points 1 to 5, the third picked, by the keys held.
TEST_F(StartPointTest, PointToPointFeaturesTurnOrSplit) {
    const struct {
        bool shift, ctrl;
        int32_t picked;
        Drawing result;
    } cases[] = {
        {false, false, 3, {"Holes: 3,0 4,0 5,0 1,0 2,0"}},
        {true, false, 3, {"Holes: 1,0 2,0 3,0 4,0 5,0", "Holes-1: 3,0 4,0 5,0 1,0 2,0"}},
        {false, true, 3, {"Holes: 3,0 4,0 5,0", "Holes-2: 1,0 2,0"}},
        {true, true, 3, {"Holes: 1,0 2,0 3,0 4,0 5,0", "Holes-1: 3,0 4,0 5,0", "Holes-2: 1,0 2,0"}},
        {false, false, 5, {"Holes: 5,0 1,0 2,0 3,0 4,0"}},
        {false, false, 1, {"Holes: 1,0 2,0 3,0 4,0 5,0"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.shift << c.ctrl << c.picked);
        SetUp();
        const int32_t key = hostsim::addPtopFeature(
            b.data, "Holes", {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}});
        open();
        keys(c.shift, c.ctrl);
        ui->expectPick(key);
        ui->expectPickElement(key, c.picked);
        olvek::ChangeStartPointCommand();
        EXPECT_EQ(drawing(), c.result);
        TearDown();
    }
}

// Two points, a point of another feature, or a cancelled point pick change nothing.
TEST_F(StartPointTest, PointToPointFeaturesThatStayAsTheyAre) {
    const int32_t two = hostsim::addPtopFeature(b.data, "Two", {{1, 0, 0}, {2, 0, 0}});
    const int32_t three =
        hostsim::addPtopFeature(b.data, "Three", {{1, 1, 0}, {2, 1, 0}, {3, 1, 0}});
    const int32_t other =
        hostsim::addPtopFeature(b.data, "Other", {{1, 2, 0}, {2, 2, 0}, {3, 2, 0}});
    open();
    const Drawing before = drawing();
    ui->expectPick(two);
    ui->expectPickElement(two, 2);
    olvek::ChangeStartPointCommand();
    ui->expectPick(three);
    ui->expectPickElement(other, 2);
    olvek::ChangeStartPointCommand();
    ui->expectPick(three);
    ui->expectPickCancel();
    olvek::ChangeStartPointCommand();
    EXPECT_EQ(drawing(), before);
    EXPECT_EQ(doc->openTransactions(), 0);
}

// Positions beyond the range of a 16-bit number are picked like any other.
TEST_F(StartPointTest, APointFarDownALongFeature) {
    std::vector<Xyz> points;
    for (int i = 1; i <= 40000; ++i)
        points.push_back({static_cast<double>(i), 0, 0});
    const int32_t key = hostsim::addPtopFeature(b.data, "Long", points);
    open();
    host->core().setRecording(false);
    keys(true, false);
    ui->expectPick(key);
    ui->expectPickElement(key, 40000);
    olvek::ChangeStartPointCommand();
    const auto &graphics = doc->data().graphics;
    ASSERT_EQ(graphics.size(), 2u);
    EXPECT_EQ(graphics[1].name, "Long-1");
    ASSERT_EQ(graphics[1].points.size(), 40000u);
    EXPECT_EQ(graphics[1].points[0].x, 40000);
    EXPECT_EQ(graphics[1].points[1].x, 1);
    EXPECT_EQ(graphics[1].points.back().x, 39999);
}

// The element comes from a group of exactly one member (left as it is); otherwise the group is
// emptied and the user picks. A member of another kind still asks for the point, then nothing.
TEST_F(StartPointTest, TheElementComesFromTheGroupOrAPick) {
    const int32_t square = b.rectangle("Square", 0, 0, 40, 40);
    const int32_t point = b.data.addGraphic(korven::krvGraphicTypePoint);
    b.data.graphics.back().points = {{100, 100, 0}};
    open();
    doc->select({square});
    ui->expectPickPoint(20, -1, 0);
    olvek::ChangeStartPointCommand();
    EXPECT_EQ(drawing()[0], "Square: 20,0 40,0 40,40 0,40 0,0 20,0");
    EXPECT_EQ(doc->selection(), std::vector<int32_t>{square});

    doc->select({point});
    ui->expectPick(square);
    ui->expectPickCancel();
    olvek::ChangeStartPointCommand();
    EXPECT_TRUE(doc->selection().empty());

    doc->select({point});
    ui->expectPickPoint(0, 0, 0);
    olvek::ChangeStartPointCommand();
    EXPECT_EQ(doc->undoSteps(), 1u);

    ui->expectPickCancel();
    olvek::ChangeStartPointCommand();
    const auto prompts = ui->log();
    EXPECT_NE(std::find_if(prompts.begin(), prompts.end(),
                           [](const std::string &l) {
                               return l.find("select feature") != std::string::npos &&
                                      l.find("6, 1001, 4, 3, 5, 1002, 7") != std::string::npos;
                           }),
              prompts.end());
}

// A picked drawn point serves as the point.
TEST_F(StartPointTest, ADrawnPointCanBeThePoint) {
    const int32_t square = b.rectangle("Square", 0, 0, 40, 40);
    const int32_t point = b.data.addGraphic(korven::krvGraphicTypePoint);
    b.data.graphics.back().points = {{40, 20, 0}};
    open();
    ui->expectPick(square);
    ui->expectPick(point);
    olvek::ChangeStartPointCommand();
    EXPECT_EQ(drawing()[0], "Square: 40,20 40,40 0,40 0,0 40,0 40,20");
}

// A copy that cannot be made takes the whole change back.
TEST_F(StartPointTest, AFailedCopyChangesNothing) {
    const int32_t path = b.chain("Path", hostsim::polyline({{0, 0, 0}, {40, 0, 0}, {40, 40, 0}}));
    open();
    host->core().failOn("ISelectionSet.Translate");
    command(path, 20, -1);
    EXPECT_EQ(drawing(), (Drawing{"Path: 0,0 40,0 40,40"}));
    EXPECT_EQ(doc->openTransactions(), 0);
    EXPECT_TRUE(host->core().errors().empty());
}

} // namespace
