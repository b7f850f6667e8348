// Sorting, the start point and plunge points each work inside one edit block: whatever call the
// host refuses while the block closes, no block is left open for the user's next change.
#include "chain_tools/chain_tools.h"
#include "host_sim/application.h"
#include "host_sim/document_data.h"
#include "host_sim/drawn_objects.h"
#include "korven/constants.h"
#include "korven/graphics.h"
#include "tests/chain_tools/chain_tool_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using hostsim::Xyz;

enum class Command { Sort, SplitChain, CircleToArc, PlungePoints };

class EditBlockTest : public chaintest::ChainToolTest {
protected:
    int32_t square = 0, circle = 0, slot = 0, spot = 0;

    // Each row starts with a person who has answered nothing yet.
    void SetUp() override {
        ui = std::make_shared<support::ScriptedUiDriver>();
        ChainToolTest::SetUp();
    }

    // A closed square, a circle, and two operations whose toolpaths start at x = 10 and x = 0;
    // the first one's toolpath runs 12 along X.
    void build() {
        square = b.rectangle("Square", 0, 0, 40, 40);
        circle = hostsim::addDrawnCurve(b.data, korven::krvGraphicTypeCircle,
                                        hostsim::circle({100, 5, 0}, 10));
        slot = b.operation("Slot", b.rectangle("Slot", 10, 0, 22, 1));
        hostsim::ChainElement line;
        line.start = {10, 0, 0};
        line.end = {22, 0, 0};
        b.data.operations.back().toolpath = {
            {korven::krvToolpathRecordStartPoint, {}, Xyz{10, 0, 0}},
            {korven::krvToolpathRecordLine1, line, {}},
            {korven::krvToolpathRecordEndPoint, {}, Xyz{22, 0, 0}}};
        spot = b.operation("Spot", b.rectangle("Spot", 0, 0, 1, 1));
        b.data.operations.back().toolpath = {
            {korven::krvToolpathRecordStartPoint, {}, Xyz{0, 0, 0}},
            {korven::krvToolpathRecordEndPoint, {}, Xyz{0, 0, 5}}};
        open();
    }
    // The command through the user's own steps (the dialog, the keys and the picks), with a
    // message shown at its end when one is given.
    void run(Command command, const char *message) {
        switch (command) {
        case Command::Sort:
            // By X from small to big: Spot, then Slot.
            ui->expectForm("frmSort").set("cb_Sort", "Coordinate").click("OKButton");
            break;
        case Command::SplitChain:
            ui->setKeyDown(kCtrl, true);
            ui->expectPick(square);
            ui->expectPickPoint(20, 0, 0);
            break;
        case Command::CircleToArc:
            ui->expectPick(circle);
            ui->expectPickPoint(100, 16, 0);
            break;
        case Command::PlungePoints:
            ui->expectForm("frmPlungeMill").click("btn_Ok");
            ui->expectPick(slot);
            break;
        }
        if (message)
            ui->expectMsgBox(platform::vbOK, message);
        switch (command) {
        case Command::Sort:
            olvek::SortOpCommand();
            break;
        case Command::SplitChain:
        case Command::CircleToArc:
            olvek::ChangeStartPointCommand();
            break;
        case Command::PlungePoints:
            olvek::PlungeMillCommand();
            break;
        }
        ui->setKeyDown(kCtrl, false);
    }
};

// The host refuses one call once as the command closes its block. A refused keep is rolled back
// and shown: the document as before. A refusal inside the work is rolled back silently; one after
// the block is closed leaves the work kept as one undo step. Never is a block left open, and
// never does the host end with its busy state on.
TEST_F(EditBlockTest, NoBlockIsLeftOpenWhateverTheHostRefuses) {
    struct Row {
        const char *name;
        Command command;
        const char *member;
        int skip;
        bool kept, shown;
        int times = 1; // refusals in a row: the roll-back after a refused keep is refused too
    };
    const Row rows[] = {
        {"sort: keeping refused", Command::Sort, "IDocument.EndTransaction", 0, false, true},
        {"split: refresh refused", Command::SplitChain, "IDocument.Refresh", 0, false, false},
        {"split: keeping refused", Command::SplitChain, "IDocument.EndTransaction", 0, false, true},
        {"circle: keeping refused", Command::CircleToArc, "IDocument.EndTransaction", 0, false,
         true},
        {"plunge: busy on refused", Command::PlungePoints, "IApplication.Busy", 0, false, false},
        {"plunge: busy off refused", Command::PlungePoints, "IApplication.Busy", 1, true, false},
        {"plunge: keeping refused", Command::PlungePoints, "IDocument.EndTransaction", 0, false,
         true},
        {"sort: keeping and its roll-back refused", Command::Sort, "IDocument.EndTransaction", 0,
         false, true, 2},
        {"plunge: keeping and its roll-back refused", Command::PlungePoints,
         "IDocument.EndTransaction", 0, false, true, 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SetUp();
        build();
        if (row.command == Command::Sort) {
            for (int32_t key : {slot, spot})
                korven::query<korven::IGraphicObject>(doc->objectByKey(key))->setGrouped(true);
        }
        const std::string before = hostsim::documentToJson(doc->data());
        host->core().failOn(row.member, 5, "the host says no", row.skip, row.times);
        // An error that escaped would reach the host, which shows it with the block still open.
        EXPECT_NO_THROW(run(row.command, row.shown ? "the host says no" : nullptr));
        host->core().clearFailures();
        EXPECT_EQ(doc->openTransactions(), 0);
        EXPECT_FALSE(host->Busy());
        if (row.kept) {
            EXPECT_TRUE(hostsim::documentToJson(doc->data()) != before);
            EXPECT_EQ(doc->undoSteps(), 1u);
        } else {
            EXPECT_TRUE(hostsim::documentToJson(doc->data()) == before) << "as before";
            EXPECT_EQ(doc->undoSteps(), 0u);
        }
        if (!row.shown) {
            EXPECT_TRUE(ui->messageBoxes().empty());
        }
        TearDown();
    }
}

} // namespace
