// What a session writer sees change: the document's change lines (features named, operations
// reordered, nothing for what is not kept), the current group emptied, forms that change while
// open, `simulate` starting the run as the user does, and the example posts' texts in the
// languages their fields stand for.
#include "host_sim/application.h"
#include "host_sim/document.h"
#include "korven/events.h"
#include "runner/session.h"
#include "tests/runner/session_testing.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

using runner_test::Played;

// Changes the open document's data when the origin moves (2081).
class DataEdit : public korven::IApplicationEvents {
public:
    // Runs the case's edit only after host command 2081 has finished, so the change falls inside
    // the `host 2081` statement and is reported under that statement's echo. Every other command
    // passes through untouched. host must already be set, which the prepare callback does before
    // the first statement.
    void AfterCommandRun(int32_t commandId, int32_t) override {
        if (commandId == 2081)
            edit(host->document()->data());
    }
    std::shared_ptr<hostsim::SimApplication> host;
    std::function<void(hostsim::DocumentData &)> edit;
};

// Each case edits the document of chain_editing.json during `host 2081`. It then compares the
// change lines written under that statement with the expected text, or checks that no change line
// appears at all.
TEST(ChangeLines, NameChangedFeaturesAndReorderedOperationsAndOnlyWhatIsKept) {
    struct Case {
        const char *name;
        std::function<void(hostsim::DocumentData &)> edit;
        const char *line; // the statement's change lines; empty for none
    } cases[] = {
        {"two features changed",
         [](hostsim::DocumentData &d) {
             d.graphics[0].depth = 4;  // "Pocket"
             d.graphics[2].color = 12; // "Holes"
         },
         "  document: 2 features changed: \"Pocket\", \"Holes\"\n"},
        {"operations moved",
         [](hostsim::DocumentData &d) { std::swap(d.operations[0], d.operations[3]); },
         "  document: operations reordered: \"Spot D\", \"Spot B\", \"Spot C\", \"Spot A\", "
         "\"Slot\"\n"},
        {"moved and one removed",
         [](hostsim::DocumentData &d) {
             // Traced from the document's order Spot A, Spot B, Spot C, Spot D, Slot: erasing the
             // first leaves B, C, D, Slot, and the swap gives C, B, D, Slot. So the expected text
             // names Spot A as removed and lists the new order of the four that remain.
             d.operations.erase(d.operations.begin());
             std::swap(d.operations[0], d.operations[1]);
         },
         "  document: - operation \"Spot A\"\n"
         "  document: operations reordered: \"Spot C\", \"Spot B\", \"Spot D\", \"Slot\"\n"},
        {"one removed keeps the order", [](hostsim::DocumentData &d) { d.operations.pop_back(); },
         "  document: - operation \"Slot\"\n[3]"},
        // Nothing the document keeps on saving: no line.
        {"where an arc's angles count from",
         [](hostsim::DocumentData &d) {
             // angleZero is not kept when the document is saved, so changing it must produce no
             // `document:` line anywhere in the transcript.
             d.graphics[0].chain[0].angleZero = hostsim::Xyz{0, 1, 0};
         },
         ""},
    };
    for (const auto &c : cases) {
        support::TempMachine machine;
        DataEdit handler;
        handler.edit = c.edit;
        // The binding is made here but bound only in the prepare callback, because the host comes
        // from the session, which exists only inside playOn.
        korven::EventBinding<korven::IApplication, korven::IApplicationEvents> binding(&handler);
        // The trailing `new` is statement 3. Its echo "[3]" follows the change lines of statement
        // 2, which lets the pop_back case prove that no reordered line comes after its removal
        // line.
        Played p = runner_test::playOn(machine, "open chain_editing.json\nhost 2081\nnew\n",
                                       [&](runner::Session &s) {
                                           handler.host = s.sharedHost();
                                           binding.bind(s.sharedHost());
                                       });
        EXPECT_EQ(p.rc, runner::kSessionPassed) << c.name << "\n" << p.transcript;
        // Prefixing the echo of statement 2 requires the change lines to come directly after that
        // statement, not somewhere later in the transcript.
        const std::string expected = std::string("[2] host 2081\n") + c.line;
        // An empty expected line means the edit must leave no trace: no `document:` line anywhere,
        // so the opening of the document must write none either.
        if (*c.line)
            EXPECT_NE(p.transcript.find(expected), std::string::npos) << c.name << "\n"
                                                                      << p.transcript;
        else
            EXPECT_EQ(p.transcript.find("document:"), std::string::npos) << c.name << "\n"
                                                                         << p.transcript;
        binding.reset();
    }
    // The kind of a value counts: a text where a number was is a change, though the host's own
    // comparison takes "1" for 1.
    support::TempMachine machine;
    DataEdit handler;
    korven::EventBinding<korven::IApplication, korven::IApplicationEvents> binding(&handler);
    // Counts the edits. The first `host 2081` (statement 2) adds an integer parameter 1 to the
    // first operation; the second (statement 3) replaces that same value with the text "1".
    int round = 0;
    const hostsim::TechParameter number(7, "Depth", korven::Variant(int32_t{1}));
    const korven::Variant text(std::string("1"));
    handler.edit = [&](hostsim::DocumentData &d) {
        // The first operation's parameter list. In the second round, back() is the parameter
        // pushed in the first, since nothing else is appended between them.
        auto &params = d.operations[0].technology.parameters;
        if (round++ == 0)
            params.push_back(number);
        else
            params.back().value = text;
    };
    Played p = runner_test::playOn(machine, "open chain_editing.json\nhost 2081\nhost 2081\n",
                                   [&](runner::Session &s) {
                                       handler.host = s.sharedHost();
                                       binding.bind(s.sharedHost());
                                   });
    // Only statement 3 is checked. Its sole change is the value's kind, int32 1 becoming text "1",
    // and it must still be reported as one changed operation.
    EXPECT_NE(p.transcript.find("[3] host 2081\n  document: 1 operation changed\n"),
              std::string::npos)
        << p.transcript;
    binding.reset();
}

