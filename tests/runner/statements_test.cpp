// What a user meets in the runner: errors that fail a session unless expected, `expect not`,
// form steps echoed before what they cause, the document's change lines, `print document
// SECTION`, the screen left off, paths on drives that are not simulated, statements in the wrong
// place, and the command line of korven-sim itself.
#include "korven/host_error.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_driver.h"
#include "runner/script.h"
#include "runner/session.h"
#include "runner/session_ui_driver.h"
#include "tests/runner/session_testing.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using runner_test::Played;

class Statements : public ::testing::Test {
protected:
    // Plays on the fixture's one machine, so files written by machine_.write or by earlier plays
    // in the same test stay visible to later ones.
    Played play(const std::string &script,
                const std::function<void(runner::Session &)> &prepare = {}) {
        return runner_test::playOn(machine_, script, prepare);
    }

    support::TempMachine machine_;
};

// A host event handler that raises an error on NC output, as a faulty add-in would.
class FailingHandler : public korven::IApplicationEvents {
public:
    // Raises the error before host command 3320 runs; the session must then fail unless an `expect
    // error` claims it.
    void BeforeCommandRun(int32_t commandId, int32_t, bool &) override {
        if (commandId == 3320)
            korven::raiseError(5, "OlvekTools", "Invalid procedure call or argument");
    }
};

// A failure names the line it happened on and the error text. An expected error is shown as "host
// error:" with its source, and the session passes.
TEST_F(Statements, AnErrorFailsTheSessionUnlessTheScriptExpectsIt) {
    FailingHandler handler;
    korven::EventBinding<korven::IApplication, korven::IApplicationEvents> binding(&handler);
    // Bound in prepare, so each case attaches the same handler to that session's new host.
    auto bind = [&](runner::Session &s) { binding.bind(s.sharedHost()); };
    struct Case {
        const char *name;
        const char *script;
        int rc;
        const char *shown; // in the transcript
    } cases[] = {
        {"nobody expects it", "open milled_plate.json\nhost 3320\nclose\n", runner::kSessionFailed,
         "FAILED at line 2: an error reached the host and no expect error claims it: Error 5"},
        {"expected by its text", "open milled_plate.json\nhost 3320\nexpect error \"Error 5\"\n",
         runner::kSessionPassed, "host error: Error 5 (OlvekTools)"},
        {"another text expected", "open milled_plate.json\nhost 3320\nexpect error \"Overflow\"\n",
         runner::kSessionFailed, "FAILED at line 3: the expected error \"Overflow\" did not occur"},
        {"expected where none came", "open milled_plate.json\nexpect error \"Error\"\n",
         runner::kSessionFailed, "FAILED at line 2: the expected error"},
        // The host's refusal of a statement is claimed the same way.
        {"host refuses", "open C:\\Korven\\missing.json\nexpect error \"File not found\"\n",
         runner::kSessionPassed, "host error: File not found: C:\\Korven\\missing.json"},
    };
    for (const auto &c : cases) {
        Played p = play(c.script, bind);
        EXPECT_EQ(p.rc, c.rc) << c.name << "\n" << p.transcript;
        EXPECT_NE(p.transcript.find(c.shown), std::string::npos) << c.name << "\n" << p.transcript;
    }
    // Nothing after the failing statement runs.
    Played p = play(cases[0].script, bind);
    // Statement 2 fails the session, so the echo of statement 3 must never appear.
    EXPECT_EQ(p.transcript.find("[3] close"), std::string::npos) << p.transcript;
    binding.reset();
}

TEST_F(Statements, ExpectNotLooksAtWhatWasShownSinceThePreviousExpect) {
    const std::string open = "open milled_plate.json\n";
    // With no earlier expect, everything since the start counts, including the opening, so this
    // fails.
    EXPECT_EQ(play(open + "expect not \"opened\"\n").rc, runner::kSessionFailed);
    // The opening was before the previous expect: only what followed it counts.
    Played p = play(open + "expect \"opened\"\nnew\nexpect not \"milled_plate.json opened\"\n");
    EXPECT_EQ(p.rc, runner::kSessionPassed) << p.transcript;
    // `close` and `new` come after the expect, so the "new document" they show is seen, and
    // statement 5 fails with a message naming the text.
    p = play(open + "expect \"opened\"\nclose\nnew\nexpect not \"new document\"\n");
    EXPECT_EQ(p.rc, runner::kSessionFailed);
    EXPECT_NE(p.transcript.find("FAILED at line 5: \"new document\" was shown since the previous "
                                "expect"),
              std::string::npos)
        << p.transcript;
}

