// The C-axis orientation: the selection turns about X so that the chosen point comes to lie on
// +Y, at (X, sqrt(Y^2 + Z^2), 0); faces and loops of a solid give their one hole's point.
#include "tests/geometry_tools/geometry_tool_fixture.h"

#include "geometry_tools/geometry_tools.h"
#include "host_sim/solid_faces.h"
#include "korven/constants.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

using hostsim::Xyz;

// A plate 100 x 60 x 20 with a through hole of radius 5 at (30, 30) and a blind hole of radius
// 4 from the top at (70, 30); points, a circle and an arc to pick, and a witness point at
// (1, 30, 20), where the through hole enters the top.
const char *kPart = R"({"machineType": 2, "workPlanes": [{"key": 30, "name": "XYZ"}],
  "graphics": [
  {"key": 1, "type": 10, "name": "Plate", "solid": {"cut": [
    {"box": {"min": [0, 0, 0], "max": [100, 60, 20]}},
    {"cylinder": {"base": [30, 30, -1], "radius": 5, "height": 22}},
    {"cylinder": {"base": [70, 30, 8], "radius": 4, "height": 13}}]}},
  {"key": 10, "type": 1, "points": [[5, 7, 0]]},
  {"key": 11, "type": 1, "points": [[5, -7, 0]]},
  {"key": 12, "type": 1, "points": [[5, 0, 3]]},
  {"key": 13, "type": 1, "points": [[5, 0, 0]]},
  {"key": 14, "type": 3, "chain": [{"circle": {"center": [2, 3, 4], "radius": 1,
                                               "normal": [1, 0, 0]}}]},
  {"key": 15, "type": 5, "chain": [{"arc": {"center": [2, -6, 8], "start": [2, -5, 8],
                                            "end": [2, -6, 9], "normal": [1, 0, 0]}}]},
  {"key": 20, "type": 1, "points": [[1, 30, 20]]},
  {"key": 21, "type": 1, "points": [[1, 2, 0]]}]})";

class CAxis : public geotest::GeometryToolTest {
public:
    void start(std::vector<int32_t> selected) {
        openJson(kPart);
        doc->select(selected);
    }
    Xyz at(int32_t key) { return doc->data().findGraphic(key)->points[0]; }
    Xyz centre(int32_t key) { return doc->data().findGraphic(key)->chain[0].center; }
    void expectNear(Xyz got, Xyz want, const std::string &what) {
        EXPECT_NEAR(got.x, want.x, 1e-9) << what;
        EXPECT_NEAR(got.y, want.y, 1e-9) << what;
        EXPECT_NEAR(got.z, want.z, 1e-9) << what;
    }
    // The plate's face of that surface whose normal or axis has that z (planes at that height;
    // cylinders of that radius).
    int32_t face(const std::string &surface, double nz, double value) {
        for (const auto &f : doc->data().findGraphic(1)->solid.faces)
            if (f.surface == surface && std::abs(f.normal.z - nz) < 1e-9 &&
                std::abs((surface == "plane" ? f.origin.z : f.radius) - value) < 1e-9)
                return f.handle;
        ADD_FAILURE() << "no such face";
        return 0;
    }
    // The loop of the face whose edge is a circle about the centre.
    int32_t loopRound(int32_t faceHandle, Xyz centre) {
        const auto &solid = doc->data().findGraphic(1)->solid;
        for (const auto &f : solid.faces)
            for (std::size_t n = 0; f.handle == faceHandle && n < f.loops.size(); ++n)
                for (int32_t e : f.loops[n])
                    for (const auto &edge : solid.edges)
                        if (edge.handle == e && edge.curve.arc &&
                            std::hypot(edge.curve.center.x - centre.x,
                                       edge.curve.center.y - centre.y,
                                       edge.curve.center.z - centre.z) < 1e-9)
                            return hostsim::loopKey(faceHandle, static_cast<int32_t>(n + 1));
        ADD_FAILURE() << "no such loop";
        return 0;
    }
    int32_t sideFace() {
        for (const auto &f : doc->data().findGraphic(1)->solid.faces)
            if (f.surface == "plane" && std::abs(f.normal.x + 1) < 1e-9)
                return f.handle;
        ADD_FAILURE() << "no side face";
        return 0;
    }
    // Nothing of the command is left: no set, no hole feature, no open block, not busy.
    void expectClean(const std::string &what) {
        EXPECT_TRUE(doc->data().selectionSets.empty()) << what;
        EXPECT_TRUE(doc->data().graphicsOfType(korven::krvGraphicTypePtopFeature).empty()) << what;
        EXPECT_EQ(doc->openTransactions(), 0) << what;
        EXPECT_FALSE(host->busy()) << what;
        EXPECT_TRUE(host->core().errors().empty()) << what;
    }
};

