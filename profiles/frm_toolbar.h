#pragma once
// The profile manager: named profiles of the host's toolbar layout and, when asked, of the host's
// configuration, one key per profile below the current user's profiles key.
#include "platform/ui/form.h"

#include <string>
#include <vector>

namespace olvek {

// One visible toolbar as a profile stores it: four texts, exactly as written.
struct ToolbarLayoutEntry {
    std::string Name;
    std::string Position;
    std::string Top;
    std::string Left;
};

class frmToolbar : public platform::Form {
public:
    frmToolbar();

    platform::CommandButton btn_Load{*this, "btn_Load"};
    platform::CommandButton btn_Save{*this, "btn_Save"};
    platform::CommandButton btn_delete{*this, "btn_delete"};
    platform::CommandButton btn_New{*this, "btn_New"};
    platform::CommandButton btn_Cancel{*this, "btn_Cancel"};
    platform::Frame Frame1{*this, "Frame1"};
    platform::Label Label1{Frame1, "Label1"};
    platform::Label lblVersion{Frame1, "lblVersion"};
    platform::CheckBox chk_Config{Frame1, "chk_Config"};
    platform::Label Label3{Frame1, "Label3"};
    platform::Label Label4{Frame1, "Label4"};
    platform::ComboBox cmb_Profil{Frame1, "cmb_Profil"};

    // Writes the visible toolbars of the host under the profile, in place of what the profile
    // held (its configuration values included); the profile's key stays, also when no toolbar
    // is visible. A toolbar whose name the registry would change is not written, and named.
    void Save_Profil(const std::string &profileName);
    // Hides every toolbar, then shows and places the profile's toolbars in their saved order;
    // names each one the host no longer has. A toolbar the host does not let be placed as saved
    // stays hidden and is named after the others are loaded.
    void Load_Profil(const std::string &profileName);

    // Sorting of the saved rows (first to last, counted from 1 as the table is).
    static void SortToolbarEntries(std::vector<ToolbarLayoutEntry> &entries, int32_t first,
                                   int32_t last);
    static void SwapToolbarEntries(std::vector<ToolbarLayoutEntry> &entries, int32_t i, int32_t j);
    static bool ToolbarEntryOutOfOrder(const std::vector<ToolbarLayoutEntry> &entries, int32_t i,
                                       int32_t j);

private:
    // Save_Profil and Load_Profil without their messages: the names of the toolbars not saved,
    // or hidden because they could not be placed as saved, are added to the list.
    void SaveLayout(const std::string &profileName, std::vector<std::string> &unsaved);
    void LoadLayout(const std::string &profileName, std::vector<std::string> &hidden);
    void Form_Load();
    void RefreshProfileList();
    void btn_Load_Click();
    void btn_Save_Click();
    void btn_New_Click();
    void btn_delete_Click();
    void btn_Cancel_Click();
    // Save_Profil and, when ticked, SaveConfiguration; on a failure the profile is put back as it
    // was before and the error goes on.
    void SaveProfile(const std::string &profileName);
    // Runs a button's work; an error shows its description and the dialog stays open.
    void Guarded(void (frmToolbar::*work)());
};

} // namespace olvek
