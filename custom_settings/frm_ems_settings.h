#pragma once
// The extended settings: six numbers (CL4414 to CL4419), three texts (CL4945 to CL4947) and a
// description of name, version, date and author joined into CL4948. OK stores every CL setting
// in the machine setup at once. The dialog is not translated.
#include "platform/ui/form.h"

#include <cstdint>
#include <optional>
#include <string>

namespace olvek {

class frm_EMSSettings : public platform::Form {
public:
    frm_EMSSettings();

    platform::Frame Frame1{*this, "Frame1"};
    platform::Label lbl_Name{Frame1, "lbl_Name"};
    platform::Label lbl_Version{Frame1, "lbl_Version"};
    platform::Label lbl_Date{Frame1, "lbl_Date"};
    platform::Label lbl_Author{Frame1, "lbl_Author"};
    platform::TextBox txt_Name{Frame1, "txt_Name"};
    platform::TextBox txt_Version{Frame1, "txt_Version"};
    platform::TextBox txt_date{Frame1, "txt_date"};
    platform::TextBox txt_Author{Frame1, "txt_Author"};

    platform::Frame Frame2{*this, "Frame2"};
    platform::Label lbl_4414{Frame2, "lbl_4414"};
    platform::Label lbl_4415{Frame2, "lbl_4415"};
    platform::Label lbl_4416{Frame2, "lbl_4416"};
    platform::Label lbl_4417{Frame2, "lbl_4417"};
    platform::Label lbl_4418{Frame2, "lbl_4418"};
    platform::Label lbl_4419{Frame2, "lbl_4419"};
    platform::TextBox txt_4414{Frame2, "txt_4414"};
    platform::TextBox txt_4415{Frame2, "txt_4415"};
    platform::TextBox txt_4416{Frame2, "txt_4416"};
    platform::TextBox txt_4417{Frame2, "txt_4417"};
    platform::TextBox txt_4418{Frame2, "txt_4418"};
    platform::TextBox txt_4419{Frame2, "txt_4419"};

    platform::Frame Frame3{*this, "Frame3"};
    platform::Label lbl_4947{Frame3, "lbl_4947"};
    platform::Label lbl_4946{Frame3, "lbl_4946"};
    platform::Label lbl_4945{Frame3, "lbl_4945"};
    platform::TextBox txt_4947{Frame3, "txt_4947"};
    platform::TextBox txt_4946{Frame3, "txt_4946"};
    platform::TextBox txt_4945{Frame3, "txt_4945"};

    platform::CommandButton btn_ok{*this, "btn_ok"};
    platform::CommandButton btn_cancel{*this, "btn_cancel"};
    platform::CommandButton btn_ConvMtoI{*this, "btn_ConvMtoI"};
    platform::CommandButton btn_ConvItoM{*this, "btn_ConvItoM"};

private:
    void Form_Load();
    void btn_Ok_Click();
    void btn_Cancel_Click();
    void btn_ConvItoM_Click();
    void btn_ConvMtoI_Click();
    void ConvertLengths(bool toMillimetres);
    // The number of a setting's box by the number-box rule; a box refused is told by its label.
    std::optional<double> ReadSettingNumber(int code);
    // Date and version: digits, the point and Backspace; a comma becomes a point.
    static void NumberKeyPress(int16_t &KeyAscii);
    // Name and author: everything but the bar that separates the parts of the description.
    static void TextKeyPress(int16_t &KeyAscii);
    platform::TextBox *NumberBox(int code);
    platform::TextBox *TextBoxOf(int code);
};

} // namespace olvek
