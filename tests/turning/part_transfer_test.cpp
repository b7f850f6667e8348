// Part transfer (command 21): the feature from the selection or a pick, the process files
// listed, and one operation per technology of the chosen file.
#include "tests/turning/turning_stock_fixture.h"

#include "host_sim/command_bars.h"
#include "korven/configuration.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/selection.h"
#include "shell/public_document.h"
#include "turning/frm_part_transfer.h"
#include "turning/turning.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace korven;

namespace {

const std::string kFolder = "C:\\Korven\\OpPages\\PartTransferPrc\\";

// What the dialog showed when the person looked at it.
struct Seen {
    std::vector<std::string> items;
    int32_t selected = -2;
    bool okEnabled = true;
    std::string path;
};

class PartTransfer : public turntest::TurningStockTest {
protected:
    void SetUp() override {
        TurningStockTest::SetUp();
        part = profile({{-80, 0, 0}, {0, 0, 0}, {0, 20, 0}, {-80, 20, 0}});
        other = profile({{-90, 0, 0}, {-80, 0, 0}, {-80, 20, 0}, {-90, 20, 0}}, "Other");
        point = b.data.graphics.front().key; // the point on the default layer
    }
    // A process file of those technology types, in order.
    void process(const std::string &name, const std::vector<int32_t> &types) {
        std::string list;
        for (int32_t t : types)
            list +=
                (list.empty() ? "" : ", ") + std::string("{\"type\": ") + std::to_string(t) + "}";
        machine.write(kFolder + name, "{\"technologies\": [" + list + "]}");
    }
    void select(std::initializer_list<int32_t> keys) {
        auto group = doc->Group();
        for (int32_t k : keys)
            group->Add(doc->objectByKey(k));
    }
    // The dialog as the person finds it, noted in seen; the caller adds how it is closed.
    support::ScriptedUiDriver::FormAnswer &dialog() {
        return ui->expectForm("frmPartTransfer").run([this](platform::Form &f) {
            auto &d = dynamic_cast<olvek::frmPartTransfer &>(f);
            seen.items.clear();
            for (int32_t i = 0; i < d.lb_Setup.ListCount(); ++i)
                seen.items.push_back(d.lb_Setup.List(i));
            seen.selected = d.lb_Setup.ListIndex();
            seen.okEnabled = d.OKButton.Enabled();
            seen.path = d.lbl_Path.Caption();
        });
    }
    // The operations' technology types and whether each machines the part.
    std::vector<int32_t> operationTypes() {
        std::vector<int32_t> out;
        for (const auto &op : doc->data().operations) {
            EXPECT_EQ(op.feature, part);
            out.push_back(op.technology.type);
        }
        return out;
    }

