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
#include "shell/commands.h"
#include "shell/globals.h"
#include "shell/public_document.h"
#include "shell/registry_setting.h"
#include "shell/texts.h"
#include "wcs_stock/wcs_stock.h"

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
    RemoveWorkSheetMenuItem();
    auto menu = Obj(Obj(gHostApp).Menus()).Item(kFileMenu);
    auto item = Obj(menu).Add(1, GetText(kWorkSheetCaptionText),
                              gCommandRecords[kWorkSheetUserId].CommandId, kWorkSheetMenuPlace);
    Obj(item).setDescription(GetText(kWorkSheetDescriptionText));
    Obj(gHostApp->OutputWindow()).AddText(" show it\r\n");
}

void RemoveWorkSheetMenuItem() {
    korven::Ref<korven::IMenu> menu;
    korven::resumeNext([&] { menu = Obj(Obj(gHostApp).Menus()).Item(kFileMenu); });
    korven::resumeNext([&] { Obj(menu).Remove(GetText(kWorkSheetCaptionText)); });
}

void ResetNcOutputGlobals() {
    gMSProgname = false;
    gMSPostCode = false;
    gMSBlockform = false;
}

} // namespace olvek
