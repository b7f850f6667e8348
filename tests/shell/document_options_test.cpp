// The document-event options and small commands: file lock, black printing, merge naming,
// rebuild of all operations and the fixed merge.
#include "shell/file_lock.h"
#include "shell/file_merge.h"
#include "shell/partrebuild.h"
#include "shell/print_black_optional.h"
#include "shell/set_custom_shank.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/host_error.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "shell/globals.h"
#include "shell/texts.h"
#include "tests/support/host_fixture.h"
#include "tests/support/scripted_ui_driver.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace korven;
using namespace olvek;

namespace {

// Prints through the host with the add-in's two steps bound to the document's print events,
// as the event routing binds them.
struct PrintSteps : IDocumentEvents {
    void BeforeDocumentPrint() override { PrintBlackBefore(); }
    void AfterDocumentPrint() override { PrintBlackAfter(); }
};

class DocumentOptions : public ::testing::Test {
protected:
    void SetUp() override {
        machine.write("C:\\parts\\plate.json", built.json());
        host = support::makeHost();
        gHostApp = host;
        gLanguage = 2;
        FillTextTable();
    }
    void TearDown() override { ResetAllGlobals(); }

    std::shared_ptr<hostsim::SimDocument> openPlate() {
        return host->openDocument("C:\\parts\\plate.json");
    }

    support::TempMachine machine;
    support::DocumentBuilder built = [] {
        support::DocumentBuilder b;
        b.rectangle("A", 0, 0, 1, 1);
        b.rectangle("B", 0, 0, 2, 2);
        b.operation("Rough");
        b.operation("Finish");
        return b;
    }();
    std::shared_ptr<hostsim::SimApplication> host;
};

// --- file lock

TEST_F(DocumentOptions, LockHoldsTheFileAgainstOthersUntilReleased) {
    openPlate();
    LockFile();
    EXPECT_NE(gFileLockNumber, 0);
    EXPECT_FALSE(platform::readBinaryFile("C:\\parts\\plate.json"));
    EXPECT_FALSE(platform::writeTextFile("C:\\parts\\plate.json", "x"));
    UnlockFile();
    EXPECT_NE(gFileLockNumber, 0); // keeps its value
    EXPECT_TRUE(platform::readBinaryFile("C:\\parts\\plate.json"));
    UnlockFile(); // again: no failure

    // Locking again moves the lock: the previous file is released first.
    LockFile();
    machine.write("C:\\parts\\other.json", built.json());
    host->openDocument("C:\\parts\\other.json");
    LockFile();
    EXPECT_TRUE(platform::readBinaryFile("C:\\parts\\plate.json"));
    EXPECT_FALSE(platform::readBinaryFile("C:\\parts\\other.json"));
}

TEST_F(DocumentOptions, NoLockWithoutAnExistingWritableFile) {
    struct Case {
        const char *name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"no document", [&] { host->closeDocument(); }},
        {"never saved", [&] { host->newDocument(); }},
        // A named document whose file is gone: the lock must not create it.
        {"file missing", [&] { host->openDocumentText(built.json(), "C:\\parts\\gone.krv"); }},
        {"held elsewhere",
         [&] {
             openPlate();
             platform::lockFile("C:\\parts\\plate.json");
         }},
        {"read-only",
         [&] {
             openPlate();
             platform::setFileAttributes("C:\\parts\\plate.json", platform::kAttrReadOnly);
         }},
    };
    for (const auto &c : cases) {
        c.arrange();
        gFileLockNumber = 5;
        LockFile();
        EXPECT_EQ(gFileLockNumber, 0) << c.name;
        platform::resetFiles();
    }
    EXPECT_FALSE(platform::fileExists("C:\\parts\\gone.krv"));
}

// --- black printing

TEST_F(DocumentOptions, PrintingBlackRecoloursForThePrintOnly) {
    auto doc = openPlate();
    PrintSteps steps;
    EventBinding<IDocument, IDocumentEvents> binding(&steps);
    binding.bind(doc);
    gPrintBlack = true;
    std::vector<int32_t> seen;
    struct Peek : IDocumentEvents {
        std::shared_ptr<hostsim::SimDocument> doc;
        std::vector<int32_t> *colours;
        // Bound after the add-in's steps: sees the document as it is printed.
        void BeforeDocumentPrint() override {
            for (const auto &g : doc->data().graphics)
                colours->push_back(g.color);
        }
    } peek;
    peek.doc = doc;
    peek.colours = &seen;
    EventBinding<IDocument, IDocumentEvents> peeking(&peek);
    peeking.bind(doc);
    doc->data().graphics[1].color = 3;
    host->printDocument();
    // Black while printing, then the old colours, and the set with every drawn object left in
    // the document.
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(doc->data().graphics[0].color, 7);
    EXPECT_EQ(doc->data().graphics[1].color, 3);
    EXPECT_EQ(doc->undoSteps(), 0u);
    ASSERT_EQ(doc->data().selectionSets.size(), 1u);
    EXPECT_EQ(doc->data().selectionSets[0].name, "PrintBlackTemp");
    EXPECT_EQ(doc->data().selectionSets[0].members.size(), 2u);
    EXPECT_TRUE(host->core().errors().empty());
}

