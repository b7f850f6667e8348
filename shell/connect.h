#pragma once
// Connect: the add-in object that the host creates through the module's class factory and
// connects. It holds the add-in's presence in the host (toolbar, commands, menu entries) and
// receives the host's events through its five event sources.
#include "custom_settings/custom_settings.h"
#include "korven/addin_services.h"
#include "korven/application.h"
#include "korven/command_bars.h"
#include "korven/document.h"
#include "korven/extensibility.h"
#include "korven/operations.h"
#include "korven/simulation.h"
#include "machine_sim/machine_sim.h"
#include "shell/commands.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace olvek {

// The active document runs on a vendor machine setup: tested before every host command and
// before every NC output, false again when the document closes.
extern bool gVendorMachineSetup;
// Tests the active document's machine setup into gVendorMachineSetup (with the trace line when
// debugging) and answers it. On a vendor setup the vendor's own preparation stands.
bool NoteVendorMachineSetup();
// The caption object of the open document.
extern std::shared_ptr<clsCustomTechCaptionsPP> gTechCaptionsPP;
// Helper objects around NC output and simulation start.
extern std::shared_ptr<clsIndexG200> gIndexG200;
extern std::shared_ptr<clsIndexNakamura> gIndexNakamura;
extern std::shared_ptr<clsMachineWithoutC> gMachineWithoutC;
// Helper objects of a running simulation.
extern std::shared_ptr<clsSimulationLimit> gSimulationLimit;
extern std::shared_ptr<clsTraub> gTraub;
extern std::shared_ptr<clsIndexABC> gIndexABC;
extern std::shared_ptr<clsCollinear> gCollinear;
extern std::shared_ptr<clsSimu_ChangeFixture> gSimuChangeFixture;

// ToolbarPositionSettings: the per-user settings store's application and section.
inline constexpr const char *kToolbarSettingsApp = "QZ-Tools";
inline constexpr const char *kToolbarSettingsSection = "Toolbar";

