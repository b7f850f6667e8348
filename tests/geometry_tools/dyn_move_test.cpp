// The dynamic move, scale and rotate: the selection follows the cursor on the machine's clock
// until a click in the graphics keeps it; everything else that ends it rolls it back.
#include "tests/geometry_tools/geometry_tool_fixture.h"

#include "geometry_tools/geometry_tools.h"
#include "host_sim/document_data.h"
#include "korven/constants.h"
#include "platform/clock.h"
#include "platform/ui/form.h"
#include "platform/ui/windows.h"
#include "shell/connect.h"

#include <cmath>
#include <functional>

namespace {

using hostsim::Xyz;

constexpr double kPi = 3.14159265358979;
// The machine's screen: 508 mm over 1920 pixels, 286 mm over 1080; the graphics window's centre
// lies at the screen pixel (960, 540).
constexpr double kMmX = 508.0 / 1920, kMmY = 286.0 / 1080;
constexpr int kCx = 960, kCy = 540;

// A person who may also click in the graphics while a pick is asked for.
class ClickingDriver : public support::ScriptedUiDriver {
public:
    std::function<void()> duringPick;
    std::optional<platform::PickAnswer> pickObject(const platform::PickRequest &r) override {
        if (duringPick)
            duringPick();
        return ScriptedUiDriver::pickObject(r);
    }
};

class DynMove : public geotest::GeometryToolTest {
protected:
    void SetUp() override {
        ui = clicking = std::make_shared<ClickingDriver>();
        GeometryToolTest::SetUp();
    }
    void TearDown() override {
        if (addin) {
            std::vector<korven::Variant> custom;
            addin->OnDisconnection(korven::ext_dm_UserClosed, custom);
            addin.reset();
        }
        GeometryToolTest::TearDown();
    }
    int32_t point(Xyz p) {
        const int32_t key = b.data.addGraphic(korven::krvGraphicTypePoint);
        b.data.findGraphic(key)->points = {p};
        return key;
    }
    void view(double scale, Xyz centre) {
        b.data.otherSections["view"] = {{"scale", scale}, {"center", {centre.x, centre.y, 0}}};
    }
    // Opens the document with the add-in connected (its click handler ends a transformation).
    void openConnected(std::vector<int32_t> selected) {
        open();
        addin = std::make_shared<olvek::Connect>();
        std::vector<korven::Variant> custom;
        addin->OnConnection(host, korven::ext_cm_AfterStartup, nullptr, custom);
        doc->select(selected);
    }
    void command(int32_t userId) { host->addInServices()->click(userId); }
    // The cursor at (dx, dy) pixels from the window's centre, then one tick.
    void cursorAt(int dx, int dy) {
        ui->setCursorPos({kCx + dx, kCy + dy});
        platform::advance(200);
    }
    Xyz at(int32_t key) { return doc->data().findGraphic(key)->points[0]; }
    void expectAt(int32_t key, Xyz want, const std::string &what) {
        EXPECT_NEAR(at(key).x, want.x, 1e-9) << what;
        EXPECT_NEAR(at(key).y, want.y, 1e-9) << what;
        EXPECT_NEAR(at(key).z, want.z, 1e-9) << what;
    }
    // No transformation left behind: state 0, no window, no timer, no open edit block.
    void expectIdle(const std::string &what) {
        EXPECT_EQ(olvek::gDynMoveState, 0) << what;
        EXPECT_EQ(platform::findLoadedForm("frmDynMove"), nullptr) << what;
        if (doc && !doc->closed()) {
            EXPECT_EQ(doc->openTransactions(), 0) << what;
        }
    }