// Adds a layer, renames an operation and removes another when the origin moves (2081), and
// leaves the screen off when asked to.
class EditingHandler : public korven::IApplicationEvents {
public:
    // done makes the edits happen once, so the test's second `host 2081` changes nothing.
    void AfterCommandRun(int32_t commandId, int32_t) override {
        if (commandId != 2081 || done)
            return;
        done = true;
        auto &data = host->document()->data();
        // The rename is reported as "1 operation changed" and the erase of the second operation,
        // "Pocket R10" in milled_plate.json, as its removal. Both come on one line joined by "; ".
        data.operations[0].name = "Pocket renamed";
        data.operations.erase(data.operations.begin() + 1);
        // The layer is added through the host's automation objects rather than the data, and is
        // still reported as "+ layer".
        host->ActiveDocument()->Layers()->Add("Fixtures");
        // Left off at the end of the statement, the session reports "screen updating left off".
        if (screenOff)
            host->setScreenUpdating(false);
    }
    std::shared_ptr<hostsim::SimApplication> host;
    bool screenOff = false;
    bool done = false;
};

TEST_F(Statements, AStatementThatChangesTheDocumentSaysWhatChanged) {
    EditingHandler handler;
    korven::EventBinding<korven::IApplication, korven::IApplicationEvents> binding(&handler);
    auto bind = [&](runner::Session &s) {
        handler.host = s.sharedHost();
        binding.bind(s.sharedHost());
    };
    // The doubled quotes in the expect stand for literal quotes inside the quoted text, matching
    // the transcript's `"Fixtures"`.
    Played p = play("open milled_plate.json\nhost 2081\n"
                    "expect \"document: + layer \"\"Fixtures\"\"\"\n"
                    "host 2081\n",
                    bind);
    EXPECT_EQ(p.rc, runner::kSessionPassed) << p.transcript;
    const auto first = p.transcript.find("[2] host 2081\n");
    ASSERT_NE(first, std::string::npos) << p.transcript;
    // The search starts at statement 2's echo: the layer line comes first, then the removal and
    // the change on one line.
    EXPECT_NE(p.transcript.find("  document: + layer \"Fixtures\"\n"
                                "  document: - operation \"Pocket R10\"; 1 operation changed\n",
                                first),
              std::string::npos)
        << p.transcript;
    // Opening a document is no change of the open one.
    EXPECT_EQ(p.transcript.find("document:"), p.transcript.find("document: + layer"))
        << p.transcript;
    // The screen left off at the end of a statement is said.
    handler.screenOff = true;
    // Reset so the handler edits again in the second session; without it, the first session's done
    // would suppress every edit.
    handler.done = false;
    p = play("open milled_plate.json\nhost 2081\n", bind);
    EXPECT_NE(p.transcript.find("  screen updating left off\n"), std::string::npos) << p.transcript;
    binding.reset();
}

TEST_F(Statements, PrintDocumentSectionShowsOneSectionWithVectorsOnOneLine) {
    Played p = play("open wcs_milling.json\nprint document workPlanes\nprint document nothing\n");
    EXPECT_EQ(p.rc, runner::kSessionPassed) << p.transcript;
    // The section name is echoed, and its vectors print on one line, each transcript line prefixed
    // by "|".
    EXPECT_NE(p.transcript.find(" workPlanes\n"), std::string::npos) << p.transcript;
    EXPECT_NE(p.transcript.find("|     \"u\": [1.0, 0.0, 0.0],\n"), std::string::npos)
        << p.transcript;
    EXPECT_EQ(p.transcript.find("\"operations\""), std::string::npos) << "one section only";
    // An unknown section does not fail the session; the message lists the sections the document
    // has.
    EXPECT_NE(p.transcript.find("the document has no section nothing (it has machineType"),
              std::string::npos)
        << p.transcript;
}

TEST_F(Statements, PrintDocumentGraphicsWithKeysShowsOnlyThoseObjects) {
    Played p = play("open groove_lathe.json\nprint document graphics 20 11\n");
    EXPECT_EQ(p.rc, runner::kSessionPassed) << p.transcript;
    // Everything from the statement's echo on, so keys elsewhere in the transcript do not count.
    const std::string shown = p.transcript.substr(p.transcript.find(" graphics 20 11\n"));
    const auto first = shown.find("\"key\": 20,"), second = shown.find("\"key\": 11,");
    EXPECT_NE(second, std::string::npos) << shown;
    EXPECT_LT(first, second) << "in the order asked for";
    // Objects 10, 12 and 13 of the same document must be left out.
    for (const char *other : {"\"key\": 10,", "\"key\": 12,", "\"key\": 13,"})
        EXPECT_EQ(shown.find(other), std::string::npos) << other;
    // One missing key fails the whole statement, even though key 10 exists.
    p = play("open groove_lathe.json\nprint document graphics 10 999\n");
    EXPECT_EQ(p.rc, runner::kSessionFailed) << p.transcript;
    EXPECT_NE(p.transcript.find("the document has no object of key 999"), std::string::npos)
        << p.transcript;
}

