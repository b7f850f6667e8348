/*
 * Connects the add-in to the host and takes it out again. OnConnection binds the application and
 * add-in services, reads the debug and language settings, and rebuilds the add-in toolbar at its
 * stored place. It then registers the commands, writes a registry entry and binds the active
 * document's events. Most connection steps run through resumeNext, so a failing one is skipped;
 * only the registration block ends the connection. OnDisconnection saves the toolbar's place under
 * the settings names SetTBPos later reads, removes menus, toolbar and forms, and releases the
 * globals, gathering errors in one EveryStep.
 */
#include "shell/connect.h"

#include "chain_tools/chain_tools.h"
#include "geometry_tools/geometry_tools.h"
#include "korven/menus.h"
#include "korven/output_window.h"
#include "nc_output/nc_output.h"
#include "platform/number_format.h"
#include "platform/registry.h"
#include "platform/ui/form.h"
#include "shell/feature_name_hi.h"
#include "shell/file_lock.h"
#include "shell/globals.h"
#include "shell/ini_file.h"
#include "shell/palette_toolbox.h"
#include "shell/public_document.h"
#include "shell/texts.h"
#include "shell/vb_registry.h"
#include "shell/version.h"
#include "wcs_stock/wcs_stock.h"

#include <limits>

namespace olvek {

using korven::EveryStep;
using korven::resumeNext;

bool gVendorMachineSetup = false;
std::shared_ptr<clsCustomTechCaptionsPP> gTechCaptionsPP;
std::shared_ptr<clsIndexG200> gIndexG200;
std::shared_ptr<clsIndexNakamura> gIndexNakamura;
std::shared_ptr<clsMachineWithoutC> gMachineWithoutC;
std::shared_ptr<clsSimulationLimit> gSimulationLimit;
std::shared_ptr<clsTraub> gTraub;
std::shared_ptr<clsIndexABC> gIndexABC;
std::shared_ptr<clsCollinear> gCollinear;
std::shared_ptr<clsSimu_ChangeFixture> gSimuChangeFixture;

namespace {

// Item index of the host menu from which RemoveAddinMenu removes the add-in's popup.
constexpr int32_t kAddInsMenu = 7;
// Text ids given to GetText for the registry key, value name and data; the data gets the version
// text appended.
constexpr int32_t kRegistrationKeyText = 22;
constexpr int32_t kRegistrationValueText = 23;
constexpr int32_t kRegistrationDataText = 24;

// The add-in's forms that the disconnection closes when they are loaded, in the order it closes
// them; each runs its own unload code.
constexpr const char *kFormsClosedAtDisconnection[] = {"frm_CustMachineSetup",
                                                       "frm_EMSSettings",
                                                       "frmCaptionManager",
                                                       "frmDynMove",
                                                       "frmFreistich",
                                                       "frmInfo",
                                                       "frmLayerOrganizerDialog",
                                                       "frmNcCode",
                                                       "frmOffset",
                                                       "frmPartTransfer",
                                                       "frmPlungeMill",
                                                       "frmSort",
                                                       "frmToolbar",
                                                       "frmToolbarName",
                                                       "frmWCS",
                                                       "frm_WCSSet",
                                                       "frmWellengenerator",
                                                       "frmWorkSheet"};

// Adds in 64 bits so the sum cannot wrap, then raises kErrOverflow outside the int32 range; e.g.
// 2147483647 + 1 gives 2147483648, which raises instead of returning -2147483648.
int32_t checkedSum(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max() || sum < std::numeric_limits<int32_t>::min())
        korven::raiseError(korven::kErrOverflow);
    return static_cast<int32_t>(sum);
}

} // namespace

// Paired with the decrement in the destructor; LiveObjects reads this count.
Connect::Connect() {
    ++live_;
}

// The toolbox and palette held in globals are released before this object stops counting as live.
Connect::~Connect() {
    gFrmIcon.reset();
    gFrmTools.reset();
    --live_;
}

void Connect::setKrvApp(korven::Ref<korven::IApplication> application) {
    KrvApp_.bind(std::move(application));
}

