#pragma once
// The command palette (frmIcon, command 17) and the settings toolbox (frmTools, command 18), as
// far as the shell's connection, dispatch and disconnection need them. The forms' content comes
// with their own work; until then they are empty windows.
#include "platform/ui/form.h"

#include <memory>

namespace olvek {

class frmIcon : public platform::Form {
public:
    frmIcon();
    // What closing the palette writes: the user ids of the add-in's toolbar buttons as
    // [Allgemein] "Toolbar".
    virtual void WriteToolbarList();
};

class frmTools : public platform::Form {
public:
    frmTools();
    // What unloading the toolbox writes: its switches into [Allgemein] and "WCAutoRun".
    virtual void WriteSettings();
};

// The open palette and toolbox; each form clears its global when it unloads.
extern std::shared_ptr<frmIcon> gFrmIcon;
extern std::shared_ptr<frmTools> gFrmTools;

void ResetPaletteToolboxGlobals();

} // namespace olvek
