// The set-up sheet: the group dialog, the checks before anything is written, the picture with
// the host's settings kept, the set-up post's data of the chosen operations and the spreadsheet
// template opened with its automatic macros.
#include "host_sim/application.h"
#include "host_sim/document.h"
#include "korven/configuration.h"
#include "korven/document.h"
#include "nc_output/frm_work_sheet.h"
#include "nc_output/nc_output.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "platform/spreadsheet.h"
#include "platform/ui/form.h"
#include "shell/globals.h"
#include "shell/public_document.h"
#include "shell/registry.h"
#include "shell/texts.h"
#include "tests/support/host_fixture.h"
#include "tests/support/scripted_ui_driver.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

using Lines = std::vector<std::string>;

// The folder holding one subfolder per group under the install folder; kMill is the group SetUp
// creates.
constexpr const char *kGroups = "C:\\Korven\\CLFile\\";
constexpr const char *kMill = "C:\\Korven\\CLFile\\Mill\\";

// Members are public so CheckCase rows can reach the folders, driver and host through their
// prepare function.
class WorkSheet : public ::testing::Test {
public: // the table of checks prepares its cases on the fixture
    support::TempMachine machine;
    support::ScriptedUiDriver ui;
    std::shared_ptr<hostsim::SimApplication> host = support::makeHost();

    // Every test starts with English texts, the install folder in the registry, a document whose
    // operations are Face, Pocket and Drill in that order, and a complete Mill group.
    void SetUp() override {
        olvek::gHostApp = host;
        olvek::gLanguage = 2; // English
        olvek::FillTextTable();
        setInstallFolder("C:\\Korven");
        support::DocumentBuilder b;
        for (const char *name : {"Face", "Pocket", "Drill"})
            b.operation(name);
        host->openDocumentData(b.data, "C:\\Korven\\Parts\\part.json");
        group("Mill", {"SetUpTemplate.xls", "setup.asc"});
    }
    // Resets globals such as the language and the debug flag, which the tests change.
    void TearDown() override { olvek::ResetAllGlobals(); }

    // An empty folder deletes the registry value, the "NoInstallFolder" case.
    static void setInstallFolder(const std::string &folder) {
        olvek::cRegistry reg;
        reg.setClassKey(static_cast<int32_t>(platform::HKEY_LOCAL_MACHINE));
        reg.setSectionKey("SOFTWARE\\Halvren\\KORVEN");
        reg.setValueKey("CurrentPath");
        reg.setValueType(static_cast<int32_t>(platform::REG_SZ));
        if (folder.empty())
            reg.DeleteValue();
        else
            reg.setValue(korven::Variant(folder));
    }
    // A group folder below CLFile holding these files.
    void group(const std::string &name, std::initializer_list<const char *> files) {
        platform::createFolder(std::string(kGroups) + name + "\\", true);
        for (const char *file : files)
            machine.write(std::string(kGroups) + name + "\\" + file, "post or template");
    }
    // Runs command 13 with the group chosen in the dialog; a message that must follow is OK'd.
    void run(const std::string &chosen = "Mill", const char *message = nullptr) {
        // The dialog script and any message are queued before DoWorkSheet, which finds them as the
        // form and message box appear.
        ui.expectForm("frmWorkSheet").set("lb_Setup", chosen).click("OKButton");
        if (message)
            ui.expectMsgBox(platform::vbOK, message);
        olvek::DoWorkSheet();
        // Fails if a queued step, such as an expected message, never came.
        EXPECT_TRUE(ui.allAnswered());
    }
    bool exists(const std::string &path) { return platform::fileExists(path); }
    std::string output() { return host->outputWindow()->text(); }
    // The host calls of the NC code object, without their arguments' details.
    Lines ncCalls() {
        Lines calls;
        for (const auto &c : host->core().calls())
            if (c.rfind("INCCode.", 0) == 0)
                calls.push_back(c);
        return calls;
    }
};

// -- the group dialog --

