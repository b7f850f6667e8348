#pragma once
// The offset wizard: a small window that stays on top of the host while the user picks the
// stretch of a feature chain, offsets it, builds the corners at its two ends and accepts the
// result. It holds one edit block on the document from the first offset to the finish or its
// closing. It belongs to the document that was active when it opened: before that document is
// saved or closed, the wizard cleans up and closes, and it never acts on another document.
#include "chain_tools/offset_state.h"
#include "korven/document.h"
#include "korven/events.h"
#include "platform/ui/form.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>

namespace olvek {

class frmOffset;

// The open wizard, or null.
frmOffset *LoadedOffsetForm();

// "Version:  1. 0. 0": each number with the blank a positive number is written with.
std::string OffsetVersionCaption();

class frmOffset : public platform::Form {
public:
    frmOffset();

    // True while the wizard holds its edit block on the active document.
    bool EditBracketOpen = false;

    // Whether the wizard's own document is the active one; raises when the host cannot tell.
    bool AtItsDocument() const;
    // Another document is active: the wizard lets go of its work without touching any document
    // and closes. True when it did; raises, changing nothing, when the host cannot tell.
    bool LeftItsDocument();
    // The host's error of a step, as the user sees it.
    static void ShowStepError(const std::exception &error);

    platform::CommandButton btn_Offset{*this, "btn_Offset"};
    platform::CommandButton btn_Start{*this, "btn_Start"};
    platform::CommandButton btn_End{*this, "btn_End"};
    platform::CommandButton btn_Finish{*this, "btn_Finish"};

    platform::Frame Frame5{*this, "Frame5"};
    platform::Label Label1{Frame5, "Label1"};
    platform::Label lblVersion{Frame5, "lblVersion"};
    platform::Label Label3{Frame5, "Label3"};

    platform::Frame Frame1{*this, "Frame1"};
    platform::OptionButton opt_OffsetLeft{Frame1, "opt_OffsetLeft"};
    platform::OptionButton opt_OffsetRight{Frame1, "opt_OffsetRight"};
    platform::Label Label8{Frame1, "Label8"};
    platform::TextBox txt_Offset{Frame1, "txt_Offset"};
    platform::CheckBox chk_Blend{Frame1, "chk_Blend"};
    platform::CheckBox chk_Collision{Frame1, "chk_Collision"};
    platform::CommandButton btn_DoOffset{Frame1, "btn_DoOffset"};

    platform::Frame Frame2{*this, "Frame2"};
    platform::CommandButton btn_ChangeStart{Frame2, "btn_ChangeStart"};
    platform::OptionButton opt_TrimS{Frame2, "opt_TrimS"};
    platform::OptionButton opt_ConnectS{Frame2, "opt_ConnectS"};
    platform::OptionButton opt_FilletS{Frame2, "opt_FilletS"};
    platform::OptionButton opt_ChamAS{Frame2, "opt_ChamAS"};
    platform::OptionButton opt_ChamDS{Frame2, "opt_ChamDS"};
    platform::Label lbl_Value1S{Frame2, "lbl_Value1S"};
    platform::TextBox txt_Value1S{Frame2, "txt_Value1S"};
    platform::Label lbl_Value2S{Frame2, "lbl_Value2S"};
    platform::TextBox txt_Value2S{Frame2, "txt_Value2S"};
    platform::CommandButton btn_DoStart{Frame2, "btn_DoStart"};

    platform::Frame Frame3{*this, "Frame3"};
    platform::CommandButton btn_ChangeEnd{Frame3, "btn_ChangeEnd"};
    platform::OptionButton opt_TrimE{Frame3, "opt_TrimE"};
    platform::OptionButton opt_ConnectE{Frame3, "opt_ConnectE"};
    platform::OptionButton opt_FilletE{Frame3, "opt_FilletE"};
    platform::OptionButton opt_ChamAE{Frame3, "opt_ChamAE"};
    platform::OptionButton opt_ChamDE{Frame3, "opt_ChamDE"};
    platform::Label lbl_Value1E{Frame3, "lbl_Value1E"};
    platform::TextBox txt_Value1E{Frame3, "txt_Value1E"};
    platform::Label lbl_Value2E{Frame3, "lbl_Value2E"};
    platform::TextBox txt_Value2E{Frame3, "txt_Value2E"};
    platform::CommandButton btn_DoEnd{Frame3, "btn_DoEnd"};