TEST_F(DocumentOptions, UndoAfterPrintingOnlyForThisPrintsKeptRecolouring) {
    auto doc = openPlate();
    // The user's own last change, which an undo must not take away.
    doc->BeginTransaction();
    doc->data().graphics[0].color = 5;
    doc->EndTransaction(true);

    // The switch goes on during the print: nothing was recoloured, nothing is undone.
    gPrintBlack = false;
    PrintBlackBefore();
    gPrintBlack = true;
    PrintBlackAfter();
    EXPECT_EQ(doc->data().graphics[0].color, 5);

    // The recolouring fails inside its block: the block is rolled back, the error reaches the
    // host, and the step after printing undoes nothing.
    host->core().failOn("ISelectionSet.SetColor");
    EXPECT_THROW(PrintBlackBefore(), HostError);
    EXPECT_EQ(doc->openTransactions(), 0);
    host->core().clearFailures();
    PrintBlackAfter();
    EXPECT_EQ(doc->data().graphics[0].color, 5);
    EXPECT_EQ(doc->undoSteps(), 1u);

    // The switch goes off during the print: the kept recolouring is still taken back.
    PrintBlackBefore();
    EXPECT_EQ(doc->data().graphics[0].color, 0);
    gPrintBlack = false;
    PrintBlackAfter();
    EXPECT_EQ(doc->data().graphics[0].color, 5);
    EXPECT_EQ(doc->undoSteps(), 1u);
}

