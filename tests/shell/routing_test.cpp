// The host's events as the add-in routes them.
#include "tests/shell/addin_session.h"

#include "geometry_tools/geometry_tools.h"
#include "machine_sim/machine_sim.h"
#include "nc_output/nc_output.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ui/form.h"
#include "shell/file_lock.h"
#include "shell/file_merge.h"
#include "shell/registry_setting.h"
#include "tests/support/scripted_ui_driver.h"
#include "wcs_stock/wcs_stock.h"

#include <gtest/gtest.h>

using namespace shelltest;
using Names = std::vector<std::string>;

namespace {

// The mill setup stores one custom setting, CL4450, which each operation carries while it is
// output.
std::string documentOfMode(int32_t mode, std::initializer_list<const char *> operations) {
    auto data = hostsim::documentFromJson(support::millDocument(operations));
    data.machineType = mode;
    data.addProperty(data.millSetup.properties, "AdditionalCustomSetting_CL4450", 5,
                     korven::Variant(1.5));
    return hostsim::documentToJson(data);
}

support::HostSetup withDocument(int32_t mode = 2,
                                std::initializer_list<const char *> operations = {"A", "B"}) {
    support::HostSetup setup;
    setup.document = documentOfMode(mode, operations);
    return setup;
}

// The preparation before NC output reads the block-form markers of the setup: MST10, then MST9.
const char *const kPrepareDocument = "IMillSetup.MST9";

int count(const Names &log, const std::string &entry) {
    return static_cast<int>(std::count(log.begin(), log.end(), entry));
}

// Host calls that only the speed/feed check and the rechuck step make, once per operation.
const std::string kSpeedFeedCheck = "ITechnology.Exists(1396)";
const std::string kRechuckStep = "ITechnology.Item(\"CustomSetting1\")";
// What only the custom settings around an operation's output and the reload of the definitions
// before NC output do.
const std::string kAddCustomClParams = "ITechnology.Add(4450, 2, AdditionalCustomSetting_CL4450)";
const std::string kRemoveCustomClParams = "ITechnology.Remove(4450)";
const std::string kLoadDefinitions = "IMillSetup.NcSettingsList";

} // namespace

// With no document open, none of these five commands may leave a host error, even with the NC
// speed/feed switch turned on.
TEST(HostCommands, WithoutDocumentNothingHappens) {
    AddinSession s;
    s.connect();
    // The switch is set after connect, so that connecting cannot reset it before the commands run.
    olvek::gCheckNCFileSF = true;
    for (int32_t command : {2081, 3320, 3711, 3808, 9000})
        s.host->runCommand(command);
    EXPECT_TRUE(s.host->core().errors().empty());
}

// With two operations, the trace runs like this: one speed/feed check per operation, then the
// document preparation and the work-coordinate edit block (from WCAutoRun "1"), then one
// definitions reload. After that, each operation gets custom settings added before its output and
// removed after it. Only the first operation triggers a second preparation.
TEST(BeforeCommand, NcOutputPreparesInOrderAndUndoesAfter) {
    AddinSession s(withDocument(2, {"A", "B"}));
    s.connect();
    olvek::gCheckNCFileSF = true;
    olvek::SaveRegSetting("WCAutoRun", "1");
    // Calls made while connecting are dropped, so the counts and order below cover only the
    // command.
    s.host->core().clearCalls();
    s.host->runCommand(3320);
    EXPECT_TRUE(s.host->core().errors().empty());
    EXPECT_TRUE(callsInOrder(
        s.calls(),
        {"event IApplicationEvents.BeforeCommandRun(3320", kSpeedFeedCheck, kSpeedFeedCheck,
         kPrepareDocument, "IDocument.BeginTransaction", "IDocument.EndTransaction",
         kLoadDefinitions, "event IOperationsEvents.BeforeClfileOutput(1)", kPrepareDocument,
         kAddCustomClParams, "event IOperationsEvents.AfterClfileOutput(1)", kRemoveCustomClParams,
         "event IOperationsEvents.BeforeClfileOutput(2)", kAddCustomClParams,
         "event IOperationsEvents.AfterClfileOutput(2)", kRemoveCustomClParams,
         "event IApplicationEvents.AfterCommandRun(3320"}));
    // Once for the document, once for the first operation.
    EXPECT_EQ(count(s.calls(), kPrepareDocument), 2);
    // A plain mill document does not set the vendor-setup flag; compare the vendor test, where it
    // becomes true.
    EXPECT_FALSE(olvek::gVendorMachineSetup);
}

