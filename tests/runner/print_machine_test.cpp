// `print machine`: the machine model as the last simulation run left it, and the host's folders
// on the runner's fresh machine.
#include "tests/runner/session_testing.h"

#include <algorithm>
#include <filesystem>

namespace {

std::vector<std::string> blocks(const std::string &transcript, const std::string &heading) {
    std::vector<std::string> found;
    for (auto at = transcript.find(heading); at != std::string::npos;
         at = transcript.find(heading, at + 1)) {
        // Up to the next statement, or the session's end.
        auto end = std::min(transcript.find("\n[", at), transcript.find("\nend of session", at));
        found.push_back(transcript.substr(at, end == std::string::npos ? end : end - at));
    }
    return found;
}

// Before any run the model is as loaded; a run moves X1 to 350; the next run shows the same
// states, not moves on top of the last run's; the saved document keeps the model as loaded.
TEST(PrintMachine, EachRunShowsTheSameStatesAndTheDocumentKeepsTheModelAsLoaded) {
    support::TempMachine machine;
    const runner_test::Played p =
        runner_test::playOn(machine, "print machine\n"
                                     "open rechuck_lathe.json\n"
                                     "print machine\n"
                                     "simulate\n"
                                     "print machine\n"
                                     "simulate\n"
                                     "print machine\n"
                                     "save C:\\Korven\\Parts\\again.json\n"
                                     "open C:\\Korven\\Parts\\again.json\n"
                                     "print machine\n");
    ASSERT_EQ(p.rc, runner::kSessionPassed) << p.transcript;
    EXPECT_NE(p.transcript.find("no document is open"), std::string::npos);
    const auto shown = blocks(p.transcript, "as the last simulation run left it");
    ASSERT_EQ(shown.size(), 4u) << p.transcript;
    EXPECT_EQ(shown[0].find("350.0"), std::string::npos) << shown[0];
    EXPECT_NE(shown[1].find("\"value\": 350.0"), std::string::npos) << shown[1];
    EXPECT_EQ(shown[2], shown[1]);
    EXPECT_EQ(shown[3], shown[0]);
    EXPECT_TRUE(std::filesystem::is_directory(machine.real("C:\\Korven\\NC")));
}

} // namespace
