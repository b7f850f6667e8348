// The host's events, routed to the tools: the preparation around NC output and simulation start,
// the document's options around open, save, print and merge, and the helpers of a simulation.
#include "geometry_tools/geometry_tools.h"
#include "korven/constants.h"
#include "korven/output_window.h"
#include "nc_output/nc_output.h"
#include "platform/number_format.h"
#include "platform/ui/ui_driver.h"
#include "shell/connect.h"
#include "shell/feature_name_hi.h"
#include "shell/file_lock.h"
#include "shell/file_merge.h"
#include "shell/globals.h"
#include "shell/print_black_optional.h"
#include "shell/public_document.h"
#include "shell/registry_setting.h"
#include "shell/texts.h"
#include "wcs_stock/wcs_stock.h"

#include <exception>

namespace olvek {

using namespace korven;

namespace {

constexpr int32_t kOriginMoveQuestionText = 97;

bool isNcOutput(int32_t commandId) {
    return commandId == krvCommandNcOutput1 || commandId == krvCommandNcOutput2;
}

int32_t ActiveMachiningMode() {
    return Obj(Obj(gHostApp).ActiveDocument()).MachineType();
}

} // namespace

bool NoteVendorMachineSetup() {
    gVendorMachineSetup = IsVendorMachineSetup();
    if (gVendorMachineSetup && gDebugMode)
        Obj(gHostApp->OutputWindow()).AddText("MoriSeikiMachineSetup detected \r\n");
    return gVendorMachineSetup;
}

void Connect::KrvApp_BeforeCommandRun(int32_t commandId, int32_t auxiliaryId, bool &override) {
    (void)auxiliaryId;
    // Without a document there is nothing to prepare, and no reason to trouble the user.
    if (!Obj(gHostApp).ActiveDocument())
        return;

    if (isNcOutput(commandId) && gCheckNCFileSF) {
        const int32_t mode = ActiveMachiningMode();
        if (mode == krvMachiningModeLathe || mode == krvMachiningModeMill)
            CheckAllOperationsSpeedFeed();
    }

    if (isNcOutput(commandId)) {
        // The preparation tests the vendor setup itself; one that failed has been put back and
        // shown: no NC code from it.
        if (!PrepareNcOutput())
            override = true;
        return;
    }
    if (NoteVendorMachineSetup())
        return;
    if (commandId == krvCommandSimulate) {
        gMachineWithoutC = std::make_shared<clsMachineWithoutC>();
        gMachineWithoutC->doNCInit();
        if (gAutoStock)
            AutoStockBeforeSimulation();
        const auto autoRun = GetWCAutoRunMode(kWCAutoRunRunDefault);
        // A simulation of a document without the systems the run was to set shows the wrong
        // machine; the run has told what failed.
        if ((autoRun == 2 || autoRun == 3) && ActiveMachiningMode() == krvMachiningModeMill &&
            !CreateWorkCoordinates()) {
            override = true;
            // No simulation runs, so nothing after it puts the machine preparation back.
            if (auto withoutC = std::move(gMachineWithoutC))
                withoutC->UndoNCInit();
            return;
        }
    }
    if (commandId == krvCommandSimulate && gRechuck)
        ResyncBarFeedOperations();
}

void Connect::KrvApp_AfterCommandRun(int32_t commandId, int32_t auxiliaryId) {
    (void)auxiliaryId;
    // Without a document no operation has moved, as before the command.
    if (commandId == krvCommandOriginShift && Obj(gHostApp).ActiveDocument()) {
        auto operations = Obj(Obj(gHostApp).ActiveDocument()).Operations();
        const int32_t count = Obj(operations).Count();
        if (gCheckMoveP0 && count >= 1) {
            const int32_t answer =
                platform::MsgBox(GetText(kOriginMoveQuestionText), platform::vbYesNoCancel);
            if (answer == platform::vbYes) {
                for (int32_t i = 1; i <= operations->Count(); ++i)
                    Obj(operations->Item(i)).setRebuild(true);
            } else if (answer == platform::vbNo) {
                for (int32_t i = 1; i <= operations->Count(); ++i)
                    Obj(operations->Item(i)).Mark();
            }
        }
    }
    // One preparation's failing undo does not keep another's values in the document; the host
    // hears of the first failure.
    if (isNcOutput(commandId))
        UndoNcOutputPreparation();
    if (commandId == krvCommandSimulate) {
        auto withoutC = std::move(gMachineWithoutC);
        if (withoutC)
            withoutC->UndoNCInit();
    }
}

void Connect::DocumentArrived(bool opened, bool fromTemplate) {
    if (!BindActiveDocument())
        return;
    if (gFileLock) {
        if (opened)
            LockFile();
        else
            UnlockFile();
    }
    if (gFeatureNameHI)
        StartFeatureNameHighlight();
    gTechCaptionsPP = std::make_shared<clsCustomTechCaptionsPP>();
    gFromTemplate = fromTemplate;
}

void Connect::KrvApp_AfterDocumentOpen(const std::string &fileName) {
    (void)fileName;
    DocumentArrived(true, false);
}

void Connect::KrvApp_AfterNewDocumentOpen() {
    DocumentArrived(false, false);
}

void Connect::KrvApp_AfterTemplateOpen(const std::string &fileName) {
    (void)fileName;
    DocumentArrived(false, true);
}

void Connect::KrvApp_AfterDocumentClose() {
    // The document's own binding stays until the next document replaces it.
    MySimulation.reset();
    MyOperations.reset();
    SimulationRunning = false;
    gTechCaptionsPP.reset();
    // The test was of the closed document; the next one's output tests its own.
    gVendorMachineSetup = false;
}

void Connect::KrvApp_BeforeQuit() {}

void Connect::document_BeforeDocumentSave() {
    RemoveFeatureNameMarkers();
    if (gFileLock)
        UnlockFile();
}

void Connect::document_BeforeDocumentClose() {
    CancelDynamicMove();
    if (gFileLock)
        UnlockFile();
}

void Connect::document_AfterDocumentSave() {
    RestoreFeatureNameMarkers();
    if (gFileLock)
        LockFile();
    gFromTemplate = false;
}

void Connect::document_BeforeDocumentPrint() {
    PrintBlackBefore();
}

void Connect::document_AfterDocumentPrint() {
    PrintBlackAfter();
}

void Connect::document_OnDocumentMerge(const std::string &fileName) {
    if (gFileMerge)
        NameAfterMerge(fileName);
}

void Connect::Document_OnLeftMouseClick(double x, double y, double z) {
    (void)x, (void)y, (void)z;
    EndDynamicMove();
}

void Connect::MyOperations_BeforeClfileOutput(const Ref<IOperation> &operation) {
    if (gVendorMachineSetup)
        return;
    // The post values are written once per connection; should that fail, the host hears of it
    // once, and the stored custom settings still reach this operation and the following ones.
    std::exception_ptr failure;
    if (FirstClOutput) {
        FirstClOutput = false;
        try {
            DoPostOut_CommandRun2(operation);
        } catch (const HostError &) {
            failure = std::current_exception();
        }
    }
    AddCustomClParams(operation);
    if (failure)
        std::rethrow_exception(failure);
}

void Connect::MyOperations_AfterClfileOutput(const Ref<IOperation> &operation) {
    if (!gVendorMachineSetup)
        RemoveCustomClParams(operation);
}

void Connect::MySimulation_OnBegin() {
    SimulationRunning = true;
    if (gSimuAxisLimit)
        gSimulationLimit = std::make_shared<clsSimulationLimit>();
    if (gRechuck && ActiveMachiningMode() == krvMachiningModeLathe)
        RechuckSimulationBegin(MySimulation.get());
    gTraub = std::make_shared<clsTraub>();
    gIndexABC = std::make_shared<clsIndexABC>();
    gCollinear = std::make_shared<clsCollinear>();
    bool enable = true;
    gCollinear->doCollAxisSimu(enable);
    gSimuChangeFixture = std::make_shared<clsSimu_ChangeFixture>();
}

void Connect::MySimulation_OnSimulateOperation(const Ref<IOperation> &operation) {
    if (gRechuck && ActiveMachiningMode() == krvMachiningModeLathe)
        RechuckSimulateOperation(operation);
    if (gCheckSimulationSF) {
        const int32_t mode = ActiveMachiningMode();
        if (mode == krvMachiningModeLathe || mode == krvMachiningModeMill)
            CheckOperationSpeedFeed(operation);
    }
}

void Connect::MySimulation_OnComplete() {
    gTraub.reset();
    gIndexABC.reset();
    gSimuChangeFixture.reset();
    SimulationRunning = false;
}

void Connect::MySimulation_OnEnd() {
    if (gCollinear) {
        bool enable = false;
        gCollinear->doCollAxisSimu(enable);
        gCollinear.reset();
    }
    gSimulationLimit.reset();
    gTraub.reset();
    gIndexABC.reset();
    gSimuChangeFixture.reset();
    SimulationRunning = false;
}

void Connect::MySimulation_OnPlay(bool &override) {
    (void) override;
    SimulationRunning = true;
}

void Connect::MySimulation_OnStop(bool &override) {
    (void) override;
    SimulationRunning = false;
}

} // namespace olvek
