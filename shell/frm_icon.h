#pragma once
// The command palette (command 17): a floating window with a picture button for every tool and,
// beside each, a box that says whether the tool also has a button on the add-in's toolbar.
#include "platform/ui/form.h"
#include "shell/tooltip_ex.h"

#include <cstdint>
#include <memory>

namespace olvek {

class frmIcon : public platform::Form {
public:
    frmIcon();
    ~frmIcon() override;

    // Enables or disables every control that has an Enabled property.
    void FormEnable(bool enabled);
    // What closing the palette writes: the user ids of the add-in's buttons on the toolbar, in
    // the toolbar's order, as [Allgemein] "Toolbar". A toolbar that is gone keeps the stored list.
    virtual void WriteToolbarList();

    // Three columns, top to bottom; the user id of each button's command in brackets.
    platform::CommandButton CommandButtonAKS{*this, "CommandButtonAKS"};                   // 5
    platform::CommandButton CommandButtonDM{*this, "CommandButtonDM"};                     // 7
    platform::CommandButton CommandButtonDMS{*this, "CommandButtonDMS"};                   // 8
    platform::CommandButton CommandButtonDR{*this, "CommandButtonDR"};                     // 12
    platform::CommandButton CommandButtonOFF{*this, "CommandButtonOFF"};                   // 10
    platform::CommandButton CommandButtonTB{*this, "CommandButtonTB"};                     // 9
    platform::CommandButton CommandButtonTF_Recog{*this, "CommandButtonTF_Recog"};         // 19
    platform::CommandButton CommandButtonFreistich{*this, "CommandButtonFreistich"};       // 20
    platform::CommandButton CommandButtonMASK{*this, "CommandButtonMASK"};                 // 1
    platform::CommandButton CommandButtonREVP{*this, "CommandButtonREVP"};                 // 4
    platform::CommandButton CommandButtonSORTOP{*this, "CommandButtonSORTOP"};             // 2
    platform::CommandButton CommandButtonSTARTP{*this, "CommandButtonSTARTP"};             // 3
    platform::CommandButton CommandButtonFXHole{*this, "CommandButtonFXHole"};             // 11
    platform::CommandButton CommandButtonPM{*this, "CommandButtonPM"};                     // 6
    platform::CommandButton CommandButtonSF{*this, "CommandButtonSF"};                     // 14
    platform::CommandButton CommandButtonPartTransfer{*this, "CommandButtonPartTransfer"}; // 21
    platform::CommandButton CommandButtonLayerOrg{*this, "CommandButtonLayerOrg"};         // 22
    platform::CommandButton CommandButtonStock{*this, "CommandButtonStock"};               // 23
    platform::CommandButton CommandButtonFastStock{*this, "CommandButtonFastStock"};       // 16
    platform::CommandButton CommandButtonV2AE{*this, "CommandButtonV2AE"};                 // 15
    platform::CommandButton CommandPost{*this, "CommandPost"};                             // 24
    platform::CommandButton CommandWelle{*this, "CommandWelle"};                           // 25
    platform::CommandButton CommandCAxis{*this, "CommandCAxis"};                           // 26
    platform::CommandButton CommandCsMSetup{*this, "CommandCsMSetup"};                     // 27
    platform::CommandButton CommandPartRebuild{*this, "CommandPartRebuild"};               // 28
    // Indexed by the user id of the button beside it.
    platform::ControlArray<platform::CheckBox> CheckIcon{*this, "CheckIcon"};
    // Hidden: merges the fixed file.
    platform::CommandButton Command1{*this, "Command1"};

    // The button of a user id; null for an id without one.
    platform::CommandButton *buttonOf(int32_t userId);

private:
    void Form_Load();
    void Form_QueryUnload(bool &Cancel, int16_t UnloadMode);
    void Form_Unload(bool &Cancel);
    void CheckIcon_Click(int16_t Index);
    void CommandButtonMASK_Click();
    // Hides the palette while the tool runs, then closes it.
    void RunAndClose(void (*entry)());
    static int32_t ResolveSystemColor(int32_t color);

    std::unique_ptr<clsTooltipEx> tooltips_;
};

} // namespace olvek
