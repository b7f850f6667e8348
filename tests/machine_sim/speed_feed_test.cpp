// The speed/feed check and the axis-limit watcher.
#include "tests/machine_sim/machine_sim_fixture.h"

#include "platform/number_format.h"
#include "shell/connect.h"
#include "tests/shell/addin_session.h"

using namespace machinesimtest;

namespace {

// Shorthand every case uses to build a technology parameter from a number and a Variant, with the
// middle field left empty; the Variant's type matters, since the cases mix int32_t, double and
// bool values.
TechParameter P(int32_t number, Variant value) {
    return {number, "", std::move(value)};
}

// One row of the parameterised check: the parameters of a single operation named Roughing, an
// optional host call to fail, and whether a stop and a box are expected.
struct SpeedFeedCase {
    const char *name;
    std::vector<TechParameter> parameters;
    const char *failOn; // a host member made to fail, or nullptr
    int skip;           // calls of it let through first
    // True means exactly one ISimulation.Stop call and one OK-only box naming the operation; false
    // means neither.
    bool message;
};

// Shared switch values; SwitchOneIsNotTrue shows that an int32_t 1 does not switch a group on
// where vTrue would.
const Variant vTrue(true), vFalse(false);

std::ostream &operator<<(std::ostream &out, const SpeedFeedCase &c) {
    return out << c.name;
}

// Combines the fixture's simulated host and UI with the SpeedFeedCase parameter.
class SpeedFeedGroups : public MachineSimFixture,
                        public ::testing::WithParamInterface<SpeedFeedCase> {};

TEST_P(SpeedFeedGroups, ZeroInAnActiveGroupStopsAndNamesTheOperation) {
    const SpeedFeedCase &c = GetParam();
    hostsim::DocumentData d;
    // The operation at position 1 is the only one, so at most one box can follow.
    d.addOperation("Roughing", support::Technology(1, c.parameters));
    open(d);
    // The failure is set after open(d), so opening is untouched; skip lets that many calls pass
    // first, e.g. skip 1 lets the read of 1396 succeed and fails the read of 1706.
    if (c.failOn)
        host->core().failOn(c.failOn, hostsim::kErrHostFail, "", c.skip);
    // Registered before the check because the check itself shows the box.
    if (c.message)
        ui->expectMsgBox(platform::vbOK, "speed/feed =0 in operation: Roughing");
    // Called directly on operation 1, without a simulation run.
    olvek::CheckOperationSpeedFeed(operation(1));
    // The stop and the box go together: each case expects both or neither.
    EXPECT_EQ(count("ISimulation.Stop"), c.message ? 1 : 0);
    EXPECT_EQ(ui->messageBoxes().size(), c.message ? 1u : 0u);
    if (c.message) {
        // The answer is vbOK, but the box itself offers only an OK button.
        EXPECT_EQ(ui->messageBoxes()[0].buttons, platform::vbOKOnly);
    }
}

// Each generated test takes its name from the case's name field, so those names must be unique and
// valid test identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpeedFeedGroups,
    ::testing::Values(
        // Group 1 is on without its switch.
        SpeedFeedCase{"NoSwitchSpeedZero", {P(194, int32_t{0}), P(191, 100.0)}, nullptr, 0, true},
        SpeedFeedCase{
            "NoSwitchAllSet", {P(194, 800.0), P(191, 100.0), P(192, 50.0)}, nullptr, 0, false},
        SpeedFeedCase{"Group1OffSpeedZero", {P(1396, vFalse), P(194, 0.0)}, nullptr, 0, false},
        // Groups 2 and 3 are off without their switches.
        SpeedFeedCase{
            "Group2SwitchMissing", {P(1396, vFalse), P(1709, int32_t{0})}, nullptr, 0, false},
        SpeedFeedCase{
            "Group2RealZeroFeed", {P(1706, vTrue), P(1709, 500.0), P(1708, 0.0)}, nullptr, 0, true},
        SpeedFeedCase{
            "Group3BySecondSwitch", {P(3180, vTrue), P(540, int32_t{0})}, nullptr, 0, true},
        SpeedFeedCase{"Group3ByFirstSwitch", {P(3179, vTrue), P(542, 0.0)}, nullptr, 0, true},
        SpeedFeedCase{
            "Group3Off", {P(3179, vFalse), P(3180, vFalse), P(540, 0.0)}, nullptr, 0, false},
        // Only True switches a group on: 1 is not True.
        SpeedFeedCase{"SwitchOneIsNotTrue", {P(1396, int32_t{1}), P(194, 0.0)}, nullptr, 0, false},
        // Everything zero in one operation: one stop, one message.
        SpeedFeedCase{"AllZero", {P(194, 0.0), P(191, 0.0), P(192, int32_t{0})}, nullptr, 0, true},
        // 1396 reads False; 1706 exists but cannot be read, so group 2 is on and its speed,
        // which cannot be read either, counts as zero.
        SpeedFeedCase{"UnreadableSwitchIsOn",
                      {P(1396, vFalse), P(1706, vFalse), P(1709, 500.0)},
                      "ITechnology.Item",
                      1,
                      true},
        // Asking whether 1396 exists fails: its value is read (False), and so on for the rest.
        SpeedFeedCase{"FailingExistsReadsAnyway",
                      {P(1396, vFalse), P(1706, vFalse), P(3179, vFalse), P(3180, vFalse)},
                      "ITechnology.Exists",
                      0,
                      false}),
    [](const auto &p) { return std::string(p.param.name); });

