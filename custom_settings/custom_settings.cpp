// The custom machine-setup dialog and the caption manager are not built yet: they only note that
// they were reached.
#include "custom_settings/custom_settings.h"

#include "shell/pending_services.h"

namespace olvek {

void ShowCustMachineSetup() {
    PendingServiceCall("ShowCustMachineSetup");
}

frmCaptionManager::frmCaptionManager() : Form("frmCaptionManager") {
    setCaption("Caption Manager");
    onLoad = [this] {
        PendingServiceCall("frmCaptionManager");
        Unload();
    };
}

void ResetCustomSettingsGlobals() {
    gCustomSettings.reset();
    gCustomLanguages.reset();
    gCustomGroups.reset();
    gOpLists.reset();
    gOpSets.reset();
    ResetCustomOutputGlobals();
}

} // namespace olvek
