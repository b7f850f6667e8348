#pragma once
// The shaft and bore step generator: each "create" appends a blend and a cylinder to an outline
// in the XY plane (X the turning axis, Y the radius). All steps of one showing are one edit block,
// which OK and the close box keep and Cancel rolls back.
#include "korven/document.h"
#include "korven/ref.h"
#include "platform/ui/form.h"

#include <cstdint>
#include <string>

namespace olvek {

class frmWellengenerator : public platform::Form {
public:
    frmWellengenerator();

    void FillTolList(const std::string &list);
    void calculateParam();
    void CreateSeg(const korven::Ref<korven::IUnknown> &start,
                   const korven::Ref<korven::IUnknown> &end);
    void doStep();

    platform::Frame Frame1{*this, "Frame1"};
    platform::Label Label1{Frame1, "Label1"};
    platform::TextBox txt_DM_L{Frame1, "txt_DM_L"};
    platform::Label Label6{Frame1, "Label6"};
    platform::ComboBox cmb_Tol_L{Frame1, "cmb_Tol_L"};
    platform::Label Label5{Frame1, "Label5"};
    platform::TextBox txt_DMplus{Frame1, "txt_DMplus"};
    platform::Label Label4{Frame1, "Label4"};
    platform::TextBox txt_DMminus{Frame1, "txt_DMminus"};
    platform::Label Label2{Frame1, "Label2"};
    platform::TextBox txt_TolM{Frame1, "txt_TolM"};
    platform::Label Label3{Frame1, "Label3"};
    platform::TextBox txt_L_L{Frame1, "txt_L_L"};
    platform::CommandButton btn_left{Frame1, "btn_left"};
    platform::Frame Frame4{*this, "Frame4"};
    platform::Label Label10{Frame4, "Label10"};
    platform::TextBox txt_Dist_LR{Frame4, "txt_Dist_LR"};
    platform::Image Image1{*this, "Image1"};
    platform::Frame Frame2{*this, "Frame2"};
    platform::Label Label7{Frame2, "Label7"};
    platform::TextBox txt_DM_R{Frame2, "txt_DM_R"};
    platform::Label Label9{Frame2, "Label9"};
    platform::ComboBox cmb_Tol_R{Frame2, "cmb_Tol_R"};
    platform::Label Label8{Frame2, "Label8"};
    platform::TextBox txt_L_R{Frame2, "txt_L_R"};
    platform::Frame Frame3{*this, "Frame3"};
    platform::OptionButton opt_DM{Frame3, "opt_DM"};
    platform::OptionButton Option2{Frame3, "Option2"};
    platform::Frame Frame5{*this, "Frame5"};
    platform::OptionButton opt_Side_Left{Frame5, "opt_Side_Left"};
    platform::OptionButton opt_Side_Right{Frame5, "opt_Side_Right"};
    platform::Frame Frame6{*this, "Frame6"};
    platform::OptionButton opt_Welle{Frame6, "opt_Welle"};
    platform::OptionButton opt_Bohrung{Frame6, "opt_Bohrung"};
    platform::CommandButton btn_Ok{*this, "btn_Ok"};
    platform::CommandButton btn_Cancel{*this, "btn_Cancel"};

private:
    void Form_Load();
    void btn_left_Click();
    void btn_Ok_Click();
    void btn_Cancel_Click();
    // The fit selected in cmb_Tol_L, empty when none is.
    std::string chosenFit();
    // The diameter the fit is looked up at: N, or twice N where N is a radius.
    double fitSize();
    // Closes the dialog's edit block unless it is closed already.
    void endBlock(bool keepChanges);
    // OK and Cancel: a block the host fails to close is reported, and the dialog closes.
    void closeWith(bool keepChanges);

    int16_t stepCount_ = 0;
    double Px_ = 0, Py_ = 0;
    bool blockOpen_ = false;
    // How a block still open when the dialog goes is closed: kept, unless Cancel asked otherwise.
    bool keepOnUnload_ = true;
    // The document the dialog's edit block was opened in.
    korven::Ref<korven::IDocument> doc_;
};

} // namespace olvek