TEST_F(WorkSheet, DialogListsOnlyPlainGroupFolders) {
    group("Lathe", {});
    group("Hidden", {});
    group("System", {});
    // Hidden and system folders and the plain file must all be left out of the list.
    platform::setFileAttributes(std::string(kGroups) + "Hidden", platform::kAttrHidden);
    platform::setFileAttributes(std::string(kGroups) + "System", platform::kAttrSystem);
    machine.write(std::string(kGroups) + "readme.txt", "");
    auto dialog = platform::makeForm<olvek::frmWorkSheet>();
    dialog->Load();
    std::string path = kGroups;
    dialog->DoFill(path);
    EXPECT_EQ(dialog->lb_Setup.ListCount(), 2);
    EXPECT_EQ(dialog->lb_Setup.List(0), "Lathe");
    // Lathe is listed before Mill though Mill was made first in SetUp.
    EXPECT_EQ(dialog->lb_Setup.List(1), "Mill");
    EXPECT_EQ(dialog->lb_Setup.ListIndex(), 0) << "the first is chosen";
    EXPECT_TRUE(dialog->OKButton.Enabled());
    EXPECT_EQ(dialog->Caption(), "Setup Sheet");

    // A folder without groups offers nothing to confirm.
    std::string empty = "C:\\Korven\\CLFile\\Lathe\\";
    // Lathe has no subfolders, so the list is empty and OK is disabled.
    dialog->DoFill(empty);
    EXPECT_EQ(dialog->lb_Setup.ListCount(), 0);
    EXPECT_FALSE(dialog->OKButton.Enabled());
    dialog->Unload();
}

TEST_F(WorkSheet, CancelCloseBoxOrNoGroupWriteNothing) {
    // Tracing is on so the output can show how far each run got: the name line appears, the check
    // line never does.
    olvek::gDebugMode = true;
    ui.expectForm("frmWorkSheet").click("CancelButton");
    olvek::DoWorkSheet();
    ui.expectForm("frmWorkSheet").closeBox();
    olvek::DoWorkSheet();
    // With no group at all, or no group folder, the dialog would only be left: the message says
    // where groups are looked for and what each needs.
    for (const bool folder : {true, false}) {
        // The first pass leaves an empty CLFile folder, the second removes it entirely; both must
        // give the same message.
        std::filesystem::remove_all(machine.real(kGroups));
        if (folder)
            platform::createFolder(kGroups, true);
        ui.expectMsgBox(platform::vbOK, std::string("There is no group folder in ") + kGroups +
                                            ": the set-up sheet needs one folder for each group "
                                            "there, holding the template SetUpTemplate.xls and "
                                            "the set-up post setup.asc or setup.pst.");
        olvek::DoWorkSheet();
    }
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_EQ(platform::findLoadedForm("frmWorkSheet"), nullptr);
    EXPECT_TRUE(platform::spreadsheetLog().empty());
    EXPECT_EQ(output().find("DoWorkSheet check"), std::string::npos);
    EXPECT_NE(output().find("DoWorkSheet name:\r\n"), std::string::npos);
}

// -- the checks before anything is written --

struct CheckCase {
    // Used both as the group chosen in the dialog and as the test's name suffix.
    const char *name;
    std::function<void(WorkSheet &)> prepare;
    const char *message; // nullptr: none
    // False when prepare scripts the dialog itself or no dialog appears, so the message is queued
    // directly.
    bool dialog;
};

class Checks : public WorkSheet, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(Checks, StopBeforeAnythingIsWritten) {
    const auto &c = GetParam();
    // Lathe lacks the template and Turn lacks any post, the first two rows' failures.
    group("Lathe", {"setup.asc"});
    group("Turn", {"SetUpTemplate.xls"});
    c.prepare(*this);
    if (c.dialog) {
        run(c.name, c.message);
    } else {
        if (c.message)
            ui.expectMsgBox(platform::vbOK, c.message);
        olvek::DoWorkSheet();
    }
    EXPECT_TRUE(ui.allAnswered());
    if (c.message) {
        ASSERT_FALSE(ui.messageBoxes().empty());
        EXPECT_EQ(ui.messageBoxes().back().prompt, c.message);
        EXPECT_EQ(ui.messageBoxes().back().buttonSet(), platform::vbOKOnly);
    } else {
        EXPECT_TRUE(ui.messageBoxes().empty());
    }
    // No picture in any group folder shows the checks come before the picture is taken.
    for (const char *folder : {"Mill", "Lathe", "Turn"})
        EXPECT_FALSE(exists(std::string(kGroups) + folder + "\\setup.bmp")) << folder;
    EXPECT_TRUE(ncCalls().empty());
    EXPECT_TRUE(platform::spreadsheetLog().empty());
}

