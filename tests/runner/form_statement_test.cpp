// The forms that stay open beside the host (the command palette and the settings toolbox) in a
// session: shown with their tooltips, clicked and closed by the `form` statement.
#include "runner/script.h"
#include "runner/session.h"
#include "tests/runner/session_testing.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

using runner_test::Played;

Played play(const support::TempMachine &machine, const std::string &script) {
    return runner_test::playOn(machine, script);
}

} // namespace

TEST(FormStatement, PaletteAndToolboxExampleKeepsItsChanges) {
    support::TempMachine machine;
    std::ifstream in(fs::path(OLVEK_EXAMPLES) / "palette_toolbox.session");
    std::stringstream script;
    script << in.rdbuf();
    Played p = play(machine, script.str());
    ASSERT_EQ(p.rc, runner::kSessionPassed) << p.transcript;
    // The palette shows its buttons with their pictures and balloons.
    EXPECT_NE(p.transcript.find("    CommandButtonAKS CommandButton \"\" picture of "),
              std::string::npos)
        << p.transcript;
    EXPECT_NE(p.transcript.find(" bytes\n      tooltip \"create WCS\"\n"), std::string::npos)
        << p.transcript;
    // The second connection's toolbar has the button the palette added.
    const auto second = p.transcript.find("] connect", p.transcript.find("] disconnect"));
    ASSERT_NE(second, std::string::npos);
    EXPECT_NE(p.transcript.find("3 \"QZ-AKS\" -> user id 5", second), std::string::npos);
}

TEST(FormStatement, ActsOnlyOnAnOpenForm) {
    support::TempMachine machine;
    Played p = play(machine, "connect\nform frmIcon close\n");
    EXPECT_EQ(p.rc, runner::kSessionFailed);
    EXPECT_NE(p.transcript.find("FAILED at line 2: no form frmIcon is open"), std::string::npos)
        << p.transcript;
    // A tool of the palette that works on the document does nothing once the document is
    // closed, as the host's menu offers it only with one: nothing reaches the host.
    const std::string script =
        "connect\nnew\ncommand 17\nclose\nform frmIcon click CommandButtonMASK\n";
    p = play(machine, script + "expect not \"error\"\nform frmIcon close\n");
    EXPECT_EQ(p.rc, runner::kSessionPassed) << p.transcript;
    EXPECT_EQ(p.transcript.find("error in the code of form frmIcon"), std::string::npos)
        << p.transcript;
}

TEST(FormStatement, BadStepsAreRejectedWhenTheScriptIsRead) {
    EXPECT_THROW(runner::parseScript("form frmTools\n"), runner::ScriptError);
    EXPECT_THROW(runner::parseScript("form frmTools push btn_help\n"), runner::ScriptError);
    EXPECT_NO_THROW(runner::parseScript("form frmTools CheckMoveP0=1 click btn_help close\n"));
    EXPECT_NO_THROW(runner::parseScript("print forms\n"));
}

// A tree node is chosen by its key or by its text; the page of its group is the one typed into.
TEST(FormStatement, ATreeNodeIsChosenByKeyOrText) {
    support::TempMachine machine;
    const std::string start = "connect\nnew\nanswer form frm_CustMachineSetup ";
    Played p = play(machine, start + "TViewGroup=CLText CuSet_txt(1)=abc TViewGroup=G1 "
                                     "CuSet_txt(2)=7 click btn_Ok\ncommand 27\nprint document\n"
                                     "expect \"\"\"mss\"\": [0.0, 7.0, 0.0\"\n"
                                     "expect \"\"\"abc\"\",\"\n");
    EXPECT_EQ(p.rc, runner::kSessionPassed) << p.transcript;
    p = play(machine, start + "TViewGroup=G9 click btn_cancel\ncommand 27\n");
    EXPECT_EQ(p.rc, runner::kSessionFailed);
    EXPECT_NE(p.transcript.find("TViewGroup has no node G9"), std::string::npos) << p.transcript;
}