// The recolouring fails, or the host will not keep its block, and the first roll-back is refused
// as well: no block stays open, the colours are as before, the error reaches the host, and the
// step after printing undoes nothing.
TEST_F(DocumentOptions, ARecolouringNotKeptLeavesNoBlockOpen) {
    const struct {
        const char *name;
        std::vector<std::pair<const char *, int>> refusals; // member, times (0: every call)
    } cases[] = {
        {"the recolouring", {{"ISelectionSet.SetColor", 0}, {"IDocument.EndTransaction", 1}}},
        {"the keep", {{"IDocument.EndTransaction", 2}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = openPlate();
        doc->data().graphics[1].color = 3;
        gPrintBlack = true;
        for (const auto &[member, times] : c.refusals)
            host->core().failOn(member, 5, "refused", 0, times);
        EXPECT_THROW(PrintBlackBefore(), HostError);
        host->core().clearFailures();
        EXPECT_EQ(doc->openTransactions(), 0);
        EXPECT_EQ(doc->data().graphics[0].color, 7);
        EXPECT_EQ(doc->data().graphics[1].color, 3);
        PrintBlackAfter();
        EXPECT_EQ(doc->data().graphics[0].color, 7);
        EXPECT_EQ(doc->data().graphics[1].color, 3);
        EXPECT_EQ(doc->undoSteps(), 0u);
    }
}

// The host refuses the undo after the print: the colours go back one by one, as they were noted
// before the recolouring. Where one was not noted (its colour could not be read before the print)
// or cannot be put back, the user learns that the drawing was left black and that Undo restores
// it, and Undo does. An undo that works needs no notes.
TEST_F(DocumentOptions, ARefusedUndoAfterPrintingStillBringsTheColoursBack) {
    const struct {
        const char *name;
        int unreadColours;  // of the two objects' colours read before the recolouring
        bool refuseUndo;    // the host refuses the undo after the print
        int refusedColours; // of the two objects' colours put back; -1: every one
        const char *told;   // in the user's language; nullptr: nothing is said
        int16_t language = 2;
    } cases[] = {
        {"all put back", 0, true, 0, nullptr},
        {"one refused", 0, true, 1, "left black. Undo restores"},
        {"all refused", 0, true, -1, "left black. Undo restores"},
        {"one not noted", 1, true, 0, "left black. Undo restores"},
        {"none noted", 2, true, 0, "left black. Undo restores"},
        {"one not noted, the undo works", 1, false, 0, nullptr},
        {"one refused, in French", 0, true, 1, "le dessin est resté noir. Annuler rétablit", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gLanguage = c.language;
        support::ScriptedUiDriver ui;
        if (c.told)
            ui.expectMsgBox(platform::vbOK, c.told);
        auto doc = openPlate();
        doc->data().graphics[1].color = 3;
        PrintSteps steps;
        EventBinding<IDocument, IDocumentEvents> binding(&steps);
        binding.bind(doc);
        gPrintBlack = true;
        struct Refuse : IDocumentEvents {
            std::shared_ptr<hostsim::SimApplication> host;
            bool undo = true;
            int colours = 0;
            // Bound after the add-in's steps: the recolouring is done, the undo is next.
            void BeforeDocumentPrint() override {
                host->core().clearFailures();
                if (undo)
                    host->core().failOn("IApplication.RunCommand", 5, "refused");
                if (colours != 0)
                    host->core().failOn("IGraphicObject.Color", 5, "refused", 0,
                                        colours < 0 ? 0 : colours);
            }
        } refuse;
        refuse.host = host;
        refuse.undo = c.refuseUndo;
        refuse.colours = c.refusedColours;
        EventBinding<IDocument, IDocumentEvents> refusing(&refuse);
        refusing.bind(doc);
        if (c.unreadColours != 0)
            host->core().failOn("IGraphicObject.Color", 5, "unreadable", 0, c.unreadColours);
        host->printDocument();
        host->core().clearFailures();
        EXPECT_TRUE(host->core().errors().empty());
        if (!c.told) {
            EXPECT_EQ(doc->data().graphics[0].color, 7);
            EXPECT_EQ(doc->data().graphics[1].color, 3);
        }
        EXPECT_EQ(doc->openTransactions(), 0);
        if (!c.refuseUndo) {
            EXPECT_EQ(doc->undoSteps(), 0u);
        } else {
            ASSERT_EQ(doc->undoSteps(), 1u);
            ASSERT_TRUE(doc->undo());
            EXPECT_EQ(doc->data().graphics[0].color, 7);
            EXPECT_EQ(doc->data().graphics[1].color, 3);
        }
        ResetAllGlobals();
        gHostApp = host;
        FillTextTable();
    }
}

// --- merge naming, rebuild, fixed merge

TEST_F(DocumentOptions, MergeNamesUnnamedAndTemplateDocuments) {
    machine.write("C:\\parts\\flange.dxf", support::DocumentBuilder().json());
    struct Case {
        const char *name;
        std::function<void()> open;
        bool fromTemplate;
        const char *merged;
        const char *expected;
    };
    const Case cases[] = {
        {"new", [&] { host->newDocument(); }, false, "C:\\parts\\flange.dxf", "flange.krv"},
        {"opened", [&] { openPlate(); }, false, "C:\\parts\\flange.dxf", "C:\\parts\\plate.json"},
        {"template", [&] { openPlate(); }, true, "C:\\parts\\flange.dxf", "flange.krv"},
        {"no extension", [&] { host->newDocument(); }, false, "C:\\parts\\flange", "flange.krv"},
    };
    for (const auto &c : cases) {
        c.open();
        gFromTemplate = c.fromTemplate;
        NameAfterMerge(c.merged);
        EXPECT_EQ(host->document()->FullName(), c.expected) << c.name;
    }
    host->closeDocument();
    EXPECT_THROW(NameAfterMerge("x.dxf"), HostError);
}

TEST_F(DocumentOptions, RebuildFlagsEveryOperation) {
    auto doc = openPlate();
    host->core().clearCalls();
    RebuildAllOperations();
    for (const auto &op : doc->data().operations)
        EXPECT_TRUE(op.rebuildFlag) << op.name;
    EXPECT_EQ(std::count(host->core().calls().begin(), host->core().calls().end(),
                         "IOperation.RebuildFlag = True"),
              2);
    // No transaction, no refresh.
    EXPECT_EQ(doc->undoSteps(), 0u);
    EXPECT_EQ(doc->refreshCount(), 0);
    host->newDocument();
    EXPECT_NO_THROW(RebuildAllOperations());
    host->closeDocument();
    // No document: nothing to flag, as the host's menu offers the command only with one.
    EXPECT_NO_THROW(RebuildAllOperations());
}

TEST_F(DocumentOptions, RebuildFlagsMoreOperationsThanASixteenBitCount) {
    hostsim::DocumentData d;
    for (int i = 0; i < 32768; ++i)
        d.addOperation("Op");
    auto doc = host->openDocumentData(d, "C:\\Korven\\Parts\\many.json");
    RebuildAllOperations();
    const auto &ops = doc->data().operations;
    EXPECT_EQ(std::count_if(ops.begin(), ops.end(), [](const auto &op) { return op.rebuildFlag; }),
              32768);
}

TEST_F(DocumentOptions, FixedMergeOnlyWhenTheFileExists) {
    platform::mapDrive('E', machine.root() / "E");
    std::filesystem::create_directories(machine.root() / "E");
    auto doc = openPlate();
    MergeFixedFile();
    EXPECT_EQ(doc->data().graphics.size(), 2u);
    support::DocumentBuilder shank;
    shank.rectangle("Shank", 0, 0, 3, 3);
    std::ofstream(machine.root() / "E" / "b.dxf") << shank.json();
    host->core().clearCalls();
    MergeFixedFile();
    EXPECT_EQ(doc->data().graphics.size(), 3u);
    EXPECT_NE(std::find(host->core().calls().begin(), host->core().calls().end(),
                        "IDocument.MergeFile(\"E:\\b.dxf\", 1)"),
              host->core().calls().end());
}

} // namespace
