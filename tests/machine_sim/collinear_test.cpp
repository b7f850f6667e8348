// The collinear sub-spindle shift of a "COLLASUBP" lathe.
#include "tests/machine_sim/machine_sim_fixture.h"

#include "host_sim/work_coordinates.h"
#include "korven/constants.h"
#include "shell/public_document.h"

#include <functional>

using namespace machinesimtest;

namespace {

// Spindle 2 ("Sub", a sub-spindle) stands at 250 in the lathe setup, its model assembly at 200,
// and has the collinear axis "Z2" (direction 1.0) after a plain axis "Z3".
hostsim::DocumentData CollinearLathe(const std::string &mst1 = "COLLASUBP") {
    auto d = support::TwoSpindleLathe();
    d.machineModel.lathe.mst1 = mst1;
    auto &sub = d.machineModel.lathe.spindles[1];
    sub.position = 250;
    sub.assembly.position = 200;
    sub.assembly.axes = {{"Z3", 1, 1}, {"Z2", 5, 1}};
    return d;
}

struct Op {
    const char *name = "Sub";
    int32_t spindle = 2;
    bool suppressed = false;
    bool featureSet9 = false;
    std::vector<std::pair<std::string, double>> fixed = {{"Z2", 10}};
};

int32_t AddOp(hostsim::DocumentData &d, const Op &o) {
    int32_t feature = 0;
    if (o.featureSet9)
        feature = hostsim::addFeature(d, korven::krvGraphicTypeFeatureSet, "Set", 0, 0, 9);
    const int32_t key = d.addOperation(
        o.name, support::Technology(1, {{0, "SpindleID", Variant(o.spindle)}}), feature);
    auto *op = d.findOperation(key);
    op->wcs.suppressed = o.suppressed;
    op->fixedAxes = o.fixed;
    return key;
}

class Collinear : public MachineSimFixture {
protected:
    double fixedValue(int32_t key, const std::string &axis = "Z2") {
        for (const auto &[name, value] : data().findOperation(key)->fixedAxes)
            if (name == axis)
                return value;
        ADD_FAILURE() << "no fixed axis " << axis;
        return 0;
    }
    static void pass(olvek::clsCollinear &c, bool enable) { c.doCollAxisSimu(enable); }
};

// A machine variation and whether it shifts the sub-spindle's operation (10 -> 60 -> 10).
struct MachineCase {
    const char *name;
    std::function<void(hostsim::DocumentData &)> change;
    bool shifts;
};

class CollinearMachine : public Collinear, public ::testing::WithParamInterface<MachineCase> {};

TEST_P(CollinearMachine, ShiftsForTheSimulationAndBack) {
    const MachineCase &c = GetParam();
    auto d = CollinearLathe();
    c.change(d);
    const int32_t sub = AddOp(d, {});
    const int32_t main = AddOp(d, {.name = "Main", .spindle = 1});
    open(d);
    olvek::clsCollinear collinear;
    pass(collinear, true);
    EXPECT_EQ(fixedValue(sub), c.shifts ? 60 : 10);
    EXPECT_EQ(fixedValue(main), 10);
    pass(collinear, false);
    EXPECT_EQ(fixedValue(sub), 10);
    EXPECT_EQ(fixedValue(main), 10);
    EXPECT_TRUE(ui->messageBoxes().empty());
    EXPECT_TRUE(host->core().errors().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CollinearMachine,
    ::testing::Values(
        MachineCase{"Keyword", [](auto &) {}, true},
        MachineCase{"LowerCaseKeywordInText",
                    [](auto &d) { d.machineModel.lathe.mst1 = "lathe collasubp 2"; }, true},
        MachineCase{"NoKeyword", [](auto &d) { d.machineModel.lathe.mst1 = "COLLA SUBP"; }, false},
        MachineCase{"MillDocument", [](auto &d) { d.machineType = 2; }, false},
        MachineCase{"ThreeSpindles",
                    [](auto &d) {
                        d.latheSetup.wcs.spindles.push_back(0);
                        d.machineModel.lathe.spindles.push_back(d.machineModel.lathe.spindles[1]);
                    },
                    false},
        MachineCase{"Spindle2OnATurret", [](auto &d) { d.machineModel.lathe.spindles[1].type = 3; },
                    false},
        MachineCase{
            "AxisRunningBack",
            [](auto &d) { d.machineModel.lathe.spindles[1].assembly.axes[1].direction = -1; },
            false},
        MachineCase{"DirectionNearlyOne",
                    [](auto &d) {
                        d.machineModel.lathe.spindles[1].assembly.axes[1].direction = 0.9999999;
                    },
                    false},
        MachineCase{"AxisLabelWithOtherCase",
                    [](auto &d) { d.machineModel.lathe.spindles[1].assembly.axes[1].name = "z2"; },
                    false}),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(Collinear, OperationsThatDoNotTakePartKeepTheirValues) {
    auto d = CollinearLathe();
    const int32_t suppressed = AddOp(d, {.name = "Off", .suppressed = true});
    const int32_t set9 = AddOp(d, {.name = "Set", .featureSet9 = true});
    const int32_t twoAxes = AddOp(d, {.name = "Two", .fixed = {{"Z2", 10}, {"X2", 3}}});
    open(d);
    olvek::clsCollinear collinear;
    pass(collinear, true);
    EXPECT_EQ(fixedValue(suppressed), 10);
    EXPECT_EQ(fixedValue(set9), 10);
    // The re-fixed axis goes last and is not met a second time: shifted once.
    EXPECT_EQ(fixedValue(twoAxes), 60);
    EXPECT_EQ(fixedValue(twoAxes, "X2"), 3);
    pass(collinear, false);
    EXPECT_EQ(fixedValue(twoAxes), 10);
}

TEST_F(Collinear, AnOffsetOfZeroStillFixesEachAxisAnew) {
    auto d = CollinearLathe();
    d.machineModel.lathe.spindles[1].position = 200;
    const int32_t sub = AddOp(d, {});
    open(d);
    olvek::clsCollinear collinear;
    pass(collinear, true);
    EXPECT_EQ(fixedValue(sub), 10);
    EXPECT_EQ(count("IOperation.RemoveFixedAxis"), 1);
    EXPECT_EQ(count("IOperation.AddFixedAxis(0, 10)"), 1);
}

// The pass at the end takes back exactly what the pass at the beginning shifted, by the amount
// it shifted: neither a failure midway nor a machine changed meanwhile corrupts a value.
TEST_F(Collinear, TheEndPassTakesBackExactlyWhatWasShifted) {
    struct Case {
        const char *name;
        bool failMidway;
        double newSetupPosition; // of spindle 2, before the end pass
    };
    for (const Case &c : {Case{"FailureMidway", true, 250}, Case{"MachineChanged", false, 300}}) {
        SCOPED_TRACE(c.name);
        auto d = CollinearLathe();
        const int32_t first = AddOp(d, {.name = "A"});
        const int32_t second = AddOp(d, {.name = "B"});
        open(d);
        olvek::clsCollinear collinear;
        if (c.failMidway) {
            host->core().failOn("IOperation.FixedAxisCount", 91, "midway", 1);
            EXPECT_THROW(pass(collinear, true), korven::HostError);
            host->core().clearFailures();
            EXPECT_EQ(fixedValue(first), 60);
            EXPECT_EQ(fixedValue(second), 10);
        } else {
            pass(collinear, true);
        }
        data().machineModel.lathe.spindles[1].position = c.newSetupPosition;
        pass(collinear, false);
        EXPECT_EQ(fixedValue(first), 10);
        EXPECT_EQ(fixedValue(second), 10);
    }
}

// A value that cannot be taken back, in the walk or when it is tried once more, is reported, and
// stays to be taken back by a later call.
TEST_F(Collinear, AFailedEndPassCanBeRepeatedForWhatIsLeft) {
    auto d = CollinearLathe();
    const int32_t first = AddOp(d, {.name = "A"});
    const int32_t second = AddOp(d, {.name = "B"});
    open(d);
    olvek::clsCollinear collinear;
    pass(collinear, true);
    host->core().failOn("IOperation.AddFixedAxis", 91, "second", 1, 2);
    EXPECT_THROW(pass(collinear, false), korven::HostError);
    host->core().clearFailures();
    EXPECT_EQ(fixedValue(first), 10);
    EXPECT_EQ(fixedValue(second), 60);
    pass(collinear, false);
    EXPECT_EQ(fixedValue(first), 10);
    EXPECT_EQ(fixedValue(second), 10);
}

// One call failing during the end pass, wherever it falls, gives every shifted axis its value
// back in one step: the axis is never left free, and a trace line that cannot be written stops
// nothing. Operation "Main" on spindle 1 is never touched.
struct EndPassFailureCase {
    const char *name;
    const char *member;
    int skip;
};

class EndPassFailure : public Collinear,
                       public ::testing::WithParamInterface<EndPassFailureCase> {};

TEST_P(EndPassFailure, EveryAxisGetsItsValueBack) {
    const EndPassFailureCase &c = GetParam();
    olvek::gDebugMode = true;
    auto d = CollinearLathe();
    const int32_t first = AddOp(d, {.name = "A", .fixed = {{"Z2", 10}, {"X2", 3}}});
    const int32_t main = AddOp(d, {.name = "Main", .spindle = 1});
    const int32_t second = AddOp(d, {.name = "B", .fixed = {{"Z2", -20}}});
    open(d);
    olvek::clsCollinear collinear;
    pass(collinear, true);
    ASSERT_EQ(fixedValue(first), 60);
    host->core().failOn(c.member, 91, "end", c.skip, 1);
    EXPECT_NO_THROW(pass(collinear, false));
    host->core().clearFailures();
    using Fixed = std::vector<std::pair<std::string, double>>;
    EXPECT_EQ(data().findOperation(first)->fixedAxes, (Fixed{{"X2", 3}, {"Z2", 10}}));
    EXPECT_EQ(data().findOperation(main)->fixedAxes, (Fixed{{"Z2", 10}}));
    EXPECT_EQ(data().findOperation(second)->fixedAxes, (Fixed{{"Z2", -20}}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndPassFailure,
    ::testing::Values(EndPassFailureCase{"TheCheckForTheTrace", "IApplication.ActiveDocument", 0},
                      EndPassFailureCase{"TheWalk", "IApplication.ActiveDocument", 1},
                      EndPassFailureCase{"TheWalkToAnOperation", "IOperations.Item", 1},
                      EndPassFailureCase{"TheOutputWindow", "IApplication.OutputWindow", 3},
                      // " Check ...", "SPindle 2 ...", " Spindle2 CollAxis ...", "doCollAxisSimu",
                      // " Operation to check: A", "   on Spindle 2", then the line of A's value.
                      EndPassFailureCase{"TheLineOfAValue", "IOutputWindow.AddText", 6},
                      EndPassFailureCase{"TakingBackTheFirstValue", "IOperation.AddFixedAxis", 0},
                      EndPassFailureCase{"TakingBackTheSecondValue", "IOperation.AddFixedAxis", 1}),
    [](const auto &p) { return std::string(p.param.name); });

// A begin pass that fails after freeing an axis and before fixing it anew: the end pass fixes
// the axis again at its value from before.
TEST_F(Collinear, AnAxisLeftFreeByTheBeginPassIsFixedAgain) {
    auto d = CollinearLathe();
    const int32_t first = AddOp(d, {.name = "A"});
    const int32_t second = AddOp(d, {.name = "B"});
    open(d);
    olvek::clsCollinear collinear;
    host->core().failOn("IOperation.AddFixedAxis", 91, "begin", 0, 1);
    EXPECT_THROW(pass(collinear, true), korven::HostError);
    ASSERT_TRUE(data().findOperation(first)->fixedAxes.empty());
    pass(collinear, false);
    EXPECT_EQ(fixedValue(first), 10);
    EXPECT_EQ(fixedValue(second), 10);
}

TEST_F(Collinear, TraceShowsTheShiftedValues) {
    olvek::gDebugMode = true;
    auto d = CollinearLathe();
    const int32_t key = AddOp(d, {.name = "Sub"});
    open(d);
    olvek::clsCollinear collinear;
    pass(collinear, true);
    pass(collinear, false);
    const std::string k = std::to_string(key);
    const std::string trace = host->outputWindow()->text();
    for (const std::string &line : std::vector<std::string>{
             " Check Spindle 2 = Subspindle with Z Sub axis\r\n", "SPindle 2 is subspindle) \r\n",
             " Spindle2 CollAxis= Z2 Offset : 50\r\n", "doCollAxisSimu\r\n",
             " Operation to check: Sub\r\n", "   on Spindle 2\r\n",
             "Coll Simu offset OpSub key: " + k + " value: 10 -> 60\r\n",
             "Coll Simu offset OpSub key: " + k + " value: 60 -> 10\r\n"})
        EXPECT_NE(trace.find(line), std::string::npos) << line;
}

// The end pass writes its lines as the begin pass does: the check, then operation by operation.
TEST_F(Collinear, TheEndPassTracesLikeTheBeginPass) {
    olvek::gDebugMode = true;
    auto d = CollinearLathe();
    const int32_t key = AddOp(d, {.name = "Sub"});
    open(d);
    olvek::clsCollinear collinear;
    pass(collinear, true);
    host->outputWindow()->clear();
    pass(collinear, false);
    EXPECT_EQ(host->outputWindow()->text(), " Check Spindle 2 = Subspindle with Z Sub axis\r\n"
                                            "SPindle 2 is subspindle) \r\n"
                                            " Spindle2 CollAxis= Z2 Offset : 50\r\n"
                                            "doCollAxisSimu\r\n"
                                            " Operation to check: Sub\r\n"
                                            "   on Spindle 2\r\n"
                                            "Coll Simu offset OpSub key: " +
                                                std::to_string(key) + " value: 60 -> 10\r\n");
}

} // namespace
