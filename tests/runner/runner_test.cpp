// Session scripts played through the runner's library: the script language, the machine the
// session sets up, the host statements, the person answering questions, and the add-in module
// loaded through its exports.
#include "korven/host_error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_driver.h"
#include "runner/script.h"
#include "runner/session.h"
#include "runner/session_ui_driver.h"
#include "tests/runner/session_testing.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using runner::kSessionFailed;
using runner::kSessionPassed;

namespace {

// Reads a registry value as text. It returns "(no key)" or "(no value)" instead of failing, so a
// wrong expectation shows which of the two steps went wrong.
std::string registryText(platform::HKEY hive, const std::string &path, const std::string &name) {
    platform::HKEY key;
    if (platform::RegOpenKeyExA(hive, path, 0, platform::KEY_QUERY_VALUE, &key) !=
        platform::ERROR_SUCCESS)
        return "(no key)";
    // The buffer starts zeroed, so the text taken from it ends at a zero byte even when the stored
    // value carries none, provided the value is shorter than 512 bytes.
    uint8_t data[512] = {};
    // size goes in as the buffer's capacity. type is filled by the query but never looked at.
    platform::DWORD size = sizeof data, type = 0;
    platform::LONG rc = platform::RegQueryValueExA(key, name, nullptr, &type, data, &size);
    // The key is closed before the result is checked, so it is released on both the success and
    // the failure path.
    platform::RegCloseKey(key);
    return rc == platform::ERROR_SUCCESS ? std::string(reinterpret_cast<char *>(data))
                                         : "(no value)";
}

// A small modal-capable form for the person tests. A click on OK sets accepted and hides the form,
// and the transcript then reports the form as closed.
class frmAsk : public platform::Form {
public:
    frmAsk() : Form("frmAsk") {
        setCaption("Name it");
        cmdOK.setCaption("OK");
        cmdOK.onClick = [this] {
            accepted = true;
            Hide();
        };
        chkKeep.setCaption("Keep");
    }
    // Each control is registered with its form under the name that the answers use, as in
    // txtName=... or click cmdOK.
    platform::TextBox txtName{*this, "txtName"};
    platform::CheckBox chkKeep{*this, "chkKeep"};
    platform::CommandButton cmdOK{*this, "cmdOK"};
    // Only the OK click sets this, which lets a test tell an accepted form from one the person
    // gave up on.
    bool accepted = false;
};

// A session on a fresh temporary machine; the script's documents come from examples/.
class RunnerSession : public ::testing::Test {
protected:
    // Each session runs on the fixture's temporary machine, finds script documents in the examples
    // folder and loads the freshly built module.
    runner::SessionOptions options() const {
        runner::SessionOptions o;
        o.dataFolder = machine_.root();
        o.scriptFolder = OLVEK_EXAMPLES;
        o.modulePath = OLVEK_BUILT_MODULE;
        return o;
    }
    // Plays the script and returns the exit code; the transcript is in out_.
    int play(const std::string &script) {
        // The stream is cleared first, so after several plays in one test the transcript holds
        // only the last one.
        out_.str("");
        runner::Session session(options(), out_);
        // session_ points at a session that lives on this stack frame; it is reset to null at the
        // end, so it is valid only while play runs.
        session_ = &session;
        // prepare_ runs after the session is built but before any statement, for example to bind
        // event handlers to its host.
        if (prepare_)
            prepare_(session);
        int rc = session.play(runner::parseScript(script));
        // inspect_ runs after the script while the session still exists, so it can check the
        // session's end state.
        if (inspect_)
            inspect_(session);
        session_ = nullptr;
        return rc;
    }
    std::string transcript() const { return out_.str(); }

    support::TempMachine machine_;
    std::ostringstream out_;
    runner::Session *session_ = nullptr;
    std::function<void(runner::Session &)> prepare_;
    std::function<void(runner::Session &)> inspect_;
};

} // namespace