void Connect::OnConnection(const korven::Ref<korven::IUnknown> &application,
                           korven::ext_ConnectMode connectMode,
                           const korven::Ref<korven::IUnknown> &addInInstance,
                           std::vector<korven::Variant> &custom) {
    (void)connectMode, (void)addInInstance, (void)custom;
    // The query gives nothing when the application is not an IApplication; needApp then raises a
    // type mismatch, so the steps that need it are abandoned and KrvApp_ and gHostApp stay
    // unbound.
    auto app = korven::query<korven::IApplication>(application);
    auto needApp = [&]() -> korven::IApplication & {
        if (!app)
            korven::raiseError(korven::kErrTypeMismatch);
        return *app;
    };

    resumeNext([&] {
        needApp();
        setKrvApp(app);
    });
    // Set before any step can fail: HostCompatible lets OnDisconnection run its host cleanup, and
    // FirstClOutput lets the first CL output write the post values once.
    HostCompatible = true;
    SimulationRunning = false;
    FirstClOutput = true;
    resumeNext([&] {
        needApp();
        gHostApp = app;
    });
    resumeNext([&] { AddIn.bind(Obj(gHostApp).AddInServices()); });
    resumeNext([&] { Obj(gHostApp).setScreenUpdating(false); });
    // Read before the output window's visibility is set, since that visibility is taken from
    // gDebugMode.
    resumeNext([&] { SetDBGMode(); });
    resumeNext([&] {
        Obj(korven::query<korven::IBar>(Obj(gHostApp).OutputWindow())).setVisible(gDebugMode);
    });
    resumeNext([&] { DebugPrint("Initialize Addin"); });
    resumeNext([&] { gTempIconPath = Obj(gHostApp).Path() + "bmpTemp.tmp"; });
    resumeNext([&] { AddInCookie = Obj(AddIn.get()).Cookie(); });
    resumeNext([&] { SelectLanguage(); });
    resumeNext([&] { gIniFile->setSectionName(kParameterSection); });

    // A toolbar of the add-in's name left from an earlier run is rebuilt from the settings.
    korven::Ref<korven::ICommandBars> bars;
    resumeNext([&] { bars = Obj(gHostApp).CommandBars(); });
    resumeNext([&] { Obj(bars).Remove(GetText(kToolbarNameText)); });
    resumeNext([&] {
        AddInToolbar = Obj(bars).Add(GetText(kToolbarNameText));
        // Applies the place saved by the last disconnection, or leaves the new toolbar where the
        // host put it.
        SetTBPos(AddInToolbar);
    });

    // Not wrapped in resumeNext: a failure in registration, the registry write or the command
    // records goes to the host, and the toolbar buttons and document bindings below are never
    // made.
    try {
        RegisterCommands(Obj(AddIn.get()), AddInCookie, CommandIds);
        WriteRegistryString(GetText(kRegistrationKeyText), GetText(kRegistrationValueText),
                            GetText(kRegistrationDataText) + VersionText());
        FillCommandRecords(CommandIds);
    } catch (...) {
        // The connection ends here, but the host must not be left with a frozen screen.
        resumeNext([&] { Obj(gHostApp).setScreenUpdating(true); });
        throw;
    }

    AddToolbarButtonList();

    // The toolbox's load code puts the stored switches in force; it stays loaded and hidden.
    resumeNext([&] {
        if (!gFrmTools)
            gFrmTools = platform::makeForm<frmTools>();
    });
    resumeNext([&] { Obj(gFrmTools).Show(); });
    resumeNext([&] { Obj(gFrmTools).Hide(); });
    // Only the global reference is dropped; the loaded form is found by name and discarded in
    // OnDisconnection.
    gFrmTools.reset();

    // Each binding on its own: a source the host cannot give leaves the others bound.
    korven::Ref<korven::IDocument> active;
    resumeNext([&] { active = Obj(gHostApp).ActiveDocument(); });
    // Without an active document nothing is bound and no caption object is made; the document
    // events bind when a document arrives.
    if (active) {
        resumeNext([&] { document.bind(active); });
        resumeNext([&] { MySimulation.bind(active->Simulation()); });
        resumeNext([&] { MyOperations.bind(active->Operations()); });
        resumeNext([&] { gTechCaptionsPP = std::make_shared<clsCustomTechCaptionsPP>(); });
    }
    // Pairs with the screen updating switched off at the start of the connection.
    resumeNext([&] { Obj(gHostApp).setScreenUpdating(true); });
}