    int32_t part = 0, other = 0, point = 0;
    Seen seen;
};

TEST_F(PartTransfer, EachTechnologyOfTheFirstFileBecomesAnOperationInOrder) {
    process("Handover.prc", {400, 410, 420});
    process("Later.prc", {500});
    open();
    select({part});
    dialog().click("OKButton");
    olvek::DoPartTransfer();
    EXPECT_EQ(seen.items, (std::vector<std::string>{"Handover.prc", "Later.prc"}));
    EXPECT_EQ(seen.selected, 0);
    EXPECT_TRUE(seen.okEnabled);
    EXPECT_EQ(seen.path, kFolder + "*.prc");
    EXPECT_EQ(operationTypes(), (std::vector<int32_t>{400, 410, 420}));
    EXPECT_EQ(platform::findLoadedForm("frmPartTransfer"), nullptr);
}

// Only a selection of exactly one feature chain spares the pick.
TEST_F(PartTransfer, AnyOtherSelectionLeadsToThePick) {
    process("Handover.prc", {400});
    for (const std::vector<int32_t> &selection : {std::vector<int32_t>{}, {point}, {part, other}}) {
        SetUp();
        open();
        for (int32_t k : selection)
            select({k});
        ui->expectPick(part);
        dialog().click("OKButton");
        olvek::DoPartTransfer();
        EXPECT_EQ(operationTypes(), std::vector<int32_t>{400}) << selection.size();
        TearDown();
    }
}

TEST_F(PartTransfer, ACancelledPickEndsWithoutAWord) {
    process("Handover.prc", {400});
    open();
    ui->expectPickCancel();
    olvek::DoPartTransfer();
    EXPECT_TRUE(doc->data().operations.empty());
}

// Capitals count; a longer extension, a folder and other files do not; the listing's order.
TEST_F(PartTransfer, OnlyProcessFilesAreListed) {
    process("b.PRC", {400});
    process("a.prc", {410});
    process("c.prcx", {420});
    process("d.txt", {430});
    std::filesystem::create_directories(machine.real(kFolder + "e.prc"));
    open();
    select({part});
    dialog().set("lb_Setup", "a.prc").click("OKButton");
    olvek::DoPartTransfer();
    EXPECT_EQ(seen.items, (std::vector<std::string>{"a.prc", "b.PRC"}));
    EXPECT_EQ(operationTypes(), std::vector<int32_t>{410});
}

// An empty or missing folder: nothing to choose, no message; only Cancel or the close box. The
// dialog tells a missing folder from an empty one.
TEST_F(PartTransfer, WithoutProcessFilesOKIsDisabled) {
    // The machine outlives SetUp: the folder is made after the case without it.
    for (bool folder : {false, true}) {
        SetUp();
        if (folder)
            std::filesystem::create_directories(machine.real(kFolder));
        open();
        select({part});
        dialog().click("CancelButton");
        olvek::DoPartTransfer();
        EXPECT_TRUE(seen.items.empty());
        EXPECT_FALSE(seen.okEnabled);
        EXPECT_EQ(seen.path, folder ? kFolder + "*.prc" : "This folder does not exist: " + kFolder);
        EXPECT_TRUE(doc->data().operations.empty());
        TearDown();
    }
}

// A folder the file system refuses: the message, and OK stays off with nothing to choose.
TEST_F(PartTransfer, AListingErrorIsShownAndLeavesNothingToChoose) {
    struct Case {
        const char *folder, *message;
    };
    for (const Case &c :
         {Case{"C:\\Korven\\Op|Pages\\", "Error in directory path. Please check: "
                                         "C:\\Korven\\Op|Pages\\PartTransferPrc\\*.prc"},
          Case{"Q:\\Pages\\", "Error in PartTransfer: 68 "}}) {
        SetUp();
        open();
        host->Configuration()->setFileDir(krvFileTypeOpPage, c.folder);
        select({part});
        ui->expectMsgBox(platform::vbOK, c.message);
        dialog().click("CancelButton");
        olvek::DoPartTransfer();
        EXPECT_TRUE(seen.items.empty());
        EXPECT_FALSE(seen.okEnabled) << c.folder;
        TearDown();
    }
}

// A file that gives nothing keeps the dialog open with a message naming it.
TEST_F(PartTransfer, AProcessFileThatGivesNothingKeepsTheDialogOpen) {
    machine.write(kFolder + "a.prc", "not a process");
    process("b.prc", {});
    process("c.prc", {400});
    open();
    select({part});
    dialog()
        .click("OKButton")
        .set("lb_Setup", "b.prc")
        .click("OKButton")
        .set("lb_Setup", "c.prc")
        .click("OKButton");
    ui->expectMsgBox(platform::vbOK,
                     "The process file cannot be loaded or holds no technologies: " + kFolder +
                         "a.prc");
    ui->expectMsgBox(platform::vbOK,
                     "The process file cannot be loaded or holds no technologies: " + kFolder +
                         "b.prc");
    olvek::DoPartTransfer();
    EXPECT_EQ(operationTypes(), std::vector<int32_t>{400});
}

// A technology the host refuses as an operation (a tool's) is left out; the others are made.
TEST_F(PartTransfer, ARefusedTechnologyIsSkipped) {
    process("Handover.prc", {400, 1001, 420});
    open();
    select({part});
    dialog().click("OKButton");
    olvek::DoPartTransfer();
    EXPECT_EQ(operationTypes(), (std::vector<int32_t>{400, 420}));
}

// When nothing could be added the person is told and the dialog stays open; a call that fails
// part-way is told once, and the operations made stay. A process folder that cannot be looked up
// when OK is clicked is told the same way.
TEST_F(PartTransfer, AnAdditionThatFailsIsTold) {
    struct Row {
        const char *name;
        std::vector<int32_t> types;
        const char *failing; // a host member made to fail, after `skip` calls
        int skip;
        std::string message;
        std::vector<int32_t> made;
    };
    const std::string failed = "Error in PartTransfer: " + std::to_string(hostsim::kErrHostFail);
    const Row rows[] = {
        {"EveryTechnologyRefused",
         {1001, 1002},
         nullptr,
         0,
         "The CAM system accepted no technology of the process file as an operation: " + kFolder +
             "a.prc",
         {}},
        {"OperationsUnreadable", {400}, "IDocument.Operations", 0, failed, {}},
        // The listing read the process folder once; OK reads it again.
        {"ConfigurationUnreadable", {400}, "IApplication.Configuration", 1, failed, {}},
        {"OperationPageFolderUnreadable", {400}, "IConfiguration.FileDir", 1, failed, {}},
        {"EveryAdditionFails", {400, 410}, "IOperations.Add", 0, failed, {}},
        {"AnAdditionFailsPartWay", {400, 410, 420}, "IOperations.Add", 1, failed, {400}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        process("a.prc", r.types);
        open();
        select({part});
        auto &answer = dialog().click("OKButton");
        if (r.made.empty())
            answer.click("CancelButton"); // still open
        ui->expectMsgBox(platform::vbOK, r.message);
        if (r.failing)
            host->core().failOn(r.failing, hostsim::kErrHostFail, "", r.skip);
        olvek::DoPartTransfer();
        host->core().clearFailures();
        EXPECT_EQ(operationTypes(), r.made);
        EXPECT_EQ(platform::findLoadedForm("frmPartTransfer"), nullptr);
        TearDown();
    }
}

// The traces come only with the switch on, one line for the command and one for the listing.
TEST_F(PartTransfer, TracesOnlyInDebugMode) {
    for (bool debug : {false, true}) {
        SetUp();
        olvek::gDebugMode = debug;
        open();
        select({part});
        dialog().click("CancelButton");
        olvek::DoPartTransfer();
        EXPECT_EQ(host->outputWindow()->text(),
                  debug ? "DoPartTransfer \r\nDoFillPartTransfer \r\n" : "");
        TearDown();
    }
}

TEST_F(PartTransfer, TheCloseBoxChangesNothing) {
    process("Handover.prc", {400});
    open();
    select({part});
    dialog().closeBox();
    olvek::DoPartTransfer();
    EXPECT_TRUE(doc->data().operations.empty());
    EXPECT_EQ(platform::findLoadedForm("frmPartTransfer"), nullptr);
}

} // namespace