// Three operations and a preparation failure on the first operation's call: the failure is
// reported once, and every operation's custom setting still reaches its NC file.
TEST(OperationOutput, AFailedFirstPreparationIsReportedOnceAndTheSettingsStillCome) {
    AddinSession s(withDocument(2, {"A", "B", "C"}));
    s.connect();
    // The document's preparation passes; the first operation's fails, and every later one would.
    s.host->core().failOn(kPrepareDocument, hostsim::kErrHostFail, "no markers", 1);
    s.host->core().clearCalls();
    s.host->runCommand(3320);
    // Exactly one host error: the failed call for operation A. B and C do not repeat it.
    EXPECT_EQ(s.host->core().errors().size(), 1u);
    EXPECT_EQ(count(s.calls(), kPrepareDocument), 2) << "not tried again for B and C";
    // One add per operation (3), even though the first operation's preparation failed.
    EXPECT_EQ(count(s.calls(), kAddCustomClParams), 3);
    // The first-output flag is spent even though the preparation it guarded failed.
    EXPECT_FALSE(s.addin->FirstClOutput);
    // The files are numbered part_1 to part_3, one per operation. Each must carry the 1.5 stored
    // by documentOfMode, so the setting was added before every output.
    for (int n = 1; n <= 3; ++n)
        EXPECT_NE(s.machine.read("C:\\Korven\\NC\\part_" + std::to_string(n) + ".nc")
                      .find("(4450 AdditionalCustomSetting_CL4450 = 1.5)"),
                  std::string::npos)
            << n;
}

// The rows read as two flags in WCAutoRun. For example, "1" gives work coordinates before 3808
// only, "2" before 3711 only, and "3" before both. Any mode other than 2, a text value, or no
// value gives neither.
TEST(BeforeCommand, AutomaticWorkCoordinatesByAutorunAndMode) {
    struct Case {
        const char *autorun; // nullptr: no value stored
        int32_t mode;
        bool beforeNc, beforeSimulation;
    };
    const Case cases[] = {
        {nullptr, 2, false, false}, {"0", 2, false, false},  {"1", 2, true, false},
        {"2", 2, false, true},      {"3", 2, true, true},    {"3", 1, false, false},
        {"3", 3, false, false},     {"3", 20, false, false}, {"abc", 2, false, false},
    };
    // Each case starts a new session with its own document of the given mode and a single
    // operation.
    for (const Case &c : cases) {
        AddinSession s(withDocument(c.mode, {"A"}));
        s.connect();
        if (c.autorun)
            olvek::SaveRegSetting("WCAutoRun", c.autorun);
        const std::string label =
            std::string(c.autorun ? c.autorun : "-") + " mode " + std::to_string(c.mode);
        // Both commands run in the same session. The calls are cleared before each one, so the
        // BeginTransaction seen belongs to that command alone.
        for (int32_t command : {3808, 3711}) {
            s.host->core().clearCalls();
            s.host->runCommand(command);
            const bool want = command == 3808 ? c.beforeNc : c.beforeSimulation;
            EXPECT_EQ(hasCall(s.calls(), "IDocument.BeginTransaction"), want)
                << label << " command " << command;
        }
        EXPECT_TRUE(s.host->core().errors().empty()) << label;
    }
}

// The handler is called directly with command 3711. With automatic stock, rechuck and WCAutoRun
// "3" all on, the three pre-simulation steps must come in the order stock, work coordinates,
// rechuck.
TEST(BeforeCommand, SimulationStartStockThenWorkCoordinatesThenRechuck) {
    AddinSession s(withDocument(2, {"A"}));
    s.connect();
    olvek::gAutoStock = true;
    olvek::gRechuck = true;
    olvek::SaveRegSetting("WCAutoRun", "3");
    s.host->core().clearCalls();
    bool override = false;
    s.addin->KrvApp_BeforeCommandRun(3711, 0, override);
    // The automatic stock starts by reading the solids; the work coordinates open an edit block;
    // the bar-feed re-linking looks at each operation's technology last.
    EXPECT_TRUE(
        callsInOrder(s.calls(), {"IDocument.Solids", "IDocument.BeginTransaction",
                                 "IDocument.EndTransaction", "ITechnology.TechnologyType"}));
    // The pre-simulation path never prepares the document for output.
    EXPECT_FALSE(hasCall(s.calls(), kPrepareDocument));
}

