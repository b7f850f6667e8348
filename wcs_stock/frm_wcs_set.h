#pragma once
// Command 16: the origin-and-stock dialog for one solid. It shows the solid's size, takes an
// allowance for the low and the high side of each axis, moves the origin to one of 27 points of
// the solid's or the stock's box, and builds a block or extrusion stock with an optional target.
#include "korven/geometry.h"
#include "korven/simulation_parts.h"
#include "platform/ui/form.h"
#include "shell/number_box.h"

#include <array>
#include <string>
#include <vector>

namespace olvek {

class frm_WCSSet : public platform::Form {
public:
    frm_WCSSet();

    // Finds the solid (the only one of the document when nothing is selected), fills the
    // controls; True when a solid was found. Loads the form.
    bool Init_Form();
    void UpdateStockSizes();
    // The work of OK: the origin, then the stock.
    void ApplyOriginAndStock();
    // The dialog's stock builders; they read SelectedSolid, the tolerances and chk_AddTarget.
    void CreateDialogBlockStock(const korven::Ref<korven::IPoint> &a,
                                const korven::Ref<korven::IPoint> &b);
    void CreateDialogExtrudedStock(const korven::Ref<korven::IGeoPoint> &lower,
                                   const korven::Ref<korven::IGeoPoint> &upper, double side,
                                   double top, double bottom);

    korven::Ref<korven::ISolid> SelectedSolid;
    int16_t OriginIndex = 24;

    platform::Frame Frame_Z{*this, "Frame_Z"};
    platform::Frame Frame_X{*this, "Frame_X"};
    platform::Frame Frame_Y{*this, "Frame_Y"};
    platform::Label lbl_Z2{Frame_Z, "lbl_Z2"};
    platform::TextBox txt_Z2{Frame_Z, "txt_Z2"};
    platform::Label lbl_ZBox{Frame_Z, "lbl_ZBox"};
    platform::TextBox txt_ZBox{Frame_Z, "txt_ZBox"};
    platform::Label lbl_Z{Frame_Z, "lbl_Z"};
    platform::TextBox txt_Z{Frame_Z, "txt_Z"};
    platform::Label lbl_ZStock{Frame_Z, "lbl_ZStock"};
    platform::TextBox txt_ZStock{Frame_Z, "txt_ZStock"};
    platform::Label lbl_X2{Frame_X, "lbl_X2"};
    platform::TextBox txt_X2{Frame_X, "txt_X2"};
    platform::Label lbl_XBox{Frame_X, "lbl_XBox"};
    platform::TextBox txt_XBox{Frame_X, "txt_XBox"};
    platform::Label lbl_X{Frame_X, "lbl_X"};
    platform::TextBox txt_X{Frame_X, "txt_X"};
    platform::Label lbl_XStock{Frame_X, "lbl_XStock"};
    platform::TextBox txt_XStock{Frame_X, "txt_XStock"};
    platform::Label lbl_Y2{Frame_Y, "lbl_Y2"};
    platform::TextBox txt_Y2{Frame_Y, "txt_Y2"};
    platform::Label lbl_YBox{Frame_Y, "lbl_YBox"};
    platform::TextBox txt_YBox{Frame_Y, "txt_YBox"};
    platform::Label lbl_Y{Frame_Y, "lbl_Y"};
    platform::TextBox txt_Y{Frame_Y, "txt_Y"};
    platform::Label lbl_YStock{Frame_Y, "lbl_YStock"};
    platform::TextBox txt_YStock{Frame_Y, "txt_YStock"};

    platform::Frame frame_Settings{*this, "frame_Settings"};
    platform::OptionButton opt_OriginOnStock{frame_Settings, "opt_OriginOnStock"};
    platform::OptionButton opt_OriginOnSolid{frame_Settings, "opt_OriginOnSolid"};
    platform::OptionButton opt_OriginNotUsed{frame_Settings, "opt_OriginNotUsed"};
    platform::CheckBox chk_CreateStock{frame_Settings, "chk_CreateStock"};

    platform::Frame frame_SimuSolid{*this, "frame_SimuSolid"};
    platform::OptionButton opt_StockBlock{frame_SimuSolid, "opt_StockBlock"};
    platform::OptionButton opt_Extrusion{frame_SimuSolid, "opt_Extrusion"};
    platform::CheckBox chk_AddTarget{frame_SimuSolid, "chk_AddTarget"};

    platform::Frame Frame_tolerance{*this, "Frame_tolerance"};
    platform::Label lbl_TolStock{Frame_tolerance, "lbl_TolStock"};
    platform::TextBox txt_TolStock{Frame_tolerance, "txt_TolStock"};
    platform::Label lbl_TolTarget{Frame_tolerance, "lbl_TolTarget"};
    platform::TextBox txt_TolTarget{Frame_tolerance, "txt_TolTarget"};

    platform::Frame Frame_Pic{*this, "Frame_Pic"};
    platform::Image Image1{Frame_Pic, "Image1"};
    platform::ControlArray<platform::OptionButton> opt_WCS{Frame_Pic, "opt_WCS"};

    platform::CommandButton btn_Ok{*this, "btn_Ok"};
    platform::CommandButton btn_cancel{*this, "btn_cancel"};

    // The background of origin button index as red, green, blue: the top face light green, the
    // middle height light red, the bottom face light blue, the hidden 27 red.
    static std::array<uint8_t, 3> OriginButtonColor(int16_t index);
    // The point origin button index stands for, as "X- Y- Z-" (smallest X and Y, bottom; a 0
    // for the middle); empty for the hidden 27.
    static std::string OriginButtonPlace(int16_t index);

private:
    void Form_Load();
    void Form_Unload();
    void btn_Ok_Click();
    void btn_cancel_Click();
    void chk_CreateStock_Click();
    void chk_AddTarget_Click();
    void opt_StockBlock_Click();
    void opt_Extrusion_Click();
    void OriginOptionClick();
    void opt_WCS_Click(int16_t index);
    // A character no number box takes is refused, naming the box.
    void NumberKeyPress(const platform::TextBox &box, int16_t &keyAscii);
    // A number box the dialog reads on OK: its name as the dialog shows it, its limits and
    // where OK keeps its number.
    struct NumberField {
        platform::TextBox &box;
        std::string name;
        NumberLimits limits;
        double &value;
    };
    std::vector<NumberField> NumberFields();
    void LayOutOriginButtons();
    // Draws the host anew with a coarser display tolerance and back, so that a new stock shows.
    void Redraw();

    // The eight boxes as numbers, read on OK.
    double X = 0, Y = 0, Z = 0, X2 = 0, Y2 = 0, Z2 = 0, TolStock = 0, TolTarget = 0;
    // Whether Init_Form filled the controls from the settings: only then are they written back.
    bool settingsRead_ = false;
};

// Command 16.
void ShowFastStockDialog();

// A box's text as a number: its leading number with the point as decimal separator, leading
// blanks skipped, 0 when it holds none.
double BoxNumber(const std::string &text);
// A number for a box, whatever the user's number format: the point as decimal separator, and a
// blank before a value that is not negative.
std::string BoxText(double value);

} // namespace olvek
