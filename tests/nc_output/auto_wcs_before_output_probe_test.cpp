// The work coordinate run that runs by itself before NC output, failing on a host call that
// takes the run back: the NC code is not written from a document whose systems the run was to
// set, as with any other preparation that failed, and the user is told. The run before a
// simulation stops the simulation the same way.
#include "host_sim/document_data.h"
#include "host_sim/work_coordinates.h"
#include "korven/constants.h"
#include "shell/registry_setting.h"
#include "tests/shell/addin_session.h"
#include "tests/support/scripted_ui_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct LenientUi : support::ScriptedUiDriver {
    std::vector<std::string> prompts;
    int32_t messageBox(const platform::MessageBoxRequest &request) override {
        prompts.push_back(request.prompt);
        return request.escapeAnswer();
    }
};

// One session per case: the document holds a milling operation on a feature of the plane
// "Front", whose work coordinate system the automatic run is to make.
struct Outcome {
    bool runFailed = false; // the user read that the run failed
    bool ranOn = false;     // NC code written, or the simulation played
    bool systemsMade = false;
    int openBlocks = 0;
};

Outcome RunWithRefreshFailing(int32_t command, const std::string &autoRun, int skip) {
    hostsim::DocumentData d;
    d.machineType = korven::krvMachiningModeMill;
    d.activeWorkPlane = d.addWorkPlane("XYZ");
    const int32_t front = d.addWorkPlane("Front", {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, 0, 0});
    hostsim::TechnologyData t;
    t.type = 1;
    d.addOperation("Slot", t, hostsim::addFeature(d, 6, "Front slot", front));
    support::HostSetup setup;
    setup.document = hostsim::documentToJson(d);
    shelltest::AddinSession s(setup);
    auto ui = std::make_shared<LenientUi>();
    platform::setUiDriver(ui);
    s.connect();
    olvek::SaveRegSetting(olvek::kWCAutoRunSetting, autoRun);
    s.host->core().failOn("IDocument.Refresh", hostsim::kErrHostFail, "the host is busy", skip, 1);
    const std::size_t filesBefore = s.host->writtenFiles().size();
    s.host->core().setRecording(true);
    s.host->runCommand(command);
    s.host->core().setRecording(false);
    s.host->core().clearFailures();
    Outcome out;
    for (const auto &p : ui->prompts)
        out.runFailed =
            out.runFailed || p.find("The work coordinate run failed") != std::string::npos;
    out.ranOn = s.host->writtenFiles().size() > filesBefore;
    for (const auto &call : s.host->core().calls())
        out.ranOn = out.ranOn || call.rfind("event ISimulationEvents.OnBegin", 0) == 0;
    out.systemsMade = !s.host->document()->data().workCoordinates.empty();
    out.openBlocks = s.host->document()->openTransactions();
    platform::setUiDriver(nullptr);
    return out;
}

TEST(AutoWcsBeforeOutput, AFailedRunWritesNoNcCodeAndPlaysNoSimulation) {
    const std::pair<int32_t, std::string> commands[] = {{korven::krvCommandNcOutput1, "1"},
                                                        {korven::krvCommandSimulate, "2"}};
    for (const auto &[command, autoRun] : commands) {
        int failedRuns = 0;
        for (int skip = 0; skip < 5; ++skip) {
            SCOPED_TRACE("command " + std::to_string(command) + ", refresh " +
                         std::to_string(skip) + " failing");
            const Outcome out = RunWithRefreshFailing(command, autoRun, skip);
            failedRuns += out.runFailed ? 1 : 0;
            // A run taken back stops the command; one that ended goes on to it.
            EXPECT_EQ(out.ranOn, !out.runFailed);
            if (out.runFailed) {
                EXPECT_FALSE(out.systemsMade);
            }
            EXPECT_EQ(out.openBlocks, 0);
        }
        // One of the refreshes is the run's own, inside its edit block.
        EXPECT_GT(failedRuns, 0) << "command " << command;
    }
}

} // namespace
