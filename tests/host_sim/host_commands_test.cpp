// The host's own commands around the add-in: NC output, simulation, undo, override.
#include "korven/constants.h"
#include "tests/host_sim/recorder.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

using namespace korven;
using hostsim_test::Recorder;

namespace {

// Each test gets a fresh temporary machine and a host with a milling document of two operations,
// Rough then Finish; rec logs the application, operation and simulation events as text in the
// order they arrive.
class HostCommands : public ::testing::Test {
protected:
    support::TempMachine machine;
    std::shared_ptr<hostsim::SimApplication> host =
        support::makeHost({.document = support::millDocument({"Rough", "Finish"})});
    Recorder rec;
    EventBinding<IApplication, IApplicationEvents> app{&rec};
    EventBinding<IOperations, IOperationsEvents> ops{&rec};
    EventBinding<ISimulation, ISimulationEvents> sim{&rec};

    // rec is bound here, before any sink a test binds, so it is the first sink to receive each
    // event.
    void SetUp() override {
        app.bind(host);
        ops.bind(host->document()->Operations());
        sim.bind(host->document()->Simulation());
    }
};

// Adds a custom parameter before an operation is written and takes it away afterwards, as a
// post-processor helper would.
struct CustomParams : IOperationsEvents {
    std::shared_ptr<hostsim::SimDocument> doc;
    void BeforeClfileOutput(const Ref<IOperation> &op) override {
        data(op).technology.parameters.push_back({4444, "CL4444", Variant("X1")});
    }
    void AfterClfileOutput(const Ref<IOperation> &op) override {
        data(op).technology.parameters.pop_back();
    }
    // Casts the interface to the host's SimOperation to edit its data directly;
    // static_pointer_cast assumes every operation passed in is one.
    hostsim::OperationData &data(const Ref<IOperation> &op) {
        return std::static_pointer_cast<hostsim::SimOperation>(op)->data();
    }
};

TEST_F(HostCommands, NcOutputWritesEachOperationBetweenItsEvents) {
    // Both NC output commands must give the same pattern: the command's events around a
    // Before/After pair for each operation, in document order.
    for (int32_t command : {krvCommandNcOutput1, krvCommandNcOutput2}) {
        SCOPED_TRACE(command);
        // Cleared on each pass so that it compares only its own command's events.
        rec.seen.clear();
        CustomParams custom;
        custom.doc = host->document();
        EventBinding<IOperations, IOperationsEvents> binding(&custom);
        binding.bind(host->document()->Operations());

        host->runCommand(command);

        const std::string id = std::to_string(command);
        EXPECT_EQ(rec.seen,
                  (std::vector<std::string>{"BeforeCommandRun " + id, "BeforeClfileOutput Rough",
                                            "AfterClfileOutput Rough", "BeforeClfileOutput Finish",
                                            "AfterClfileOutput Finish", "AfterCommandRun " + id}));
        // One file per operation, numbered by position: part_1 holds Rough with its speed 1000 and
        // the parameter CustomParams added during its output.
        const std::string first = machine.read("C:\\Korven\\NC\\part_1.nc");
        EXPECT_NE(first.find("(OPERATION 1 Rough)"), std::string::npos) << first;
        EXPECT_NE(first.find("(194 Speed = 1000)"), std::string::npos) << first;
        EXPECT_NE(first.find("(4444 CL4444 = X1)"), std::string::npos) << first;
        EXPECT_NE(machine.read("C:\\Korven\\NC\\part_2.nc").find("(194 Speed = 1500)"),
                  std::string::npos);
        // What the add-in added for the output is gone again.
        EXPECT_EQ(host->document()->data().operations[0].technology.parameters.size(), 2u);
    }
    // No sink raised an error in either pass.
    EXPECT_TRUE(host->core().errors().empty());
}

TEST_F(HostCommands, SimulationRaisesItsEventsInsideTheCommand) {
    host->runCommand(krvCommandSimulate);
    EXPECT_EQ(rec.seen,
              (std::vector<std::string>{"BeforeCommandRun 3711", "OnBegin", "AfterBegin", "OnPlay",
                                        "OnSimulateOperation Rough", "OnOperationStart Rough",
                                        "OnOperationEnd Rough", "OnSimulateOperation Finish",
                                        "OnOperationStart Finish", "OnOperationEnd Finish",
                                        "OnComplete", "OnEnd", "AfterCommandRun 3711"}));

    // simulate() alone plays the same run without the command's events.
    rec.seen.clear();
    host->simulate();
    EXPECT_EQ(rec.seen.front(), "OnBegin");
    EXPECT_EQ(rec.seen.back(), "OnEnd");
    // 11 is the 13 events above without BeforeCommandRun and AfterCommandRun.
    EXPECT_EQ(rec.seen.size(), 11u);
}

TEST_F(HostCommands, StopDuringTheSimulationEndsItWithoutComplete) {
    struct Stopper : ISimulationEvents {
        Ref<ISimulation> sim;
        // Stops on the first operation's OnSimulateOperation, before that operation starts.
        void OnSimulateOperation(const Ref<IOperation> &) override { sim->Stop(); }
    } stopper;
    stopper.sim = host->document()->Simulation();
    EventBinding<ISimulation, ISimulationEvents> binding(&stopper);
    binding.bind(host->document()->Simulation());

    // The event under way reaches every sink; nothing of the operation follows it.
    host->simulate();
    // rec, bound earlier, still logs OnSimulateOperation Rough; after it come only OnStop and
    // OnEnd, with no operation start, no Finish and no OnComplete.
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"OnBegin", "AfterBegin", "OnPlay",
                                                  "OnSimulateOperation Rough", "OnStop", "OnEnd"}));
    EXPECT_FALSE(host->document()->simulation()->running());
    // No run is under way any more: stopping fails.
    EXPECT_THROW(stopper.sim->Stop(), HostError);
}

