// Reversing features: the move by the depth, the plane that is reused or made and turned, the
// features a command works on, and the command that fails as a whole.
#include "chain_tools/chain_tools.h"
#include "chain_tools/reverse_ptop.h"
#include "host_sim/drawn_objects.h"
#include "korven/constants.h"
#include "korven/selection.h"
#include "tests/chain_tools/chain_tool_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using hostsim::Xyz;

// Axes after a half turn carry rounding of the turn's sine.
void expectNear(const Xyz &got, const Xyz &expected) {
    EXPECT_NEAR(got.x, expected.x, 1e-12);
    EXPECT_NEAR(got.y, expected.y, 1e-12);
    EXPECT_NEAR(got.z, expected.z, 1e-12);
}

class ReverseTest : public chaintest::ChainToolTest {
protected:
    int32_t top = 0;  // the plane "XYZ", normal +Z
    int32_t side = 0; // the plane "Side", normal +X, at (0, 0, 7)

    void SetUp() override {
        ChainToolTest::SetUp();
        top = b.data.addWorkPlane("XYZ");
        side = b.data.addWorkPlane("Side", {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 7});
    }
    int32_t holes(double depth, int32_t plane) {
        const int32_t key = hostsim::addPtopFeature(b.data, "Holes", {{10, 10, 0}, {20, 10, 0}});
        place(key, depth, plane);
        return key;
    }
    int32_t contour(double depth, int32_t plane) {
        const int32_t key = b.rectangle("Contour", 0, 0, 5, 5);
        place(key, depth, plane);
        return key;
    }
    void place(int32_t key, double depth, int32_t plane) {
        auto *g = b.data.findGraphic(key);
        g->depth = depth;
        g->wcs.workPlane = plane;
    }

    const hostsim::GraphicData &graphic(int32_t key) { return *doc->data().findGraphic(key); }
    const hostsim::WorkPlaneData &planeOf(int32_t key) {
        return *doc->data().findWorkPlane(graphic(key).wcs.workPlane);
    }
    // The first point of a point-to-point feature, the start of a chain.
    Xyz firstPoint(int32_t key) {
        const auto &g = graphic(key);
        return g.points.empty() ? g.chain.front().start : g.points.front();
    }
    void reverse(std::vector<int32_t> group) {
        doc->select(group);
        olvek::ReversePtopCommand();
    }
};

// Both kinds move their depth against the plane's normal and get a turned copy of their plane,
// named after the count of planes; a second reversal finds the first plane again.
TEST_F(ReverseTest, AFeatureMovesByItsDepthOntoATurnedPlane) {
    for (bool chain : {false, true}) {
        SCOPED_TRACE(chain ? "chain" : "point-to-point");
        SetUp();
        const int32_t feature = chain ? contour(5, top) : holes(5, top);
        open();
        const Xyz start = firstPoint(feature);
        reverse({feature});
        expectNear(firstPoint(feature), {start.x, start.y, -5});
        const auto &made = planeOf(feature);
        EXPECT_EQ(made.name, "3plane");
        expectNear(made.w, {0, 0, -1});
        expectNear(made.v, {0, -1, 0});
        expectNear(made.u, {1, 0, 0});
        EXPECT_EQ(doc->data().workPlanes.size(), 3u);
        EXPECT_EQ(doc->undoSteps(), 1u);
        // The move's set is gone, the depth stays.
        EXPECT_EQ(doc->SelectionSets()->Count(), 0);
        EXPECT_EQ(graphic(feature).depth, 5);

        reverse({feature});
        expectNear(firstPoint(feature), start);
        EXPECT_EQ(planeOf(feature).name, "XYZ");
        EXPECT_EQ(doc->data().workPlanes.size(), 3u);
        TearDown();
    }
}