TEST_F(Statements, PathsAndStatementsThatCannotBePlayedFailClearly) {
    // Written on the simulated C: drive so `open` can reach them by Windows path; the same machine
    // serves every case below.
    machine_.write("C:\\Korven\\Parts\\mine.json", R"({"operations": [{"name": "Mine"}]})");
    // "speed" is not an operation key the document keeps, so opening warns and drops it but still
    // passes.
    machine_.write("C:\\Korven\\Parts\\odd.json", R"({"operations": [{"name": "A", "speed": 1}]})");
    // Parameter 631 starts empty, and the case below sets it to "2,5x", which is shown back as
    // typed.
    machine_.write("C:\\Korven\\Parts\\tech.json",
                   R"({"operations": [{"name": "Mine", "technology": {"type": 1, "parameters": [
                       {"number": 631, "caption": "CL1", "type": 3, "value": ""},
                       {"number": 632, "caption": "CL2", "value": 0, "hidden": true}]}}]})");
    struct Case {
        const char *name;
        const char *script;
        int rc;
        const char *shown;
    } cases[] = {
        {"open a Windows path", "open C:\\Korven\\Parts\\mine.json\n", runner::kSessionPassed,
         "document C:\\Korven\\Parts\\mine.json opened"},
        {"unknown keys are named", "open C:\\Korven\\Parts\\odd.json\n", runner::kSessionPassed,
         "  warning: operations[0] has the unknown key \"speed\" (not kept)\n"},
        {"open on another drive", "open D:\\Parts\\mine.json\n", runner::kSessionFailed,
         "FAILED at line 1: drive D: is not simulated"},
        {"save on another drive", "new\nsave E:\\x.json\n", runner::kSessionFailed,
         "FAILED at line 2: drive E: is not simulated"},
        {"file on another drive", "file Q:\\x.txt <<END\nx\nEND\n", runner::kSessionFailed,
         "FAILED at line 1: drive Q: is not simulated"},
        {"language after connect", "connect\nlanguage de\n", runner::kSessionFailed,
         "FAILED at line 2: language must come before connect"},
        {"version after a connection", "connect\ndisconnect\nversion 1700\n",
         runner::kSessionFailed, "FAILED at line 3: version must come before connect"},
        {"unknown host command", "new\nhost 4711\n", runner::kSessionFailed,
         "FAILED at line 2: the host has no command 4711"},
        {"technology page of an operation by name, changed",
         "open C:\\Korven\\Parts\\tech.json\ntechnology Mine 631=2,5x\n", runner::kSessionPassed,
         "technology Mine (type 1)\n    631 CL1 = 2,5x\n"},
        {"technology page by position", "open C:\\Korven\\Parts\\tech.json\ntechnology 1\n",
         runner::kSessionPassed, "technology 1 (type 1)\n"},
        {"technology of no operation", "open C:\\Korven\\Parts\\tech.json\ntechnology Other\n",
         runner::kSessionFailed, "FAILED at line 2: the document has no operation or tool Other"},
        {"technology without a document", "technology Mine\n", runner::kSessionFailed,
         "FAILED at line 1: no document is open"},
        {"a refused document names its file",
         "file C:\\Korven\\Parts\\bad.json <<END\n{\"unit\": 1e400}\nEND\n"
         "open C:\\Korven\\Parts\\bad.json\n",
         runner::kSessionFailed, "C:\\Korven\\Parts\\bad.json: Invalid document: a number is out"},
    };
    for (const auto &c : cases) {
        Played p = play(c.script);
        EXPECT_EQ(p.rc, c.rc) << c.name << "\n" << p.transcript;
        EXPECT_NE(p.transcript.find(c.shown), std::string::npos) << c.name << "\n" << p.transcript;
    }
}