// Comments and blank lines are dropped, but line numbers stay those of the source. Eight lines
// give three statements: registry at 3, file at 4 with its body on 5 and 6 and the marker on 7,
// and expect at 8. Inside a quoted word a doubled quote is one quote; inside a body `#` and \r\n
// are kept.
TEST(SessionScript, ParsesWordsQuotesCommentsAndFileBodies) {
    auto statements = runner::parseScript("# a comment\n"
                                          "\n"
                                          "registry \"HKCU\\Software\\A B\" \"Two Words=x y\"\n"
                                          "file C:\\x.ini <<EOF # not part of the marker\n"
                                          "[S]\r\n"
                                          "K=\"v\" # kept\n"
                                          "EOF\n"
                                          "expect \"say \"\"hi\"\"\"  # trailing comment\n");
    ASSERT_EQ(statements.size(), 3u);
    EXPECT_EQ(statements[0].line, 3);
    EXPECT_EQ(statements[0].args,
              (std::vector<std::string>{"HKCU\\Software\\A B", "Two Words=x y"}));
    EXPECT_EQ(statements[1].line, 4);
    EXPECT_EQ(statements[1].args[0], "C:\\x.ini");
    EXPECT_EQ(statements[1].body, "[S]\r\nK=\"v\" # kept\n") << "the lines as they stand";
    EXPECT_EQ(statements[2].line, 8);
    EXPECT_EQ(statements[2].args, std::vector<std::string>{"say \"hi\""});
}

TEST(SessionScript, RejectsBadStatementsNamingTheirLine) {
    struct Case {
        const char *name;
        const char *script;
        int line;
    } cases[] = {
        {"unknown statement", "connect\nfly away\n", 2},
        {"language not offered", "language es\n", 1},
        {"version not a number", "version 16x\n", 1},
        {"command without id", "\ncommand\n", 2},
        {"host id not a number", "host NC\n", 1},
        {"unclosed quote", "expect \"open\n", 1},
        {"file without marker", "file C:\\a.txt\n", 1},
        {"end marker missing", "file C:\\a.txt <<END\nline\n", 1},
        {"registry hive unknown", "registry HKCR\\X A=1\n", 1},
        {"registry without value", "registry HKLM\\X A\n", 1},
        {"msgbox answer unknown", "answer msgbox maybe\n", 1},
        {"form step unknown", "answer form frmX cmdOK\n", 1},
        {"click without control", "answer form frmX click\n", 1},
        {"key unknown", "key alt down\n", 1},
        {"print unknown", "print everything\n", 1},
        {"extra word", "connect now\n", 1},
    };
    for (const auto &c : cases) {
        try {
            runner::parseScript(c.script);
            // Reached only if the parser accepted the script; the throwing path goes straight to
            // the catch.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const runner::ScriptError &e) {
            EXPECT_EQ(e.line(), c.line) << c.name << ": " << e.what();
        }
    }
}

// Each statement alone on its line: those that need words give their usage at that line.
TEST(SessionScript, StatementsWithoutTheirWordsGiveTheirUsage) {
    // `group` alone empties the current group.
    const std::set<std::string> complete = {"connect",  "disconnect", "new",  "close",
                                            "simulate", "save",       "group"};
    for (const char *keyword :
         {"language",   "version", "file",   "registry",   "spreadsheet", "connect",
          "disconnect", "new",     "close",  "simulate",   "open",        "template",
          "save",       "command", "host",   "technology", "answer",      "form",
          "group",      "key",     "expect", "print"}) {
        const std::string script = std::string("new\n") + keyword + "\n";
        if (complete.count(keyword)) {
            EXPECT_NO_THROW(runner::parseScript(script)) << keyword;
            continue;
        }
        try {
            runner::parseScript(script);
            ADD_FAILURE() << keyword << ": accepted";
        } catch (const runner::ScriptError &e) {
            EXPECT_EQ(e.line(), 2) << keyword;
            EXPECT_NE(std::string(e.what()).find("usage: "), std::string::npos) << e.what();
        }
    }
    // `expect not` and `expect error` without their text; a quoted word is a text.
    for (const char *bad : {"expect not\n", "expect error\n", "expect  error  # x\n"})
        EXPECT_THROW(runner::parseScript(bad), runner::ScriptError) << bad;
    // A quoted word is always a text, so "not" here is what to expect and not the negation.
    EXPECT_EQ(runner::parseScript("expect \"not\"\n").at(0).args, std::vector<std::string>{"not"});
}