INSTANTIATE_TEST_SUITE_P(
    WorkSheet, Checks,
    ::testing::Values(
        // The template and each post looked for are named with their folder.
        CheckCase{"Lathe", [](WorkSheet &) {},
                  "SetupTemplate.xls not found\nC:\\Korven\\CLFile\\Lathe\\SetUpTemplate.xls",
                  true},
        CheckCase{"Turn", [](WorkSheet &) {},
                  "Setup-Post not found\nC:\\Korven\\CLFile\\Turn\\setup.asc\n"
                  "C:\\Korven\\CLFile\\Turn\\setup.pst",
                  true},
        CheckCase{"NoOperations",
                  [](WorkSheet &fixture) {
                      // Replaces the three-operation document with an empty one.
                      fixture.host->openDocumentData(support::DocumentBuilder().data);
                      fixture.group("NoOperations", {"SetUpTemplate.xls", "setup.asc"});
                  },
                  "The document has no operations.", true},
        // The group is listed, then removed before the user confirms it.
        CheckCase{"GroupVanished",
                  [](WorkSheet &fixture) {
                      fixture.ui.expectForm("frmWorkSheet")
                          .run([&fixture](platform::Form &) {
                              std::filesystem::remove_all(
                                  fixture.machine.real(std::string(kGroups) + "Lathe"));
                          })
                          .set("lb_Setup", "Lathe")
                          .click("OKButton");
                  },
                  "Setup-Path not found", false},
        // Without the host's install folder there is nothing to list: no dialog.
        CheckCase{"NoInstallFolder", [](WorkSheet &) { WorkSheet::setInstallFolder(""); },
                  "Setup-Path not found", false}),
    [](const auto &row) { return std::string(row.param.name); });

// -- a whole run --

TEST_F(WorkSheet, RunningInstanceKeepsTheUsersWorkbooks) {
    // A running spreadsheet already holds another workbook and this group's template.
    platform::startSpreadsheet({"C:\\Other\\setup.csv", std::string(kMill) + "SetUpTemplate.xls"});
    run();
    EXPECT_TRUE(ui.messageBoxes().empty());
    // Only the template is closed without saving and reopened, and its auto-open macros run; the
    // other workbook stays.
    EXPECT_EQ(platform::spreadsheetLog(),
              (Lines{"started", "closed C:\\Korven\\CLFile\\Mill\\SetUpTemplate.xls without saving",
                     "opened C:\\Korven\\CLFile\\Mill\\SetUpTemplate.xls",
                     "auto-open macros of C:\\Korven\\CLFile\\Mill\\SetUpTemplate.xls"}));
    EXPECT_EQ(platform::spreadsheetWorkbooks(),
              (Lines{"C:\\Other\\setup.csv", "C:\\Korven\\CLFile\\Mill\\SetUpTemplate.xls"}));
    EXPECT_TRUE(exists(std::string(kMill) + "setup.bmp"));
    // The data file carries the post's marker, showing setup.asc produced it.
    EXPECT_NE(machine.read(std::string(kMill) + "setup.csv").find("(POST setup.asc)"),
              std::string::npos);

    // The folder's own data file open in the program goes before it is written anew.
    platform::resetSpreadsheet();
    platform::startSpreadsheet({std::string(kMill) + "setup.csv"});
    run();
    ASSERT_GE(platform::spreadsheetLog().size(), 2u);
    // Entry 1 follows "started": the open data file is closed before the post writes it.
    EXPECT_EQ(platform::spreadsheetLog()[1],
              "closed C:\\Korven\\CLFile\\Mill\\setup.csv without saving");
    EXPECT_EQ(platform::spreadsheetWorkbooks(),
              Lines{"C:\\Korven\\CLFile\\Mill\\SetUpTemplate.xls"});
}

TEST_F(WorkSheet, ANewInstanceWhenNoneRuns) {
    // Old content that the run must replace.
    machine.write(std::string(kMill) + "setup.csv", "old data");
    run();
    EXPECT_TRUE(ui.messageBoxes().empty());
    // With no running instance a new one is created and made visible before the template opens.
    EXPECT_EQ(platform::spreadsheetLog(),
              (Lines{"created", "visible", "opened C:\\Korven\\CLFile\\Mill\\SetUpTemplate.xls",
                     "auto-open macros of C:\\Korven\\CLFile\\Mill\\SetUpTemplate.xls"}));
    EXPECT_EQ(machine.read(std::string(kMill) + "setup.csv").find("old data"), std::string::npos);
}

TEST_F(WorkSheet, WithoutTheSpreadsheetProgramThePictureAndDataStillComeAndItIsSaid) {
    platform::setSpreadsheetAvailable(false);
    run("Mill", "could not be started");
    EXPECT_TRUE(exists(std::string(kMill) + "setup.bmp"));
    EXPECT_TRUE(exists(std::string(kMill) + "setup.csv"));
}