TEST(GroupStatement, EmptiesTheCurrentGroup) {
    // Both spellings, `group clear` and a bare `group`, must empty the group chosen by `group 30
    // 31 12`, so that after `group 33` the selection holds exactly key 33.
    for (const char *clear : {"group clear", "group"}) {
        support::TempMachine machine;
        std::shared_ptr<hostsim::SimApplication> host;
        Played p = runner_test::playOn(machine,
                                       std::string("open chain_editing.json\ngroup 30 31 12\n") +
                                           clear + "\ngroup 33\n",
                                       [&](runner::Session &s) { host = s.sharedHost(); });
        EXPECT_EQ(p.rc, runner::kSessionPassed) << clear << "\n" << p.transcript;
        ASSERT_TRUE(host && host->document()) << clear;
        EXPECT_EQ(host->document()->selection(), std::vector<int32_t>{33}) << clear;
    }
    // An argument after `clear` is a parse error, thrown by parseScript before any session plays.
    EXPECT_THROW(runner::parseScript("group clear 30\n"), runner::ScriptError);
}

// The settings page of command 27 changes its page when a group of the tree is chosen.
TEST(FormChanges, AStepThatChangesTheFormShowsWhatChanged) {
    support::TempMachine machine;
    // The answer is queued before `command 27` opens the form. It selects the tree node CLText,
    // types 5 into CuSet_txt(1) and clicks btn_cancel, each step echoed in the transcript.
    Played p = runner_test::playOn(machine, "connect\nnew\nanswer form frm_CustMachineSetup "
                                            "TViewGroup=CLText CuSet_txt(1)=5 click btn_cancel\n"
                                            "command 27\n");
    EXPECT_EQ(p.rc, runner::kSessionPassed) << p.transcript;
    // The tree with its nodes' keys and texts.
    EXPECT_NE(p.transcript.find("    TViewGroup TreeView 2 nodes\n"
                                "      node \"G1\" \"CL\" selected\n"
                                "      node \"G3\" \"CLText\"\n"),
              std::string::npos)
        << p.transcript;
    const auto step = p.transcript.find("    TViewGroup = \"CLText\"\n");
    ASSERT_NE(step, std::string::npos) << p.transcript;
    const auto typed = p.transcript.find("    CuSet_txt(1) = \"5\"\n", step);
    ASSERT_NE(typed, std::string::npos) << p.transcript;
    // The text between the selection's echo and the typing's echo is what the selection alone
    // caused: the selected marker moves from G1 to G3 and the frame's caption follows it.
    const std::string changes = p.transcript.substr(step, typed - step);
    EXPECT_NE(changes.find("      form frm_CustMachineSetup changed:\n"
                           "        TViewGroup TreeView 2 nodes\n"
                           "          node \"G1\" \"CL\"\n"
                           "          node \"G3\" \"CLText\" selected\n"
                           "        frame_CustSet Frame \"CLText\"\n"),
              std::string::npos)
        << changes;
    // Unchanged controls are not shown again, nor the box a value was typed into.
    EXPECT_EQ(changes.find("btn_Ok"), std::string::npos) << changes;
    const auto click = p.transcript.find("    click btn_cancel\n", typed);
    ASSERT_NE(click, std::string::npos) << p.transcript;
    // Typing into the box must produce no `changed:` block between the typing echo and the click.
    EXPECT_EQ(p.transcript.substr(typed, click - typed).find("changed:"), std::string::npos)
        << p.transcript;
}