TEST(SessionScript, AByteOrderMarkAndTheNewExpectationsAreRead) {
    auto statements = runner::parseScript("\xEF\xBB\xBFnew\nexpect not \"x\"\nexpect error \"y\"\n"
                                          "print document workPlanes\n");
    // The leading byte order mark is dropped, so the first keyword reads as "new".
    ASSERT_EQ(statements.size(), 4u);
    EXPECT_EQ(statements[0].keyword, "new");
    // The quotes around the expected text are removed, leaving "not" and the text as arguments.
    EXPECT_EQ(statements[1].args, (std::vector<std::string>{"not", "x"}));
    // Each is a parse error: an unknown expect form, text glued to `error` followed by extra
    // words, an argument after `print toolbar`, two section names, and a non-numeric graphics key.
    for (const char *bad :
         {"expect maybe \"x\"\n", "expect error\"x\" \"y\" z\n", "print toolbar workPlanes\n",
          "print document a b\n", "print document graphics 10 x\n"})
        EXPECT_THROW(runner::parseScript(bad), runner::ScriptError) << bad;
}

// A form whose number box takes digits only and whose button asks a question.
class frmNumber : public platform::Form {
public:
    frmNumber() : Form("frmNumber") {
        setCaption("Number");
        // Any key outside '0' to '9' is set to 0, which drops it, so typing "12a3" leaves "123" in
        // the box.
        txtCount.onKeyPress = [](int16_t &key) {
            if (key < '0' || key > '9')
                key = 0;
        };
        cmdAsk.setCaption("Ask");
        // The second line's leading blanks must survive into the transcript's message box lines.
        cmdAsk.onClick = [] { platform::MsgBox("Sure?\n  indented line", platform::vbOKOnly); };
        cmdOK.setCaption("OK");
        // Hiding the modal form ends Show, which is reported as "form frmNumber closed".
        cmdOK.onClick = [this] { Hide(); };
        lblNote.setCaption("first\n  second");
    }
    platform::Label lblNote{*this, "lblNote"};
    platform::TextBox txtCount{*this, "txtCount"};
    platform::CommandButton cmdAsk{*this, "cmdAsk"};
    platform::CommandButton cmdOK{*this, "cmdOK"};
};

using FormSteps = runner_test::PersonTest;

TEST_F(FormSteps, EachStepShowsBeforeWhatItCausesAndWhatTheBoxKept) {
    answer("answer form frmNumber txtCount=12a3 click cmdAsk click cmdOK\nanswer msgbox ok\n");
    auto form = platform::makeForm<frmNumber>();
    // Shown modally, the form plays the queued steps in order, each echoed before what it causes,
    // such as the message box after `click cmdAsk`.
    form->Show(platform::vbModal);
    EXPECT_FALSE(driver_->failure()) << out_.str();
    const std::string t = out_.str();
    // A caption's second line goes on one level deeper and keeps its own blanks.
    EXPECT_NE(t.find("    lblNote Label \"first\n        second\"\n"), std::string::npos) << t;
    EXPECT_NE(t.find("    txtCount = \"12a3\"\n"
                     "      the box holds \"123\"\n"
                     "    click cmdAsk\n"
                     "  message box \"OlvekTools\" [OK]\n"
                     "    | Sure?\n"
                     "    |   indented line\n"
                     "    answer: OK (line 2)\n"
                     "    click cmdOK\n"
                     "    form frmNumber closed\n"),
              std::string::npos)
        << t;
    form->Unload();
}

TEST_F(FormSteps, AFailingStepClosesTheFormAndRunsNoFurtherStep) {
    struct Case {
        const char *name;
        const char *answer;
        const char *failure;
    } cases[] = {
        {"unknown control", "answer form frmNumber click cmdGone click cmdAsk\n",
         "has no control cmdGone"},
        {"value refused", "answer form frmNumber lblNote=x click cmdAsk\n", "step \"lblNote"},
    };
    for (const auto &c : cases) {
        // A new driver and an emptied transcript for each case, so the previous case's queued
        // answers and output cannot meet this one.
        freshDriver();
        answer(c.answer);
        auto form = platform::makeForm<frmNumber>();
        form->Show(platform::vbModal);
        // Both cases fail on their first step: cmdGone does not exist, and lblNote, a label,
        // refuses a value. The later `click cmdAsk` must never run.
        ASSERT_TRUE(driver_->failure()) << c.name;
        EXPECT_NE(driver_->failure()->find(c.failure), std::string::npos) << *driver_->failure();
        const std::string t = out_.str();
        EXPECT_EQ(t.find("click cmdAsk"), std::string::npos) << c.name << "\n" << t;
        EXPECT_EQ(t.find("message box"), std::string::npos) << c.name << "\n" << t;
        // The driver closes the form through its close box, and the form's still being open is not
        // reported as a second failure.
        EXPECT_NE(t.find("    close box\n    form frmNumber closed\n"), std::string::npos) << t;
        EXPECT_EQ(t.find("is still open"), std::string::npos) << "one failure, not two\n" << t;
        EXPECT_FALSE(form->Visible());
        form->Unload();
    }
}