// Here the expected prompt is given only as the operation name, and the Stop call is still counted
// once even though it fails.
TEST_F(MachineSimFixture, AStopThatFailsStillShowsTheBox) {
    hostsim::DocumentData d;
    d.addOperation("Drill", support::Technology(1, {P(194, 0.0)}));
    open(d);
    ui->expectMsgBox(platform::vbOK, "Drill");
    // No simulation runs: the stop fails and is ignored.
    EXPECT_NO_THROW(olvek::CheckOperationSpeedFeed(operation(1)));
    EXPECT_EQ(count("ISimulation.Stop"), 1);
}

// A plain test without the fixture: the document goes through a host setup and an add-in session,
// and the check runs inside command 3320 instead of being called directly.
TEST(SpeedFeedBeforeNcOutput, ThreeFailingOperationsThreeBoxesThenTheOutput) {
    hostsim::DocumentData d;
    d.machineType = 2;
    d.addOperation("Face", support::Technology(1, {P(194, 0.0)}));
    // Pocket has 194 and 191 set and no 192, and gets no box, so a missing group-1 parameter is
    // not treated as zero.
    d.addOperation("Pocket", support::Technology(1, {P(194, 900.0), P(191, 80.0)}));
    // Slot has no 194 but an integer zero in 191, which is enough for a box.
    d.addOperation("Slot", support::Technology(1, {P(191, int32_t{0})}));
    // The zero sits in 1710, which belongs to group 2 because 1706 is True.
    d.addOperation("Drill", support::Technology(1, {P(1706, vTrue), P(1710, 0.0)}));
    support::HostSetup setup;
    setup.document = hostsim::documentToJson(d);
    shelltest::AddinSession s(setup);
    auto ui = std::make_shared<support::ScriptedUiDriver>();
    // The scripted driver is installed globally and removed at the end so later tests do not use
    // it.
    platform::setUiDriver(ui);
    s.connect();
    // Set after connect so that the command checks speed and feed before writing output.
    olvek::gCheckNCFileSF = true;
    // The boxes are expected in operation order; Pocket is skipped.
    for (const char *name : {"Face", "Slot", "Drill"})
        ui->expectMsgBox(platform::vbOK, std::string("speed/feed =0 in operation: ") + name);
    s.host->runCommand(3320);
    EXPECT_TRUE(ui->allAnswered());
    // The three boxes do not count as host errors and do not abort the command.
    EXPECT_TRUE(s.host->core().errors().empty());
    // The output runs all the same: one file per operation.
    EXPECT_EQ(s.host->writtenFiles().size(), 4u);
    platform::setUiDriver(nullptr);
}

// 32,768 operations and more are all checked (a 16-bit counter would end with an overflow).
TEST_F(MachineSimFixture, MoreOperationsThanA16BitCounterHolds) {
    hostsim::DocumentData d;
    // 32770 operations is past 32767, the largest signed 16-bit value, so a counter of that width
    // would overflow before reaching the last one.
    for (int i = 0; i < 32770; ++i)
        d.addOperation("Op", support::Technology(1, {P(194, 1000.0)}));
    // Only the last operation gets a zero in 194 and a new name, so the single expected box shows
    // the loop reached the end.
    d.operations.back().technology.parameters[0].value = Variant(0.0);
    d.operations.back().name = "Last";
    open(d);
    // Host-call recording is off; this test checks only the box, not call counts.
    host->core().setRecording(false);
    ui->expectMsgBox(platform::vbOK, "speed/feed =0 in operation: Last");
    EXPECT_NO_THROW(olvek::CheckAllOperationsSpeedFeed());
    EXPECT_TRUE(ui->allAnswered());
}

