// The `spreadsheet` statement: a running spreadsheet instance with workbooks open, or none to
// be had.
#include "platform/spreadsheet.h"
#include "runner/script.h"
#include "tests/runner/session_testing.h"

#include <gtest/gtest.h>

namespace {

class SpreadsheetStatement : public ::testing::Test {
protected:
    support::TempMachine machine;
};

// Three sessions run on the same machine: one starts the program with two workbooks, one makes it
// unavailable, and one names a workbook on drive D:, which fails.
TEST_F(SpreadsheetStatement, StartsAnInstanceOrMakesTheProgramUnavailable) {
    auto played = runner_test::playOn(
        machine, "spreadsheet running C:\\Other\\setup.csv \"C:\\Set ups\\Book.xls\"\n");
    ASSERT_EQ(played.rc, runner::kSessionPassed) << played.transcript;
    EXPECT_NE(played.transcript.find("the spreadsheet program runs with C:\\Other\\setup.csv, "
                                     "C:\\Set ups\\Book.xls"),
              std::string::npos)
        << played.transcript;
    // Read after playOn returns: the workbooks stay listed in the order the statement gave them,
    // and the last one is the active workbook.
    EXPECT_EQ(platform::spreadsheetWorkbooks(),
              (std::vector<std::string>{"C:\\Other\\setup.csv", "C:\\Set ups\\Book.xls"}));
    EXPECT_EQ(platform::attachSpreadsheet()->ActiveWorkbook()->Name(), "Book.xls");
    EXPECT_EQ(played.transcript.find("spreadsheet |"), std::string::npos)
        << "the script's own doing is not reported as the add-in's";

    played = runner_test::playOn(machine, "spreadsheet running\nspreadsheet unavailable\n");
    ASSERT_EQ(played.rc, runner::kSessionPassed) << played.transcript;
    EXPECT_THROW(platform::createSpreadsheet(), platform::AutomationError);

    played = runner_test::playOn(machine, "spreadsheet running D:\\setup.csv\n");
    EXPECT_EQ(played.rc, runner::kSessionFailed);
}

TEST_F(SpreadsheetStatement, RejectsOtherForms) {
    // A bare keyword, another verb, and an extra word after `unavailable` are all parse errors.
    for (const char *script :
         {"spreadsheet\n", "spreadsheet open C:\\a.xls\n", "spreadsheet unavailable now\n"})
        EXPECT_THROW(runner::parseScript(script), runner::ScriptError) << script;
}

} // namespace