// With one operation, modes 1 and 2 make one speed/feed check and modes 3 and 20 make none. Every
// mode still prepares the document and its first operation, and mode 1 reads the lathe setup's
// marker instead of the mill's.
TEST(BeforeCommand, SpeedFeedCheckOnlyOnLatheAndMill) {
    for (int32_t mode : {1, 2, 3, 20}) {
        AddinSession s(withDocument(mode, {"A"}));
        s.connect();
        olvek::gCheckNCFileSF = true;
        s.host->core().clearCalls();
        s.host->runCommand(3320);
        EXPECT_EQ(count(s.calls(), kSpeedFeedCheck), mode <= 2 ? 1 : 0) << mode;
        // The document, then its first operation.
        EXPECT_EQ(count(s.calls(), mode == 1 ? "ILatheSetup.MST9" : kPrepareDocument), 2) << mode;
    }
}

// After command 2081 with the switch on, the answer applies to all three operations. Yes sets
// rebuild, No sets marked, and Cancel sets neither. With the switch off, no question is asked and
// nothing changes.
TEST(AfterCommand, OriginMoveAsksToRebuildOrMark) {
    struct Case {
        const char *name;
        bool check;
        int32_t answer; // 0: no question expected
        bool rebuilt, marked;
    };
    const Case cases[] = {
        {"yes", true, platform::vbYes, true, false},
        {"no", true, platform::vbNo, false, true},
        {"cancel", true, platform::vbCancel, false, false},
        {"switch off", false, 0, false, false},
    };
    for (const Case &c : cases) {
        AddinSession s(withDocument(2, {"A", "B", "C"}));
        support::ScriptedUiDriver ui;
        s.connect();
        olvek::gCheckMoveP0 = c.check;
        // The scripted driver gives this answer to a message box with exactly this text.
        // allAnswered below fails if the box never came.
        if (c.answer)
            ui.expectMsgBox(c.answer, "Operations are: Rebuild(yes) Marked(no)");
        s.host->runCommand(2081);
        EXPECT_TRUE(ui.allAnswered()) << c.name;
        if (c.answer) {
            ASSERT_EQ(ui.messageBoxes().size(), 1u) << c.name;
            // The question offers Yes/No/Cancel and has an empty title.
            EXPECT_EQ(ui.messageBoxes()[0].buttonSet(), platform::vbYesNoCancel);
            EXPECT_EQ(ui.messageBoxes()[0].title, "");
        }
        for (const auto &op : s.host->document()->data().operations) {
            EXPECT_EQ(op.rebuild, c.rebuilt) << c.name << " " << op.name;
            EXPECT_EQ(op.marked, c.marked) << c.name << " " << op.name;
        }
    }
}

// A document without operations gets no question after 2081, even with the switch on.
TEST(AfterCommand, OriginMoveWithoutOperationsAsksNothing) {
    AddinSession s(withDocument(2, {}));
    support::ScriptedUiDriver ui;
    s.connect();
    olvek::gCheckMoveP0 = true;
    s.host->runCommand(2081);
    EXPECT_TRUE(ui.messageBoxes().empty());
    EXPECT_TRUE(s.host->core().errors().empty());
}

// Two outputs of three operations each: the document is prepared twice and only the very first
// operation once, giving 3 preparations. The settings are added and removed once per operation per
// run, giving 6 each.
TEST(OperationOutput, FirstOutputOncePerConnection) {
    AddinSession s(withDocument(2, {"A", "B", "C"}));
    s.connect();
    s.host->core().clearCalls();
    s.host->runCommand(3320);
    s.host->runCommand(3808);
    // Each output prepares the document; only the first operation of the first is prepared.
    EXPECT_EQ(count(s.calls(), kPrepareDocument), 3);
    EXPECT_EQ(count(s.calls(), kAddCustomClParams), 6);
    EXPECT_EQ(count(s.calls(), kRemoveCustomClParams), 6);
    EXPECT_FALSE(s.addin->FirstClOutput);
    // Also after another document: only a new connection arms it again.
    s.host->openDocumentText(documentOfMode(2, {"X"}), "C:\\Korven\\x.json");
    s.host->core().clearCalls();
    s.host->runCommand(3320);
    EXPECT_EQ(count(s.calls(), kPrepareDocument), 1);
}