    platform::Frame Frame4{*this, "Frame4"};
    platform::OptionButton Opt_Copy{Frame4, "Opt_Copy"};
    platform::OptionButton Opt_Original{Frame4, "Opt_Original"};
    platform::Label Label9{Frame4, "Label9"};
    platform::TextBox txt_FeatureName{Frame4, "txt_FeatureName"};
    platform::CheckBox chk_BlendF{Frame4, "chk_BlendF"};
    platform::CheckBox chk_CollisionF{Frame4, "chk_CollisionF"};
    platform::CommandButton btn_DoFinish{Frame4, "btn_DoFinish"};

private:
    // The wizard's own document tells it when it is about to be saved or closed.
    struct DocumentWatch : korven::IDocumentEvents {
        explicit DocumentWatch(frmOffset &owner) : form(owner) {}
        void BeforeDocumentSave() override { form.LeaveDocument(); }
        void BeforeDocumentClose() override { form.LeaveDocument(); }
        frmOffset &form;
    };
    DocumentWatch watch_{*this};
    korven::EventBinding<korven::IDocument, korven::IDocumentEvents> OwnDocument{&watch_};

    // Cleans up on the wizard's own document, still the active one, and closes the wizard.
    void LeaveDocument();

    // The tool's work as it stood when the edit block opened: a roll-back of the block brings
    // back these objects, and only these, for the cleanup to remove.
    OffsetToolState bracketStart_;
    // The edit block has closed. Rolled back, it brought back the work it started with, which
    // the tool holds again for the cleanup.
    void BracketClosed(bool rolledBack);
    // Closes the edit block, kept, or rolled back and said when the host refuses to keep it; one
    // the host leaves open is said and stays the wizard's.
    void CloseBracket(korven::IDocument &document);
    // Tells the user that the host has left a block of the wizard open.
    static void SayBlockStaysOpen();
    // The finish's own block stays open on the wizard's: said, and the wizard no longer holds its
    // block, which lies beneath.
    void FinishBlockStaysOpen();

    // The controls of one corner panel, so that both corners share their handlers.
    struct CornerPanel {
        platform::OptionButton &trim, &connect, &fillet, &chamferAngle, &chamferDistance;
        platform::Label &label1, &label2;
        platform::TextBox &value1, &value2;
    };
    CornerPanel startPanel();
    CornerPanel endPanel();

    void layout();
    void Form_Load();
    void Form_Unload();
    void ResetWizard();
    void btn_Offset_Click();
    void btn_Start_Click();
    void btn_End_Click();
    void btn_Finish_Click();
    void btn_DoOffset_Click();
    void btn_DoStart_Click();
    void btn_DoEnd_Click();
    void btn_DoFinish_Click();
    void btn_ChangeStart_Click();
    void btn_ChangeEnd_Click();
    void Opt_Copy_Click();
    void Opt_Original_Click();
    // Shows the value fields the option asks for, with their captions.
    static void ShowCornerValues(CornerPanel panel, platform::OptionButton &option);
    // The two values the panel's option uses (0 for one it does not); nothing, once a box that
    // holds no number within its limits is said.
    static std::optional<std::pair<double, double>> CornerValues(CornerPanel panel);
    // Runs the selected corner of the panel with its two values; whether the corner was built.
    bool ExecuteCorner(CornerPanel panel, bool startSide, std::pair<double, double> values);
    void showPanel(platform::Frame &panel);
};

} // namespace olvek