TEST_F(RunnerSession, SetsUpTheMachineAndTheHost) {
    // The version and language statements must reach the simulated host. The language code de
    // shows up as the configuration value checked here.
    inspect_ = [](runner::Session &s) {
        EXPECT_EQ(s.host().Path(), "C:\\Korven\\");
        EXPECT_EQ(s.host().Version(), 1700);
        EXPECT_EQ(s.host().configuration()->language(), 4);
    };
    ASSERT_EQ(play("version 1700\nlanguage de\n"), kSessionPassed) << transcript();
    EXPECT_TRUE(fs::is_directory(machine_.real("C:\\Korven\\USER")));
    EXPECT_EQ(
        registryText(platform::HKEY_LOCAL_MACHINE, "SOFTWARE\\Halvren\\KORVEN", "CurrentPath"),
        "C:\\Korven\\");
    EXPECT_EQ(platform::modulePath(), "C:\\Olvek Tools\\OlvekTools.so");

    // The hook stays set from the first play. A script without a version statement reports 1620,
    // so the earlier 1700 did not carry over to the new session.
    inspect_ = [](runner::Session &s) { EXPECT_EQ(s.host().Version(), 1620); };
    ASSERT_EQ(play(""), kSessionPassed);
}

// The file body is written as the script gives it, and the registry statement creates the key and
// value under the current user.
TEST_F(RunnerSession, FileAndRegistryStatementsPrepareTheMachine) {
    ASSERT_EQ(play("file \"C:\\Olvek Tools\\Olvektools.ini\" <<END\n"
                   "[Parameter]\n"
                   "Name=Grüße\n"
                   "END\n"
                   "registry \"HKCU\\Software\\Olvek Tools\\Settings\" WCAutoRun=2\n"
                   "print files\n"),
              kSessionPassed)
        << transcript();
    // Text files are Windows-1252 on disk.
    EXPECT_EQ(machine_.read("C:\\Olvek Tools\\Olvektools.ini"), "[Parameter]\nName=Gr\xFC\xDF"
                                                                "e\n");
    EXPECT_EQ(
        registryText(platform::HKEY_CURRENT_USER, "Software\\Olvek Tools\\Settings", "WCAutoRun"),
        "2");
    EXPECT_NE(transcript().find("C:\\Olvek Tools\\Olvektools.ini\n    | [Parameter]\n"
                                "    | Name=Grüße\n"),
              std::string::npos)
        << transcript();
    // Files the script itself sets up are not reported as "file written"; that line is kept for
    // files written while the session runs.
    EXPECT_EQ(transcript().find("file written"), std::string::npos)
        << "the script's own files are not news";
}

TEST_F(RunnerSession, HostStatementsOpenRunAndCloseADocument) {
    // The second close finds no document, and the session still passes: it is reported, not
    // treated as a failure.
    ASSERT_EQ(play("open milled_plate.json\n"
                   "host 3320\n"
                   "simulate\n"
                   "save\n"
                   "print document\n"
                   "close\n"
                   "close\n"),
              kSessionPassed)
        << transcript();
    const std::string t = transcript();
    // `open` takes the example by name and works on it under the host's Parts folder.
    EXPECT_NE(t.find("document C:\\Korven\\Parts\\milled_plate.json opened"), std::string::npos);
    for (const char *nc : {"milled_plate_1.nc", "milled_plate_2.nc", "milled_plate_3.nc"})
        EXPECT_NE(t.find(std::string("host wrote C:\\Korven\\NC\\") + nc), std::string::npos) << nc;
    EXPECT_NE(t.find("host wrote C:\\Korven\\Parts\\milled_plate.json"), std::string::npos);
    EXPECT_NE(t.find("| {"), std::string::npos) << "the document printed";
    EXPECT_NE(t.find("no document is open"), std::string::npos) << "the second close";
    // The session works on a copy: the example is unchanged.
    EXPECT_TRUE(fs::exists(fs::path(OLVEK_EXAMPLES) / "milled_plate.json"));
}