// Whether or not the axis-limit watcher is on, a full simulation must leave the running flag and
// all helper switches cleared at its end.
TEST(Simulation, HelpersLiveFromBeginToCompleteOrEnd) {
    struct Case {
        const char *name;
        bool axisLimit;
    };
    const Case cases[] = {
        {"plain", false},
        {"axis limit", true},
    };
    for (const Case &c : cases) {
        AddinSession s(withDocument(2, {"A", "B"}));
        s.connect();
        // Set after connect and before simulate, so the begin handler sees the chosen value.
        olvek::gSimuAxisLimit = c.axisLimit;
        s.host->core().clearCalls();
        s.host->simulate();
        // The axis-limit watcher, made first, asks whether the machine model runs; the fixture
        // helper, made last, then looks for definition operations.
        if (c.axisLimit)
            EXPECT_TRUE(
                callsInOrder(s.calls(), {"ISimulation.MachineOff", "IDocument.Operations"}));
        else
            EXPECT_FALSE(hasCall(s.calls(), "ISimulation.MachineOff"));
        EXPECT_FALSE(s.addin->SimulationRunning) << c.name;
        // Every helper switch set during the run is back to false once simulate returns.
        EXPECT_FALSE(olvek::gCollinear || olvek::gTraub || olvek::gIndexABC ||
                     olvek::gSimuChangeFixture || olvek::gSimulationLimit)
            << c.name;
    }
}

// The worked rows show the rules. Mode 1 with rechuck runs one machine simulation and reads
// CustomSetting1 once per operation (2). Mode 2 never rechucks but still checks speed/feed per
// operation. Mode 3 does neither. Each step needs its own switch.
TEST(Simulation, PerOperationChecksByModeAndSwitches) {
    struct Case {
        int32_t mode;
        bool rechuck, checkSF;
        int rechucks, checks;
    };
    const Case cases[] = {
        {1, true, true, 2, 2},   {2, true, true, 0, 2},  {3, true, true, 0, 0},
        {1, false, false, 0, 0}, {1, false, true, 0, 2},
    };
    for (const Case &c : cases) {
        auto data = hostsim::documentFromJson(support::millDocument({"A", "B"}));
        data.machineType = c.mode;
        // Every operation gets a CustomSetting1 parameter, so the rechuck step has an item to
        // read.
        for (auto &op : data.operations)
            op.technology.parameters.push_back({0, "CustomSetting1", korven::Variant(int32_t{0})});
        support::HostSetup setup;
        setup.document = hostsim::documentToJson(data);
        AddinSession s(setup);
        s.connect();
        olvek::gRechuck = c.rechuck;
        olvek::gCheckSimulationSF = c.checkSF;
        s.host->core().clearCalls();
        s.host->simulate();
        const std::string label = "mode " + std::to_string(c.mode);
        EXPECT_TRUE(s.host->core().errors().empty()) << label;
        // The machine simulation is started once per run, not per operation, and only in mode 1
        // with rechuck on.
        EXPECT_EQ(count(s.calls(), "ISimulation.MachineSimulation"),
                  c.rechuck && c.mode == 1 ? 1 : 0)
            << label;
        EXPECT_EQ(count(s.calls(), kRechuckStep), c.rechucks) << label;
        EXPECT_EQ(count(s.calls(), kSpeedFeedCheck), c.checks) << label;
    }
}