// What keeps the sheet from being opened is told in the user's language.
TEST_F(WorkSheet, WhatStopsTheSheetIsToldInTheUsersLanguage) {
    olvek::gLanguage = 1;
    platform::setSpreadsheetAvailable(false);
    // Language 1 gives the German text, which also names the group folder where the picture and
    // data remain.
    run("Mill", "Das Tabellenkalkulationsprogramm konnte nicht gestartet werden: das "
                "Einrichteblatt wurde nicht geöffnet. Bild und Daten liegen in C:\\Korven\\CLFile"
                "\\Mill\\.");
}

TEST_F(WorkSheet, AnotherFoldersTemplateIsNeitherClosedNorRun) {
    // A template of the same name from another folder is open; it is neither closed nor run, and
    // the template is not opened.
    platform::startSpreadsheet({"C:\\Other\\SetUpTemplate.xls", "C:\\Other\\Active.xls"});
    run("Mill", "SetUpTemplate.xls could not be opened");
    EXPECT_EQ(platform::spreadsheetLog(), Lines{"started"});
    EXPECT_EQ(platform::spreadsheetWorkbooks(),
              (Lines{"C:\\Other\\SetUpTemplate.xls", "C:\\Other\\Active.xls"}));
}

// A set-up post that did not write its data leaves the last sheet's data as it was, opens no
// sheet on it, and says so; so does one that could not be given the operations to write.
TEST_F(WorkSheet, NoDataFileMeansNoSheetAndItIsSaid) {
    const struct {
        const char *failing;
        bool grouped;
    } cases[] = {
        {"INCCode.Run", false},
        {"INCCode.Run", true},
        {"INCCode.SelectAllOperations", false},
        {"INCCode.SelectOperations", true},
        {"IDocument.NCCode", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.failing) + (c.grouped ? " grouped" : ""));
        platform::resetSpreadsheet();
        machine.write(std::string(kMill) + "setup.csv", "old data");
        const auto key = host->document()->data().operations[1].key;
        if (c.grouped)
            host->document()->select({key});
        host->core().failOn(c.failing);
        run("Mill", "wrote no setup.csv");
        host->core().clearFailures();
        // Restores failures and selection so the next row starts as SetUp left it.
        if (c.grouped)
            host->document()->deselect({key});
        EXPECT_EQ(machine.read(std::string(kMill) + "setup.csv"), "old data");
        // The spreadsheet is created and shown before the post runs, but no template is opened on
        // the old data.
        EXPECT_EQ(platform::spreadsheetLog(), (Lines{"created", "visible"}));
    }
}

TEST_F(WorkSheet, GroupedOperationsOrAllAndTheGroupStays) {
    // Selects Drill before Pocket, so the check below shows the data follows the document's order,
    // not the selection order.
    host->document()->select(
        {host->document()->data().operations[2].key, host->document()->data().operations[1].key});
    const auto selected = host->document()->selection();
    run();
    std::string data = machine.read(std::string(kMill) + "setup.csv");
    EXPECT_EQ(data.find("Face"), std::string::npos);
    ASSERT_NE(data.find("Pocket"), std::string::npos);
    ASSERT_NE(data.find("Drill"), std::string::npos);
    EXPECT_LT(data.find("Pocket"), data.find("Drill")) << "in the document's order";
    EXPECT_EQ(host->document()->selection(), selected);

    host->document()->deselect(selected);
    // Clears calls so calls[0] is this run's first NC call: with nothing selected it selects all
    // operations.
    host->core().clearCalls();
    run();
    data = machine.read(std::string(kMill) + "setup.csv");
    for (const char *name : {"Face", "Pocket", "Drill"})
        EXPECT_NE(data.find(name), std::string::npos) << name;
    const Lines calls = ncCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls[0], "INCCode.SelectAllOperations");
    EXPECT_TRUE(host->document()->selection().empty());
}

TEST_F(WorkSheet, TheAscPostWinsOverThePst) {
    const struct {
        std::initializer_list<const char *> posts;
        const char *used;
    } cases[] = {{{"setup.pst", "setup.asc"}, "setup.asc"}, {{"setup.pst"}, "setup.pst"}};
    for (const auto &c : cases) {
        // Removes the group so each case holds only its own posts.
        std::filesystem::remove_all(machine.real(kMill));
        group("Mill", {"SetUpTemplate.xls"});
        for (const char *post : c.posts)
            machine.write(std::string(kMill) + post, "post");
        run();
        EXPECT_NE(machine.read(std::string(kMill) + "setup.csv")
                      .find(std::string("(POST ") + c.used + ")"),
                  std::string::npos)
            << c.used;
    }
}

