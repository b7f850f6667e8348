// The machine preparations as the connected add-in runs them around the host's NC output and
// simulation, on the example documents.
#include "tests/shell/addin_session.h"

#include "korven/constants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Reads the whole file in binary mode, so line endings come back unchanged; a file that cannot be
// opened yields an empty string.
std::string ReadText(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only the document text is filled in, loaded from the example directory; every other setup field
// keeps its default.
support::HostSetup Example(const char *name) {
    support::HostSetup setup;
    setup.document = ReadText(std::filesystem::path(OLVEK_EXAMPLES_DIR) / name);
    return setup;
}

// Returns the value of the first WCS axis with the given name. A missing axis records a non-fatal
// failure and returns 0, so the test keeps running.
double AxisValue(const hostsim::OperationData &op, const std::string &axis) {
    for (const auto &[name, value] : op.wcs.axes)
        if (name == axis)
            return value;
    ADD_FAILURE() << op.name << " has no axis " << axis;
    return 0;
}

// The NC files must show parameter 4949 and the Q1 axis. Once the command ends, the document must
// be back to Q1 = 0.5 with its single property, and no operation may still hold 4949.
TEST(AroundHostCommands, NcOutputOfAnIndexLatheSeesThePreparedOperations) {
    shelltest::AddinSession s(Example("index_lathe.json"));
    s.connect();
    s.host->runCommand(korven::krvCommandNcOutput1);
    EXPECT_TRUE(s.host->core().errors().empty());
    // The checks below pick files by position, so they depend on the order in which the host wrote
    // them.
    ASSERT_EQ(s.host->writtenFiles().size(), 3u);
    const std::string drill = ReadText(s.host->core().resolve(s.host->writtenFiles()[1]));
    EXPECT_NE(drill.find("(4949 4949 = 29)\n"), std::string::npos) << drill;
    EXPECT_NE(drill.find("(AXIS Q1 = 0)\n"), std::string::npos) << drill;
    const std::string turn = ReadText(s.host->core().resolve(s.host->writtenFiles()[0]));
    EXPECT_NE(turn.find("(4949 4949 = 0)\n"), std::string::npos) << turn;
    const auto &ops = s.host->document()->data().operations;
    EXPECT_EQ(AxisValue(ops[1], "Q1"), 0.5);
    for (const auto &op : ops)
        EXPECT_FALSE(op.technology.find(4949)) << op.name;
    ASSERT_EQ(ops[1].properties.size(), 1u);
    EXPECT_EQ(ops[1].properties[0].value, korven::Variant("0.5"));
}

// On a "Nakamura-T1" lathe the "Index-T1" object prepared nothing; its look at the machine after
// the output fails, and the turned axis and parameter 4949 are taken back all the same.
TEST(AroundHostCommands, AFailingUndoLeavesTheOtherUndoToRun) {
    // This is applied after connect and before the command in both sessions, so that the counting
    // run and the failing run take the same path.
    const auto nakamuraLathe = [](shelltest::AddinSession &s) {
        auto &d = s.host->document()->data();
        d.machineModel.lathe.mst1 = "Nakamura-T1";
        for (auto &p : d.operations[2].technology.parameters)
            if (p.name == "SpindleID")
                p.value = korven::Variant(int32_t{2});
    };
    // The document is asked for as often before the host's after-command event as in a run
    // without failures.
    int before = 0;
    {
        shelltest::AddinSession s(Example("index_lathe.json"));
        s.connect();
        nakamuraLathe(s);
        // Recording starts only after connect and the changes, so the count covers just the
        // command's own calls.
        s.host->core().setRecording(true);
        s.host->core().clearCalls();
        s.host->runCommand(korven::krvCommandNcOutput1);
        const auto &calls = s.host->core().calls();
        const auto after = std::find(calls.begin(), calls.end(),
                                     "event IApplicationEvents.AfterCommandRun(3320, 0)");
        ASSERT_NE(after, calls.end());
        // Counts how many times the document is requested before the after-command event; the
        // failing run uses this count to place its failure.
        before = static_cast<int>(std::count(calls.begin(), after, "IApplication.ActiveDocument"));
    }
    shelltest::AddinSession s(Example("index_lathe.json"));
    s.connect();
    nakamuraLathe(s);
    // The count from the clean run places the failure in the after-command handling rather than in
    // the preparation before output.
    s.host->core().failOn("IApplication.ActiveDocument", 91, "no document", before);
    s.host->runCommand(korven::krvCommandNcOutput1);
    // Failures are cleared before the checks, which read the document through the same host.
    s.host->core().clearFailures();
    EXPECT_FALSE(s.host->core().errors().empty());
    const auto &ops = s.host->document()->data().operations;
    const std::string milled = ReadText(s.host->core().resolve(s.host->writtenFiles()[2]));
    // The NC file still carries the prepared Q1 value, while operation 2 in the document is back
    // at 0 and parameter 4949 is gone from every operation.
    EXPECT_NE(milled.find("(AXIS Q1 = 3.14159"), std::string::npos) << milled;
    EXPECT_EQ(AxisValue(ops[2], "Q1"), 0);
    for (const auto &op : ops)
        EXPECT_FALSE(op.technology.find(4949)) << op.name;
}

TEST(AroundHostCommands, SimulationOfACollinearLatheShiftsForTheRunOnly) {
    shelltest::AddinSession s(Example("collinear_lathe.json"));
    // DebugMode must be written before connect; the assertions below read its trace from the
    // output window.
    s.writeIni("[Parameter]\nDebugMode=1\n");
    s.connect();
    s.host->runCommand(korven::krvCommandSimulate);
    EXPECT_TRUE(s.host->core().errors().empty());
    const std::string trace = s.host->outputWindow()->text();
    // Both directions must appear: the value shifts for the simulation and is then shifted back.
    EXPECT_NE(trace.find("value: 10 -> 60"), std::string::npos) << trace;
    EXPECT_NE(trace.find("value: 60 -> 10"), std::string::npos) << trace;
    const auto &ops = s.host->document()->data().operations;
    using Fixed = std::vector<std::pair<std::string, double>>;
    // The values are compared as ordered vectors, so the restored fixed axes must keep their order
    // as well as their values.
    EXPECT_EQ(ops[0].fixedAxes, (Fixed{{"Z3", 10}}));
    EXPECT_EQ(ops[1].fixedAxes, (Fixed{{"X3", 5}, {"Z3", 10}}));
    EXPECT_EQ(ops[2].fixedAxes, (Fixed{{"Z3", -20}}));
}

TEST(AroundHostCommands, MachineWithoutCZeroesBeforeNcOutputAndSimulation) {
    for (int32_t command :
         {korven::krvCommandNcOutput1, korven::krvCommandNcOutput2, korven::krvCommandSimulate}) {
        // Each command runs in a fresh session, so one command's changes cannot reach the next.
        shelltest::AddinSession s(Example("index_lathe.json"));
        s.connect();
        auto &d = s.host->document()->data();
        d.machineModel.lathe.mst1 = "MachineWithoutC";
        for (auto &op : d.operations)
            op.wcs.axes.emplace_back("C1", 0.5);
        s.host->runCommand(command);
        EXPECT_TRUE(s.host->core().errors().empty()) << command;
        EXPECT_EQ(AxisValue(d.operations[0], "C1"), 0.5) << "turning, " << command;
        EXPECT_EQ(AxisValue(d.operations[1], "C1"), 0) << "milling, " << command;
        EXPECT_EQ(AxisValue(d.operations[2], "C1"), 0) << "milling, " << command;
    }
}

} // namespace