TEST(Simulation, RunningFlagByEvents) {
    AddinSession s(withDocument());
    s.connect();
    auto sim = s.host->document()->simulation();
    bool override = false;
    // Each event is paired with the running flag expected after it. Stop clears the flag and play
    // sets it again, just as begin and complete do.
    const std::pair<const char *, std::function<void(korven::ISimulationEvents &)>> steps[] = {
        {"begin", [](auto &e) { e.OnBegin(); }},
        {"stop", [&](auto &e) { e.OnStop(override); }},
        {"play", [&](auto &e) { e.OnPlay(override); }},
        {"complete", [](auto &e) { e.OnComplete(); }},
    };
    const bool want[] = {true, false, true, false};
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        sim->sinks().raise(steps[i].second);
        EXPECT_EQ(s.addin->SimulationRunning, want[i]) << steps[i].first;
    }
    // A document closed during a simulation clears the flag and the commands come back.
    sim->sinks().raise([](auto &e) { e.OnBegin(); });
    s.host->closeDocument();
    EXPECT_FALSE(s.addin->SimulationRunning);
    EXPECT_FALSE(olvek::gTechCaptionsPP);
    EXPECT_TRUE(s.host->addInServices()->queryState(0).enabled);
}

// The marks of selected features are the add-in's display, not the user's names: a saved file
// and a document the add-in has left hold every name as the user gave it.
TEST(Documents, SelectionMarkersNeverReachTheFileNorOutlastTheConnection) {
    // The pocket feature is marked even though only the operation Rough, built on it, is selected.
    support::DocumentBuilder built;
    const int32_t contour = built.rectangle("C1", 0, 0, 1, 1);
    const int32_t pocket = built.rectangle("Pocket", 0, 0, 2, 2);
    const int32_t rough = built.operation("Rough", pocket);
    AddinSession s;
    s.machine.write("C:\\Korven\\part.json", built.json());
    // The ini switch is written before connect, so the add-in's marking is active for this
    // session.
    s.writeIni("[Allgemein]\nFeatureNameHI=1\n");
    s.connect();
    auto doc = s.host->openDocument("C:\\Korven\\part.json");
    auto name = [&](int32_t key) { return s.host->document()->data().findGraphic(key)->name; };
    doc->select({contour, rough});
    ASSERT_EQ(name(contour), "C1(*****)");
    ASSERT_EQ(name(pocket), "Pocket(*****)");

    // Saving takes the marks off, writes the file, and then puts them back on the features that
    // are still selected.
    s.host->saveDocument("C:\\Korven\\saved.json");
    const std::string file = s.machine.read("C:\\Korven\\saved.json");
    EXPECT_EQ(file.find("*****"), std::string::npos);
    // The features still selected are marked again.
    EXPECT_EQ(name(contour), "C1(*****)");
    EXPECT_EQ(name(pocket), "Pocket(*****)");

    // Reopening the saved file shows plain names, which proves the file held none of the marks.
    s.host->openDocument("C:\\Korven\\saved.json");
    EXPECT_EQ(name(contour), "C1");
    EXPECT_EQ(name(pocket), "Pocket");

    s.host->document()->select({contour, rough});
    ASSERT_EQ(name(contour), "C1(*****)");
    // Disconnecting strips the marks from the open document.
    s.disconnect();
    EXPECT_EQ(name(contour), "C1");
    EXPECT_EQ(name(pocket), "Pocket");
    EXPECT_TRUE(s.host->core().errors().empty());
}

TEST(Documents, OpenNewTemplateCloseAndSave) {
    AddinSession s;
    s.machine.write("C:\\Korven\\part.json", documentOfMode(2, {"A"}));
    s.connect();
    // The template flag is set by hand, so the test can see that a new document clears it.
    olvek::gFromTemplate = true;
    s.host->newDocument();
    EXPECT_FALSE(olvek::gFromTemplate) << "new document";
    EXPECT_TRUE(olvek::gTechCaptionsPP);
    s.host->openTemplate("C:\\Korven\\part.json");
    EXPECT_TRUE(olvek::gFromTemplate) << "template";
    auto fromTemplate = s.host->document();
    // The add-in binds exactly once to the document built from the template.
    EXPECT_EQ(fromTemplate->sinks().count(), 1u);
    s.host->saveDocument("C:\\Korven\\saved.json");
    EXPECT_FALSE(olvek::gFromTemplate) << "after save";
    olvek::gFromTemplate = true;
    // The flag is set again first, so the test can see that a plain open clears it.
    s.host->openDocument("C:\\Korven\\part.json");
    EXPECT_FALSE(olvek::gFromTemplate) << "open";
    // The earlier document's binding was replaced, not added to.
    EXPECT_EQ(fromTemplate->sinks().count(), 0u);
    auto open = s.host->document();
    // Closing releases the operations and simulation bindings and turns the caption switch off.
    // The document binding itself is kept until another document replaces it.
    s.host->closeDocument();
    EXPECT_EQ(open->operations()->sinks().count(), 0u);
    EXPECT_EQ(open->simulation()->sinks().count(), 0u);
    EXPECT_EQ(open->sinks().count(), 1u) << "the document's own binding stays until replaced";
    EXPECT_FALSE(olvek::gTechCaptionsPP);
    EXPECT_TRUE(s.host->core().errors().empty());
}