TEST_F(WorkSheet, PictureIsWhiteAndSquareAndTheHostsSettingsComeBack) {
    const struct {
        int32_t height, width, color;
        bool gradient;
    } cases[] = {{480, 640, 12632256, true}, {500, 500, 16777215, false}, {300, 900, 255, true}};
    for (const auto &c : cases) {
        auto config = host->Configuration();
        config->BmpFile()->setHeight(c.height);
        config->BmpFile()->setWidth(c.width);
        config->CBackground()->setColor(c.color);
        config->CBackground()->setGradient(c.gradient);
        run();
        EXPECT_EQ(config->BmpFile()->Height(), c.height);
        EXPECT_EQ(config->BmpFile()->Width(), c.width);
        EXPECT_EQ(config->CBackground()->Color(), c.color);
        EXPECT_EQ(config->CBackground()->Gradient(), c.gradient);
        const std::string bmp = machine.read(std::string(kMill) + "setup.bmp");
        ASSERT_GT(bmp.size(), 60u);
        // BMP width at byte 18 and height at byte 22, little-endian: F4 01 00 00 is 0x1F4 = 500.
        EXPECT_EQ(bmp.substr(18, 8), std::string("\xF4\x01\0\0\xF4\x01\0\0", 8)) << "500 by 500";
        // Pixel data starts at byte 54; the first six bytes are two pixels of the bottom row, all
        // white.
        EXPECT_EQ(bmp.substr(54, 6), std::string(6, '\xFF')) << "white, also at the bottom";
    }
}

TEST_F(WorkSheet, ThePictureShowsThePart) {
    support::DocumentBuilder b;
    b.operation("Face");
    b.rectangle("Outline", 0, 0, 100, 50);
    host->openDocumentData(b.data, "C:\\Korven\\Parts\\part.json");
    run();
    const std::string bmp = machine.read(std::string(kMill) + "setup.bmp");
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(54, 6), std::string(6, '\xFF')) << "white in the corner";
    // Counts dark bytes in the pixel data; over 1000 means the outline was drawn on the white.
    const auto dark = std::count_if(bmp.begin() + 54, bmp.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 128; });
    EXPECT_GT(dark, 1000) << "the outline's pixels";
}

// Without the host's picture settings the picture is taken as they stand, and the data follows.
TEST_F(WorkSheet, AFailingPictureSettingSkipsOnlyWhatNeedsIt) {
    // Each pass fails one of the host's configuration calls; the picture and data must still be
    // written.
    for (const char *failing :
         {"IApplication.Configuration", "IConfiguration.BmpFile", "IConfiguration.CBackground"}) {
        std::filesystem::remove(machine.real(std::string(kMill) + "setup.bmp"));
        host->core().clearFailures();
        host->core().failOn(failing);
        run();
        EXPECT_TRUE(exists(std::string(kMill) + "setup.bmp")) << failing;
        EXPECT_TRUE(exists(std::string(kMill) + "setup.csv")) << failing;
    }
    host->core().clearFailures();
    // The last pass failed the background call after the size was set, and the height still came
    // back to 480.
    EXPECT_EQ(host->Configuration()->BmpFile()->Height(), 480) << "not left at 500";
}

TEST_F(WorkSheet, TraceLinesOnlyWithTracing) {
    run();
    EXPECT_EQ(output().find("DoWorkSheet"), std::string::npos);

    olvek::gDebugMode = true;
    host->outputWindow()->clear();
    run();
    // The full trace of one run; "app:0" and "item:0" are the error numbers of those steps, zero
    // here.
    EXPECT_EQ(output(), "DoWorkSheet \r\n"
                        "DoWorkSheet Load\r\n"
                        "DoWorkSheet fill\r\n"
                        "DoWorkSheet name:Mill\r\n"
                        "DoWorkSheet check\r\n"
                        "DoWorkSheet excel\r\n"
                        "DoWorkSheet excel app:0\r\n"
                        "DoWorkSheet excel item:0\r\n"
                        "DoWorkSheet excel name:0SetUpTemplate.xls\r\n"
                        "DoWorkSheet bmp\r\n"
                        "DoWorkSheet ops\r\n"
                        "DoWorkSheet ops:0\r\n"
                        "DoWorkSheet nc add\r\n"
                        "DoWorkSheet kill\r\n"
                        "DoWorkSheet execute\r\n"
                        "DoWorkSheet file\r\n"
                        "DoWorkSheet macro\r\n"
                        "DoWorkSheet end\r\n");

    // The spreadsheet program's failure shows as its error number.
    platform::setSpreadsheetAvailable(false);
    host->outputWindow()->clear();
    run("Mill", "could not be started");
    // The same step logs error number 429 when the spreadsheet program cannot be started.
    EXPECT_NE(output().find("DoWorkSheet excel app:429\r\n"), std::string::npos);
}

} // namespace