// Each case must end the session as failed, with a message that names the statement's line.
TEST_F(RunnerSession, FailuresEndTheSessionNamingTheLine) {
    struct Case {
        const char *name;
        const char *script;
        const char *failure;
    } cases[] = {
        {"expectation not met", "open milled_plate.json\nexpect \"Grüße\"\nhost 3320\n",
         "FAILED at line 2: expected \"Grüße\""},
        // The echo of the statement holds its text; only what the session showed counts.
        {"echo is no evidence", "expect \"expect\"\n", "FAILED at line 1"},
        {"missing document", "open nowhere.json\n", "FAILED at line 1"},
        {"command never registered", "command 5\n", "FAILED at line 1: the add-in has no command"},
        {"disconnect before connect", "disconnect\n", "FAILED at line 1: the add-in is not"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(play(c.script), kSessionFailed) << c.name;
        EXPECT_NE(transcript().find(c.failure), std::string::npos) << c.name << "\n"
                                                                   << transcript();
    }
    // Nothing after the failing line runs.
    play(cases[0].script);
    EXPECT_EQ(transcript().find("[3] host 3320"), std::string::npos);

    // The expected text is part of the opened document's path as the session reported it, so the
    // expectation is met.
    EXPECT_EQ(play("open milled_plate.json\nexpect \"Korven\\Parts\\milled_plate\"\n"),
              kSessionPassed)
        << transcript();
}

TEST_F(RunnerSession, ConnectsAndDisconnectsTheBuiltModule) {
    // After the disconnect statement the session must no longer count as connected.
    inspect_ = [](runner::Session &s) { EXPECT_FALSE(s.connected()); };
    ASSERT_EQ(play("connect\nprint commands\ndisconnect\n"), kSessionPassed) << transcript();
    const std::string t = transcript();
    EXPECT_NE(t.find("add-in module C:\\Olvek Tools\\OlvekTools.so registered and loaded"),
              std::string::npos)
        << t;
    // The echo "[3] disconnect" is followed directly by its indented result, so the result belongs
    // to that statement.
    EXPECT_NE(t.find("[3] disconnect\n  disconnected; module "), std::string::npos) << t;
    EXPECT_EQ(t.find("file written C:\\Olvek Tools\\OlvekTools.so"), std::string::npos)
        << "installing is the runner's work, not the add-in's";

    // A session that ends connected disconnects as the host shuts down.
    ASSERT_EQ(play("connect\n"), kSessionPassed) << transcript();
    EXPECT_NE(transcript().find("disconnected (the host shuts down)"), std::string::npos);

    // A second connect fails at its own line and does not connect twice.
    EXPECT_EQ(play("connect\nconnect\n"), kSessionFailed);
    EXPECT_NE(transcript().find("FAILED at line 2: the add-in is already connected"),
              std::string::npos);
}

namespace {

// Plays an add-in's part on the host's events: traces, a question, a file, an error and a
// modeless form, all before NC output.
class BusyHandler : public korven::IApplicationEvents {
public:
    // Only command 3320 is handled; any other command passes through untouched.
    void BeforeCommandRun(int32_t commandId, int32_t, bool &) override {
        if (commandId != 3320)
            return;
        auto output = host->OutputWindow();
        output->AddText("first\nsecond ");
        // The question is answered from the script's msgbox answer, and the choice decides the
        // second piece of output.
        int32_t answer = platform::MsgBox("Continue?", platform::vbYesNo);
        output->AddText(answer == platform::vbYes ? "yes\n" : "no\n");
        platform::writeTextFile("C:\\Korven\\USER\\trace.txt", "traced\r\n");
        // The form is kept in the handler so the test can unload it once the session is over.
        form = platform::makeForm<frmAsk>();
        form->Show(platform::vbModeless);
        // Raised last, after the output, the question, the file and the form, so the transcript
        // must show all of these before the host's error line.
        korven::raiseError(5, "OlvekTools", "Invalid procedure call or argument");
    }
    // Filled by prepare_ from the session before the script runs; it is empty until then.
    std::shared_ptr<hostsim::SimApplication> host;
    std::shared_ptr<frmAsk> form;
};

} // namespace

TEST_F(RunnerSession, TranscriptShowsWhatTheUserSeesInOrder) {
    BusyHandler handler;
    // The binding delivers host events to the handler. It is bound in prepare_, once the session
    // and its host exist.
    korven::EventBinding<korven::IApplication, korven::IApplicationEvents> binding(&handler);
    prepare_ = [&](runner::Session &s) {
        handler.host = s.sharedHost();
        binding.bind(s.sharedHost());
    };
    ASSERT_EQ(play("answer msgbox yes\nopen milled_plate.json\nhost 3320\nexpect \"second yes\"\n"
                   "expect error \"Invalid procedure call\"\n"),
              kSessionPassed)
        << transcript();
    const std::string t = transcript();
    // Each question in its place; what happened between two events follows in groups.
    const std::string expected = "[3] host 3320\n"
                                 "  output | first\n"
                                 "  message box \"OlvekTools\" [Yes/No]\n"
                                 "    | Continue?\n"
                                 "    answer: Yes (line 1)\n"
                                 "  output | second yes\n";
    // The block must appear exactly as given. The later lines only have to come after its start;
    // their order among themselves is not checked.
    auto at = t.find(expected);
    ASSERT_NE(at, std::string::npos) << t;
    for (const char *line :
         {"  file written C:\\Korven\\USER\\trace.txt (8 bytes)\n",
          "  host wrote C:\\Korven\\NC\\milled_plate_3.nc (174 bytes)\n",
          "  host error: Error 5 (OlvekTools) in IApplicationEvents.BeforeCommandRun: Invalid "
          "procedure call or argument\n",
          "  form frmAsk \"Name it\"\n"})
        EXPECT_GT(t.find(line), at) << line << t;
    // Unbinding and unloading the form leave no handler or loaded form behind once the test ends.
    binding.reset();
    handler.form->Unload();
}

// Unused answers do not fail the session; they are listed at the end as notes, in script order and
// with their lines.
TEST_F(RunnerSession, AnswersLeftAtTheEndAreListedWithTheirLines) {
    ASSERT_EQ(play("answer msgbox ok\nopen milled_plate.json\nanswer pick 3\n"), kSessionPassed)
        << transcript();
    const std::string t = transcript();
    EXPECT_NE(t.find("  note: the answer `answer msgbox ok` (line 1) was not used\n"
                     "  note: the answer `answer pick 3` (line 3) was not used\n"),
              std::string::npos)
        << t;
}

namespace {

// The lowest and highest picture row that strokes of a colour reach in an SVG picture.
std::pair<double, double> RowsOfColour(const std::string &svg, const std::string &colour) {
    double low = 1e300, high = -1e300;
    const std::string stroke = "stroke:" + colour + ";";
    for (std::size_t at = svg.find("<path"); at != std::string::npos;
         at = svg.find("<path", at + 1)) {
        // A path element runs from "<path" to its "/>"; it is searched for the stroke before its
        // data is read.
        const std::size_t end = svg.find("/>", at);
        const std::string path = svg.substr(at, end - at);
        if (path.find(stroke) == std::string::npos)
            continue;
        // The data after ` d="` is read word by word. M, L and C are skipped, any other word is an
        // x and the word after it is that point's row. For example "M 10 20 L 30 40" gives rows 20
        // and 40.
        std::istringstream d(path.substr(path.find(" d=\"") + 4));
        std::string word;
        // Reading stops at a lone closing quote or at the end of the element's text.
        while (d >> word && word != "\"") {
            if (word == "M" || word == "L" || word == "C")
                continue;
            std::string y;
            d >> y;
            const double row = std::stod(y);
            low = std::min(low, row);
            high = std::max(high, row);
        }
    }
    return {low, high};
}

} // namespace

// The tour plays through; its picture of the automatic stock shows the stock (the simulation's
// grey) standing out above and below the part (its colour 7), as the step says.
TEST_F(RunnerSession, DemonstrationPasses) {
    std::ifstream in(fs::path(OLVEK_EXAMPLES) / "demo.session");
    std::stringstream script;
    script << in.rdbuf();
    std::string text = script.str();
    // Only the first mention of the PNG picture is renamed to SVG, so the picture comes out as
    // text this test can parse; the rest of the tour plays unchanged.
    const std::string picture = "03_auto_stock.png";
    const auto at = text.find(picture);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, picture.size(), "03_auto_stock.svg");
    ASSERT_EQ(play(text), kSessionPassed) << transcript();
    EXPECT_NE(transcript().find("host wrote C:\\Korven\\NC\\custom_output_1.nc"),
              std::string::npos);

    const std::string svg = machine_.read("C:\\Tour\\03_auto_stock.svg");
    // The colours are written as the SVG output spells them, as percentages per channel.
    const auto stock = RowsOfColour(svg, "rgb(75.294118%,75.294118%,75.294118%)");
    const auto part = RowsOfColour(svg, "rgb(2.745098%,0%,0%)");
    ASSERT_LE(part.first, part.second) << "no part drawn";
    // The stock must reach more than one unit beyond the part's rows on both sides, so a stock
    // exactly as tall as the part fails.
    EXPECT_LT(stock.first, part.first - 1);
    EXPECT_GT(stock.second, part.second + 1);
}

