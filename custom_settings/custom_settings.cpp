// The caption manager is not built yet: it only notes that it was reached.
#include "custom_settings/custom_settings.h"

#include "shell/pending_services.h"

namespace olvek {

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
