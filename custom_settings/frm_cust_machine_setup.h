#pragma once
// The custom machine-setup dialog of command 27: the post's custom settings as a tree of groups
// and a page of at most 11 rows for the selected group. Edits live in gCustomSettings and reach
// the machine setup on Save. The tree and the rows are in frm_cust_machine_setup_page.cpp.
#include "custom_settings/cls_custom_setting.h"
#include "platform/ui/form.h"

#include <cstdint>
#include <memory>
#include <string>

namespace olvek {

inline constexpr int16_t kSettingRows = 11;

class frm_CustMachineSetup : public platform::Form {
public:
    frm_CustMachineSetup();

    platform::Label lbl_PostName{*this, "lbl_PostName"};
    platform::Label lbl_Post{*this, "lbl_Post"};
    platform::TextBox txt_Version{*this, "txt_Version"};
    platform::Label Label2{*this, "Label2"};
    platform::TextBox txt_MachineSetup{*this, "txt_MachineSetup"};
    platform::CommandButton btn_EMSsetting{*this, "btn_EMSsetting"};
    platform::TreeView TViewGroup{*this, "TViewGroup"};
    platform::Frame frame_CustSet{*this, "frame_CustSet"};
    platform::ControlArray<platform::Label> CuSetName{frame_CustSet, "CuSetName"};
    platform::ControlArray<platform::TextBox> CuSet_txt{frame_CustSet, "CuSet_txt"};
    platform::ControlArray<platform::ComboBox> cmb_CSet{frame_CustSet, "cmb_CSet"};
    platform::CommandButton btn_Ok{*this, "btn_Ok"};
    platform::CommandButton btn_cancel{*this, "btn_cancel"};
    platform::CommandButton btn_Default{*this, "btn_Default"};
    platform::CommandButton btn_Blockform{*this, "btn_Blockform"};
    platform::CommandButton btn_Reset{*this, "btn_Reset"};

    // 0: the post declares no block form; 2: "BLOCKC", stock into the CL settings; 1: "BLOCKD",
    // stock into the MSS settings.
    int16_t BlockformMode = 0;

    // -- the tree and the page --
    void FillGroupTree();
    // A page build never starts another one: a master changed while its row is built rebuilds
    // the page once when the build is done.
    void ShowGroupPage();
    void ShowSettingRow(int16_t row, clsCustomSetting &s);
    void ClearSettingRows();

    // -- the dialog's own operations --
    void checkBlockformSettings();
    void ApplyBlockform();
    void RestoreDefaults();
    // Plain settings for the custom numbers and texts when the post declares none.
    void CreateFallbackSettings();

private:
    void Form_Load();
    void btn_Ok_Click();
    void btn_Cancel_Click();
    void btn_Reset_Click();
    void btn_EMSsetting_Click();
    void TViewGroup_Click();
    void cmb_CSet_Click(int16_t index);
    void cmb_CSet_Validate(int16_t index);
    void CuSet_txt_KeyPress(int16_t index, int16_t &KeyAscii);
    // Stores the box's text in its setting; a number box holding no number within the
    // setting's limits is told and stores nothing (false).
    bool CuSet_txt_Validate(int16_t index);
    // Whether every number setting holds a number its box takes; else its name is told.
    bool StoredNumbersValid();
    void StoreListChoice(int16_t index, bool chosen);
    void SelectListEntry(int16_t row, int32_t entry);
    // The setting a row control names by its Tag; null when there is none.
    std::shared_ptr<clsCustomSetting> SettingOf(const platform::Control &control) const;

    bool building_ = false;
    bool rebuildAsked_ = false;
};

// Whether a setting of a sub-group is shown: its master's current value selects the sub-group,
// and so on up through masters that are in sub-groups themselves. A setting whose sub-group no
// list switches, and one met again on the way up (masters in a cycle), is hidden.
bool CheckCSForOutput(clsCustomSetting &s);
// The last setting whose master groups hold subgroup; null when none does.
std::shared_ptr<clsCustomSetting> GetMaster(int16_t subgroup);
// The position from 0 of the master's value among its list entries; 0 when it matches none. A
// fixed master first takes its default.
int16_t GetIndexOfMaster(clsCustomSetting &m);

} // namespace olvek
