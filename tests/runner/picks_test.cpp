// `answer pick` in a session: its forms, the prompt and the answer in the transcript, and an
// answer the host refuses failing the session like any answer that does not fit.
#include "korven/application.h"
#include "korven/document.h"
#include "korven/events.h"
#include "runner/script.h"
#include "runner/session.h"
#include "tests/runner/session_testing.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Accepted forms: a key, KEY:N with N from 1, three comma-separated numbers, and cancel. A zero
// key, a zero or missing element index, letters, two or four coordinates, and an empty coordinate
// are refused, and each refused text must also make `answer pick` fail when the script is read.
TEST(PickAnswers, TheFormsOfAnswerPickAreReadAndOthersRefused) {
    struct Case {
        const char *text;
        bool read;
        const char *shown; // pickAnswerText of what was read; "" for cancel
    } cases[] = {
        {"12", true, "12"},   {"12:3", true, "12:3"}, {"1,2.5,-3", true, "1,2.5,-3"},
        {"cancel", true, ""}, {"0", false, ""},       {"12:0", false, ""},
        {"12:", false, ""},   {"a", false, ""},       {"1,2", false, ""},
        {"1,,2", false, ""},  {"1,2,3,4", false, ""}, {"1,x,3", false, ""},
    };
    for (const auto &c : cases) {
        std::optional<platform::PickAnswer> answer;
        EXPECT_EQ(runner::parsePickAnswer(c.text, answer), c.read) << c.text;
        if (c.read) {
            // A read cancel must show as empty text, whether or not the optional holds a value.
            EXPECT_EQ(answer ? platform::pickAnswerText(*answer) : "", c.shown) << c.text;
        } else {
            EXPECT_THROW(runner::parseScript(std::string("answer pick ") + c.text),
                         runner::ScriptError)
                << c.text;
        }
    }
}

// Picks as a tool would ask them, once the document is open; what each pick gave is kept.
class PickingTool : public korven::IApplicationEvents {
public:
    // One pick the tool asks for. element selects PickElement, whose index is recorded, over Pick.
    // filter is passed on unchanged.
    struct Ask {
        bool element;
        std::vector<int32_t> filter;
        const char *prompt;
    };
    // Run in order, all inside one AfterDocumentOpen.
    std::vector<Ask> asks;
    // One result per ask: "nothing" when no object came back, "element N" with the index
    // PickElement gave, and "object" otherwise.
    std::vector<std::string> results;
    // Set by the session callback before the script's open runs.
    korven::Ref<korven::IApplication> app;

    void AfterDocumentOpen(const std::string &) override {
        auto doc = app->ActiveDocument();
        for (const Ask &a : asks) {
            korven::Ref<korven::IUnknown> picked;
            int32_t index = 0;
            if (a.element)
                doc->PickElement(a.prompt, index, a.filter, picked);
            else
                doc->Pick(a.prompt, a.filter, picked);
            results.push_back(!picked     ? "nothing"
                              : a.element ? "element " + std::to_string(index)
                                          : "object");
        }
    }
};