// ---------------------------------------------------------------------------------------------
// The person at the keyboard.

namespace {

using SessionPerson = runner_test::PersonTest;

} // namespace

TEST_F(SessionPerson, AnswersMessageBoxesInOrderAndPrintsThem) {
    // Answers are used in order. Each one is printed with its script line, and a box without a
    // title shows the default title.
    answer("answer msgbox no\nanswer msgbox ok\n");
    EXPECT_EQ(platform::MsgBox("Overwrite?\nThe file exists.",
                               platform::vbYesNo | platform::vbQuestion, "Olvek-Tools"),
              platform::vbNo);
    EXPECT_EQ(platform::MsgBox("Done"), platform::vbOK);
    EXPECT_FALSE(driver_->failure());
    EXPECT_EQ(out_.str(), "  message box \"Olvek-Tools\" [Yes/No, question]\n"
                          "    | Overwrite?\n"
                          "    | The file exists.\n"
                          "    answer: No (line 1)\n"
                          "  message box \"OlvekTools\" [OK]\n"
                          "    | Done\n"
                          "    answer: OK (line 2)\n");
}

// In every case the person gives up with Cancel, and the failure is charged to the line the driver
// is at.
TEST_F(SessionPerson, AQuestionWithoutFittingAnswerFailsAndGivesUp) {
    struct Case {
        const char *name;
        const char *answers;
        int expected; // the answer given
    } cases[] = {
        {"no answer left", "", platform::vbCancel},
        {"a form answer is next", "answer form frmAsk click cmdOK\n", platform::vbCancel},
        {"button not offered", "answer msgbox yes\n", platform::vbCancel},
    };
    for (const auto &c : cases) {
        driver_ = std::make_shared<runner::SessionUiDriver>(transcript_);
        platform::setUiDriver(driver_);
        driver_->setCurrentLine(7);
        answer(c.answers);
        EXPECT_EQ(platform::MsgBox("Go on?", platform::vbOKCancel), c.expected) << c.name;
        ASSERT_TRUE(driver_->failure()) << c.name;
        EXPECT_EQ(driver_->failure()->rfind("line 7: ", 0), 0u) << *driver_->failure();
    }
}

