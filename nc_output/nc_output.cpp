/*
 * Prepares the active document for NC output, takes that preparation back, and keeps the set-up
 * sheet entry in the host's File menu. PrepareNcOutput creates three machine preparation objects
 * one after another, each stored in a global, before the post-out run. UndoNcOutputPreparation
 * reads those same globals, so it undoes whichever ones exist and then clears them. The three
 * switches are plain globals, and ResetNcOutputGlobals sets them back to false.
 */
#include "nc_output/nc_output.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/features.h"
#include "korven/graphics.h"
#include "korven/host_error.h"
#include "korven/menus.h"
#include "korven/output_window.h"
#include "platform/clock.h"
#include "platform/number_format.h"
#include "platform/ui/ui_driver.h"
#include "shell/commands.h"
#include "shell/connect.h"
#include "shell/globals.h"
#include "shell/public_document.h"
#include "shell/registry_setting.h"
#include "shell/texts.h"
#include "wcs_stock/wcs_stock.h"

#include <memory>
#include <optional>

namespace olvek {

bool gMSProgname = false;
bool gMSPostCode = false;
bool gMSBlockform = false;

namespace {

constexpr int32_t kFileMenu = 1;
constexpr int32_t kWorkSheetCaptionText = 1451;
constexpr int32_t kWorkSheetDescriptionText = 1459;
constexpr int32_t kWorkSheetUserId = 13;
constexpr int32_t kWorkSheetMenuPlace = 15;

} // namespace

void AddWorkSheetMenuItem() {
    // Removal goes by caption, so a repeated call replaces the entry instead of adding a second
    // one with the same caption.
    RemoveWorkSheetMenuItem();
    auto menu = Obj(Obj(gHostApp).Menus()).Item(kFileMenu);
    // The entry goes into menu 1 at place 15 and runs the command id held in record 13 of
    // gCommandRecords.
    auto item = Obj(menu).Add(1, GetText(kWorkSheetCaptionText),
                              gCommandRecords[kWorkSheetUserId].CommandId, kWorkSheetMenuPlace);
    Obj(item).setDescription(GetText(kWorkSheetDescriptionText));
    Obj(gHostApp->OutputWindow()).AddText(" show it\r\n");
}

void RemoveWorkSheetMenuItem() {
    korven::Ref<korven::IMenu> menu;
    // Each step's failure is passed over, so a missing File menu or a missing entry raises nothing
    // here.
    korven::resumeNext([&] { menu = Obj(Obj(gHostApp).Menus()).Item(kFileMenu); });
    korven::resumeNext([&] { Obj(menu).Remove(GetText(kWorkSheetCaptionText)); });
}

bool PrepareNcOutput() {
    try {
        // Whatever the last command found, possibly on another document: this output is of the
        // active one.
        if (NoteVendorMachineSetup())
            return true;
        // Each object is put in its global before its doNCInit runs, so if an init raises, the
        // handlers' undo still reaches that object and those made before it.
        gIndexG200 = std::make_shared<clsIndexG200>();
        gIndexG200->doNCInit();
        gIndexNakamura = std::make_shared<clsIndexNakamura>();
        gIndexNakamura->doNCInit();
        gMachineWithoutC = std::make_shared<clsMachineWithoutC>();
        gMachineWithoutC->doNCInit();
        // The argument 0 keeps the automatic work coordinates; when that run fails it raises
        // AutoWcsRunFailed.
        DoPostOut_CommandRun(0);
        if (gTechCaptionsPP)
            gTechCaptionsPP->AddNotExistingCL();
        return true;
    } catch (const AutoWcsRunFailed &) {
        // The run has told what failed; what was prepared before it is put back all the same.
        try {
            // Only a failure of the undo is shown here; the run's own failure needs no second box.
            UndoNcOutputPreparation();
        } catch (const korven::HostError &e) {
            platform::MsgBox(e.description(), platform::vbOKOnly);
        }
        return false;
    } catch (const korven::HostError &failed) {
        // NC code from a half-prepared document would not be what the machine needs.
        std::optional<korven::HostError> undoFailed;
        try {
            UndoNcOutputPreparation();
        } catch (const korven::HostError &e) {
            undoFailed = e;
        }
        platform::MsgBox(failed.description(), platform::vbOKOnly);
        if (undoFailed)
            platform::MsgBox(undoFailed->description(), platform::vbOKOnly);
        return false;
    }
}

void UndoNcOutputPreparation() {
    korven::EveryStep undos;
    if (gIndexG200)
        undos.run([] { gIndexG200->UndoNCInit(); });
    // Each global is cleared whether or not its undo raised, so a later call never undoes the same
    // preparation twice.
    gIndexG200.reset();
    if (gIndexNakamura)
        undos.run([] { gIndexNakamura->UndoNCInit(); });
    gIndexNakamura.reset();
    if (gMachineWithoutC)
        undos.run([] { gMachineWithoutC->UndoNCInit(); });
    gMachineWithoutC.reset();
    undos.rethrowFirst();
}

void ResetNcOutputGlobals() {
    gMSProgname = false;
    gMSPostCode = false;
    gMSBlockform = false;
}

} // namespace olvek