// --- the axis-limit watcher

hostsim::DocumentData LatheWithMoves() {
    auto d = support::TwoSpindleLathe();
    d.addOperation("Contour", support::Technology(1, {}));
    // X1 at 512.5 is the move the watcher reports; the Z1 move after it and the Finish operation
    // never run.
    d.operations.back().moves = {{"X1", 120}, {"X1", 512.5}, {"Z1", 10}};
    d.addOperation("Finish", support::Technology(1, {}));
    d.operations.back().moves = {{"X1", 20}};
    return d;
}

struct LimitCase {
    const char *name;
    const char *decimal; // the user's decimal separator
    const char *text;
};

class AxisLimit : public MachineSimFixture, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(AxisLimit, NamesAxisAndPositionThenStops) {
    const LimitCase &c = GetParam();
    // The other separator becomes the thousands separator: "," when the decimal is ".", and "."
    // when it is ",".
    platform::setNumberFormat(c.decimal, c.decimal == std::string(",") ? "." : ",");
    open(LatheWithMoves());
    // The prompt is left open here and checked against c.text after the run.
    ui->expectMsgBox(platform::vbOK);
    // Local event sink that creates the watcher at the start of the run, releases it at the end,
    // and records the events it receives in order.
    struct Watch : korven::ISimulationEvents {
        std::shared_ptr<olvek::clsSimulationLimit> watcher;
        std::vector<std::string> seen;
        void OnBegin() override { watcher = std::make_shared<olvek::clsSimulationLimit>(); }
        void OnOperationEnd(const korven::Ref<korven::IOperation> &op) override {
            seen.push_back("end " + op->Name());
        }
        void OnStop(bool &) override { seen.push_back("stop"); }
        void OnComplete() override { seen.push_back("complete"); }
        void OnEnd() override {
            seen.push_back("end");
            watcher.reset();
        }
    } watch;
    // The binding must be in place before host->simulate() or OnBegin never creates the watcher.
    korven::EventBinding<korven::ISimulation, korven::ISimulationEvents> binding(&watch);
    binding.bind(doc->Simulation());
    host->simulate();
    ASSERT_EQ(ui->messageBoxes().size(), 1u);
    // There is no space between the text and the axis name, and the position uses the user's
    // decimal separator, e.g. 512,5 in CommaLocale.
    EXPECT_EQ(ui->messageBoxes()[0].prompt, c.text);
    EXPECT_EQ(ui->messageBoxes()[0].buttons, platform::vbOKOnly);
    // The stop after the box ends the run: nothing more of the operation, no completion.
    EXPECT_EQ(watch.seen, (std::vector<std::string>{"stop", "end"}));
    EXPECT_EQ(doc->machineState().assemblies[4].components[1].value, 0) << "Z1 never moved";
    EXPECT_TRUE(host->core().errors().empty());
    // Restores the default format so later tests are not affected by this case's separator.
    platform::resetNumberFormat();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AxisLimit,
    ::testing::Values(LimitCase{"English", ".", "limit of axis exceededX1 512.5"},
                      LimitCase{"CommaLocale", ",", "limit of axis exceededX1 512,5"}),
    [](const auto &p) { return std::string(p.param.name); });

// With the machine off, the watcher is still created at OnBegin, but no box appears and
// MachineSimulation is never called.
TEST_F(MachineSimFixture, MachineOffKeepsTheWatcherSilent) {
    auto d = LatheWithMoves();
    d.machineModel.machineOff = true;
    open(d);
    // Held outside the sink so it outlives each run; OnBegin replaces it at the start of every
    // run.
    std::shared_ptr<olvek::clsSimulationLimit> watcher;
    struct Begin : korven::ISimulationEvents {
        std::shared_ptr<olvek::clsSimulationLimit> *watcher;
        void OnBegin() override { *watcher = std::make_shared<olvek::clsSimulationLimit>(); }
    } begin;
    begin.watcher = &watcher;
    korven::EventBinding<korven::ISimulation, korven::ISimulationEvents> binding(&begin);
    binding.bind(doc->Simulation());
    host->simulate();
    EXPECT_TRUE(ui->messageBoxes().empty());
    EXPECT_EQ(count("ISimulation.MachineSimulation"), 0);
    // A running machine model reports to the same watcher, made again.
    data().machineModel.machineOff = false;
    ui->expectMsgBox(platform::vbOK, "X1 512.5");
    host->simulate();
    // One box in total across both runs, all of it from the second run.
    EXPECT_EQ(ui->messageBoxes().size(), 1u);
}

} // namespace