// A left click ends the dynamic move only when the move state is 2. Ending it resets the state to
// 0, stops the form's timer, commits the open edit block and unloads the form. In states 0 and 1,
// all of these stay as they were.
TEST(LeftClick, EndsOnlyADynamicMoveInState2) {
    for (int32_t state : {0, 1, 2}) {
        AddinSession s(withDocument());
        s.connect();
        auto doc = s.host->document();
        doc->BeginTransaction(); // the move's edit bracket
        auto move = platform::makeForm<olvek::frmDynMove>();
        move->Load();
        // Starting the timer makes the form look like a move in progress, so that a stopped timer
        // afterwards proves the click ended it.
        move->Timer1.setInterval(200); // the running move's timer
        olvek::gDynMoveState = state;
        s.host->leftClick(1, 2, 0);
        EXPECT_TRUE(s.host->core().errors().empty()) << state;
        if (state == 2) {
            EXPECT_EQ(olvek::gDynMoveState, 0);
            EXPECT_FALSE(move->Timer1.running());
            EXPECT_TRUE(hasCall(s.calls(), "IDocument.EndTransaction(True)"));
            EXPECT_EQ(doc->openTransactions(), 0);
            EXPECT_FALSE(move->Loaded());
        } else {
            EXPECT_EQ(olvek::gDynMoveState, state);
            EXPECT_TRUE(move->Timer1.running());
            EXPECT_EQ(doc->openTransactions(), 1);
            EXPECT_TRUE(move->Loaded());
        }
    }
}

TEST(NcOutputTail, TracesAroundTheRun) {
    AddinSession s(withDocument());
    // DebugMode=1 turns on the trace lines in the output window.
    s.writeIni("[Parameter]\r\nDebugMode=1\r\n");
    s.connect();
    // The time of day as the user writes it.
    platform::setGeneralDateFormat("dd.MM.yyyy HH.mm.ss");
    platform::setNow({2026, 3, 4, 14, 5, 9, 0});
    s.host->runCommand(3320);
    const std::string &text = s.host->outputWindow()->text();
    // The trace carries only the time part of now, in the format's HH.mm.ss form, so 14:05:09 is
    // written as 14.05.09.
    const auto begin = text.find("DoPostOut_CommandRun 14.05.09\r\n");
    const auto end = text.find("DoPostOut_CommandRun END 14.05.09\r\n");
    ASSERT_NE(begin, std::string::npos) << text;
    ASSERT_NE(end, std::string::npos) << text;
    // The begin trace must come before the end trace.
    EXPECT_LT(begin, end);
    // A non-zero argument skips the work coordinates whatever the setting.
    olvek::SaveRegSetting("WCAutoRun", "3");
    s.host->core().clearCalls();
    olvek::DoPostOut_CommandRun(1);
    EXPECT_FALSE(hasCall(s.calls(), "IDocument.BeginTransaction"));
}

TEST(WorkSheetEntry, AddAndRemoveInTheFileMenu) {
    AddinSession s;
    s.connect();
    auto file = s.host->menus()->menus()[0];
    // Adding twice must still leave a single "Setup Sheet" entry.
    olvek::AddWorkSheetMenuItem();
    olvek::AddWorkSheetMenuItem();
    auto entry = file->find("Setup Sheet");
    ASSERT_TRUE(entry);
    EXPECT_EQ(std::count_if(file->entries().begin(), file->entries().end(),
                            [](const auto &e) { return e->caption() == "Setup Sheet"; }),
              1);
    // The entry uses the add-in's fourteenth command id, and its fourth argument carries 15.
    EXPECT_EQ(entry->commandId(), s.addin->CommandIds[13]);
    EXPECT_EQ(entry->argument4().asLong(), 15);
    EXPECT_EQ(entry->description(), "Build Setup Sheet in MS Excel");
    EXPECT_NE(s.host->outputWindow()->text().find(" show it\r\n"), std::string::npos);
    olvek::RemoveWorkSheetMenuItem();
    EXPECT_FALSE(file->find("Setup Sheet"));
    // Removing the entry when it is already gone must not throw.
    EXPECT_NO_THROW(olvek::RemoveWorkSheetMenuItem());
}

