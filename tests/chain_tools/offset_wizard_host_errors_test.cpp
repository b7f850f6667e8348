// The offset wizard where the host fails a call in a step, a corner or the finish, or will not
// close a block: the host's words shown, what the step did taken back, and a second try.
#include "tests/chain_tools/offset_wizard_contour.h"

#include "chain_tools/chain_tools.h"
#include "chain_tools/frm_offset.h"
#include "chain_tools/offset_state.h"
#include "host_sim/document_data.h"
#include "platform/ui/user_actions.h"
#include "shell/public_document.h"
#include "tests/chain_tools/chain_text.h"

namespace {

using namespace offset_test;
using korven::query;
using olvek::modOffset;

// The host fails one call inside a fillet at either end: in reading the chains, a point, an
// element's ends, or in its corner calls themselves. That is the host's fault, not the values':
// its own words are shown, never the wizard's refusal, which would send the user changing values;
// the corner is undone, and the next step stays closed. Executed again, the corner is made.
TEST_F(OffsetWizard, AHostErrorInACornerIsShownInItsOwnWords) {
    struct Row {
        const char *name;
        const char *member;
        int skip;
    };
    const Row rows[] = {
        {"how far the corner may look", "IFeatureChain.Count", 2},
        {"the chain the corner is built into", "IFeatureChain.Count", 5},
        {"the elements of the corner", "ICurve.ExtremityPoint", 0},
        {"the corner's check", "ICurve.ExtremityPoint", 10},
        {"where a trim would leave the elements", "IGeoPoint.X", 0},
        {"where the pieces meet the contour", "IGeoPoint.X", 30},
        {"the trim that tells the elements", "IGeometryUtility.Fillet", 0},
        {"the round itself", "IGeometryUtility.Fillet", 1},
        {"the pieces crossing the contour", "IGeometryUtility.Intersect", 0},
    };
    for (const bool end : {false, true}) {
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(end ? "end: " : "start: ") + row.name);
            startAgain();
            open();
            show();
            pickArea(3, 5);
            offsetBy("2");
            if (end)
                corner(form->btn_Start, form->opt_TrimS, form->btn_DoStart);
            click(end ? form->btn_End : form->btn_Start);
            click(end ? form->opt_FilletE : form->opt_FilletS);
            platform::CommandButton &execute = end ? form->btn_DoEnd : form->btn_DoStart;
            const std::string source = describe(modOffset.gOffsetChain);
            const std::string open = enabledSteps();
            const int32_t chains = doc->FeatureChains()->Count();
            host->core().failOn(row.member, 5, "the host says no", row.skip, 1);
            ui->expectMsgBox(platform::vbOK, "the host says no");
            click(execute);
            host->core().clearFailures();
            EXPECT_EQ(ui->messageBoxes().back().title, "Error");
            EXPECT_EQ(enabledSteps(), open);
            EXPECT_EQ(describe(modOffset.gOffsetChain), source);
            EXPECT_EQ(doc->FeatureChains()->Count(), chains);
            click(execute);
            EXPECT_EQ(enabledSteps(), end ? "Offset Start End Finish" : "Offset Start End");
            EXPECT_TRUE(ui->allAnswered());
        }
    }
}

