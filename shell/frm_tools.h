#pragma once
// The settings toolbox (command 18): the add-in's option switches. Loading it reads the stored
// values into its controls, which puts the switches in force; each control sets its switch as
// soon as it changes; unloading it writes the controls back.
#include "platform/ui/form.h"
#include "shell/tooltip_ex.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace olvek {

class frmTools : public platform::Form {
public:
    frmTools();
    ~frmTools() override;

    // Fills every control from [Allgemein] and "WCAutoRun"; each box that receives a set value
    // runs its click, so the switches follow.
    void Init_Form();
    // Enables or disables every control that has an Enabled property.
    void FormEnable(bool enabled);
    // What unloading the toolbox writes: the switches into [Allgemein], the offsets and the
    // extension as typed, and "WCAutoRun" when the user chose it here or no text was stored
    // (the mode shown is then put in force). A part that cannot be written is reported once and
    // keeps nothing else from being written.
    virtual void WriteSettings();
    // Shows the stored "WCAutoRun" in the autorun box, as a choice of the user's made elsewhere;
    // the toolbox then has nothing of its own to write back for it.
    void ShowStoredWCAutoRun();

    platform::CheckBox CheckBoxFileLock{*this, "CheckBoxFileLock"};
    platform::CheckBox CheckBoxPrintBlack{*this, "CheckBoxPrintBlack"};
    platform::CheckBox CheckBoxSimuAxisLimit{*this, "CheckBoxSimuAxisLimit"};
    platform::CheckBox CheckBoxWorkSheet{*this, "CheckBoxWorkSheet"};
    platform::CheckBox CheckMoveP0{*this, "CheckMoveP0"};

    platform::Frame fraFeatureName{*this, "fraFeatureName"};
    platform::CheckBox chkBoxFeatureNameHI{fraFeatureName, "chkBoxFeatureNameHI"};
    platform::Label lblExtension{fraFeatureName, "lblExtension"};
    platform::TextBox txt_Extension{fraFeatureName, "txt_Extension"};

    platform::Frame fraAutoStock{*this, "fraAutoStock"};
    platform::CheckBox chk_AutoStock{fraAutoStock, "chk_AutoStock"};
    platform::OptionButton optAutoStockBlock{fraAutoStock, "optAutoStockBlock"};
    platform::OptionButton optAutoStockExtrusion{fraAutoStock, "optAutoStockExtrusion"};
    platform::Label lblAutoStockOffsetXY{fraAutoStock, "lblAutoStockOffsetXY"};
    platform::TextBox txtAutoStockOffsetXY{fraAutoStock, "txtAutoStockOffsetXY"};
    platform::Label lblAutoStockOffsetZ{fraAutoStock, "lblAutoStockOffsetZ"};
    platform::TextBox txtAutoStockOffsetZ{fraAutoStock, "txtAutoStockOffsetZ"};
    platform::Label lblAutoStockOffsetZminus{fraAutoStock, "lblAutoStockOffsetZminus"};
    platform::TextBox txtAutoStockOffsetZminus{fraAutoStock, "txtAutoStockOffsetZminus"};

    platform::Frame fraMachineSetup{*this, "fraMachineSetup"};
    platform::CheckBox checkBoxMSProgramName{fraMachineSetup, "checkBoxMSProgramName"};
    platform::CheckBox checkBoxMSBlockform{fraMachineSetup, "checkBoxMSBlockform"};
    platform::Label lblBlockform{fraMachineSetup, "lblBlockform"};

    platform::Frame fraWorkCoordinates{*this, "fraWorkCoordinates"};
    platform::Label lblAutorun{fraWorkCoordinates, "lblAutorun"};
    platform::ComboBox Autorun{fraWorkCoordinates, "Autorun"};

    platform::Frame fraAdvanced{*this, "fraAdvanced"};
    platform::CheckBox chk_PostCode{fraAdvanced, "chk_PostCode"};
    platform::CheckBox chk_Rechuck{fraAdvanced, "chk_Rechuck"};

    platform::Frame fraFileMerge{*this, "fraFileMerge"};
    platform::CheckBox chk_FileMerge{fraFileMerge, "chk_FileMerge"};

    platform::Frame fraSpeedFeed{*this, "fraSpeedFeed"};
    platform::CheckBox CheckSimulationSF{fraSpeedFeed, "CheckSimulationSF"};
    platform::CheckBox CheckNCFileSF{fraSpeedFeed, "CheckNCFileSF"};

    platform::CommandButton btn_help{*this, "btn_help"};

    // Below the visible area of the form.
    platform::Frame fraCaptionManager{*this, "fraCaptionManager"};
    platform::CommandButton btn_CaptionManagerOpen{fraCaptionManager, "btn_CaptionManagerOpen"};

private:
    void Form_Load();
    void Form_Unload(bool &Cancel);
    void CheckBoxFileLock_Click();
    void CheckBoxWorkSheet_Click();
    void chkBoxFeatureNameHI_Click();
    void btn_help_Click();
    void btn_CaptionManagerOpen_Click();
    // The file lock applies only to hosts up to this version.
    static bool FileLockApplies();
    static int32_t ResolveSystemColor(int32_t color);

    // An automatic stock offset box and the switch it sets. A text that is no offset (see
    // UsableOffset) never reaches the switch, which holds the text last accepted meanwhile.
    struct OffsetBox {
        platform::TextBox *box = nullptr;
        double *value = nullptr;
        std::string kept;
        double keptValue = 0;
    };
    // The box's text as its switch's value; nothing for a text that is refused.
    static std::optional<double> UsableOffset(const std::string &text);
    void OffsetBox_Change(OffsetBox &offset);
    // Keeps a usable text; tells of a refused one and puts the kept text back.
    void CommitOffset(OffsetBox &offset);
    // Shows the stored text, or the default (and says so) when the stored one is refused.
    void ShowStoredOffset(OffsetBox &offset, const char *key, const char *defaultText);
    // The box as its label names it.
    std::string OffsetName(const OffsetBox &offset) const;
    std::array<OffsetBox, 3> offsets_;

    std::unique_ptr<clsTooltipEx> tooltips_;
    // Whether the load found a host that the file lock applies to; otherwise the stored
    // "FileLock" is not the toolbox's to overwrite.
    bool fileLockInUse_ = false;
    // Whether "WCAutoRun" is the toolbox's to write at unload: the user changed the box, or no
    // value was stored as text. Another dialog shares the value, so a box left
    // as loaded must not overwrite what that dialog stored meanwhile.
    bool autorunToWrite_ = false;
    bool showingStoredAutorun_ = false;
};

} // namespace olvek