// The answer that stands in the way is named with its line, so the script's writer finds it.
TEST_F(SessionPerson, AnAnswerOfAnotherKindIsNamedInTheFailure) {
    struct Case {
        const char *answers;
        std::function<void()> ask;
        const char *failure;
    } cases[] = {
        {"answer msgbox ok\n",
         [] {
             platform::PickRequest request;
             request.prompt = "select point";
             request.filter = {1};
             platform::uiDriver().pickObject(request);
         },
         "line 7: no answer for the pick: the next answer is `answer msgbox ok` (line 1), not a "
         "pick"},
        {"\n\nanswer pick 12\n", [] { platform::MsgBox("Go on?", platform::vbOKCancel); },
         "line 7: no answer for the message box: the next answer is `answer pick 12` (line 3), "
         "not a message box answer"},
        {"answer file cancel\n",
         [] {
             auto form = platform::makeForm<frmAsk>();
             form->Show(platform::vbModal);
             form->Unload();
         },
         "line 7: no answer for the form frmAsk: the next answer is `answer file cancel` (line "
         "1), not a form answer"},
        {"", [] { platform::MsgBox("Go on?", platform::vbOKCancel); },
         "line 7: no answer for the message box: none is left"},
    };
    for (const auto &c : cases) {
        // freshDriver gives each case a driver without an earlier failure before its answers are
        // loaded.
        freshDriver();
        answer(c.answers);
        c.ask();
        ASSERT_TRUE(driver_->failure()) << c.failure;
        EXPECT_EQ(*driver_->failure(), c.failure);
    }
}