// A finish that fails takes back only what it did: the picked chain stands whole, the error is
// shown, the finish panel stays and a second try succeeds. So too when the host refuses the
// finish's block itself, or once the roll-back of a failed finish.
TEST_F(OffsetWizard, AFailedFinishCanBeTriedAgain) {
    struct Case {
        const char *name;
        const char *failing;
        bool copy;
        bool rollBackRefused = false;
    };
    const Case cases[] = {
        {"writing the result", "IChainGeometry.Add", false},
        {"making the copy", "ISelectionSet.Translate", true},
        {"opening the finish's block", "IDocument.BeginTransaction", false},
        {"putting the contour back once the rest is cleaned up", "IProperties.Remove", false},
        {"writing the result, its roll-back refused once", "IChainGeometry.Add", false, true},
        {"making the copy, its roll-back refused once", "ISelectionSet.Translate", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!doc)
            open();
        show();
        const std::string before = describe(chain(contour));
        trimmedCorners();
        click(form->btn_Finish);
        click(c.copy ? static_cast<platform::Control &>(form->Opt_Copy) : form->Opt_Original);
        const int32_t chains = doc->FeatureChains()->Count();
        host->core().failOn(c.failing, 5, "the host refused");
        if (c.rollBackRefused)
            host->core().failOn("IDocument.EndTransaction", 5, "the host refused", 0, 1);
        ui->expectMsgBox(platform::vbOK, "the host refused");
        click(form->btn_DoFinish);
        EXPECT_EQ(doc->openTransactions(), 1) << "the wizard's own";
        EXPECT_EQ(ui->messageBoxes().back().title, "Error");
        EXPECT_EQ(visiblePanel(), "finish");
        EXPECT_EQ(describe(chain(contour)), before);
        EXPECT_EQ(doc->FeatureChains()->Count(), chains);
        EXPECT_TRUE(form->EditBracketOpen);
        host->core().clearFailures();
        click(form->btn_DoFinish);
        EXPECT_EQ(visiblePanel(), "help");
        EXPECT_EQ(doc->FeatureChains()->Count(), c.copy ? 2 : 1);
        EXPECT_FALSE(layerExists("HideFCMain"));
        EXPECT_TRUE(ui->allAnswered());
        if (c.copy)
            doc->FeatureChains()->Remove(korven::Variant("Contour_copy"));
    }
}

// The host refuses to close a block of the finish, once or twice in a row (the roll-back that
// follows a refused keep refused too): the finish's own block or the wizard's around it, by move
// and by copy. The refusal is said, and the run is taken back whole: the contour as it was, alone
// and on its layer; no working chain, no copy, no undo step, no block open, also once the wizard
// is closed.
TEST_F(OffsetWizard, AFinishTheHostWillNotKeepIsTakenBackWhole) {
    struct Row {
        const char *name;
        int skip;
    };
    const Row positions[] = {{"the finish's block", 0}, {"the wizard's block", 1}};
    for (const bool copy : {false, true})
        for (const Row &position : positions)
            for (const int times : {1, 2}) {
                SCOPED_TRACE(std::string(copy ? "copy, " : "move, ") + position.name + ", " +
                             std::to_string(times) + " refused");
                startAgain();
                b.data.findGraphic(contour)->layer = b.data.addLayer("Contours");
                open();
                show();
                const std::string before = describe(chain(contour));
                trimmedCorners();
                click(form->btn_Finish);
                click(copy ? static_cast<platform::Control &>(form->Opt_Copy) : form->Opt_Original);
                host->core().failOn("IDocument.EndTransaction", 5, "the host says no",
                                    position.skip, times);
                ui->expectMsgBox(platform::vbOK, "the host says no");
                EXPECT_NO_THROW(click(form->btn_DoFinish));
                host->core().clearFailures();
                EXPECT_EQ(doc->openTransactions(), 0);
                EXPECT_EQ(doc->undoSteps(), 0u);
                EXPECT_EQ(doc->FeatureChains()->Count(), 1) << "no working chain, no copy";
                EXPECT_EQ(describe(chain(contour)), before);
                EXPECT_EQ(query<korven::IFeature>(chain(contour))->Name(), "Contour");
                ASSERT_TRUE(object(contour)->Layer());
                EXPECT_EQ(object(contour)->Layer()->Name(), "Contours");
                EXPECT_FALSE(olvek::HasAttribute(object(contour), "OriginalLayer"));
                EXPECT_FALSE(layerExists("HideFCMain"));
                EXPECT_FALSE(form->EditBracketOpen);
                EXPECT_FALSE(modOffset.gOffsetOriginal || modOffset.gOffsetChain);
                EXPECT_EQ(visiblePanel(), "help");
                EXPECT_EQ(enabledSteps(), "Offset");
                ASSERT_TRUE(platform::userCloseBox(*form).ok());
                EXPECT_EQ(doc->openTransactions(), 0);
                EXPECT_EQ(doc->FeatureChains()->Count(), 1);
                EXPECT_TRUE(ui->allAnswered());
            }
}