// Filters: 8 for operations, 6 and 7 for chains, 1 for points. For example, object 11 is of type
// 6, so it passes the chain filter but is refused where only 8 is allowed. The answers come before
// the open, are used up in order by the picks it triggers, and appear with their script line
// numbers.
TEST(PickAnswers, EachPickShowsItsPromptAndItsAnswerAndARefusedAnswerFails) {
    const std::vector<int32_t> operations = {8}, chains = {6, 7}, points = {1};
    struct Case {
        const char *name;
        std::vector<PickingTool::Ask> asks;
        const char *answers;
        int rc;
        std::vector<std::string> results;
        std::vector<const char *> shown;
    } cases[] = {
        {"an operation, an element, a point, cancelled",
         {{false, operations, "Select operation to convert"},
          {true, chains, "1.Element"},
          {false, points, "select point"},
          {true, chains, "2.Element"}},
         "answer pick 101\nanswer pick 11:3\nanswer pick 1,2.5,-3\nanswer pick cancel\n",
         runner::kSessionPassed,
         {"object", "element 3", "object", "nothing"},
         {"  pick \"Select operation to convert\" [filter 8]\n    answer: 101 (line 1)\n",
          "  element pick \"1.Element\" [filter 6, 7]\n    answer: 11:3 (line 2)\n",
          "  pick \"select point\" [filter 1]\n    answer: 1,2.5,-3 (line 3)\n",
          "  element pick \"2.Element\" [filter 6, 7]\n    answer: Cancel (line 4)\n",
          "session passed"}},
        {"a chain where an operation is asked",
         {{false, operations, "Select operation to convert"}},
         "answer pick 11\n",
         runner::kSessionFailed,
         {"nothing"},
         {"the pick refuses 11: object 11 is of type 6, not among 8 (answer of line 1)",
          "answer: Cancel (line 1)"}},
        {"a point where an operation is asked",
         {{false, operations, "Select operation to convert"}},
         "answer pick 1,2,3\n",
         runner::kSessionFailed,
         {"nothing"},
         {"the pick refuses 1,2,3: a place in space is not among the types 8"}},
        {"an element past the chain's end",
         {{true, chains, "1.Element"}},
         "answer pick 11:5\n",
         runner::kSessionFailed,
         {"nothing"},
         {"object 11 has 4 elements"}},
        {"a whole object where an element is asked",
         {{true, chains, "1.Element"}},
         "answer pick 11\n",
         runner::kSessionFailed,
         {"nothing"},
         {"an element pick takes KEY:N"}},
        {"no answer",
         {{false, points, "select point"}},
         "",
         runner::kSessionFailed,
         {"nothing"},
         {"no answer for the pick"}},
    };
    // Each case gets its own machine and tool, so results from one case cannot leak into the next.
    for (const auto &c : cases) {
        support::TempMachine machine;
        PickingTool tool;
        tool.asks = c.asks;
        korven::EventBinding<korven::IApplication, korven::IApplicationEvents> binding(&tool);
        // The callback gives the tool the session's host and binds the tool to its events, so the
        // script's open reaches AfterDocumentOpen.
        auto played = runner_test::playOn(
            machine, std::string(c.answers) + "open wcs_milling.json\n", [&](runner::Session &s) {
                tool.app = s.sharedHost();
                binding.bind(s.sharedHost());
            });
        EXPECT_EQ(played.rc, c.rc) << c.name << "\n" << played.transcript;
        EXPECT_EQ(tool.results, c.results) << c.name;
        // Each text only has to appear somewhere in the transcript.
        for (const char *text : c.shown)
            EXPECT_NE(played.transcript.find(text), std::string::npos)
                << c.name << ": " << text << "\n"
                << played.transcript;
    }
}

} // namespace

namespace {

// `group` puts objects into the current group as the user's clicks would; a key the document
// lacks, or a word that is no key, fails.
TEST(GroupStatement, GroupsWhatTheDocumentHoldsAndRefusesTheRest) {
    // These words are refused when the script is read, before any session runs.
    for (const char *bad : {"group x", "group 1.5", "group 1234567890"})
        EXPECT_THROW(runner::parseScript(bad), runner::ScriptError) << bad;

    support::TempMachine machine;
    // Groups objects 30 and 31, answers the sort form, then runs command 2. The test expects no
    // prompt to group.
    auto ok = runner_test::playOn(machine, "connect\nopen chain_editing.json\ngroup 30 31\n"
                                           "answer form frmSort \"cb_Sort=Coordinate\" click "
                                           "OKButton\ncommand 2\nexpect not \"Please group\"\n");
    EXPECT_EQ(ok.rc, 0) << ok.transcript;
    // A key the open document lacks fails only while the session plays.
    auto missing = runner_test::playOn(machine, "connect\nopen chain_editing.json\ngroup 30 999\n");
    EXPECT_NE(missing.rc, 0);
    EXPECT_NE(missing.transcript.find("the document has no object 999"), std::string::npos)
        << missing.transcript;
    // Without an open document, even a key that exists elsewhere fails.
    auto none = runner_test::playOn(machine, "connect\ngroup 30\n");
    EXPECT_NE(none.rc, 0);
    EXPECT_NE(none.transcript.find("no document is open"), std::string::npos) << none.transcript;
}

} // namespace
