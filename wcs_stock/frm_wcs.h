#pragma once
// The work coordinate settings dialog of command 5: the switches of [WCS_SETTINGS], the autorun
// setting and the turning values of the two spindles. OK stores them, makes the turning work
// coordinate systems and runs the work coordinate run; Cancel stores the autorun setting only.
#include "platform/ui/form.h"

#include <array>
#include <cstdint>
#include <string>

namespace olvek {

class frmWCS : public platform::Form {
public:
    frmWCS();

    platform::Frame frame_Turn{*this, "frame_Turn"};
    platform::ControlArray<platform::Frame> SpindleFrame{frame_Turn, "SpindleFrame"};
    platform::ControlArray<platform::Label> WCName_label{frame_Turn, "WCName_label"};
    platform::ControlArray<platform::TextBox> WCName{frame_Turn, "WCName"};
    platform::ControlArray<platform::Label> WCNumbers_label{frame_Turn, "WCNumbers_label"};
    platform::ControlArray<platform::TextBox> PrimaryWCNumber{frame_Turn, "PrimaryWCNumber"};
    platform::ControlArray<platform::TextBox> SecondaryWCNumber{frame_Turn, "SecondaryWCNumber"};
    platform::ControlArray<platform::Label> ZOffset_label{frame_Turn, "ZOffset_label"};
    platform::ControlArray<platform::TextBox> ZOffset{frame_Turn, "ZOffset"};
    platform::ControlArray<platform::Label> ZAxisDirection_label{frame_Turn,
                                                                 "ZAxisDirection_label"};
    platform::ControlArray<platform::CommandButton> SpindleDirection{frame_Turn,
                                                                     "SpindleDirection"};
    platform::Label ReverseZ_label{frame_Turn, "ReverseZ_label"};
    platform::ComboBox ReverseZ{frame_Turn, "ReverseZ"};

    platform::Frame Frame1{*this, "Frame1"};
    platform::CheckBox chk_IgnoreTurn{Frame1, "chk_IgnoreTurn"};
    platform::CheckBox chk_ignoreRotaryFace{Frame1, "chk_ignoreRotaryFace"};
    platform::CheckBox chk_Simultan{Frame1, "chk_Simultan"};
    platform::CheckBox chk_OnlyPrimWCS{Frame1, "chk_OnlyPrimWCS"};
    platform::Label Label5{Frame1, "Label5"};
    platform::ComboBox cb_Force5X{Frame1, "cb_Force5X"};
    platform::Label Autorun_label{Frame1, "Autorun_label"};
    platform::ComboBox Autorun{Frame1, "Autorun"};

    platform::Frame Frame2{*this, "Frame2"};
    platform::OptionButton opt_usePlaneName{Frame2, "opt_usePlaneName"};
    platform::OptionButton opt_UseRotAxis{Frame2, "opt_UseRotAxis"};
    platform::OptionButton opt_NoChange{Frame2, "opt_NoChange"};

    platform::Frame Frame3{*this, "Frame3"};
    platform::OptionButton opt_Default{Frame3, "opt_Default"};
    platform::OptionButton opt_file{Frame3, "opt_file"};
    platform::OptionButton opt_Origin{Frame3, "opt_Origin"};
    platform::OptionButton opt_Machine{Frame3, "opt_Machine"};
    platform::Label Label1{Frame3, "Label1"};
    platform::ComboBox cmb_RotateType{Frame3, "cmb_RotateType"};
    platform::Label Label3{Frame3, "Label3"};
    platform::TextBox txt_clearance{Frame3, "txt_clearance"};
    platform::Label Label2{Frame3, "Label2"};
    platform::TextBox txt_Standard{Frame3, "txt_Standard"};
    platform::Label Label4{Frame3, "Label4"};
    platform::TextBox txt_Additional{Frame3, "txt_Additional"};

    platform::CommandButton OK_Cmd{*this, "OK_Cmd"};
    platform::CommandButton Cancel_Cmd{*this, "Cancel_Cmd"};
    platform::ImageList ImageList1{*this, "ImageList1"};

    // Below the visible area; nothing uses it.
    platform::Frame Options_Frame{*this, "Options_Frame"};
    platform::ComboBox ToolParallelToX{Options_Frame, "ToolParallelToX"};
    platform::Label ToolParallelToX_label{Options_Frame, "ToolParallelToX_label"};

private:
    // What the four mode fields show for one settings mode.
    struct ModeValues {
        int32_t rotateType = 1;
        double clearance = 0;
        double standard = 0;
        double additional = 0;
    };

    void Form_Load();
    void OK_Cmd_Click();
    void Cancel_Cmd_Click();
    void chk_IgnoreTurn_Click();
    void ShowModeValues(const ModeValues &values, bool editable);
    void SetModeFieldsEnabled(bool enabled);
    void ShowTurningValues();
    void ApplyTurningValues();
    // "WCAutoRun" from the autorun box. A registry that refuses it (a key locked by policy) is
    // told of once while the dialog is open, and keeps nothing else from being stored or run.
    void StoreAutorun();
    void StoreSettings();
    // Whether every field can be stored as it stands; otherwise the user is told which field
    // and the focus goes to it, before anything is written.
    bool FieldsValid();
    bool Refuse(platform::TextBox &box, const std::string &message);
    void TurningNumberValidate(platform::TextBox &box, int16_t spindle, bool &Cancel);
    // Why a turning box's text cannot be stored, by the box's name; empty when it can.
    std::string TurningBoxRefusal(platform::TextBox &box, int16_t spindle);
    // Why the turning step cannot take a spindle's name, by its box; empty when it can.
    std::string SpindleNameRefusal(int16_t spindle);
    static void DecimalKeyPress(int16_t &KeyAscii);

    bool lathe_ = false;
    bool autorunRefusalTold_ = false;
    std::string machine_; // the machine's name, MST10 of the document's setup
    ModeValues defaultSet_, templateSet_, machineSet_;
};

} // namespace olvek