TEST_F(SessionPerson, FillsAndClosesAModalForm) {
    // The answer fills both controls and then clicks OK, which hides the form and lets the modal
    // Show return.
    answer("answer form frmAsk txtName=\"Part 1\" chkKeep=1 click cmdOK\n");
    auto form = platform::makeForm<frmAsk>();
    form->Show(platform::vbModal);
    EXPECT_TRUE(form->accepted);
    EXPECT_EQ(form->txtName.Text(), "Part 1");
    EXPECT_EQ(form->chkKeep.Value(), 1);
    EXPECT_FALSE(driver_->failure()) << out_.str();
    const std::string t = out_.str();
    // The form is printed with its controls as they were before the answer: an empty text box and
    // an unchecked box.
    EXPECT_NE(t.find("  form frmAsk \"Name it\"\n"
                     "    txtName TextBox \"\"\n"
                     "    chkKeep CheckBox [ ] \"Keep\"\n"
                     "    cmdOK CommandButton \"OK\"\n"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("    click cmdOK\n    form frmAsk closed\n"), std::string::npos) << t;
    form->Unload();
}

// In each case the person gives up, so the form is hidden once Show returns, and the failure text
// says why.
TEST_F(SessionPerson, AFormLeftOpenOrAnsweredForAnotherFormFails) {
    struct Case {
        const char *name;
        const char *answers;
        const char *failure;
    } cases[] = {
        {"answer does not close it", "answer form frmAsk txtName=A\n", "is still open"},
        {"another form's answer", "answer form frmOther click cmdOK\n", "answers form frmOther"},
        {"no such control", "answer form frmAsk click cmdGone\n", "has no control cmdGone"},
    };
    for (const auto &c : cases) {
        driver_ = std::make_shared<runner::SessionUiDriver>(transcript_);
        platform::setUiDriver(driver_);
        answer(c.answers);
        auto form = platform::makeForm<frmAsk>();
        form->Show(platform::vbModal);
        EXPECT_FALSE(form->Visible()) << c.name << ": the person gives up";
        ASSERT_TRUE(driver_->failure()) << c.name;
        EXPECT_NE(driver_->failure()->find(c.failure), std::string::npos) << *driver_->failure();
        // Each case's form is unloaded before the next case starts, so no form stays loaded.
        form->Unload();
    }
}