// Picked drawn objects: the point itself, or the centre, comes to (X, sqrt(Y^2 + Z^2), 0).
TEST_F(CAxis, ThePickedPointComesToPlusY) {
    struct Case {
        const char *name;
        int32_t picked;
        Xyz want;    // where the picked point (selected with it) ends
        Xyz witness; // where the selected (1, 2, 0) ends, turned by the same angle
    };
    const Case cases[] = {
        {"a point on +Y is not turned", 10, {5, 7, 0}, {1, 2, 0}},
        {"a point on -Y turns half round", 11, {5, 7, 0}, {1, -2, 0}},
        {"a point at (X, 0, Z) turns a quarter back", 12, {5, 3, 0}, {1, 0, -2}},
        {"a circle's centre (Y 3, Z 4)", 14, {2, 5, 0}, {1, 1.2, -1.6}},
        {"an arc's centre (Y -6, Z 8)", 15, {2, 10, 0}, {1, -1.2, -1.6}},
    };
    for (const Case &c : cases) {
        SetUp();
        start({c.picked, 21});
        ui->expectPick(c.picked);
        olvek::OrientCAxis();
        expectNear(c.picked < 14 ? at(c.picked) : centre(c.picked), c.want, c.name);
        expectNear(at(21), c.witness, c.name);
        expectClean(c.name);
        EXPECT_EQ(doc->undoSteps(), 1u) << c.name;
        TearDown();
    }
}

// Only the selection turns: the picked object and the rest stay, a solid turns with the rest.
TEST_F(CAxis, OnlyTheSelectionTurnsASolidAmongIt) {
    start({1, 21});
    ui->expectPick(11);
    olvek::OrientCAxis();
    expectNear(at(11), {5, -7, 0}, "the picked point is not selected");
    expectNear(at(10), {5, 7, 0}, "unselected");
    expectNear(at(21), {1, -2, 0}, "half a turn");
    // Upside down: the plate now lies from z -20 to 0.
    double low = 0, high = -100;
    for (const auto &f : doc->data().findGraphic(1)->solid.faces)
        if (f.surface == "plane" && std::abs(std::abs(f.normal.z) - 1) < 1e-9) {
            low = std::min(low, f.origin.z);
            high = std::max(high, f.origin.z);
        }
    EXPECT_NEAR(low, -20, 1e-9);
    EXPECT_NEAR(high, 0, 1e-9);
    expectClean("solid");
}

// Faces and loops: one hole turns its entry point to +Y; none or two turn nothing, and none is
// said; no hole feature the recognition made is left, and nothing is left to undo.
TEST_F(CAxis, HolesOfFacesAndLoops) {
    struct Case {
        const char *name;
        std::function<int32_t(CAxis &)> picked;
        bool turns;
        bool noHole = false;
    };
    const Case cases[] = {
        {"the through hole's wall", [](CAxis &t) { return t.face("cylinder", 1, 5); }, true},
        {"a loop of the through hole's wall",
         [](CAxis &t) { return hostsim::loopKey(t.face("cylinder", 1, 5), 1); }, true},
        {"the top, into which both holes open", [](CAxis &t) { return t.face("plane", 1, 20); },
         false},
        {"the bottom, into which the through hole alone opens",
         [](CAxis &t) { return t.face("plane", -1, 0); }, true},
        {"the top's loop round the blind hole",
         [](CAxis &t) {
             return t.loopRound(t.face("plane", 1, 20), {70, 30, 20});
         },
         true},
        {"a side without a hole", [](CAxis &t) { return t.sideFace(); }, false, true},
        {"a loop of a side without a hole",
         [](CAxis &t) { return hostsim::loopKey(t.sideFace(), 1); }, false, true},
    };
    for (const Case &c : cases) {
        SetUp();
        start({20});
        const int32_t picked = c.picked(*this);
        ui->expectPick(picked);
        if (c.noHole)
            ui->expectMsgBox(platform::vbOK, "no hole found");
        const std::size_t shown = ui->messageBoxes().size();
        olvek::OrientCAxis();
        const double r = std::sqrt(30.0 * 30 + 20 * 20);
        expectNear(at(20), c.turns ? Xyz{1, r, 0} : Xyz{1, 30, 20}, c.name);
        expectClean(c.name);
        EXPECT_EQ(ui->messageBoxes().size() - shown, c.noHole ? 1u : 0u) << c.name;
        EXPECT_EQ(doc->undoSteps(), c.turns ? 1u : 0u) << c.name;
        EXPECT_TRUE(ui->allAnswered()) << c.name;
        TearDown();
    }
}

// The host's undo of a turn brings back the part as it was, without the command's selection set.
TEST_F(CAxis, UndoOfATurnLeavesNoSelectionSet) {
    start({20});
    const std::string before = hostsim::documentToJson(doc->data());
    ui->expectPick(face("cylinder", 1, 5));
    olvek::OrientCAxis();
    ASSERT_NE(hostsim::documentToJson(doc->data()), before);
    ASSERT_TRUE(doc->undo());
    EXPECT_TRUE(doc->data().selectionSets.empty());
    EXPECT_EQ(hostsim::documentToJson(doc->data()), before);
}