// The place the add-in stores at its disconnection brings the toolbar back to the same place.
TEST_F(Statements, TheToolbarStaysInItsPlaceOverConnections) {
    Played p = play("connect\nprint toolbar\ndisconnect\nconnect\nprint toolbar\ndisconnect\n"
                    "connect\nprint toolbar\n");
    ASSERT_EQ(p.rc, runner::kSessionPassed) << p.transcript;
    const std::string place = "toolbar \"Olvek-Tools\", visible, docked top at 0,90\n";
    std::size_t at = 0;
    // Each search starts one past the previous hit, so all three prints must show the same place.
    for (int connection = 1; connection <= 3; ++connection) {
        at = p.transcript.find(place, at);
        ASSERT_NE(at, std::string::npos) << "connection " << connection << "\n" << p.transcript;
        ++at;
    }
}

// Every session of examples/ passes, each on a fresh machine.
TEST(Examples, EverySessionPasses) {
    int sessions = 0;
    for (const auto &entry : fs::directory_iterator(OLVEK_EXAMPLES)) {
        if (entry.path().extension() != ".session")
            continue;
        ++sessions;
        // Every session starts from a fresh machine, so no file one session writes reaches
        // another.
        support::TempMachine machine;
        std::ifstream in(entry.path());
        std::stringstream script;
        script << in.rdbuf();
        Played p = runner_test::playOn(machine, script.str());
        EXPECT_EQ(p.rc, runner::kSessionPassed) << entry.path() << "\n" << p.transcript;
    }
    // At least five sessions must have run, so an empty or wrong examples folder cannot pass with
    // nothing played.
    EXPECT_GE(sessions, 5);
}

// korven-sim itself, run as a user runs it.
class CommandLine : public ::testing::Test {
protected:
    struct Run {
        int status;
        std::string out;
    };
    Run run(const std::string &args) {
        // stderr is merged into the pipe with 2>&1, so messages on either stream are checked.
        const std::string command = std::string(KORVEN_SIM) + " " + args + " 2>&1";
        FILE *pipe = ::popen(command.c_str(), "r");
        std::string out;
        char buffer[4096];
        // Reads until fread returns 0 at the end of the output.
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        int status = ::pclose(pipe);
        // A run that did not end by exit, such as one killed by a signal, counts as status -1.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
    }
    support::TempMachine machine_;
};

// Help exits 0 and wrong use exits 2, each with its own message; a valid script with a --data
// folder under the machine root passes with 0.
TEST_F(CommandLine, HelpAndWrongUseAreToldApart) {
    const std::string folder = machine_.root().string();
    const std::string file = (machine_.root() / "plain.txt").string();
    // A plain file, so passing it to --data is refused as a file rather than a folder.
    std::ofstream(file) << "x";
    const std::string script = (machine_.root() / "s.session").string();
    std::ofstream(script) << "new\n";
    struct Case {
        std::string args;
        int status;
        const char *shown;
    } cases[] = {
        {"--help", 0, "expect not \"TEXT\""},
        {"-h", 0, "usage: korven-sim"},
        {"", 2, "no script given"},
        {folder + "/missing.session", 2, "cannot read the script"},
        {folder, 2, "is a folder, not a script"},
        {"--data " + file + " " + script, 2, "is a file, not a folder"},
        {"--frobnicate " + script, 2, "unknown option --frobnicate"},
        {"--data " + folder + "/machine " + script, 0, "session passed"},
    };
    for (const auto &c : cases) {
        Run r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
        EXPECT_NE(r.out.find(c.shown), std::string::npos) << c.args << "\n" << r.out;
    }
    // Every statement is in the help.
    Run help = run("--help");
    for (const char *statement :
         {"language", "version", "file", "registry", "connect", "open", "template", "save",
          "command", "host", "simulate", "answer msgbox", "answer form", "answer file",
          "answer pick", "form NAME", "key", "expect error", "print"})
        EXPECT_NE(help.out.find(statement), std::string::npos) << statement;
    // Statements with alternative forms must appear in the help in exactly these spellings.
    for (const char *statement :
         {"group KEY", "group | group clear", "technology", "spreadsheet", "new | close"})
        EXPECT_NE(help.out.find(statement), std::string::npos) << statement;
    // `host` runs the add-in's commands too, and `simulate` is the host's start command.
    EXPECT_NE(help.out.find("or the add-in's command of that command id"), std::string::npos);
    // The help text puts "host 3711" on its own indented line after "the same as".
    EXPECT_NE(help.out.find("the same as\n                               host 3711"),
              std::string::npos);
}

} // namespace