class Connect : public virtual korven::IDTExtensibility2,
                private korven::IApplicationEvents,
                private korven::IAddInServicesEvents,
                private korven::IDocumentEvents,
                private korven::IOperationsEvents,
                private korven::ISimulationEvents {
public:
    Connect();
    ~Connect() override;
    Connect(const Connect &) = delete;
    Connect &operator=(const Connect &) = delete;

    // IDTExtensibility2. Only the application of the connection is used.
    void OnConnection(const korven::Ref<korven::IUnknown> &application,
                      korven::ext_ConnectMode connectMode,
                      const korven::Ref<korven::IUnknown> &addInInstance,
                      std::vector<korven::Variant> &custom) override;
    // Runs every step even when one fails; the first error then goes to the host.
    void OnDisconnection(korven::ext_DisconnectMode removeMode,
                         std::vector<korven::Variant> &custom) override;
    void OnAddInsUpdate(std::vector<korven::Variant> &custom) override;
    void OnStartupComplete(std::vector<korven::Variant> &custom) override;
    void OnBeginShutdown(std::vector<korven::Variant> &custom) override;

    // The host application; replacing it rebinds the application events.
    korven::Ref<korven::IApplication> KrvApp() const { return KrvApp_.get(); }
    void setKrvApp(korven::Ref<korven::IApplication> application);
    // Restores the toolbar's dock position and place from ToolbarPositionSettings.
    void SetTBPos(korven::Ref<korven::ICommandBar> &tb);
    // Reads [Parameter] "DebugMode" into gDebugMode.
    void SetDBGMode();

    // Commands (the add-in services' events).
    void AddIn_OnCommand(int32_t cookie, int32_t userId);
    void AddIn_OnCommandUI(int32_t cookie, int32_t userId, bool &enabled, bool &checked);

    // Host events.
    void KrvApp_BeforeCommandRun(int32_t commandId, int32_t auxiliaryId, bool &override);
    void KrvApp_AfterCommandRun(int32_t commandId, int32_t auxiliaryId);
    void KrvApp_AfterDocumentOpen(const std::string &fileName);
    void KrvApp_AfterNewDocumentOpen();
    void KrvApp_AfterTemplateOpen(const std::string &fileName);
    void KrvApp_AfterDocumentClose();
    void KrvApp_BeforeQuit();
    void document_AfterDocumentPrint();
    void document_AfterDocumentSave();
    void document_BeforeDocumentClose();
    void document_BeforeDocumentPrint();
    void document_BeforeDocumentSave();
    void document_OnDocumentMerge(const std::string &fileName);
    void Document_OnLeftMouseClick(double x, double y, double z);
    void MyOperations_BeforeClfileOutput(const korven::Ref<korven::IOperation> &operation);
    void MyOperations_AfterClfileOutput(const korven::Ref<korven::IOperation> &operation);
    void MySimulation_OnBegin();
    void MySimulation_OnSimulateOperation(const korven::Ref<korven::IOperation> &operation);
    void MySimulation_OnComplete();
    void MySimulation_OnEnd();
    void MySimulation_OnPlay(bool &override);
    void MySimulation_OnStop(bool &override);

    // The host command id of every user id, as the registration returned it.
    std::array<int32_t, kCommandCount> CommandIds{};
    int32_t AddInCookie = 0;
    korven::Ref<korven::ICommandBar> AddInToolbar;
    bool SimulationRunning = false;
    // No operation has been output since the connection.
    bool FirstClOutput = false;
    bool HostCompatible = false;

    // Connect objects alive in this module: while any lives, the module must stay loaded.
    static int32_t LiveObjects() { return live_.load(); }

private:
    void RemoveAddinMenu();
    // Binds document, MyOperations and MySimulation to the active document; false without one.
    bool BindActiveDocument();
    // Opened, new or from a template: bind it, lock or unlock, naming, captions, merge flag.
    void DocumentArrived(bool opened, bool fromTemplate);

    // The event sinks; each forwards to its handler above.
    void BeforeCommandRun(int32_t commandId, int32_t auxiliaryId, bool &override) override {
        KrvApp_BeforeCommandRun(commandId, auxiliaryId, override);
    }
    void AfterCommandRun(int32_t commandId, int32_t auxiliaryId) override {
        KrvApp_AfterCommandRun(commandId, auxiliaryId);
    }
    void AfterDocumentOpen(const std::string &fileName) override {
        KrvApp_AfterDocumentOpen(fileName);
    }
    void AfterNewDocumentOpen() override { KrvApp_AfterNewDocumentOpen(); }
    void AfterTemplateOpen(const std::string &fileName) override {
        KrvApp_AfterTemplateOpen(fileName);
    }
    void AfterDocumentClose() override { KrvApp_AfterDocumentClose(); }
    void BeforeQuit() override { KrvApp_BeforeQuit(); }
    void OnCommand(int32_t cookie, int32_t userId) override { AddIn_OnCommand(cookie, userId); }
    void OnCommandUI(int32_t cookie, int32_t userId, bool &enabled, bool &checked) override {
        AddIn_OnCommandUI(cookie, userId, enabled, checked);
    }
    void AfterDocumentPrint() override { document_AfterDocumentPrint(); }
    void AfterDocumentSave() override { document_AfterDocumentSave(); }
    void BeforeDocumentClose() override { document_BeforeDocumentClose(); }
    void BeforeDocumentPrint() override { document_BeforeDocumentPrint(); }
    void BeforeDocumentSave() override { document_BeforeDocumentSave(); }
    void OnDocumentMerge(const std::string &fileName) override {
        document_OnDocumentMerge(fileName);
    }
    void OnLeftMouseClick(double x, double y, double z) override {
        Document_OnLeftMouseClick(x, y, z);
    }
    void BeforeClfileOutput(const korven::Ref<korven::IOperation> &operation) override {
        MyOperations_BeforeClfileOutput(operation);
    }
    void AfterClfileOutput(const korven::Ref<korven::IOperation> &operation) override {
        MyOperations_AfterClfileOutput(operation);
    }
    void OnBegin() override { MySimulation_OnBegin(); }
    void OnSimulateOperation(const korven::Ref<korven::IOperation> &operation) override {
        MySimulation_OnSimulateOperation(operation);
    }
    void OnComplete() override { MySimulation_OnComplete(); }
    void OnEnd() override { MySimulation_OnEnd(); }
    void OnPlay(bool &override) override { MySimulation_OnPlay(override); }
    void OnStop(bool &override) override { MySimulation_OnStop(override); }

    korven::EventBinding<korven::IApplication, korven::IApplicationEvents> KrvApp_{
        static_cast<korven::IApplicationEvents *>(this)};
    korven::EventBinding<korven::IAddInServices, korven::IAddInServicesEvents> AddIn{
        static_cast<korven::IAddInServicesEvents *>(this)};
    korven::EventBinding<korven::IDocument, korven::IDocumentEvents> document{
        static_cast<korven::IDocumentEvents *>(this)};
    korven::EventBinding<korven::IOperations, korven::IOperationsEvents> MyOperations{
        static_cast<korven::IOperationsEvents *>(this)};
    korven::EventBinding<korven::ISimulation, korven::ISimulationEvents> MySimulation{
        static_cast<korven::ISimulationEvents *>(this)};

    static inline std::atomic<int32_t> live_{0};
};

// Releases the shell's globals of the connection, commands and event routing, and those the
// neighbouring subsystems keep for them.
void ResetConnectGlobals();

} // namespace olvek
