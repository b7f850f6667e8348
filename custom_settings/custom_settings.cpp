// Not built yet, apart from the reset of the definitions: every service only notes that it was
// reached.
#include "custom_settings/custom_settings.h"

#include "shell/pending_services.h"

namespace olvek {

void ShowCustMachineSetup() {
    PendingServiceCall("ShowCustMachineSetup");
}

clsCustomTechCaptionsPP::clsCustomTechCaptionsPP() {
    PendingServiceCall("new clsCustomTechCaptionsPP");
}

clsCustomTechCaptionsPP::~clsCustomTechCaptionsPP() {
    PendingServiceCall("release clsCustomTechCaptionsPP");
}

void clsCustomTechCaptionsPP::AddNotExistingCL() {
    PendingServiceCall("AddNotExistingCL");
}

void AddCustomClParams(const korven::Ref<korven::IOperation> &operation) {
    (void)operation;
    PendingServiceCall("AddCustomClParams");
}

void RemoveCustomClParams(const korven::Ref<korven::IOperation> &operation) {
    (void)operation;
    PendingServiceCall("RemoveCustomClParams");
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
}

} // namespace olvek