    std::shared_ptr<ClickingDriver> clicking;
    std::shared_ptr<olvek::Connect> addin;
};

// The picked point follows the cursor: pixels become screen millimetres, divided by the view's
// scale, as inches in an inch document; up on the screen is +Y in the model.
TEST_F(DynMove, TheStartPointFollowsTheCursor) {
    struct Case {
        const char *name;
        int32_t unit;
        double scale;
        Xyz centre;
        Xyz want; // where the start point lies after the cursor went 100 right and 50 up
    };
    const Case cases[] = {
        {"metric", 71, 1, {0, 0, 0}, {100 * kMmX, 50 * kMmY, 0}},
        {"inch", 70, 1, {0, 0, 0}, {100 * kMmX * 0.03937, 50 * kMmY * 0.03937, 0}},
        {"zoomed, centred elsewhere", 71, 2, {10, 20, 0}, {10 + 50 * kMmX, 20 + 25 * kMmY, 0}},
    };
    for (const Case &c : cases) {
        SetUp();
        b.data.unit = c.unit;
        view(c.scale, c.centre);
        const int32_t p = point(c.centre);
        const int32_t q = point({c.centre.x + 1, c.centre.y, 0});
        openConnected({p, q});
        ui->setCursorPos({kCx, kCy});
        ui->expectPickPoint(c.centre.x, c.centre.y, 0);
        command(7);
        EXPECT_EQ(olvek::gDynMoveState, 2) << c.name;
        cursorAt(100, -50);
        expectAt(p, c.want, c.name);
        expectAt(q, {c.want.x + 1, c.want.y, 0}, c.name);
        // A resting cursor costs the host nothing.
        host->core().clearCalls();
        const auto before = host->core().callCount();
        platform::advance(1000);
        EXPECT_EQ(host->core().callCount(), before) << c.name;
        host->leftClick(0, 0, 0);
        expectIdle(c.name);
        expectAt(p, c.want, c.name);
        EXPECT_EQ(doc->undoSteps(), 1u) << c.name << ": one undo step";
        TearDown();
    }
}

// Off the graphics nothing happens; back on it, the whole change since the last applied tick.
TEST_F(DynMove, LeavingTheGraphics) {
    const int32_t p = point({0, 0, 0});
    openConnected({p});
    ui->expectPickPoint(0, 0, 0);
    command(7);
    cursorAt(10, 0);
    ui->setCursorPos({5, 5}); // over no window of the host
    platform::advance(200);
    EXPECT_EQ(at(p).x, 10 * kMmX);
    cursorAt(40, 0);
    expectAt(p, {40 * kMmX, 0, 0}, "back on the graphics");
    EXPECT_TRUE(host->core().errors().empty());
}

// A step the host refuses moves nothing; the next tick, moved or not, makes it up, so the click
// keeps the selection where the cursor put it, and the host hears of no error.
TEST_F(DynMove, ARefusedStepIsMadeUpByTheNextTick) {
    struct Kind {
        int32_t userId;
        const char *refused;
        // Where the point first at (10, 0, 0) belongs with the cursor at (dx, dy) pixels from the
        // centre; the picks are (0, 0, 0), then (10, 0, 0) for the scale and the rotation.
        std::function<Xyz(double, double)> want;
    };
    const Kind kinds[] = {
        {7, "ISelectionSet.Translate",
         [](double dx, double dy) {
             return Xyz{10 + dx * kMmX, -dy * kMmY, 0};
         }},
        {8, "ISelectionSet.Scale",
         [](double dx, double dy) {
             return Xyz{std::hypot(dx * kMmX, dy * kMmY), 0, 0};
         }},
        {12, "ISelectionSet.Rotate",
         [](double dx, double dy) {
             const double a = std::atan2(-dy * kMmY, dx * kMmX);
             return Xyz{10 * std::cos(a), 10 * std::sin(a), 0};
         }},
    };
    struct Step {
        int dx, dy; // the cursor, one tick
        bool refused;
    };
    const Step steps[] = {
        {100, -100, false}, {-60, -120, true}, {-60, -120, false}, // the cursor rests
        {50, 80, true},     {-30, 40, false},
    };
    for (const Kind &k : kinds) {
        SetUp();
        const int32_t p = point({10, 0, 0});
        openConnected({p});
        ui->expectPickPoint(0, 0, 0);
        if (k.userId != 7)
            ui->expectPickPoint(10, 0, 0);
        ui->setCursorPos({kCx, kCy});
        command(k.userId);
        Xyz placed{10, 0, 0};
        for (const Step &step : steps) {
            const std::string name = k.refused + std::string(" at ") + std::to_string(step.dx) +
                                     "," + std::to_string(step.dy);
            if (step.refused)
                host->core().failOn(k.refused);
            cursorAt(step.dx, step.dy);
            host->core().clearFailures();
            if (!step.refused)
                placed = k.want(step.dx, step.dy);
            expectAt(p, placed, name);
            EXPECT_EQ(olvek::gDynMoveState, 2) << name;
        }
        host->leftClick(0, 0, 0);
        expectIdle(k.refused);
        expectAt(p, k.want(steps[4].dx, steps[4].dy), k.refused);
        EXPECT_EQ(doc->undoSteps(), 1u) << k.refused;
        EXPECT_TRUE(host->core().errors().empty()) << k.refused;
        TearDown();
    }
}

// A click right after a refused step, before any other tick: the click makes the step up, so the
// selection stays where it was clicked; where the host refuses it again, the whole transformation
// is taken back and said, rather than kept at a place the user never saw it go to.
TEST_F(DynMove, AClickAfterARefusedStepKeepsTheSelectionWhereItWasClicked) {
    struct Kind {
        int32_t userId;
        const char *refused;
        Xyz want; // the point first at (10, 0, 0), the cursor at (-60, -120) pixels
    };
    const double a = std::atan2(120 * kMmY, -60 * kMmX);
    const Kind kinds[] = {
        {7, "ISelectionSet.Translate", {10 - 60 * kMmX, 120 * kMmY, 0}},
        {8, "ISelectionSet.Scale", {std::hypot(60 * kMmX, 120 * kMmY), 0, 0}},
        {12, "ISelectionSet.Rotate", {10 * std::cos(a), 10 * std::sin(a), 0}},
    };
    for (const Kind &k : kinds)
        for (const bool refusedAgain : {false, true}) {
            const std::string name = k.refused + std::string(refusedAgain ? ", again" : "");
            SetUp();
            const int32_t p = point({10, 0, 0});
            openConnected({p});
            ui->expectPickPoint(0, 0, 0);
            if (k.userId != 7)
                ui->expectPickPoint(10, 0, 0);
            ui->setCursorPos({kCx, kCy});
            command(k.userId);
            cursorAt(100, -100);
            host->core().failOn(k.refused);
            cursorAt(-60, -120);
            if (!refusedAgain)
                host->core().clearFailures();
            else
                ui->expectMsgBox(platform::vbOK, "could not be brought to where it was clicked");
            host->leftClick(0, 0, 0);
            host->core().clearFailures();
            expectIdle(name);
            EXPECT_TRUE(ui->allAnswered()) << name;
            expectAt(p, refusedAgain ? Xyz{10, 0, 0} : k.want, name);
            EXPECT_EQ(doc->undoSteps(), refusedAgain ? 0u : 1u) << name;
            TearDown();
        }
}

// The factor is the cursor's distance from the fixed point over the second point's; the cursor
// lies in the plane through the fixed point parallel to the screen, and a tick on the fixed point
// itself is skipped rather than scaling by 0.
TEST_F(DynMove, ScaleByTheCursorsDistance) {
    struct Case {
        const char *name;
        Xyz fixed;
        std::vector<int> cursorX; // pixels right of the centre, one tick each
        double wantX;             // of the point first at fixed + (10, 0, 0)
    };
    const double d100 = 100 * kMmX, d50 = 50 * kMmX;
    const Case cases[] = {
        {"the first tick scales at once", {0, 0, 0}, {100}, d100},
        {"always relative to the start", {0, 0, 0}, {100, 50}, d50},
        {"the fixed point is skipped", {0, 0, 0}, {100, 0}, d100},
        {"and after it the factor goes on", {0, 0, 0}, {100, 0, 50}, d50},
        {"a fixed point above depth 0", {0, 0, 6}, {100}, d100},
        {"a fixed point below depth 0", {0, 0, -26}, {76}, 76 * kMmX},
    };
    for (const Case &c : cases) {
        SetUp();
        const int32_t p = point({c.fixed.x + 10, c.fixed.y, c.fixed.z});
        openConnected({p});
        ui->expectPickPoint(c.fixed.x, c.fixed.y, c.fixed.z);
        ui->expectPickPoint(c.fixed.x + 10, c.fixed.y, c.fixed.z);
        ui->setCursorPos({0, 0});
        command(8);
        for (int x : c.cursorX)
            cursorAt(x, 0);
        EXPECT_NEAR(at(p).x, c.wantX, 1e-9) << c.name;
        EXPECT_NEAR(at(p).z, c.fixed.z, 1e-9) << c.name;
        EXPECT_TRUE(host->core().errors().empty()) << c.name;
        TearDown();
    }
}

// The cursor moves in the plane through the picked place parallel to the screen, whatever the
// place's depth and the view's direction: a move has no part along the line of sight, and the
// scale's factor is the cursor's distance from the fixed point in that plane.
TEST_F(DynMove, TheCursorKeepsThePickedDepth) {
    struct View {
        const char *name;
        Xyz xAxis, yAxis, zAxis; // the screen's right, up and towards the user, in the model
    };
    const double r = std::sqrt(0.5);
    const View views[] = {
        {"top", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"front", {1, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {"side", {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {"turned about Z", {r, r, 0}, {-r, r, 0}, {0, 0, 1}},
        {"tilted", {1, 0, 0}, {0, r, r}, {0, -r, r}},
    };
    const Xyz picks[] = {{0, 0, -26}, {7, -15, 4}};
    auto along = [](const View &v, double u, double w) {
        return Xyz{u * v.xAxis.x + w * v.yAxis.x, u * v.xAxis.y + w * v.yAxis.y,
                   u * v.xAxis.z + w * v.yAxis.z};
    };
    const int dx = 100, dy = -50; // pixels: right and up
    const double u = dx * kMmX, w = -dy * kMmY;
    for (const View &v : views)
        for (const Xyz &pick : picks) {
            const std::string name = v.name + std::string(" from z ") + std::to_string(pick.z);
            // Move: the point at the origin goes by the cursor's way on the screen alone.
            SetUp();
            b.data.otherSections["view"] = {{"scale", 1},
                                            {"center", {3, 4, 5}},
                                            {"xAxis", {v.xAxis.x, v.xAxis.y, v.xAxis.z}},
                                            {"yAxis", {v.yAxis.x, v.yAxis.y, v.yAxis.z}},
                                            {"zAxis", {v.zAxis.x, v.zAxis.y, v.zAxis.z}}};
            int32_t p = point({0, 0, 0});
            openConnected({p});
            // The picked place where the cursor stands: on the screen's centre, at its depth.
            ui->setCursorPos({kCx, kCy});
            ui->expectPickPoint(pick.x, pick.y, pick.z);
            command(7);
            cursorAt(dx / 2, dy / 2);
            cursorAt(dx, dy);
            // The picked place seen on the screen's centre first: the first tick brings it under
            // the cursor, and only the screen's way matters after that.
            const Xyz c{3, 4, 5};
            const double depth = (pick.x - c.x) * v.zAxis.x + (pick.y - c.y) * v.zAxis.y +
                                 (pick.z - c.z) * v.zAxis.z;
            const Xyz onScreen{c.x + depth * v.zAxis.x, c.y + depth * v.zAxis.y,
                               c.z + depth * v.zAxis.z};
            const Xyz way = along(v, u, w);
            expectAt(p,
                     {onScreen.x - pick.x + way.x, onScreen.y - pick.y + way.y,
                      onScreen.z - pick.z + way.z},
                     std::string("move, ") + name);
            // No part along the line of sight.
            const Xyz moved = at(p);
            EXPECT_NEAR(moved.x * v.zAxis.x + moved.y * v.zAxis.y + moved.z * v.zAxis.z, 0, 1e-9)
                << "move, " << name;
            host->leftClick(0, 0, 0);
            expectIdle(name);
            TearDown();

            // Scale about the picked place with the second point 10 away on the screen's right.
            SetUp();
            b.data.otherSections["view"] = {{"scale", 1},
                                            {"center", {pick.x, pick.y, pick.z}},
                                            {"xAxis", {v.xAxis.x, v.xAxis.y, v.xAxis.z}},
                                            {"yAxis", {v.yAxis.x, v.yAxis.y, v.yAxis.z}},
                                            {"zAxis", {v.zAxis.x, v.zAxis.y, v.zAxis.z}}};
            const Xyz second{pick.x + 10 * v.xAxis.x, pick.y + 10 * v.xAxis.y,
                             pick.z + 10 * v.xAxis.z};
            p = point(second);
            openConnected({p});
            ui->expectPickPoint(pick.x, pick.y, pick.z);
            ui->expectPickPoint(second.x, second.y, second.z);
            ui->setCursorPos({kCx, kCy});
            command(8);
            cursorAt(dx, dy);
            const double factor = std::hypot(u, w) / 10;
            expectAt(p,
                     {pick.x + 10 * factor * v.xAxis.x, pick.y + 10 * factor * v.xAxis.y,
                      pick.z + 10 * factor * v.xAxis.z},
                     std::string("scale, ") + name);
            host->leftClick(0, 0, 0);
            expectIdle(name);
            TearDown();
        }
}

// The direction from the centre to the second point turns to the cursor's, also across the
// direction straight below the centre where the angle jumps by a full turn.
TEST_F(DynMove, RotateFollowsTheCursorsDirection) {
    struct Case {
        const char *name;
        std::vector<std::pair<int, int>> cursor; // screen offsets, one tick each
    };
    const Case cases[] = {
        {"a quarter turn up", {{0, -100}}},
        {"left", {{-100, 0}}},
        {"across straight below", {{-1, 100}, {1, 100}}},
        {"on round below and up", {{-30, 100}, {30, 100}, {100, -3}}},
    };
    for (const Case &c : cases) {
        SetUp();
        const int32_t p = point({10, 0, 0});
        openConnected({p});
        ui->expectPickPoint(0, 0, 0);
        ui->expectPickPoint(10, 0, 0);
        ui->setCursorPos({0, 0});
        command(12);
        for (auto [dx, dy] : c.cursor)
            cursorAt(dx, dy);
        const auto [dx, dy] = c.cursor.back();
        const double angle = std::atan2(-dy * kMmY, dx * kMmX);
        EXPECT_NEAR(at(p).x, 10 * std::cos(angle), 1e-9) << c.name;
        EXPECT_NEAR(at(p).y, 10 * std::sin(angle), 1e-9) << c.name;
        host->leftClick(0, 0, 0);
        expectIdle(c.name);
        TearDown();
    }
}

// The features of selected operations come into the selection and move with it; an operation
// whose feature is selected already, or that has none, is left where it is in the group.
TEST_F(DynMove, FeaturesOfSelectedOperationsMoveWithThem) {
    const int32_t f1 = b.rectangle("F1", 0, 0, 1, 1);
    const int32_t f2 = b.rectangle("F2", 2, 0, 3, 1);
    const int32_t op1 = b.operation("Op1", f1);
    const int32_t op2 = b.operation("Op2");
    const int32_t op3 = b.operation("Op3", f2);
    openConnected({op1, op2, op3, f2});
    ui->expectPickPoint(0, 0, 0);
    command(7);
    EXPECT_EQ(doc->selection(), (std::vector<int32_t>{op2, op3, f2, f1, op1}));
    const auto *set = doc->data().findSelectionSet(doc->data().selectionSets.back().key);
    ASSERT_EQ(doc->data().selectionSets.back().name, "QZDynamicMove");
    EXPECT_EQ(set->members, (std::vector<int32_t>{op2, op3, f2, f1, op1}));
    cursorAt(100, 0);
    EXPECT_NEAR(doc->data().findGraphic(f1)->chain[0].start.x, 100 * kMmX, 1e-9);
    EXPECT_NEAR(doc->data().findGraphic(f2)->chain[0].start.x, 2 + 100 * kMmX, 1e-9);
    host->leftClick(0, 0, 0);
    // The next start empties the set first.
    doc->clearSelection();
    doc->select({f2});
    ui->expectPickPoint(0, 0, 0);
    command(7);
    EXPECT_EQ(doc->data().selectionSets.size(), 1u);
    EXPECT_EQ(doc->data().selectionSets.back().members, (std::vector<int32_t>{f2}));
}

// While a transformation is prepared or runs, every command is disabled and clicks during the
// picks end nothing; a second start from the palette is refused.
TEST_F(DynMove, StatesCommandsAndClicks) {
    const int32_t p = point({0, 0, 0});
    openConnected({p});
    int32_t stateDuringPick = -1;
    bool enabledDuringPick = true;
    clicking->duringPick = [&] {
        stateDuringPick = olvek::gDynMoveState;
        bool checked = false;
        addin->AddIn_OnCommandUI(addin->AddInCookie, 0, enabledDuringPick, checked);
        host->leftClick(0, 0, 0);
    };
    ui->expectPickPoint(0, 0, 0);
    command(7);
    clicking->duringPick = nullptr;
    EXPECT_EQ(stateDuringPick, 1);
    EXPECT_FALSE(enabledDuringPick);
    EXPECT_EQ(olvek::gDynMoveState, 2) << "the click during the pick ended nothing";
    for (int32_t id : {0, 7, 26}) {
        bool enabled = true, checked = false;
        addin->AddIn_OnCommandUI(addin->AddInCookie, id, enabled, checked);
        EXPECT_FALSE(enabled) << id;
    }
    olvek::DynamicRotate(); // from the palette: no pick is asked for
    EXPECT_EQ(olvek::gDynMoveState, 2);
    EXPECT_EQ(doc->openTransactions(), 1);
    host->leftClick(0, 0, 0);
    expectIdle("after the click");
    bool enabled = false, checked = false;
    addin->AddIn_OnCommandUI(addin->AddInCookie, 7, enabled, checked);
    EXPECT_TRUE(enabled);
}

// An empty selection and a cancelled pick end quietly with nothing left open; a pick cancelled
// after the selection set was made takes the set back with the rest, even when the host refuses
// the first roll-back.
TEST_F(DynMove, EmptySelectionAndCancelledPicks) {
    struct Case {
        int32_t userId;
        const char *picks; // p a point, c cancelled; the second pick is asked for in any case
        int refusedRollBacks = 0;
    };
    for (const Case c :
         {Case{7, "c"}, Case{8, "cp"}, Case{8, "pc"}, Case{12, "pc"}, Case{8, "pc", 1}}) {
        SetUp();
        const int32_t p = point({1, 2, 3});
        openConnected({p});
        if (c.refusedRollBacks)
            host->core().failOn("IDocument.EndTransaction", hostsim::kErrHostFail, "", 0,
                                c.refusedRollBacks);
        for (const char *k = c.picks; *k; ++k)
            if (*k == 'p')
                ui->expectPickPoint(5, 5, 0);
            else
                ui->expectPickCancel();
        ui->setCursorPos({0, 0});
        command(c.userId);
        expectIdle(std::to_string(c.userId));
        EXPECT_TRUE(doc->data().selectionSets.empty()) << c.userId;
        EXPECT_TRUE(ui->messageBoxes().empty()) << c.userId;
        platform::advance(1000);
        expectAt(p, {1, 2, 3}, "nothing moves");
        TearDown();
    }
    for (int32_t id : {7, 8, 12}) {
        SetUp();
        openConnected({});
        ui->expectMsgBox(platform::vbOK, "Please select geometry first!");
        command(id);
        expectIdle(std::to_string(id));
        EXPECT_TRUE(host->core().calls().end() == std::find(host->core().calls().begin(),
                                                            host->core().calls().end(),
                                                            "IDocument.BeginTransaction"));
        TearDown();
    }
}

// A document that closes while its selection follows the cursor takes the move back with it.
TEST_F(DynMove, ClosingTheDocumentCancels) {
    const int32_t p = point({0, 0, 0});
    openConnected({p});
    ui->expectPickPoint(0, 0, 0);
    command(7);
    cursorAt(100, 0);
    host->core().clearCalls();
    host->closeDocument();
    expectIdle("closed");
    EXPECT_NE(std::find(host->core().calls().begin(), host->core().calls().end(),
                        "IDocument.EndTransaction(False)"),
              host->core().calls().end());
    cursorAt(200, 0);
    EXPECT_TRUE(host->core().errors().empty());
}

// Switching the add-in off, or the host shutting down, while the selection follows the cursor
// takes the move back as a closed document does: the geometry is where it was before the start
// and nothing of the move is left running or open, even when the host refuses the first
// roll-back.
TEST_F(DynMove, DisconnectionTakesTheMoveBack) {
    struct Case {
        korven::ext_DisconnectMode mode;
        int32_t userId;
        int refusedRollBacks = 0;
    };
    for (const Case c :
         {Case{korven::ext_dm_UserClosed, 7}, Case{korven::ext_dm_UserClosed, 8},
          Case{korven::ext_dm_HostShutdown, 12}, Case{korven::ext_dm_UserClosed, 7, 1}}) {
        const std::string name = std::to_string(c.mode) + "/" + std::to_string(c.userId);
        SetUp();
        const int32_t p = point({10, 0, 0});
        openConnected({p});
        const std::string before = hostsim::documentToJson(doc->data());
        ui->expectPickPoint(0, 0, 0);
        if (c.userId != 7)
            ui->expectPickPoint(10, 0, 0);
        ui->setCursorPos({kCx, kCy});
        command(c.userId);
        cursorAt(100, -100);
        ASSERT_GT(std::hypot(at(p).x - 10, at(p).y), 1.0) << name << ": the point has followed";
        if (c.refusedRollBacks)
            host->core().failOn("IDocument.EndTransaction", hostsim::kErrHostFail, "", 0,
                                c.refusedRollBacks);
        std::vector<korven::Variant> custom;
        addin->OnDisconnection(c.mode, custom);
        host->core().clearFailures();
        addin.reset();
        expectIdle(name);
        EXPECT_EQ(hostsim::documentToJson(doc->data()), before) << name;
        EXPECT_EQ(doc->undoSteps(), 0u) << name;
        // No timer is left to move anything.
        cursorAt(200, 50);
        EXPECT_EQ(hostsim::documentToJson(doc->data()), before) << name;
        EXPECT_TRUE(host->core().errors().empty()) << name;
        TearDown();
    }
}

// The click that keeps a transformation ends it whatever the host refuses in it: the timers
// stop, the window goes and the block is closed in its document (rolled back when it cannot be
// kept), and the host hears of the refusal. The next move opens one block of its own.
TEST_F(DynMove, TheEndingClickEndsItWhateverFails) {
    struct Row {
        const char *failing;
        int times; // 0: every call
        bool kept; // whether the transformed geometry stays
    };
    const Row rows[] = {{"IApplication.ActiveDocument", 0, true},
                        {"IDocument.EndTransaction", 1, false},
                        {"IDocument.EndTransaction", 2, false}};
    for (int32_t userId : {7, 8, 12}) {
        for (const Row &r : rows) {
            const std::string name =
                std::to_string(userId) + " " + r.failing + " x" + std::to_string(r.times);
            SetUp();
            const int32_t p = point({10, 0, 0});
            openConnected({p});
            ui->expectPickPoint(0, 0, 0);
            if (userId != 7)
                ui->expectPickPoint(10, 0, 0);
            ui->setCursorPos({kCx, kCy});
            command(userId);
            cursorAt(100, -100);
            const Xyz moved = at(p);
            ASSERT_GT(std::hypot(moved.x - 10, moved.y), 1.0) << name;
            host->core().failOn(r.failing, hostsim::kErrHostFail, "", 0, r.times);
            host->leftClick(0, 0, 0);
            host->core().clearFailures();
            expectIdle(name);
            EXPECT_EQ(host->core().errors().size(), r.kept ? 0u : 1u) << name;
            expectAt(p, r.kept ? moved : Xyz{10, 0, 0}, name);
            EXPECT_EQ(doc->undoSteps(), r.kept ? 1u : 0u) << name;
            // No timer is left to move anything, nor to ask the host.
            const auto calls = host->core().callCount();
            cursorAt(-200, 50);
            expectAt(p, r.kept ? moved : Xyz{10, 0, 0}, name);
            EXPECT_EQ(host->core().callCount(), calls) << name;
            ui->expectPickPoint(0, 0, 0);
            command(7);
            EXPECT_EQ(doc->openTransactions(), 1) << name << ": the next move";
            host->leftClick(0, 0, 0);
            expectIdle(name + ", the next move");
            TearDown();
        }
    }
}

// A window lying over the graphics (one of its child windows) is not the graphics: the cursor
// over it moves nothing and takes no device context; back on the graphics, the whole change
// since the last applied tick comes at once.
TEST_F(DynMove, AWindowOverTheGraphicsIsNotTheGraphics) {
    class Child : public platform::Window {
    public:
        platform::Rect screenRect() const override {
            return {kCx + 100, kCy - 100, kCx + 200, kCy};
        }
    };
    const int32_t p = point({0, 0, 0});
    openConnected({p});
    ui->expectPickPoint(0, 0, 0);
    ui->setCursorPos({kCx, kCy});
    command(7);
    const Child child; // made after the graphics window, it lies on top of it
    ASSERT_EQ(platform::windowFromPoint({kCx + 150, kCy - 50}), child.hWnd());
    cursorAt(20, 0);
    expectAt(p, {20 * kMmX, 0, 0}, "on the graphics");
    host->core().clearCalls();
    const int32_t dc = platform::getDC(0);
    cursorAt(150, -50);
    expectAt(p, {20 * kMmX, 0, 0}, "over the child window");
    EXPECT_EQ(countCalls("ISelectionSet."), 0);
    EXPECT_EQ(countCalls("IWindow.ViewScale"), 0);
    EXPECT_EQ(platform::getDC(0), dc + 1) << "the tick took no device context";
    cursorAt(150, 50); // below it, on the graphics again
    expectAt(p, {150 * kMmX, -50 * kMmY, 0}, "back on the graphics");
    EXPECT_EQ(olvek::gDynMoveState, 2);
}

// A tick whose document, window, view or unit cannot be read is dropped and the move goes on;
// the next tick that reads them, even with the cursor at rest, applies the whole change since the
// last applied one.
TEST_F(DynMove, ATickThatCannotReadTheViewIsDropped) {
    for (const char *failing :
         {"IApplication.ActiveDocument", "IDocument.Windows", "IWindows.ActiveWindow",
          "IWindow.hWnd", "IWindow.ViewScale", "IWindow.ViewCenter", "IWindow.ViewOrientation",
          "IDocument.Unit"}) {
        SetUp();
        const int32_t p = point({0, 0, 0});
        openConnected({p});
        ui->expectPickPoint(0, 0, 0);
        ui->setCursorPos({kCx, kCy});
        command(7);
        cursorAt(10, 0);
        host->core().failOn(failing);
        cursorAt(30, 0);
        host->core().clearFailures();
        EXPECT_EQ(olvek::gDynMoveState, 2) << failing;
        expectAt(p, {10 * kMmX, 0, 0}, failing);
        // The cursor rests: the next tick tries again.
        platform::advance(200);
        expectAt(p, {30 * kMmX, 0, 0}, failing);
        cursorAt(40, 0);
        expectAt(p, {40 * kMmX, 0, 0}, failing);
        EXPECT_TRUE(host->core().errors().empty()) << failing;
        host->leftClick(0, 0, 0);
        expectIdle(failing);
        expectAt(p, {40 * kMmX, 0, 0}, failing);
        TearDown();
    }
}

// The document cannot be read when the move is about to run: it ends as a cancelled pick does,
// rolled back, rather than running without a document it could be rolled back in.
TEST_F(DynMove, ADocumentUnreadableAtTheStartEndsTheMove) {
    const int32_t p = point({0, 0, 0});
    openConnected({p});
    clicking->duringPick = [&] { host->core().failOn("IApplication.ActiveDocument"); };
    ui->expectPickPoint(0, 0, 0);
    ui->setCursorPos({kCx, kCy});
    command(7);
    clicking->duringPick = nullptr;
    host->core().clearFailures();
    expectIdle("unreadable at the start");
    EXPECT_TRUE(doc->data().selectionSets.empty());
    cursorAt(100, 0);
    expectAt(p, {0, 0, 0}, "nothing follows the cursor");
}

} // namespace
