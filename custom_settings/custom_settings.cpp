// The custom machine-setup dialog is not built yet: it only notes that it was reached.
#include "custom_settings/custom_settings.h"

#include "shell/pending_services.h"

namespace olvek {

void ShowCustMachineSetup() {
    PendingServiceCall("ShowCustMachineSetup");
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