// Unlike the connection's bindings, a failing bind here goes to the caller and leaves the later
// ones unbound.
bool Connect::BindActiveDocument() {
    auto active = Obj(gHostApp).ActiveDocument();
    if (!active)
        return false;
    document.bind(active);
    MySimulation.bind(active->Simulation());
    MyOperations.bind(active->Operations());
    return true;
}

void Connect::OnDisconnection(korven::ext_DisconnectMode removeMode,
                              std::vector<korven::Variant> &custom) {
    (void)removeMode, (void)custom;
    // Each run keeps the first failure and carries on; rethrowFirst at the end hands it to the
    // host once everything is released.
    EveryStep steps;
    // A move still following the cursor is taken back while the host and its document are there;
    // unloading its window alone would leave the edit block open.
    steps.run([] { CancelDynamicMove(); });
    // The marks of selected features would stay in the document for good once nothing watches.
    steps.run([] { StopFeatureNameHighlight(); });
    // False when the connection failed before its first flags were set; then only the releases
    // after this block run.
    if (HostCompatible) {
        steps.run([&] {
            // Saves under the names and section SetTBPos reads; e.g. a saved Position of 1 is
            // docked at 1 on the next connection.
            auto bar = korven::query<korven::IBar>(AddInToolbar);
            const int32_t position = Obj(bar).Position();
            const int32_t left = bar->Left();
            const int32_t top = bar->Top();
            platform::SaveSetting(kToolbarSettingsApp, kToolbarSettingsSection, "Position",
                                  std::to_string(position));
            platform::SaveSetting(kToolbarSettingsApp, kToolbarSettingsSection, "Left",
                                  std::to_string(left));
            platform::SaveSetting(kToolbarSettingsApp, kToolbarSettingsSection, "Top",
                                  std::to_string(top));
        });
        // Hidden, not closed; what their closing would write is written first, while the
        // toolbar the palette's list is read from still exists.
        steps.run([&] {
            if (gFrmTools) {
                // The nested run records a failing WriteSettings but still lets Hide and the reset
                // happen.
                auto tools = gFrmTools;
                steps.run([&] { tools->WriteSettings(); });
                tools->Hide();
                gFrmTools.reset();
            }
        });
        steps.run([&] {
            if (gFrmIcon) {
                auto palette = gFrmIcon;
                steps.run([&] { palette->WriteToolbarList(); });
                palette->Hide();
                gFrmIcon.reset();
            }
        });
        // Released, they are dropped without their closing code, which would only write again
        // what was just written; left loaded, each would keep the module in memory and every
        // reconnection would add one more.
        for (const char *name : {"frmTools", "frmIcon"})
            while (platform::Form *form = platform::findLoadedForm(name))
                platform::discardForm(*form);
        steps.run([&] { RemoveAddinMenu(); });
        steps.run([&] { RemoveWorkSheetMenuItem(); });
        // Removed only after the step above has saved its position and the palette has written its
        // list.
        steps.run([&] { Obj(Obj(gHostApp).CommandBars()).Remove(GetText(kToolbarNameText)); });
        steps.run([&] {
            if (gFileLock)
                UnlockFile();
        });
        // Each form in its own step, so one failing unload does not keep the rest open.
        for (const char *name : kFormsClosedAtDisconnection)
            steps.run([&] {
                if (platform::Form *form = platform::findLoadedForm(name))
                    form->Unload();
            });
        ReleaseIniFiles();
        gTechCaptionsPP.reset();
    }

    // These releases run whether or not the connection got as far as the host cleanup.
    AddInToolbar.reset();
    gSimulationLimit.reset();
    gIndexABC.reset();
    // A disconnection during a simulation must not leave the operations shifted.
    if (gCollinear) {
        // Inside a step, so a failing switch-off still lets the releases below run.
        steps.run([&] {
            bool enable = false;
            gCollinear->doCollAxisSimu(enable);
        });
    }
    gCollinear.reset();
    gTraub.reset();
    MySimulation.reset();
    MyOperations.reset();
    AddIn.reset();
    document.reset();
    // The host references go last, after everything obtained through them.
    KrvApp_.reset();
    gHostApp.reset();
    gHostAppGlobal.reset();
    gSimuChangeFixture.reset();
    // Rethrown only after every step and release has run.
    steps.rethrowFirst();
}