// Of the visible planes with the opposite normal the last is taken; a hidden one never is. The
// new plane copies origin, axes and flags before its half turn.
TEST_F(ReverseTest, TheLastVisibleOppositePlaneIsReused) {
    b.data.addWorkPlane("Under1", {1, 0, 0}, {0, -1, 0}, {0, 0, -1});
    const int32_t under2 = b.data.addWorkPlane("Under2", {0, 1, 0}, {1, 0, 0}, {0, 0, -1});
    b.data.addWorkPlane("Hidden", {1, 0, 0}, {0, -1, 0}, {0, 0, -1});
    b.data.workPlanes.back().visible = false;
    b.data.workPlanes[1].planeFlag = false; // "Side"
    const int32_t onTop = holes(2, top);
    const int32_t onSide = holes(3, side);
    const int32_t flat = holes(0, top);
    open();
    reverse({onTop, onSide, flat});
    EXPECT_EQ(graphic(onTop).wcs.workPlane, under2);
    EXPECT_EQ(graphic(flat).wcs.workPlane, under2);
    EXPECT_EQ(firstPoint(flat), (Xyz{10, 10, 0}));
    EXPECT_EQ(firstPoint(onSide), (Xyz{7, 10, 0}));
    const auto &made = planeOf(onSide);
    EXPECT_EQ(made.name, "6plane");
    EXPECT_EQ(made.origin, (Xyz{0, 0, 7}));
    expectNear(made.w, {-1, 0, 0});
    expectNear(made.u, {0, 1, 0});
    EXPECT_FALSE(made.planeFlag);
    EXPECT_TRUE(made.visible);
}

// Two features on one plane: the second finds the plane made for the first, unless that copy is
// hidden (as the plane it was copied from), then it gets one of its own.
TEST_F(ReverseTest, TheSecondFeatureReusesTheNewPlaneWhenItIsVisible) {
    for (bool visible : {true, false}) {
        SCOPED_TRACE(visible);
        SetUp();
        b.data.workPlanes[0].visible = visible;
        const int32_t first = holes(1, top);
        const int32_t second = contour(1, top);
        open();
        reverse({first, second});
        EXPECT_EQ(planeOf(first).name, "3plane");
        EXPECT_EQ(planeOf(second).name, visible ? "3plane" : "4plane");
        TearDown();
    }
}

// An empty group asks for a pick and keeps the picked feature grouped; a cancelled pick changes
// nothing; a group without features asks nothing and changes nothing.
TEST_F(ReverseTest, TheFeaturesComeFromTheGroupOrAPick) {
    const int32_t feature = holes(4, top);
    const int32_t segment = hostsim::addDrawnCurve(b.data, korven::krvGraphicTypeSegment,
                                                   hostsim::segment({0, 0, 0}, {1, 0, 0}));
    open();
    ui->expectPickCancel();
    reverse({});
    EXPECT_EQ(doc->data().workPlanes.size(), 2u);
    EXPECT_EQ(doc->openTransactions(), 0);
    EXPECT_EQ(doc->undoSteps(), 0u);

    reverse({segment});
    EXPECT_EQ(doc->data().workPlanes.size(), 2u);
    doc->clearSelection();

    ui->expectPick(feature);
    reverse({});
    EXPECT_EQ(planeOf(feature).name, "3plane");
    EXPECT_EQ(doc->selection(), std::vector<int32_t>{feature});
    const auto &log = ui->log();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(),
              "pick \"Select PtoP/chain feature\" [7, 6] -> " + std::to_string(feature));
}

// Whatever step fails, no feature of the command is left half reversed: all are taken back, and
// no edit block is left open, not even when the host refuses the first roll-back too.
TEST_F(ReverseTest, AnyFailedStepTakesTheWholeCommandBack) {
    struct Refusal {
        const char *member;
        int skip, times;
    };
    struct Row {
        const char *name;
        std::vector<Refusal> refusals;
    };
    // The first feature goes through, the second fails.
    const Row rows[] = {
        {"move set", {{"ISelectionSets.Add", 1, 0}}},
        {"move", {{"ISelectionSet.Translate", 1, 0}}},
        {"plane count", {{"IWorkPlanes.Count", 2, 0}}},
        {"new plane", {{"IWorkPlanes.Add", 1, 0}}},
        {"plane turn", {{"IWorkPlane.Rotate", 1, 0}}},
        {"keeping and its roll-back", {{"IDocument.EndTransaction", 0, 2}}},
        {"move and the roll-back",
         {{"ISelectionSet.Translate", 1, 0}, {"IDocument.EndTransaction", 0, 1}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        const int32_t first = holes(2, top);
        const int32_t second = contour(2, side);
        open();
        for (const Refusal &refusal : row.refusals)
            host->core().failOn(refusal.member, 5, "refused", refusal.skip, refusal.times);
        reverse({first, second});
        host->core().clearFailures();
        EXPECT_EQ(firstPoint(first), (Xyz{10, 10, 0}));
        EXPECT_EQ(graphic(first).wcs.workPlane, top);
        EXPECT_EQ(graphic(second).wcs.workPlane, side);
        EXPECT_EQ(doc->data().workPlanes.size(), 2u);
        EXPECT_EQ(doc->openTransactions(), 0);
        EXPECT_TRUE(host->core().errors().empty());
        TearDown();
    }
}

} // namespace