// The host refuses every try to close a block of the wizard: keeping it, and both roll-backs
// after that. As the wizard closes or its document is saved, at the finish's own block, at the
// wizard's block after the finish, or at the roll-back of a finish that failed: the user is told
// that a block stays open, never left to find it out. A block the wizard can still reach (its own
// after the finish) is tried again as the wizard closes.
TEST_F(OffsetWizard, ABlockTheHostWillNotCloseIsSaid) {
    enum Action { Close, Save, Finish };
    struct Row {
        const char *name;
        Action action;
        const char *failing; // a member that fails besides the closes, or none
        int skip, times;     // of the closes refused
        int32_t openAfter;   // blocks open once the wizard has closed
    };
    const Row rows[] = {
        {"closed", Close, nullptr, 0, 3, 1},
        {"saved", Save, nullptr, 0, 3, 1},
        {"the finish's block", Finish, nullptr, 0, 3, 2},
        {"the wizard's block after the finish", Finish, nullptr, 1, 3, 0},
        {"the roll-back of a failed finish", Finish, "IChainGeometry.Add", 0, 2, 2},
    };
    const std::string stays = "The edit block could not be closed and stays open in the document.";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        startSaved();
        trimmedCorners();
        click(form->btn_Finish);
        if (row.failing)
            host->core().failOn(row.failing, 5, "the host says no");
        host->core().failOn("IDocument.EndTransaction", 5, "the host says no", row.skip, row.times);
        const std::size_t shown = ui->messageBoxes().size();
        ui->expectMsgBox(platform::vbOK, "the host says no");
        ui->expectMsgBox(platform::vbOK, stays);
        if (row.action == Save)
            host->saveDocument();
        else if (row.action == Close)
            ASSERT_TRUE(platform::userCloseBox(*form).ok());
        else
            click(form->btn_DoFinish);
        host->core().clearFailures();
        if (olvek::LoadedOffsetForm()) {
            ASSERT_TRUE(platform::userCloseBox(*form).ok());
        }
        EXPECT_EQ(olvek::LoadedOffsetForm(), nullptr);
        EXPECT_EQ(doc->openTransactions(), row.openAfter);
        EXPECT_EQ(ui->messageBoxes().size(), shown + 2) << "nothing more, nothing twice";
        EXPECT_EQ(ui->messageBoxes().back().title, "Error");
        EXPECT_TRUE(ui->allAnswered());
    }
}

// A host error inside the area step is shown, the picked chain is put back and the wizard goes on.
TEST_F(OffsetWizard, AHostErrorInAStepIsShownAndCleanedUp) {
    open();
    show();
    const std::string before = describe(chain(contour));
    host->core().failOn("IFeatureChains.Add", 5, "no room for chains");
    ui->expectPickElement(contour, 3);
    ui->expectPickElement(contour, 5);
    ui->expectMsgBox(platform::vbOK, "no room for chains");
    click(form->btn_Offset);
    EXPECT_EQ(ui->messageBoxes().back().title, "Error");
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(doc->FeatureChains()->Count(), 1);
    EXPECT_EQ(describe(chain(contour)), before);
    EXPECT_FALSE(layerExists("HideFCMain"));
    host->core().clearFailures();
    pickArea(3, 5);
    offsetBy("2");
    EXPECT_EQ(enabledSteps(), "Offset Start");
    EXPECT_TRUE(ui->allAnswered());
}

} // namespace