// The run's preparation (the bar-feed entries re-linked to "Rechuck", key 4) happens whether
// the script starts the simulation with `simulate` or with the host's command.
TEST(SimulateStatement, StartsTheRunAsTheUserDoes) {
    const std::string start = "file \"C:\\Olvek Tools\\Olvektools.ini\" <<EOF\n"
                              "[Allgemein]\nRechuck=1\nEOF\n"
                              "connect\nopen rechuck_lathe.json\n";
    for (const char *run : {"host 3711", "simulate"}) {
        support::TempMachine machine;
        Played p = runner_test::playOn(machine, start + run + "\nprint document syncLists\n");
        EXPECT_EQ(p.rc, runner::kSessionPassed) << run << "\n" << p.transcript;
        EXPECT_NE(p.transcript.find("syncLists changed"), std::string::npos) << run << "\n"
                                                                             << p.transcript;
        const auto printed = p.transcript.find("document \"C:\\Korven\\Parts\\rechuck_lathe.json\" "
                                               "syncLists");
        ASSERT_NE(printed, std::string::npos) << run << "\n" << p.transcript;
        std::size_t relinked = 0;
        // Each search starts just after the previous hit, so every occurrence after the printed
        // header is counted once; three entries must point at operation 4.
        for (auto at = p.transcript.find("\"operation\": 4", printed); at != std::string::npos;
             at = p.transcript.find("\"operation\": 4", at + 1))
            ++relinked;
        EXPECT_EQ(relinked, 3u) << run << "\n" << p.transcript;
    }
}

// The post file an example session writes (its `file C:\Korven\Post\… <<END` statement).
std::string postFileOf(const std::string &session) {
    std::ifstream in(std::filesystem::path(OLVEK_EXAMPLES) / session);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    const auto start = all.find("file C:\\Korven\\Post\\");
    const auto end = all.find("\nEND\n", start);
    // end + 5 keeps the closing "\nEND\n" (five characters), so the returned statement ends with
    // its terminator and newline and can be put straight in front of further statements. Either
    // search failing yields an empty string.
    return start == std::string::npos || end == std::string::npos
               ? std::string()
               : all.substr(start, end + 5 - start);
}

// A text block's fields run English, French, Italian, (the host's code 3), German.
TEST(ExamplePosts, TextsStandInTheLanguagesTheirFieldsHold) {
    struct Case {
        const char *session;
        const char *show; // statements that show one of the post's texts
        const char *language;
        const char *shown;
    } cases[] = {
        {"custom_setup.session", "answer form frm_CustMachineSetup click btn_cancel\ncommand 27\n",
         "de", "node \"G1\" \"Kühlung\" selected"},
        {"custom_setup.session", "answer form frm_CustMachineSetup click btn_cancel\ncommand 27\n",
         "fr", "node \"G1\" \"Refroidissement\" selected"},
        {"custom_setup.session", "answer form frm_CustMachineSetup click btn_cancel\ncommand 27\n",
         "it", "node \"G2\" \"Mandrino\""},
        {"custom_setup.session", "answer form frm_CustMachineSetup click btn_cancel\ncommand 27\n",
         "en", "node \"G2\" \"Spindle\""},
        {"custom_output.session", "technology Contour\n", "de", "631 Eintauchwinkel = 0"},
        {"custom_output.session", "technology Contour\n", "fr", "631 Angle de plongée = 0"},
        {"custom_output.session", "technology Contour\n", "it", "631 Angolo di entrata = 0"},
    };
    for (const auto &c : cases) {
        const std::string post = postFileOf(c.session);
        ASSERT_FALSE(post.empty()) << c.session;
        support::TempMachine machine;
        // `language` goes first because it must come before `connect`, and the post file is
        // written next. Both sessions' texts are shown from the same document, custom_output.json.
        Played p =
            runner_test::playOn(machine, std::string("language ") + c.language + "\n" + post +
                                             "connect\nopen custom_output.json\n" + c.show);
        EXPECT_EQ(p.rc, runner::kSessionPassed) << c.session << " " << c.language << "\n"
                                                << p.transcript;
        EXPECT_NE(p.transcript.find(c.shown), std::string::npos)
            << c.session << " " << c.language << "\n"
            << p.transcript;
    }
}

} // namespace