// Whatever fails once the block is open rolls everything back, the recognised holes included,
// and the failure is shown; the point on the X axis has no angle and fails the same way. A block
// the host will neither keep nor roll back at the first try is not left open either.
TEST_F(CAxis, FailuresRollBack) {
    struct Case {
        const char *failing; // empty: the pick on the X axis
        bool face;
        int times = 0; // 0: every call
    };
    for (const Case c : {Case{"ISelectionSet.Rotate", false}, Case{"IApplication.Busy", false},
                         Case{"IDocument.GetSegment", false}, Case{"IPtopFeatures.Remove", true},
                         Case{"", false}, Case{"IDocument.EndTransaction", false, 2}}) {
        SetUp();
        start({1, 21});
        const std::string before = hostsim::documentToJson(doc->data());
        ui->expectPick(c.face ? face("cylinder", 1, 5) : c.failing[0] ? 11 : 13);
        if (c.failing[0])
            host->core().failOn(c.failing, hostsim::kErrHostFail, "the host says no", 0, c.times);
        ui->expectMsgBox(platform::vbOK, c.failing[0] ? "the host says no" : "");
        const std::size_t shown = ui->messageBoxes().size();
        olvek::OrientCAxis();
        host->core().clearFailures();
        ASSERT_EQ(ui->messageBoxes().size(), shown + 1) << c.failing;
        EXPECT_FALSE(ui->messageBoxes().back().prompt.empty()) << c.failing;
        EXPECT_EQ(hostsim::documentToJson(doc->data()), before) << c.failing;
        EXPECT_EQ(doc->openTransactions(), 0) << c.failing;
        EXPECT_FALSE(host->busy()) << c.failing;
        EXPECT_EQ(doc->undoSteps(), 0u) << c.failing;
        TearDown();
    }
}

// A person who picks the same object whenever asked, however often a failing run asks, and
// answers OK to the failure a run shows.
class PickingDriver : public support::ScriptedUiDriver {
public:
    int32_t key = 0;
    int32_t messageBox(const platform::MessageBoxRequest &) override { return platform::vbOK; }
    std::optional<platform::PickAnswer> pickObject(const platform::PickRequest &) override {
        platform::PickAnswer answer;
        answer.key = key;
        return answer;
    }
};

class CAxisSweep : public CAxis {
protected:
    void SetUp() override {
        ui = picker = std::make_shared<PickingDriver>();
        CAxis::SetUp();
    }
    std::shared_ptr<PickingDriver> picker;
};

// Each host call of a run failing in turn: whatever the run ends with, it leaves no selection set
// behind, and the next run turns what is selected for it and nothing of the failed run's.
TEST_F(CAxisSweep, NoSetOutlivesARunWhateverFails) {
    // The member a logged call belongs to: "IGroup.Item(1)", "IApplication.Busy = True".
    auto memberOf = [](const std::string &entry) {
        return entry.substr(0, std::min(entry.find('('), entry.find(' ')));
    };
    // (1, 2, 0) selected, the point (5, 0, 3) picked: a quarter turn.
    auto firstRun = [&] {
        start({21});
        picker->key = 12;
        host->core().clearCalls();
    };
    firstRun();
    olvek::OrientCAxis();
    expectNear(at(21), {1, 0, -2}, "without a failure");
    std::vector<std::string> members;
    for (const auto &entry : host->core().calls())
        if (entry.rfind("event ", 0) != 0)
            members.push_back(memberOf(entry));
    ASSERT_GT(members.size(), 20u);
    TearDown();

    for (std::size_t n = 0; n < members.size(); ++n) {
        const std::string name = std::to_string(n + 1) + " " + members[n];
        SetUp();
        firstRun();
        const int skip =
            static_cast<int>(std::count(members.begin(), members.begin() + n, members[n]));
        host->core().failOn(members[n], hostsim::kErrHostFail, "", skip, 1);
        try {
            olvek::OrientCAxis();
        } catch (const korven::HostError &) {
        }
        host->core().clearFailures();
        host->core().clearErrors();
        EXPECT_TRUE(doc->data().selectionSets.empty()) << name;
        EXPECT_EQ(doc->openTransactions(), 0) << name;
        EXPECT_FALSE(host->busy()) << name;
        const Xyz left = at(21);
        // The next run: (5, 7, 0) turns half round to the picked (5, -7, 0), alone.
        doc->clearSelection();
        doc->select({10});
        picker->key = 11;
        olvek::OrientCAxis();
        expectNear(at(10), {5, -7, 0}, name);
        expectNear(at(21), left, name + ": not selected for the next run");
        expectClean(name);
        TearDown();
    }
}

TEST_F(CAxis, EmptySelectionAndCancelledPick) {
    start({});
    ui->expectMsgBox(platform::vbOK, "Please select geometry to rotate first");
    olvek::OrientCAxis();
    expectClean("empty");
    doc->select({21});
    ui->expectPickCancel();
    host->core().clearCalls();
    olvek::OrientCAxis();
    expectClean("cancelled");
    const auto &calls = host->core().calls();
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "IDocument.BeginTransaction"), calls.end());
    // The next run turns only what is selected for it.
    doc->clearSelection();
    doc->select({10});
    ui->expectPick(11);
    olvek::OrientCAxis();
    expectNear(at(21), {1, 2, 0}, "not selected this time");
    expectNear(at(10), {5, -7, 0}, "half a turn");
}

} // namespace
