#pragma once
// The command palette (frmIcon, command 17) and the settings toolbox (frmTools, command 18), with
// the globals that hold them while they are open.
#include "shell/frm_icon.h"
#include "shell/frm_tools.h"

#include <cstdint>
#include <memory>

namespace olvek {

// The open palette and toolbox; each form clears its global when it unloads.
extern std::shared_ptr<frmIcon> gFrmIcon;
extern std::shared_ptr<frmTools> gFrmTools;

void ResetPaletteToolboxGlobals();

// A colour value as RGB: a system-colour code (top byte 0x80) gives that system colour of the
// screen, any other value is returned as it is.
int32_t ResolveColorValue(int32_t color);

} // namespace olvek
