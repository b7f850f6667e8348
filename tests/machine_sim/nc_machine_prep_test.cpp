// The machine preparations around NC output: "Index-T1", "Nakamura-T1" and "MachineWithoutC".
#include "tests/machine_sim/machine_sim_fixture.h"

#include "host_sim/work_coordinates.h"
#include "korven/constants.h"
#include "shell/public_document.h"

#include <optional>

using namespace machinesimtest;

namespace {

// From this value, 22.5 * kPi / 180 is expected back in TypeOfIndex as the text
// "0.392699081698724".
constexpr double kPi = 3.14159265358979;
// These are the prompts shown for a wrong turret layout. IndexLayout expects them in this order
// when both apply.
constexpr const char *kTurretBox = "Error, turret 1/2 is missing or wrong";
constexpr const char *kBAxisBox = "Error wrong Baxis settings on turret1";
// Operations of type kTurning are never turned by the preparations tested below. They only get a
// parameter 4949 of "0".
constexpr int32_t kMilling = 1;
constexpr int32_t kTurning = 129;

// Builds a setup axis with the given name and axis type. The trailing 1 is the same for every axis
// here.
hostsim::SetupAxisData Axis(const char *name, int32_t type) {
    return {name, type, 1};
}

// A lathe with turret "T1" (number 1: X1, a B axis "B1" and the tool axis "Q1") followed by "T2"
// (number 2), unless a test changes them.
hostsim::DocumentData IndexLathe(const std::string &mst1, int32_t machineType = 1) {
    auto d = support::TwoSpindleLathe();
    d.machineType = machineType;
    d.machineModel.lathe.mst1 = mst1;
    hostsim::TurretData t1{"T1", 1, 4, {}, {}};
    // B1 and Q1 on turret 1 are what the layout check looks for. IndexLayout drops either one to
    // see the B axis box.
    t1.assembly.axes = {Axis("X1", 1), Axis("B1", 3), Axis("Q1", 4)};
    d.machineModel.lathe.turrets = {t1, {"T2", 2, 4, {}, {}}};
    return d;
}

// The defaults give an unsuppressed milling operation on turret 1 and spindle 1, with Q1 at 0 and
// no marks of its own.
struct Op {
    const char *name = "Mill";
    int32_t type = kMilling;
    Variant turret = Variant(int32_t{1}); // empty: no "TurretID" (then "TurretName" 1)
    int32_t spindle = 1;
    double toolAxis = 0;
    bool suppressed = false;
    bool featureSet9 = false;
    std::optional<std::string> own4949 = {};     // a parameter 4949 of its own
    std::optional<std::string> typeOfIndex = {}; // left by an earlier output
    std::optional<double> rotary = {};           // spindle 1's rotary axis "C1"
};

// Adds the operation to d and returns its key for later lookups. An empty turret gives a
// TurretName of 1 instead of a TurretID, which TurretNameWithoutTurretId shows is handled like
// turret 1. Every operation gets X1 at 5 and Q1 at toolAxis, so state() can always read Q1. C1 is
// added only when rotary is set.
int32_t AddOp(hostsim::DocumentData &d, const Op &o) {
    std::vector<TechParameter> p;
    if (o.turret.isEmpty())
        p.push_back({0, "TurretName", Variant(int32_t{1})});
    else
        p.push_back({0, "TurretID", o.turret});
    p.push_back({0, "SpindleID", Variant(o.spindle)});
    if (o.own4949)
        p.push_back({4949, "4949", Variant(*o.own4949)});
    int32_t feature = 0;
    // The feature set made here, with 9 as the last argument, is one the Index-T1 preparation
    // leaves alone. Without it, feature stays 0.
    if (o.featureSet9)
        feature = hostsim::addFeature(d, korven::krvGraphicTypeFeatureSet, "Set", 0, 0, 9);
    const int32_t key = d.addOperation(o.name, support::Technology(o.type, p), feature);
    auto *op = d.findOperation(key);
    op->wcs.suppressed = o.suppressed;
    op->wcs.axes = {{"X1", 5}, {"Q1", o.toolAxis}};
    if (o.rotary)
        op->wcs.axes.emplace_back("C1", *o.rotary);
    // A TypeOfIndex that is already present stands for a mark left by an earlier output. The
    // preparations must not take it for their own record.
    if (o.typeOfIndex)
        d.addProperty(op->properties, "TypeOfIndex", 8, Variant(*o.typeOfIndex));
    return key;
}

// What an operation holds: its axis, its parameter 4949 and its "TypeOfIndex".
struct State {
    double axis = 0;
    // Empty when the operation has no parameter 4949. After an undo it is expected to be empty
    // unless the operation kept a value of its own.
    std::optional<std::string> p4949 = {};
    std::optional<std::string> typeOfIndex = {};
};

class NcPrep : public MachineSimFixture {
protected:
    // Looks the key up in the live document data, so each call sees the values as the preparation
    // left them.
    const hostsim::OperationData &op(int32_t key) { return *data().findOperation(key); }
    // Returns the named axis value. A missing axis fails the test and yields 0, so the caller can
    // go on.
    double axis(int32_t key, const std::string &name) {
        for (const auto &[n, v] : op(key).wcs.axes)
            if (n == name)
                return v;
        ADD_FAILURE() << "no axis " << name;
        return 0;
    }
    // Reads Q1 unless told otherwise, parameter 4949 as text, and the last TypeOfIndex property
    // found.
    State state(int32_t key, const std::string &axisName = "Q1") {
        State s;
        s.axis = axis(key, axisName);
        if (const auto *p = op(key).technology.find(4949))
            s.p4949 = p->value.asText();
        for (const auto &p : op(key).properties)
            if (p.name == "TypeOfIndex")
                s.typeOfIndex = p.value.asText();
        return s;
    }
    // Counts every write of an operation's axis value that the host core recorded.
    int writes() const { return countPrefix("IOperation.AxisValue = "); }
    int countPrefix(const std::string &prefix) const {
        int n = 0;
        for (const auto &c : host->core().calls())
            n += c.rfind(prefix, 0) == 0;
        return n;
    }
};

// Compares all three parts of a State and labels each failure with the case and phase.
void ExpectState(const State &got, const State &want, const std::string &label) {
    EXPECT_DOUBLE_EQ(got.axis, want.axis) << label;
    EXPECT_EQ(got.p4949, want.p4949) << label;
    EXPECT_EQ(got.typeOfIndex, want.typeOfIndex) << label;
}

using None = std::nullopt_t;
// Converts to an empty optional of either type, so an expected State can leave out 4949 or
// TypeOfIndex.
constexpr None kNone = std::nullopt;

// --- the keyword

struct KeywordCase {
    const char *name;
    const char *mst1;
    int32_t machineType;
    // Whether the keyword should switch the Index-T1 preparation on for this document.
    bool on;
};

class IndexKeyword : public NcPrep, public ::testing::WithParamInterface<KeywordCase> {};

TEST_P(IndexKeyword, SwitchesThePreparationOn) {
    const KeywordCase &c = GetParam();
    auto d = IndexLathe(c.mst1, c.machineType);
    // Q1 at 0.5 rad makes a change visible. An active preparation sets Q1 to 0 and adds 4949. An
    // inactive one leaves 0.5 and adds nothing.
    const int32_t key = AddOp(d, {.toolAxis = 0.5});
    open(d);
    olvek::clsIndexG200 prep;
    prep.doNCInit();
    EXPECT_EQ(state(key).axis, c.on ? 0 : 0.5);
    EXPECT_EQ(state(key).p4949.has_value(), c.on);
    prep.UndoNCInit();
    // After the undo, in every case, the axis is back at 0.5 and 4949 is gone. An active
    // preparation still leaves its TypeOfIndex mark "0.5" behind.
    ExpectState(state(key), {0.5, kNone, c.on ? std::optional<std::string>("0.5") : kNone}, c.name);
    EXPECT_TRUE(ui->messageBoxes().empty());
}

// The keyword is found in any case and anywhere in mst1, but only with its hyphen and only for
// machine type 1. A type 2 document with the exact keyword stays untouched.
INSTANTIATE_TEST_SUITE_P(Cases, IndexKeyword,
                         ::testing::Values(KeywordCase{"Exact", "Index-T1", 1, true},
                                           KeywordCase{"AnyCaseAnywhere", "lathe INDEX-t1 rev 2", 1,
                                                       true},
                                           KeywordCase{"WithoutHyphen", "IndexT1", 1, false},
                                           KeywordCase{"Empty", "", 1, false},
                                           KeywordCase{"MillDocument", "Index-T1", 2, false}),
                         [](const auto &p) { return std::string(p.param.name); });

// --- the turret layout

struct LayoutCase {
    const char *name;
    std::vector<hostsim::TurretData> turrets;
    std::vector<std::string> boxes; // before the output; the undo shows them again
};

class IndexLayout : public NcPrep, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(IndexLayout, WrongLayoutsShowTheirBoxesTwiceAndChangeNothing) {
    const LayoutCase &c = GetParam();
    auto d = IndexLathe("Index-T1");
    d.machineModel.lathe.turrets = c.turrets;
    const int32_t key = AddOp(d, {.toolAxis = 0.5});
    open(d);
    // Each expected box is queued twice, once for doNCInit and once for UndoNCInit, in the order
    // it is shown.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto &box : c.boxes)
            ui->expectMsgBox(platform::vbOK, box);
    olvek::clsIndexG200 prep;
    prep.doNCInit();
    // A wrong layout stops the preparation. The axis keeps 0.5, and neither 4949 nor TypeOfIndex
    // appears, before or after the undo.
    ExpectState(state(key), {0.5, kNone, kNone}, c.name);
    prep.UndoNCInit();
    ExpectState(state(key), {0.5, kNone, kNone}, c.name);
    // The exact count rules out a box shown once or three times, and each box has only an OK
    // button.
    ASSERT_EQ(ui->messageBoxes().size(), 2 * c.boxes.size()) << c.name;
    for (const auto &box : ui->messageBoxes())
        EXPECT_EQ(box.buttonSet(), platform::vbOKOnly) << c.name;
}

// Builds a turret whose assembly holds exactly the given axes.
hostsim::TurretData Turret(const char *name, int32_t number,
                           std::vector<hostsim::SetupAxisData> axes = {}) {
    hostsim::TurretData t{name, number, 4, {}, {}};
    t.assembly.axes = std::move(axes);
    return t;
}

// Turret 1 must come first and turret 2 must exist, or the turret box is shown with the B axis box
// after it. With the turrets right, a missing B1 or a missing Q1 shows only the B axis box.
INSTANTIATE_TEST_SUITE_P(
    Cases, IndexLayout,
    ::testing::Values(
        LayoutCase{"SwappedTurrets",
                   {Turret("T2", 2), Turret("T1", 1, {Axis("B1", 3), Axis("Q1", 4)})},
                   {kTurretBox, kBAxisBox}},
        LayoutCase{"OnlyTurret1",
                   {Turret("T1", 1, {Axis("B1", 3), Axis("Q1", 4)})},
                   {kTurretBox, kBAxisBox}},
        LayoutCase{"NoBAxis", {Turret("T1", 1, {Axis("Q1", 4)}), Turret("T2", 2)}, {kBAxisBox}},
        LayoutCase{"NoToolAxis", {Turret("T1", 1, {Axis("B1", 3)}), Turret("T2", 2)}, {kBAxisBox}}),
    [](const auto &p) { return std::string(p.param.name); });

// --- the operations of an "Index-T1" machine

struct G200Case {
    const char *name;
    Op op;
    // The operation's State once doNCInit has run, and again once UndoNCInit has run.
    State during, after;
};

class IndexG200 : public NcPrep, public ::testing::WithParamInterface<G200Case> {};

TEST_P(IndexG200, PreparesForTheOutputAndTakesItBack) {
    const G200Case &c = GetParam();
    auto d = IndexLathe("Index-T1");
    const int32_t key = AddOp(d, c.op);
    open(d);
    olvek::clsIndexG200 prep;
    prep.doNCInit();
    ExpectState(state(key), c.during, std::string(c.name) + " during");
    prep.UndoNCInit();
    ExpectState(state(key), c.after, std::string(c.name) + " after");
    // No case may leave an error logged in the host core.
    EXPECT_TRUE(host->core().errors().empty());
}

// For milling on turret 1, the preparation sets Q1 to 0, writes the angle in whole degrees to 4949
// and keeps the radians as text in TypeOfIndex. The undo restores Q1 and removes 4949. For
// example, 0.5 rad is 28.65 degrees and is written as "29", 22.5 degrees goes to the even "22",
// and -pi/4 gives "-45". Operations on turret 2, turning operations and those in a type 9 set keep
// their axis and get 4949 "0". A suppressed operation keeps its own 4949 throughout.
INSTANTIATE_TEST_SUITE_P(
    Cases, IndexG200,
    ::testing::Values(
        G200Case{"MillingAtHalfARadian", {.toolAxis = 0.5}, {0, "29", "0.5"}, {0.5, kNone, "0.5"}},
        G200Case{"MillingAtZero", {.toolAxis = 0}, {0, "0", "0"}, {0, kNone, "0"}},
        G200Case{"HalfADegreeGoesToTheEvenNeighbour",
                 {.toolAxis = 22.5 * kPi / 180},
                 {0, "22", "0.392699081698724"},
                 {22.5 * kPi / 180, kNone, "0.392699081698724"}},
        G200Case{"NegativeAngle",
                 {.toolAxis = -kPi / 4},
                 {0, "-45", "-0.785398163397448"},
                 {-kPi / 4, kNone, "-0.785398163397448"}},
        G200Case{"TurretNameWithoutTurretId",
                 {.turret = Variant(), .toolAxis = 0.5},
                 {0, "29", "0.5"},
                 {0.5, kNone, "0.5"}},
        G200Case{"OnTurret2",
                 {.turret = Variant(int32_t{2}), .toolAxis = 0.5},
                 {0.5, "0", kNone},
                 {0.5, kNone, kNone}},
        G200Case{
            "Turning", {.type = kTurning, .toolAxis = 0.5}, {0.5, "0", kNone}, {0.5, kNone, kNone}},
        G200Case{"FeatureSetOfType9",
                 {.toolAxis = 0.5, .featureSet9 = true},
                 {0.5, "0", kNone},
                 {0.5, kNone, kNone}},
        G200Case{"SuppressedKeepsItsOwn4949",
                 {.toolAxis = 0.5, .suppressed = true, .own4949 = "7"},
                 {0.5, "7", kNone},
                 {0.5, "7", kNone}},
        G200Case{"Own4949IsRemovedAfterTheOutput",
                 {.type = kTurning, .own4949 = "7"},
                 {0, "0", kNone},
                 {0, kNone, kNone}}),
    [](const auto &p) { return std::string(p.param.name); });

// A turret id that cannot be read is reported by its own parameter's name, not by the name
// that stands in for it where the id is missing.
TEST_F(NcPrep, AnUnreadableTurretIdIsNamedInTheError) {
    struct Case {
        const char *name;
        const char *failing; // refused once: the first call, the id's reading
        Variant turret;
        // The prefix the error description must start with. It names TurretID, not TurretName.
        const char *reported;
    };
    // 40000 does not fit a 16-bit short, whose largest value is 32767, so reading it fails with
    // Overflow and no host failure is needed.
    const Case cases[] = {
        {"ItsLookUp", "ITechnology.Item", Variant(int32_t{1}), "TurretID: refused"},
        {"ItsValue", "ITechnologyParameter.Value", Variant(int32_t{1}), "TurretID: refused"},
        {"BeyondAShort", nullptr, Variant(int32_t{40000}), "TurretID: Overflow"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = IndexLathe("Index-T1");
        AddOp(d, {.turret = c.turret});
        open(d);
        // The technology is fetched before failOn is armed, so the failure hits GetTurretId's own
        // first call.
        auto technology = host->document()->Operations()->Item(Variant(1))->Technology();
        if (c.failing)
            host->core().failOn(c.failing, hostsim::kErrHostFail, "refused", 0, 1);
        olvek::clsIndexG200 prep;
        try {
            prep.GetTurretId(technology);
            ADD_FAILURE() << "no error";
        } catch (const korven::HostError &e) {
            EXPECT_EQ(e.description().rfind(c.reported, 0), 0u) << e.description();
        }
        // Cleared at the end of each case, so the next case's open and fetch run without failures.
        host->core().clearFailures();
    }
}

TEST_F(NcPrep, AnAxisAtZeroIsNeverWritten) {
    auto d = IndexLathe("Index-T1");
    AddOp(d, {.toolAxis = 0});
    open(d);
    olvek::clsIndexG200 prep;
    prep.doNCInit();
    prep.UndoNCInit();
    // A Q1 already at 0 needs no write in either direction. Neither the preparation nor the undo
    // calls the AxisValue setter, even though TypeOfIndex is still set to "0".
    EXPECT_EQ(writes(), 0);
}

// --- "Nakamura-T1"

struct NakamuraCase {
    const char *name;
    Op op;
    State during, after;
};

class IndexNakamura : public NcPrep, public ::testing::WithParamInterface<NakamuraCase> {};

TEST_P(IndexNakamura, TurnsSubSpindleMillingBy180Degrees) {
    const NakamuraCase &c = GetParam();
    auto d = IndexLathe("Nakamura-T1");
    const int32_t key = AddOp(d, c.op);
    open(d);
    olvek::clsIndexNakamura prep;
    prep.doNCInit();
    ExpectState(state(key), c.during, std::string(c.name) + " during");
    prep.UndoNCInit();
    ExpectState(state(key), c.after, std::string(c.name) + " after");
}

// On Nakamura-T1, milling on spindle 2 with Q1 at 0 is turned: Q1 becomes pi and TypeOfIndex
// records "0". The undo puts Q1 back to 0 and leaves the mark. A sub-spindle operation already at
// 90 degrees is not turned, but it gets "90" in 4949. Main-spindle and turning operations get "0".
// A type 9 feature set does not stop the turn here.
INSTANTIATE_TEST_SUITE_P(
    Cases, IndexNakamura,
    ::testing::Values(
        NakamuraCase{"SubSpindleAtZero", {.spindle = 2}, {kPi, "0", "0"}, {0, kNone, "0"}},
        NakamuraCase{"SubSpindleAt90Degrees",
                     {.spindle = 2, .toolAxis = kPi / 2},
                     {kPi / 2, "90", kNone},
                     {kPi / 2, kNone, kNone}},
        NakamuraCase{"MainSpindle", {.spindle = 1}, {0, "0", kNone}, {0, kNone, kNone}},
        NakamuraCase{"TurningOnTheSubSpindle",
                     {.type = kTurning, .spindle = 2},
                     {0, "0", kNone},
                     {0, kNone, kNone}},
        // No feature test on this machine.
        NakamuraCase{"FeatureSetOfType9",
                     {.spindle = 2, .featureSet9 = true},
                     {kPi, "0", "0"},
                     {0, kNone, "0"}}),
    [](const auto &p) { return std::string(p.param.name); });

// A "0" left by an earlier output on an axis the user has turned since is no reason to set it to
// 0: only what this object turned goes back.
TEST_F(NcPrep, NakamuraLeavesAnAxisTurnedSinceAnEarlierOutput) {
    auto d = IndexLathe("Nakamura-T1");
    // Q1 is at 0.7 with a stale "0" mark. Because Q1 is not at 0, the Nakamura preparation does
    // not turn it, and the undo must not read the mark as its own.
    const int32_t turnedSince = AddOp(d, {.spindle = 2, .toolAxis = 0.7, .typeOfIndex = "0"});
    open(d);
    olvek::clsIndexNakamura prep;
    prep.doNCInit();
    EXPECT_DOUBLE_EQ(state(turnedSince).axis, 0.7);
    prep.UndoNCInit();
    // The stale mark itself stays in place.
    ExpectState(state(turnedSince), {0.7, kNone, "0"}, "turned since");
}

TEST_F(NcPrep, AFailureMidwayIsUndoneForWhatWasTurned) {
    struct Case {
        const char *name;
        bool nakamura;
        double first, second;
        const char *staleMark; // on the second operation, from an earlier output
    };
    // In Index, the first operation goes from 0.5 to 0 and the second sits at 0 with a stale
    // "0.9". In Nakamura, the first goes from 0 to pi and the second sits at 0.4 with a stale "0".
    // In both, applying the stale mark would move the second operation wrongly.
    const Case cases[] = {{"Index", false, 0.5, 0, "0.9"}, {"Nakamura", true, 0, 0.4, "0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = IndexLathe(c.nakamura ? "Nakamura-T1" : "Index-T1");
        const int32_t first = AddOp(d, {.name = "A", .spindle = 2, .toolAxis = c.first});
        const int32_t second =
            AddOp(d, {.name = "B", .spindle = 2, .toolAxis = c.second, .typeOfIndex = c.staleMark});
        open(d);
        // Only the object that matches the keyword is made. It must outlive the failed doNCInit so
        // that its record can still be undone.
        std::unique_ptr<olvek::clsIndexG200> g200;
        std::unique_ptr<olvek::clsIndexNakamura> nakamura;
        // The first operation's axis is read and written; reading the second one's fails.
        host->core().failOn("IOperation.AxisValue", 91, "midway", 2);
        if (c.nakamura) {
            nakamura = std::make_unique<olvek::clsIndexNakamura>();
            EXPECT_THROW(nakamura->doNCInit(), korven::HostError);
        } else {
            g200 = std::make_unique<olvek::clsIndexG200>();
            EXPECT_THROW(g200->doNCInit(), korven::HostError);
        }
        // Shows that the first operation had already been changed when the failure struck.
        EXPECT_NE(state(first).axis, c.first);
        host->core().clearFailures();
        if (c.nakamura)
            nakamura->UndoNCInit();
        else
            g200->UndoNCInit();
        // The undo restores the turned first operation and leaves the second at its own value,
        // ignoring its stale mark. Neither keeps 4949.
        EXPECT_DOUBLE_EQ(state(first).axis, c.first);
        EXPECT_DOUBLE_EQ(state(second).axis, c.second);
        EXPECT_FALSE(state(first).p4949 || state(second).p4949);
    }
}

// The undo puts back what the preparation recorded: a machine that cannot be read again after
// the output keeps neither the turned axis nor the output's parameter 4949 in the document.
TEST_F(NcPrep, TheUndoNeedsNoSecondLookAtTheMachine) {
    const char *keywords[] = {"Index-T1", "Nakamura-T1"};
    // Members the undo would need in order to look at the machine again. Each one fails until
    // cleared.
    const char *failing[] = {"IApplication.ActiveDocument", "ITurrets.Count", "IUnitAssembly.Axes"};
    for (const char *keyword : keywords)
        for (const char *member : failing) {
            SCOPED_TRACE(std::string(keyword) + ", " + member);
            const bool nakamura = std::string(keyword) == "Nakamura-T1";
            auto d = IndexLathe(keyword);
            // Index-T1 turns a Q1 of 0.5 to 0, and Nakamura-T1 turns a sub-spindle Q1 of 0 to pi.
            // Either way the axis moves, which the ASSERT below checks.
            const double before = nakamura ? 0 : 0.5;
            const int32_t mill = AddOp(d, {.name = "Mill", .spindle = 2, .toolAxis = before});
            // The turret 2 turning operation gets 4949 "0" from the preparation, so the undo must
            // remove that as well.
            const int32_t turn =
                AddOp(d, {.name = "Turn", .type = kTurning, .turret = Variant(int32_t{2})});
            open(d);
            std::unique_ptr<olvek::clsIndexG200> g200;
            std::unique_ptr<olvek::clsIndexNakamura> nakamuraPrep;
            if (nakamura) {
                nakamuraPrep = std::make_unique<olvek::clsIndexNakamura>();
                nakamuraPrep->doNCInit();
            } else {
                g200 = std::make_unique<olvek::clsIndexG200>();
                g200->doNCInit();
            }
            ASSERT_NE(state(mill).axis, before);
            host->core().failOn(member, 91, "unreadable");
            // Whether the undo raises is not checked here. Only the restored values and the
            // absence of boxes count.
            try {
                if (nakamura)
                    nakamuraPrep->UndoNCInit();
                else
                    g200->UndoNCInit();
            } catch (const korven::HostError &) {
            }
            host->core().clearFailures();
            EXPECT_DOUBLE_EQ(state(mill).axis, before);
            EXPECT_FALSE(state(mill).p4949);
            EXPECT_FALSE(state(turn).p4949);
            EXPECT_TRUE(ui->messageBoxes().empty());
        }
}

// One call failing during the undo, wherever it falls, leaves every operation with its own values
// again: the tool axis where it was, no parameter 4949. A trace line that cannot be written stops
// nothing and is no error; any other failure is raised once every value was tried.
struct UndoFailureCase {
    const char *name;
    const char *member;
    // How many matching calls pass before the one that fails.
    int skip;
    // Whether UndoNCInit is expected to raise for this failure.
    bool raises;
};

class UndoFailure : public NcPrep, public ::testing::WithParamInterface<UndoFailureCase> {};

TEST_P(UndoFailure, EveryOperationGetsItsOwnValuesBack) {
    const UndoFailureCase &c = GetParam();
    for (const bool nakamura : {false, true}) {
        SCOPED_TRACE(nakamura ? "Nakamura-T1" : "Index-T1");
        // Debug mode is on so the undo writes trace lines, which is what gives the output window
        // cases a call to fail.
        olvek::gDebugMode = true;
        auto d = IndexLathe(nakamura ? "Nakamura-T1" : "Index-T1");
        const int32_t spindle = nakamura ? 2 : 1;
        // Index-T1 turns 0.5 and 0.25 to 0, and Nakamura-T1 turns both sub-spindle zeros to pi.
        // The turret 2 operation between them lets a failure fall before, between or after the
        // turned ones.
        const double a = nakamura ? 0 : 0.5, b = nakamura ? 0 : 0.25;
        const int32_t first = AddOp(d, {.name = "A", .spindle = spindle, .toolAxis = a});
        const int32_t turn =
            AddOp(d, {.name = "Turn", .type = kTurning, .turret = Variant(int32_t{2})});
        const int32_t second = AddOp(d, {.name = "B", .spindle = spindle, .toolAxis = b});
        open(d);
        olvek::clsIndexG200 g200;
        olvek::clsIndexNakamura nakamuraPrep;
        // Both objects exist, but only the one matching the keyword has prepared anything.
        const auto undo = [&] { nakamura ? nakamuraPrep.UndoNCInit() : g200.UndoNCInit(); };
        nakamura ? nakamuraPrep.doNCInit() : g200.doNCInit();
        ASSERT_NE(state(first).axis, a);
        // Lets c.skip calls of c.member pass, then fails the next one.
        host->core().failOn(c.member, 91, "undo", c.skip, 1);
        if (c.raises)
            EXPECT_THROW(undo(), korven::HostError);
        else
            EXPECT_NO_THROW(undo());
        host->core().clearFailures();
        EXPECT_DOUBLE_EQ(state(first).axis, a);
        EXPECT_DOUBLE_EQ(state(second).axis, b);
        for (int32_t key : {first, turn, second})
            EXPECT_FALSE(state(key).p4949) << key;
    }
}

// A failure while writing trace output is swallowed. A failure in the operation walk, a name read,
// the 4949 removal, or an axis read or write is raised, but only after the other operations were
// put back. On AxisValue, skip 0 fails the first read and skip 1 fails the write that follows it.
INSTANTIATE_TEST_SUITE_P(
    Cases, UndoFailure,
    ::testing::Values(
        // "Undo NC convert", the undo's first line.
        UndoFailureCase{"TheOutputWindow", "IApplication.OutputWindow", 0, false},
        UndoFailureCase{"TheFirstLine", "IOutputWindow.AddText", 0, false},
        UndoFailureCase{"ALaterLine", "IOutputWindow.AddText", 4, false},
        UndoFailureCase{"TheWalkToAnOperation", "IOperations.Item", 1, true},
        UndoFailureCase{"AnOperationsName", "IOperation.Name", 0, true},
        UndoFailureCase{"RemovingParameter4949", "ITechnology.Remove", 0, true},
        UndoFailureCase{"ReadingTheToolAxis", "IOperation.AxisValue", 0, true},
        UndoFailureCase{"WritingTheToolAxis", "IOperation.AxisValue", 1, true}),
    [](const auto &p) { return std::string(p.param.name); });

// --- "MachineWithoutC"

TEST_F(NcPrep, MachineWithoutCZeroesMillingOnTheMainSpindleForGood) {
    // The keyword in lower case is still recognised.
    auto d = IndexLathe("machinewithoutc");
    const int32_t milling = AddOp(d, {.name = "Mill", .rotary = 0.5});
    const int32_t turning = AddOp(d, {.name = "Turn", .type = kTurning, .rotary = 0.5});
    const int32_t set9 = AddOp(d, {.name = "Set", .featureSet9 = true, .rotary = 0.5});
    const int32_t suppressed = AddOp(d, {.name = "Off", .suppressed = true, .rotary = 0.5});
    const int32_t noC = AddOp(d, {.name = "NoC", .toolAxis = 0.5});
    open(d);
    olvek::clsMachineWithoutC prep;
    prep.doNCInit();
    // This undo gives nothing back, so the milling operation's C1 stays at 0 for good.
    prep.UndoNCInit();
    EXPECT_EQ(axis(milling, "C1"), 0);
    // Turning operations, type 9 feature sets and suppressed operations keep their C1, and an
    // operation without C1 keeps its Q1.
    EXPECT_EQ(axis(turning, "C1"), 0.5);
    EXPECT_EQ(axis(set9, "C1"), 0.5);
    EXPECT_EQ(axis(suppressed, "C1"), 0.5);
    EXPECT_EQ(axis(noC, "Q1"), 0.5);
    // This preparation leaves no 4949 and no TypeOfIndex.
    EXPECT_FALSE(state(milling).p4949 || state(milling).typeOfIndex);
    EXPECT_TRUE(ui->messageBoxes().empty());
}

TEST_F(NcPrep, MachineWithoutCWithoutSpindlesChangesNothing) {
    auto d = IndexLathe("MachineWithoutC");
    // Both the setup's spindle orientations and the model's spindles are emptied.
    d.latheSetup.wcs.spindles.clear();
    d.machineModel.lathe.spindles.clear();
    const int32_t milling = AddOp(d, {.rotary = 0.5});
    open(d);
    olvek::clsMachineWithoutC prep;
    EXPECT_NO_THROW(prep.doNCInit());
    EXPECT_EQ(axis(milling, "C1"), 0.5);
}

TEST_F(NcPrep, TraceNamesEachChange) {
    olvek::gDebugMode = true;
    auto d = IndexLathe("Index-T1");
    AddOp(d, {.name = "Mill", .toolAxis = 0.5});
    open(d);
    olvek::clsIndexG200 prep;
    prep.doNCInit();
    prep.UndoNCInit();
    // The lines are searched for anywhere in the window's text, so this test does not check their
    // order.
    const std::string trace = host->outputWindow()->text();
    // A preparation "Set" line shows the old and the new value. An undo "Set" line shows only the
    // restored value.
    for (const char *line :
         {" Check Index-T1\r\n", " Check Turret1 = upper turret with B Axis and Toolaxis\r\n",
          "Turret definition ( 1-2) :1\r\n", "Turret definition ( 1-2) :2\r\n", " NC convert\r\n",
          " Operation to check: Mill\r\n", "   on Turret1\r\n", "   is milling\r\n",
          "   Set Mill : Q1 : 0.5 to 0\r\n", "Undo NC convert\r\n", "   Set Mill : Q1 : 0.5\r\n"})
        EXPECT_NE(trace.find(line), std::string::npos) << line;
}

// The undo writes the same per-operation lines as the preparation, in the walk's order.
TEST_F(NcPrep, TheUndoTracesEachOperationInTurn) {
    const struct {
        const char *keyword;
        int32_t spindle;
        const char *undo;
    } cases[] = {
        {"Index-T1", 1,
         "Undo NC convert\r\n"
         " Operation to check: Mill\r\n   on Turret1\r\n   is milling\r\n"
         "   Set Mill : Q1 : 0.5\r\n"
         " Operation to check: Turn\r\n"
         " Operation to check: Other\r\n   on Turret1\r\n   is milling\r\n"
         "   Set Other : Q1 : 0.25\r\n"},
        {"Nakamura-T1", 2,
         "Undo NC convert\r\n"
         " Operation to check: Mill\r\n   on Turret1\r\n       on Subspindle\r\n"
         "   is milling\r\n   Set Mill : Q1 : 0\r\n"
         " Operation to check: Turn\r\n"
         " Operation to check: Other\r\n   on Turret1\r\n       on Subspindle\r\n"
         "   is milling\r\n   Set Other : Q1 : 0\r\n"},
    };
    for (const auto &c : cases) {
        olvek::gDebugMode = true;
        auto d = IndexLathe(c.keyword);
        const bool nakamura = c.spindle == 2;
        AddOp(d, {.name = "Mill", .spindle = c.spindle, .toolAxis = nakamura ? 0 : 0.5});
        AddOp(d, {.name = "Turn", .type = kTurning, .turret = Variant(int32_t{2})});
        AddOp(d, {.name = "Other", .spindle = c.spindle, .toolAxis = nakamura ? 0 : 0.25});
        open(d);
        if (nakamura) {
            olvek::clsIndexNakamura p;
            p.doNCInit();
            // Clearing the window after the preparation leaves only the undo's lines to compare.
            host->outputWindow()->clear();
            p.UndoNCInit();
        } else {
            olvek::clsIndexG200 p;
            p.doNCInit();
            host->outputWindow()->clear();
            p.UndoNCInit();
        }
        const std::string trace = host->outputWindow()->text();
        const auto from = trace.find("Undo NC convert");
        ASSERT_NE(from, std::string::npos) << c.keyword;
        // The exact text fixes the order. Each operation appears in walk order, the turret 2
        // turning operation with only its header, and on Nakamura each turned operation has the
        // extra sub-spindle line.
        EXPECT_EQ(trace.substr(from), c.undo) << c.keyword;
    }
}

// An operation whose tool axis cannot be read any more does not keep the others turned.
TEST_F(NcPrep, AFailedReadLeavesTheOtherOperationsToBePutBack) {
    auto d = IndexLathe("Index-T1");
    const int32_t lost = AddOp(d, {.name = "A", .toolAxis = 0.5});
    const int32_t kept = AddOp(d, {.name = "B", .toolAxis = 0.25});
    open(d);
    olvek::clsIndexG200 prep;
    prep.doNCInit();
    ASSERT_EQ(axis(kept, "Q1"), 0);
    // Removing Q1 from the first operation's data makes its axis unreadable to the undo.
    auto &axes = data().findOperation(lost)->wcs.axes;
    axes.erase(
        std::remove_if(axes.begin(), axes.end(), [](const auto &a) { return a.first == "Q1"; }),
        axes.end());
    // The failed read raises, but only after B was put back. B has 0.25 again and keeps its
    // TypeOfIndex mark, and A loses 4949 all the same.
    EXPECT_THROW(prep.UndoNCInit(), korven::HostError);
    ExpectState(state(kept), {0.25, kNone, "0.25"}, "B");
    EXPECT_FALSE(op(lost).technology.find(4949));
}

} // namespace
