// The recording spreadsheet program: instances, workbooks and what was done to them.
#include "platform/spreadsheet.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Lines = std::vector<std::string>;

// Runs the call and returns the number of the AutomationError it raises, or 0 when it returns
// normally; any other exception escapes and fails the test.
int32_t errorOf(const std::function<void()> &call) {
    try {
        call();
    } catch (const platform::AutomationError &e) {
        return e.number();
    }
    return 0;
}

class Spreadsheet : public ::testing::Test {
protected:
    // A fresh machine for each test, so each one begins with no running instance, no open workbook
    // and an empty log; the first checks of both tests depend on that.
    support::TempMachine machine;
};

TEST_F(Spreadsheet, AttachFindsOnlyARunningInstance) {
    // With nothing running yet, attaching fails with 429 and does not start an instance.
    EXPECT_EQ(errorOf([] { platform::attachSpreadsheet(); }), 429);
    auto created = platform::createSpreadsheet();
    EXPECT_FALSE(created->Visible());
    created->setVisible(true);
    // The created instance keeps running, and is the one found.
    auto attached = platform::attachSpreadsheet();
    EXPECT_TRUE(attached->Visible());
    EXPECT_EQ(attached->ActiveWorkbook(), nullptr);

    // Once unavailable, both attach and create fail with 429 although an instance was made above;
    // these failures add nothing to the log.
    platform::setSpreadsheetAvailable(false);
    EXPECT_EQ(errorOf([] { platform::attachSpreadsheet(); }), 429);
    EXPECT_EQ(errorOf([] { platform::createSpreadsheet(); }), 429);
    EXPECT_TRUE(platform::spreadsheetWorkbooks().empty());
    EXPECT_EQ(platform::spreadsheetLog(), (Lines{"created", "visible"}));
}

TEST_F(Spreadsheet, WorkbooksOpenCloseAndRunTheirMacros) {
    machine.write("C:\\Sheets\\A\\SetUpTemplate.xls", "");
    machine.write("C:\\Sheets\\B\\SetUpTemplate.xls", "");
    // An instance started with a file logs only "started", with no "opened" line such as Open
    // writes.
    platform::startSpreadsheet({"C:\\Other\\setup.csv"});
    auto app = platform::attachSpreadsheet();
    auto books = app->Workbooks();
    // Item matches the bare file name, without regard to case, and ignores the folder.
    EXPECT_EQ(books->Item("SETUP.CSV")->FullName(), "C:\\Other\\setup.csv");
    // The template exists on disk but is not open, so Item raises 9.
    EXPECT_EQ(errorOf([&] { books->Item("SetUpTemplate.xls"); }), 9);
    EXPECT_EQ(errorOf([&] { books->Open("C:\\Sheets\\C\\SetUpTemplate.xls", false); }), 1004)
        << "a file that does not exist";

    auto opened = books->Open("C:\\Sheets\\A\\SetUpTemplate.xls", false);
    EXPECT_EQ(app->ActiveWorkbook()->FullName(), "C:\\Sheets\\A\\SetUpTemplate.xls");
    EXPECT_EQ(errorOf([&] { books->Open("C:\\Sheets\\B\\SetUpTemplate.xls", false); }), 1004)
        << "a workbook of that name is open";
    app->ActiveWorkbook()->RunAutoMacros(platform::kAutoOpenMacros);
    books->Item("setup.csv")->Close(false);
    EXPECT_EQ(errorOf([&] { books->Item("setup.csv"); }), 9);
    opened->Close(false);
    // The handle outlives the close, but any call through it then raises 91.
    EXPECT_EQ(errorOf([&] { opened->RunAutoMacros(1); }), 91) << "a closed workbook is gone";
    EXPECT_EQ(app->ActiveWorkbook(), nullptr);
    EXPECT_EQ(platform::spreadsheetLog(),
              (Lines{"started", "opened C:\\Sheets\\A\\SetUpTemplate.xls",
                     "auto-open macros of C:\\Sheets\\A\\SetUpTemplate.xls",
                     "closed C:\\Other\\setup.csv without saving",
                     "closed C:\\Sheets\\A\\SetUpTemplate.xls without saving"}));
}

} // namespace
