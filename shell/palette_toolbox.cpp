#include "shell/palette_toolbox.h"

#include "shell/pending_services.h"

namespace olvek {

std::shared_ptr<frmIcon> gFrmIcon;
std::shared_ptr<frmTools> gFrmTools;

frmIcon::frmIcon() : Form("frmIcon") {
    onUnload = [](bool &) { gFrmIcon.reset(); };
}

void frmIcon::WriteToolbarList() {
    PendingServiceCall("frmIcon.WriteToolbarList");
}

frmTools::frmTools() : Form("frmTools") {
    onUnload = [](bool &) { gFrmTools.reset(); };
}

void frmTools::WriteSettings() {
    PendingServiceCall("frmTools.WriteSettings");
}

void ResetPaletteToolboxGlobals() {
    gFrmIcon.reset();
    gFrmTools.reset();
}

} // namespace olvek
