// The custom settings' global state, cleared when the add-in lets go of the host.
#include "custom_settings/custom_settings.h"

namespace olvek {

void ResetCustomSettingsGlobals() {
    gCustomSettings.reset();
    gCustomLanguages.reset();
    gCustomGroups.reset();
    gOpLists.reset();
    gOpSets.reset();
    ResetCustomOutputGlobals();
}

} // namespace olvek