// Required by the extensibility interface; this add-in does nothing on these three events.
void Connect::OnAddInsUpdate(std::vector<korven::Variant> &custom) {
    (void)custom;
}

void Connect::OnStartupComplete(std::vector<korven::Variant> &custom) {
    (void)custom;
}

void Connect::OnBeginShutdown(std::vector<korven::Variant> &custom) {
    (void)custom;
}

void Connect::SetTBPos(korven::Ref<korven::ICommandBar> &tb) {
    // A missing setting yields "-2", which converts to -2 and ends the restore below.
    auto stored = [](const char *name) {
        return korven::Variant(
                   platform::GetSetting(kToolbarSettingsApp, kToolbarSettingsSection, name, "-2"))
            .clng();
    };
    const int32_t position = stored("Position");
    const int32_t left = stored("Left");
    const int32_t top = stored("Top");
    // With nothing saved all three are -2, so the toolbar keeps the host's placement.
    if (position < -1 || left < -1 || top < -1)
        return; // nothing stored yet
    // Only positions 0 to 4 are restored; e.g. a saved 5 leaves the toolbar untouched.
    if (position < 0 || position > 4)
        return;
    auto bar = korven::query<korven::IBar>(tb);
    // Positions 1 and 4 move one down and 2 one right of the stored place, through checkedSum;
    // e.g. position 2, left 100, top 40 moves to (101, 40).
    switch (position) {
    case 0:
        Obj(bar).Move(left, top);
        break;
    case 1:
    case 4:
        Obj(bar).setPosition(position);
        bar->Move(left, checkedSum(top, 1));
        break;
    case 2:
        Obj(bar).setPosition(position);
        bar->Move(checkedSum(left, 1), top);
        break;
    case 3:
        Obj(bar).setPosition(position);
        bar->Move(left, top);
        break;
    default:
        break;
    }
}

void Connect::SetDBGMode() {
    gIniFile->setSectionName(kParameterSection);
    const std::string value = gIniFile->GetString("DebugMode", "0");
    // Any value that parses to non-zero turns debugging on, e.g. "1" or "0.5"; a missing key gives
    // "0" and leaves it off.
    gDebugMode = platform::parseFixedReal(value) != 0;
}

void Connect::RemoveAddinMenu() {
    // Wrapped in resumeNext, so a missing menu or popup does not fail the disconnection step that
    // calls this.
    resumeNext([&] {
        Obj(Obj(Obj(gHostApp).Menus()).Item(kAddInsMenu)).Remove(GetText(kPopupCaptionText));
    });
}

// Clears the vendor flag and each helper object of this file, then has each subsystem reset its
// own globals.
void ResetConnectGlobals() {
    gVendorMachineSetup = false;
    gTechCaptionsPP.reset();
    gIndexG200.reset();
    gIndexNakamura.reset();
    gMachineWithoutC.reset();
    gSimulationLimit.reset();
    gTraub.reset();
    gIndexABC.reset();
    gCollinear.reset();
    gSimuChangeFixture.reset();
    ResetCommandGlobals();
    ResetPaletteToolboxGlobals();
    ResetCustomSettingsGlobals();
    ResetMachineSimGlobals();
    ResetNcOutputGlobals();
    ResetWcsStockGlobals();
    ResetGeometryToolsGlobals();
    ResetChainToolsGlobals();
}

} // namespace olvek
