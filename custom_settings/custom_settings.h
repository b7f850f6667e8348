#pragma once
// Post-processor custom settings: what the shell starts and holds of this subsystem.
// Its dialogs frm_CustMachineSetup, frm_EMSSettings and frmCaptionManager are closed by the
// disconnection when they are loaded.
#include "korven/operations.h"
#include "platform/ui/form.h"

#include <memory>

namespace olvek {

// Command 27: the custom machine-setup dialog, modal.
void ShowCustMachineSetup();

// The caption object of the open document; it hooks the document's technology events itself
// while it lives.
class clsCustomTechCaptionsPP {
public:
    clsCustomTechCaptionsPP();
    ~clsCustomTechCaptionsPP();
    clsCustomTechCaptionsPP(const clsCustomTechCaptionsPP &) = delete;
    clsCustomTechCaptionsPP &operator=(const clsCustomTechCaptionsPP &) = delete;

    // Before NC output: adds the post's missing per-operation custom parameters.
    void AddNotExistingCL();
};

// Around one operation's NC output.
void AddCustomClParams(const korven::Ref<korven::IOperation> &operation);
void RemoveCustomClParams(const korven::Ref<korven::IOperation> &operation);

// The caption manager dialog (import and export of "USER\CaptionDef.ini"), shown modally by the
// settings toolbox. Not built yet: showing it only notes that it was reached, and it closes.
class frmCaptionManager : public platform::Form {
public:
    frmCaptionManager();
};

void ResetCustomSettingsGlobals();

} // namespace olvek