TEST_F(HostCommands, OverrideInBeforeCommandRunKeepsTheHostFromRunningIt) {
    struct Overrider : IApplicationEvents {
        // An overriding sink takes the command from the host: the test expects no AfterCommandRun
        // and no written files.
        void BeforeCommandRun(int32_t, int32_t, bool &override) override { override = true; }
    } overrider;
    EventBinding<IApplication, IApplicationEvents> binding(&overrider);
    binding.bind(host);

    host->runCommand(krvCommandNcOutput1);
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"BeforeCommandRun 3320"}));
    EXPECT_TRUE(host->writtenFiles().empty());
}

TEST_F(HostCommands, AHandlerErrorIsRecordedAndTheHostCarriesOn) {
    struct Failing : IApplicationEvents {
        // The error raised here is recorded in core().errors() under the interface and member
        // name, and the command still runs.
        void BeforeCommandRun(int32_t, int32_t, bool &) override { raiseError(kErrTypeMismatch); }
    } failing;
    EventBinding<IApplication, IApplicationEvents> binding(&failing);
    binding.bind(host);

    host->runCommand(krvCommandNcOutput1);
    ASSERT_EQ(host->core().errors().size(), 1u);
    const auto &error = host->core().errors()[0];
    EXPECT_EQ(error.number, kErrTypeMismatch);
    EXPECT_EQ(error.where, "IApplicationEvents.BeforeCommandRun");
    // The message joins the error number, a source name, where the error happened and the text for
    // that number.
    EXPECT_EQ(error.message(),
              "Error 13 (OlvekTools) in IApplicationEvents.BeforeCommandRun: Type mismatch");
    // The NC output ran all the same, and the sink bound first still got the event.
    EXPECT_EQ(host->writtenFiles().size(), 2u);
    // rec, bound in SetUp before this sink, saw the whole command through to AfterCommandRun.
    EXPECT_EQ(rec.seen.back(), "AfterCommandRun 3320");
}

// Without a document each of the four commands raises only BeforeCommandRun and AfterCommandRun,
// hence 8 events; nothing is written, and simulate() itself throws HostError.
TEST_F(HostCommands, CommandsWithoutADocumentRaiseOnlyTheirEvents) {
    host->closeDocument();
    rec.seen.clear();
    for (int32_t command :
         {krvCommandNcOutput1, krvCommandSimulate, krvCommandUndo, krvCommandOriginShift}) {
        host->runCommand(command);
    }
    EXPECT_EQ(rec.seen.size(), 8u);
    EXPECT_TRUE(host->writtenFiles().empty());
    EXPECT_THROW(host->simulate(), HostError);
}

} // namespace
