// The add-in services' events: a command started by the user, and the host's question whether a
// command is enabled.
#include "chain_tools/chain_tools.h"
#include "custom_settings/custom_settings.h"
#include "geometry_tools/geometry_tools.h"
#include "nc_output/nc_output.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/windows.h"
#include "profiles/profiles.h"
#include "shell/connect.h"
#include "shell/globals.h"
#include "shell/palette_toolbox.h"
#include "shell/partrebuild.h"
#include "turning/turning.h"
#include "wcs_stock/wcs_stock.h"

namespace olvek {

namespace {

// The palette and the toolbox come up floating in the top left corner, above the host.
constexpr int32_t kFloatingFormX = 40;
constexpr int32_t kFloatingFormY = 40;

template <class F> void ShowFloating(std::shared_ptr<F> &holder) {
    if (!holder)
        holder = platform::makeForm<F>();
    auto form = holder;
    form->Show(platform::vbModeless);
    platform::setWindowPos(form->hWnd(), platform::HWND_TOPMOST, kFloatingFormX, kFloatingFormY, 0,
                           0, platform::SWP_NOSIZE);
    platform::setForegroundWindow(form->hWnd());
}

using EntryRoutine = void (*)();

// The entry routines of the tools, by user id; null where the dispatch does something else.
constexpr EntryRoutine kEntries[kCommandCount] = {
    nullptr,                    // 0: the toolbar
    nullptr,                    // 1: element mask keystroke
    SortOpCommand,              // 2
    ChangeStartPointCommand,    // 3
    ReversePtopCommand,         // 4
    ShowWcsDialog,              // 5
    PlungeMillCommand,          // 6
    DynamicMove,                // 7
    DynamicScale,               // 8
    ShowToolbarProfileForm,     // 9
    ShowOffsetTool,             // 10
    AutoCreateHoleFX,           // 11
    DynamicRotate,              // 12
    DoWorkSheet,                // 13
    ChangeFaceColor,            // 14
    CreateFaceBoundaryFeatures, // 15
    ShowFastStockDialog,        // 16
    nullptr,                    // 17: the command palette
    nullptr,                    // 18: the settings toolbox
    TurningFeatureCommand,      // 19
    ReliefGrooveCommand,        // 20
    DoPartTransfer,             // 21
    ShowLayerOrganizer,         // 22
    CreateStockFeatures,        // 23
    ShowNcCodeDialog,           // 24
    ShowShaftGenerator,         // 25
    OrientCAxis,                // 26
    ShowCustMachineSetup,       // 27
    RebuildAllOperations,       // 28
};

} // namespace

void Connect::AddIn_OnCommand(int32_t cookie, int32_t userId) {
    if (cookie != AddInCookie)
        return;
    Obj(gHostApp).setScreenUpdating(false);
    try {
        if (userId == 0) {
            if (AddInToolbar) {
                auto bar = korven::query<korven::IBar>(AddInToolbar);
                Obj(bar).setVisible(!bar->Visible());
            }
        } else if (userId == 1) {
            platform::sendKeys("^m", false);
        } else if (userId == 17) {
            ShowFloating(gFrmIcon);
        } else if (userId == 18) {
            ShowFloating(gFrmTools);
        } else if (userId >= 2 && userId < kCommandCount) {
            kEntries[userId]();
        }
    } catch (...) {
        // The error goes to the host, but not with the host's screen frozen.
        korven::resumeNext([&] { Obj(gHostApp).setScreenUpdating(true); });
        throw;
    }
    korven::resumeNext([&] { Obj(gHostApp).setScreenUpdating(true); });
}

void Connect::AddIn_OnCommandUI(int32_t cookie, int32_t userId, bool &enabled, bool &checked) {
    (void)checked;
    if (cookie != AddInCookie)
        return;
    korven::Ref<korven::IDocument> active;
    korven::resumeNext([&] { active = Obj(gHostApp).ActiveDocument(); });
    enabled = !((!active && userId > 0) || SimulationRunning || gDynMoveState != 0);
}

} // namespace olvek
