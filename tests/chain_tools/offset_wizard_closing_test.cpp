// The offset wizard closing, midway or with its document: its edit block never left open, its
// working chains and hidden layer gone, and never a step on another document than its own.
#include "tests/chain_tools/offset_wizard_contour.h"

#include "chain_tools/chain_tools.h"
#include "chain_tools/frm_offset.h"
#include "chain_tools/offset_state.h"
#include "host_sim/document_data.h"
#include "platform/ui/user_actions.h"
#include "tests/chain_tools/chain_text.h"

#include <functional>

namespace {

using namespace offset_test;
using korven::query;
using olvek::modOffset;

// Closing the wizard midway: the picked chain is back as it was, every working chain and the
// hidden layer are gone, and the edit block is committed, never rolled back.
TEST_F(OffsetWizard, ClosingMidway) {
    open();
    show();
    const std::string before = describe(chain(contour));
    pickArea(3, 5);
    offsetBy("2");
    corner(form->btn_Start, form->opt_FilletS, form->btn_DoStart);
    click(form->btn_End);
    ASSERT_TRUE(platform::userCloseBox(*form).ok());
    EXPECT_EQ(olvek::LoadedOffsetForm(), nullptr);
    EXPECT_EQ(doc->FeatureChains()->Count(), 1);
    EXPECT_EQ(describe(chain(contour)), before);
    EXPECT_FALSE(layerExists("HideFCMain"));
    EXPECT_EQ(doc->GraphicObjects()->Count(), 1) << "no marker left";
    EXPECT_EQ(count("IDocument.BeginTransaction"), 1);
    EXPECT_EQ(count("IDocument.EndTransaction(True)"), 1);
    EXPECT_EQ(count("IDocument.EndTransaction(False)"), 0);
}

// The host refuses a call as the wizard closes after a start corner, by its close box or before a
// save of its document. Its edit block is kept, or, where the host refuses to keep it, rolled
// back and the refusal said: never is it left open for the user's next work. The contour is back
// as it was; a working chain that the host kept from being removed is said. A roll-back brings
// back the working chains of the area chosen before the block opened, also when another area
// has replaced them since: they go too.
TEST_F(OffsetWizard, ClosingNeverLeavesItsBlockOpen) {
    struct Row {
        const char *name;
        bool save;
        const char *member;
        int skip, times;
        bool kept;
        const char *said;
        int32_t chains;
        bool newArea = false;
    };
    const char *refused = "the host says no";
    const char *leftOver = "Working objects of the offset tool that could not be removed and "
                           "stay in the document: 1\r\nthe host says no";
    const Row rows[] = {
        {"closed: keeping refused", false, "IDocument.EndTransaction", 0, 1, false, refused, 1},
        {"closed: keeping and a roll-back refused", false, "IDocument.EndTransaction", 0, 2, false,
         refused, 1},
        {"closed: the document in front not told", false, "IApplication.ActiveDocument", 1, 1, true,
         leftOver, 2},
        {"saved: keeping refused", true, "IDocument.EndTransaction", 0, 1, false, refused, 1},
        {"saved: keeping and a roll-back refused", true, "IDocument.EndTransaction", 0, 2, false,
         refused, 1},
        {"saved: the document in front not told", true, "IApplication.ActiveDocument", 1, 1, true,
         leftOver, 2},
        {"closed after a new area: keeping refused", false, "IDocument.EndTransaction", 0, 1, false,
         refused, 1, true},
        {"saved after a new area: keeping and a roll-back refused", true,
         "IDocument.EndTransaction", 0, 2, false, refused, 1, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        startSaved();
        const std::string before = describe(chain(contour));
        pickArea(3, 5);
        offsetBy("2");
        corner(form->btn_Start, form->opt_TrimS, form->btn_DoStart);
        if (row.newArea)
            pickArea(2, 6);
        host->core().failOn(row.member, 5, "the host says no", row.skip, row.times);
        ui->expectMsgBox(platform::vbOK, row.said);
        if (row.save)
            host->saveDocument();
        else
            ASSERT_TRUE(platform::userCloseBox(*form).ok());
        host->core().clearFailures();
        EXPECT_EQ(olvek::LoadedOffsetForm(), nullptr);
        EXPECT_EQ(doc->openTransactions(), 0);
        EXPECT_EQ(doc->undoSteps(), row.kept ? 1u : 0u);
        EXPECT_EQ(doc->FeatureChains()->Count(), row.chains);
        EXPECT_EQ(describe(chain(contour)), before);
        EXPECT_FALSE(layerExists("HideFCMain"));
        EXPECT_TRUE(ui->allAnswered());
    }
}

// The host refuses to remove the hidden layer as the wizard closes: the contour is back on its
// layer and the user learns that the empty hidden layer stays.
TEST_F(OffsetWizard, AHiddenLayerThatStaysIsSaid) {
    open();
    show();
    const std::string before = describe(chain(contour));
    pickArea(3, 5);
    offsetBy("2");
    host->core().failOn("ILayers.Remove", 5, "the host says no");
    ui->expectMsgBox(platform::vbOK, "\"HideFCMain\" of the offset tool could not be removed and "
                                     "stays in the document.\r\nthe host says no");
    ASSERT_TRUE(platform::userCloseBox(*form).ok());
    host->core().clearFailures();
    EXPECT_EQ(olvek::LoadedOffsetForm(), nullptr);
    EXPECT_EQ(describe(chain(contour)), before);
    EXPECT_TRUE(layerExists("HideFCMain"));
    EXPECT_EQ(doc->data().findGraphic(contour)->layer, 0);
    EXPECT_TRUE(ui->allAnswered());
}

// The wizard belongs to the document it opened on. With a start corner made, that document is
// saved, closed and opened again, or replaced by a new one: before it goes, the wizard puts the
// contour back on its layer, removes its working chains and closes. So the document, the file it
// was saved to and the next document hold the contour alone on its layer, and the wizard has no
// work left that it could later take to another document.
TEST_F(OffsetWizard, BelongsToItsDocument) {
    const std::string path = "C:\\Korven\\Parts\\part.json";
    struct Case {
        const char *name;
        std::function<void(hostsim::SimApplication &)> leave;
    };
    const Case cases[] = {
        {"saved", [&](hostsim::SimApplication &h) { h.saveDocument(); }},
        {"closed and opened again",
         [&](hostsim::SimApplication &h) {
             h.closeDocument();
             h.openDocument(path);
         }},
        {"opened again while open", [&](hostsim::SimApplication &h) { h.openDocument(path); }},
        {"replaced by a new document", [&](hostsim::SimApplication &h) { h.newDocument(); }},
    };
    b.data.findGraphic(contour)->layer = b.data.addLayer("Contours");
    // The contour alone on its layer, no hidden layer and no note on the contour.
    const auto expectAsBefore = [&](hostsim::DocumentData &data) {
        int32_t chains = 0;
        for (const auto &g : data.graphics)
            chains += g.type == korven::krvGraphicTypeFeatureChain;
        EXPECT_EQ(chains, 1);
        ASSERT_TRUE(data.findGraphic(contour));
        EXPECT_EQ(data.findGraphic(contour)->layer, data.layerNamed("Contours"));
        EXPECT_TRUE(data.findGraphic(contour)->properties.empty());
        EXPECT_EQ(data.layerNamed("HideFCMain"), 0);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        host->saveDocument(path);
        show();
        const std::string before = describe(chain(contour));
        pickArea(3, 5);
        offsetBy("2");
        corner(form->btn_Start, form->opt_TrimS, form->btn_DoStart);
        auto own = doc;
        c.leave(*host);
        EXPECT_EQ(olvek::LoadedOffsetForm(), nullptr);
        EXPECT_FALSE(modOffset.gOffsetOriginal || modOffset.gOffsetChain ||
                     modOffset.gOffsetResult || modOffset.gOffsetBefore);
        expectAsBefore(own->data());
        EXPECT_EQ(count("IDocument.EndTransaction(True)"), 1);
        EXPECT_EQ(count("IDocument.EndTransaction(False)"), 0);
        // The document now in front, and the file, as the wizard found them.
        auto active = host->document();
        if (active && active != own) {
            EXPECT_EQ(active->data().layerNamed("HideFCMain"), 0);
            for (const auto &g : active->data().graphics)
                EXPECT_TRUE(g.key == contour || g.type != korven::krvGraphicTypeFeatureChain);
        }
        doc = host->openDocument(path);
        expectAsBefore(doc->data());
        EXPECT_EQ(describe(chain(contour)), before);
        EXPECT_TRUE(ui->allAnswered()) << "no message";
        host->core().clearCalls();
    }
}

// A wizard opened without a document belongs to none: when the user acts in it after a document
// was opened, it closes without asking for a pick or touching that document.
TEST_F(OffsetWizard, NeverActsOnAnotherDocument) {
    show();
    open();
    const std::string before = describe(chain(contour));
    click(form->btn_Offset);
    EXPECT_EQ(olvek::LoadedOffsetForm(), nullptr);
    EXPECT_EQ(describe(chain(contour)), before);
    EXPECT_EQ(doc->FeatureChains()->Count(), 1);
    EXPECT_FALSE(layerExists("HideFCMain"));
    EXPECT_FALSE(modOffset.gOffsetOriginal);
    // No pick was asked: the scripted user expects none.
    EXPECT_TRUE(ui->allAnswered());
}

// The host cannot say once which document is in front, as the user starts a step of a whole run
// (the fillet and chamfer run above), runs the command again or closes the wizard. Not knowing is
// not another document: the error is shown, the step does nothing, and the wizard stays with its
// work; the step tried again goes on, and the run ends as it would have. Closed then, the wizard
// touches no document and shows the error.
TEST_F(OffsetWizard, AHostThatCannotTellTheDocumentIsHeardAndNothingIsLost) {
    struct Step {
        const char *name;
        platform::CommandButton olvek::frmOffset::*button;
        std::function<void()> ready;
    };
    const auto none = [] {};
    const Step steps[] = {
        {"area", &olvek::frmOffset::btn_Offset, none},
        {"offset", &olvek::frmOffset::btn_DoOffset, [&] { set(form->txt_Offset, "2"); }},
        {"start step", &olvek::frmOffset::btn_Start, none},
        {"start corner", &olvek::frmOffset::btn_DoStart,
         [&] {
             click(form->opt_FilletS);
             set(form->txt_Value1S, "1");
         }},
        {"end step", &olvek::frmOffset::btn_End, none},
        {"end corner", &olvek::frmOffset::btn_DoEnd,
         [&] {
             click(form->opt_ChamDE);
             set(form->txt_Value1E, "1");
             set(form->txt_Value2E, "1");
         }},
        {"finish step", &olvek::frmOffset::btn_Finish, none},
        {"finish", &olvek::frmOffset::btn_DoFinish, none},
    };
    const auto refuseOnce = [&] {
        host->core().failOn("IApplication.ActiveDocument", 5, "the host says no", 0, 1);
        ui->expectMsgBox(platform::vbOK, "the host says no");
    };
    for (const Step &failing : steps) {
        SCOPED_TRACE(failing.name);
        startAgain();
        open();
        show();
        for (const Step &step : steps) {
            step.ready();
            if (&step == &failing) {
                const std::string document = hostsim::documentToJson(doc->data());
                const std::string panel = visiblePanel(), open = enabledSteps();
                const bool bracket = form->EditBracketOpen;
                const auto working = modOffset.gOffsetChain;
                refuseOnce();
                click(form->*step.button);
                host->core().clearFailures();
                ASSERT_EQ(olvek::LoadedOffsetForm(), form);
                EXPECT_TRUE(hostsim::documentToJson(doc->data()) == document) << "untouched";
                EXPECT_EQ(visiblePanel(), panel);
                EXPECT_EQ(enabledSteps(), open);
                EXPECT_EQ(form->EditBracketOpen, bracket);
                EXPECT_EQ(modOffset.gOffsetChain, working);
            }
            if (step.button == &olvek::frmOffset::btn_Offset)
                pickArea(3, 5);
            else
                click(form->*step.button);
        }
        EXPECT_EQ(describe(chain(contour)), "(-10,0)>(0,0) (0,0)>(7,0) (7,0)>(8,1)r1 (8,1)>(8,10) "
                                            "(8,10)>(22,10)r7 (22,10)>(22,1) (22,1)>(23,0) "
                                            "(23,0)>(30,0) (30,0)>(40,0)");
        EXPECT_EQ(doc->FeatureChains()->Count(), 1);
        EXPECT_FALSE(layerExists("HideFCMain"));
        EXPECT_EQ(doc->openTransactions(), 0);
    }

    // The command run again midway: the wizard comes up as it stands.
    pickArea(3, 5);
    offsetBy("2");
    refuseOnce();
    olvek::ShowOffsetTool();
    host->core().clearFailures();
    ASSERT_EQ(olvek::LoadedOffsetForm(), form);
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(enabledSteps(), "Offset Start");
    EXPECT_TRUE(modOffset.gOffsetChain);
    // Closed while the host cannot tell: no block is left open, and the error is shown.
    refuseOnce();
    ASSERT_TRUE(platform::userCloseBox(*form).ok());
    host->core().clearFailures();
    EXPECT_EQ(olvek::LoadedOffsetForm(), nullptr);
    EXPECT_EQ(doc->openTransactions(), 0);
    EXPECT_TRUE(ui->allAnswered());
}

} // namespace