// A vendor machine setup is recognised from its setup type and components. With it, output only
// checks speed/feed per operation (2 for A and B). It opens no work-coordinate block even with
// WCAutoRun "3", and it leaves the first-output flag armed.
TEST(BeforeCommand, VendorSetupOnlyChecksSpeedAndFeed) {
    for (bool trace : {true, false}) {
        auto data = hostsim::documentFromJson(support::millDocument({"A", "B"}));
        data.machineSetupType = 1;
        data.millSetup.components = {"Table", "MachineCover"};
        support::HostSetup setup;
        setup.document = hostsim::documentToJson(data);
        AddinSession s(setup);
        s.writeIni(trace ? "[Parameter]\r\nDebugMode=1\r\n" : "");
        s.connect();
        olvek::gCheckNCFileSF = true;
        olvek::SaveRegSetting("WCAutoRun", "3");
        s.host->core().clearCalls();
        s.host->runCommand(3320);
        EXPECT_TRUE(s.host->core().errors().empty());
        EXPECT_TRUE(olvek::gVendorMachineSetup);
        EXPECT_EQ(count(s.calls(), kSpeedFeedCheck), 2) << trace;
        EXPECT_FALSE(hasCall(s.calls(), "IDocument.BeginTransaction"));
        EXPECT_TRUE(s.addin->FirstClOutput) << "the vendor's output does not count";
        // The detection line appears only when DebugMode=1 was written to the ini.
        const bool detected = s.host->outputWindow()->text().find(
                                  "MoriSeikiMachineSetup detected \r\n") != std::string::npos;
        EXPECT_EQ(detected, trace);
    }
}

TEST(Documents, FileLockFollowsOpenSaveAndClose) {
    AddinSession s;
    s.machine.write("C:\\Korven\\part.json", documentOfMode(2, {"A"}));
    s.connect();
    olvek::gFileLock = true;
    // Held by the add-in exactly when nobody else can read it.
    auto locked = [] { return !platform::readTextFile("C:\\Korven\\part.json"); };
    s.host->openDocument("C:\\Korven\\part.json");
    EXPECT_TRUE(locked()) << "after open";
    bool lockedWhileSaving = true;
    struct Probe : korven::IDocumentEvents {
        std::function<void()> f;
        void BeforeDocumentSave() override { f(); }
    } probe;
    probe.f = [&] { lockedWhileSaving = locked(); };
    // The probe is advised after the add-in, so its BeforeDocumentSave runs after the add-in's
    // handler has had its chance to release the lock.
    s.host->document()->advise(&probe); // after the add-in's binding
    s.host->saveDocument();
    EXPECT_FALSE(lockedWhileSaving) << "released for the host's save";
    EXPECT_TRUE(locked()) << "taken again after save";
    s.host->closeDocument();
    EXPECT_FALSE(locked()) << "released at close";
    s.host->openDocument("C:\\Korven\\part.json");
    // Replacing an opened document with a new one releases the old document's lock.
    s.host->newDocument();
    EXPECT_FALSE(locked()) << "a new document holds no lock";
}

// Merging a file into a new, unnamed document gives it the merged file's name with the extension
// "krv" (other.json becomes other.krv), but only when the merge switch is on. Otherwise the name
// stays empty.
TEST(Documents, MergeNamesAnUnnamedDocumentWithTheSwitch) {
    for (bool merge : {false, true}) {
        AddinSession s;
        s.machine.write("C:\\Korven\\other.json", documentOfMode(2, {"M"}));
        s.connect();
        olvek::gFileMerge = merge;
        s.host->newDocument();
        s.host->mergeDocument("C:\\Korven\\other.json");
        EXPECT_TRUE(s.host->core().errors().empty());
        EXPECT_EQ(s.host->document()->fullName(), merge ? "other.krv" : "") << merge;
    }
}
