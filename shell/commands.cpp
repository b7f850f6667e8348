/*
 * Builds the add-in's commands at connection. RegisterCommands registers every user id with the
 * host. FillCommandRecords turns the table rows and text ids into gCommandRecords and adds popup
 * entries and buttons as the ini file says. AddToolbarButtonList then adds the buttons listed in
 * the general section. SetToolbarButton and AddMenuEntry look up the toolbar and popup by their
 * texts on each call and create them when they are missing. Icons travel from module resources to
 * files through ExtractResourceToFile, and DeleteResourceFile removes temporary ones together with
 * their folder.
 */
#include "shell/commands.h"

#include "korven/menus.h"
#include "platform/files.h"
#include "platform/number_format.h"
#include "resources/icon_resources.h"
#include "shell/globals.h"
#include "shell/ini_file.h"
#include "shell/public.h"
#include "shell/texts.h"

#include <cstdio>

namespace olvek {

using korven::resumeNext;
using korven::Variant;

namespace {

// The popup of the add-in in host menu 7, and the toolbar: both named by these texts.
constexpr int32_t kAddInsMenu = 7;
// The control type passed to AddControl and compared by isNamedButton.
constexpr int32_t kButtonControl = 1;
constexpr int32_t kCommandEntry = 1;
constexpr int32_t kPopupEntry = 2;
// The run-time's number for a resource that is not in the module.
constexpr int32_t kErrResourceNotFound = 326;
// The name of the folders, one a run, that the temporary files of resources lie in.
constexpr const char *kTemporaryFolder = "Olvek Tools";

// The order in which the records are filled, and so the order of the popup's entries.
constexpr std::array<int32_t, kCommandCount - 1> kRecordOrder = {
    17, 18, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
    13, 14, 15, 16, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};

// Maps a platform file error to a run-time error number; any error not listed gives the general
// path/file access error.
int32_t fileErrorNumber(platform::FileError error) {
    switch (error) {
    case platform::FileError::FileNotFound:
        return korven::kErrFileNotFound;
    case platform::FileError::PathNotFound:
        return korven::kErrPathNotFound;
    case platform::FileError::InvalidDrive:
        return 68; // device unavailable
    case platform::FileError::InvalidName:
        return 52; // bad file name or number
    case platform::FileError::AccessDenied:
    case platform::FileError::SharingViolation:
        return korven::kErrPermissionDenied;
    default:
        return 75; // path/file access error
    }
}

// A control that cannot be read is no button of ours, as when the palette writes its list.
bool isNamedButton(korven::ICommandBar &bar, int32_t index, const std::string &name) {
    return korven::valueOr(false, [&] {
        auto control = bar.Control(index);
        return Obj(control).ControlType() == kButtonControl && control->Caption() == name;
    });
}

} // namespace

// Rows are indexed by user id: name, description and tooltip text ids, then the icon key, the menu
// key and its default. Row 0 carries only a name, and row 13's menu key is empty because its entry
// is made elsewhere.
const std::array<CommandTableRow, kCommandCount> kCommandTable = {{
    {2, 0, 0, "", "", 0},
    {27, 26, 25, "Mask-", "HideMenuMask", 1},
    {902, 901, 900, "SORTOP-", "HideMenuSortOp", 0},
    {702, 701, 700, "STARTP-", "HideMenuStartP", 0},
    {802, 801, 800, "REVPORIENTATION-", "HideMenuRPO", 0},
    {102, 101, 100, "AKS-", "HideMenuAKS", 0},
    {502, 501, 500, "PLUNGEMILL-", "HideMenuPlungeMill", 0},
    {202, 201, 200, "DYNMOVE-", "HideMenuDynMove", 0},
    {205, 204, 203, "DYNMOVES-", "HideMenuDynScale", 0},
    {402, 401, 400, "QZTOOLBAR-", "HideMenuToolbar", 0},
    {302, 301, 300, "QZOFFSET-", "HideMenuOffset", 0},
    {602, 601, 600, "QZFXHOLE-", "HideMenuFXHole", 0},
    {212, 211, 210, "DYNROT-", "HideMenuDynRot", 0},
    {1460, 1459, 1458, "WorkSheet-", "", 0},
    {252, 251, 250, "ChangeFaceColor-", "HideMenuWColorFace", 0},
    {1252, 1251, 1250, "S2F-", "HideMenuFaceFeature", 0},
    {1488, 1487, 1489, "FastStock-", "HideMenuFastStock", 0},
    {50, 51, 52, "Symbol-", "HideMenuIcon", 1},
    {53, 54, 55, "Setting-", "HideMenuSettings", 1},
    {652, 651, 650, "TuFeaRecog-", "HideMenuTuFeaRecog", 0},
    {752, 751, 750, "Freistich-", "HideMenuFreistich", 0},
    {952, 951, 950, "PartTransfer-", "HideMenuPartTransfer", 0},
    {1102, 1101, 1100, "LayerOrg-", "HideMenuLayerOrg", 0},
    {852, 851, 850, "Stock-", "HideMenuStock", 0},
    {1202, 1201, 1200, "Post-", "HideMenuPost", 0},
    {1302, 1301, 1300, "Welle-", "HideMenuWelle", 0},
    {1352, 1351, 1350, "CAxis-", "HideMenuCAxis", 0},
    {1502, 1501, 1500, "CsMSetup-", "HideMenuCsMSetup", 0},
    {1600, 1601, 1602, "PartRebuild-", "HideMenuPartRebuild", 0},
}};

// Indexed by user id, the same index as the command table.
std::array<CommandRecord, kCommandCount> gCommandRecords;
std::string gTempIconPath;

void RegisterCommands(korven::IAddInServices &services, int32_t cookie,
                      std::array<int32_t, kCommandCount> &commandIds) {
    // Registers all 29 user ids, 0 to 28, so every entry of commandIds is set before
    // FillCommandRecords reads it.
    for (int32_t userId = 0; userId < kCommandCount; ++userId)
        services.AddCommand(cookie, userId, GetText(kCommandTable[userId].nameId),
                            commandIds[userId]);
}

void FillCommandRecords(const std::array<int32_t, kCommandCount> &commandIds) {
    // Walks the user ids in kRecordOrder, so the palette (17) and toolbox (18) come first and 0 is
    // never filled; the popup entries follow this order.
    for (int32_t userId : kRecordOrder) {
        const CommandTableRow &row = kCommandTable[userId];
        int16_t menuValue = 0;
        int16_t toolbarValue = 0;
        if (userId != 13)
            menuValue = gIniFile->GetInt(row.menuKey, row.menuDefault);
        // The palette and toolbox buttons default to 1, so they are added unless the ini file says
        // 0.
        if (userId == 17)
            toolbarValue = gIniFile->GetInt("HideToolbarIcon", 1);
        else if (userId == 18)
            toolbarValue = gIniFile->GetInt("HideToolbarSettings", 1);

        CommandRecord &record = gCommandRecords[userId];
        record.IconKey = row.iconKey;
        record.CommandId = commandIds[userId];
        record.Description = GetText(row.descriptionId);
        record.Name = GetText(row.nameId);
        record.Tooltip = GetText(row.tooltipId);

        // Only the palette and the toolbox get buttons here; the other commands get a popup entry
        // alone.
        if (userId == 17 || userId == 18) {
            SetToolbarButton(record, toolbarValue);
            AddMenuEntry(record, menuValue);
        } else if (userId != 13) {
            // The set-up sheet's entry goes into the File menu, made by the NC output side.
            AddMenuEntry(record, menuValue);
        }
    }
}

void AddToolbarButtonList() {
    std::string list;
    resumeNext([&] { gIniFile->setSectionName(kGeneralSection); });
    resumeNext([&] { list = gIniFile->GetString(kToolbarListKey, ""); });
    while (!list.empty()) {
        const std::string part = SplitFirst(list, ",");
        const double value = platform::parseFixedReal(part);
        // The range test also rejects NaN, because every comparison with NaN is false, and keeps
        // the value small enough to round to a long.
        if (!(value > -1e9 && value < 1e9))
            continue;
        const int32_t userId = korven::roundToLong(value);
        // Only 1 to 28 may be buttons: "0" and "29" in the list are skipped.
        if (userId < 1 || userId > 28)
            continue;
        // Add value 1 forces the button whatever the command's own setting says.
        resumeNext([&] { SetToolbarButton(gCommandRecords[userId], 1); });
    }
}

void AddMenuEntry(const CommandRecord &record, int16_t show) {
    if (show == 0)
        return;
    korven::Ref<korven::IMenu> menu = Obj(Obj(gHostApp).Menus()).Item(kAddInsMenu);
    const std::string caption = GetText(kPopupCaptionText);
    korven::Ref<korven::IMenuItem> popup;
    // The popup is found by its caption. When it is missing it is added and then looked up again,
    // and each step runs under resumeNext.
    resumeNext([&] { popup = Obj(menu).Item(caption); });
    if (!popup) {
        resumeNext([&] { Obj(menu).Add(kPopupEntry, caption, 1, 1); });
        resumeNext([&] { popup = Obj(menu).Item(caption); });
    }
    resumeNext([&] {
        Obj(Obj(popup).SubMenu()).Add(kCommandEntry, record.Name, record.CommandId, Variant());
    });
}

void SetToolbarButton(const CommandRecord &record, int16_t add) {
    auto bars = Obj(gHostApp).CommandBars();
    const std::string name = GetText(kToolbarNameText);
    korven::Ref<korven::ICommandBar> bar = Obj(bars).Item(name);

    // With add 0, the scan runs down from the last control and keeps the lowest index whose
    // caption matches, so only the first matching button is removed.
    if (add == 0) {
        if (!bar)
            return;
        int32_t found = 0;
        int32_t count = 0;
        resumeNext([&] { count = bar->ControlCount(); });
        for (int32_t i = count; i >= 1; --i)
            if (isNamedButton(*bar, i, record.Name))
                found = i;
        if (found > 0)
            resumeNext([&] { bar->RemoveControl(found); });
        return;
    }

    // A missing toolbar is created, made visible and given position 4 before any button goes on
    // it.
    if (!bar) {
        bar = bars->Add(name);
        auto asBar = korven::query<korven::IBar>(bar);
        Obj(asBar).setVisible(true);
        asBar->setPosition(4);
    }
    int32_t count = 0;
    resumeNext([&] { count = Obj(bar).ControlCount(); });
    // A button of the same name already on the bar means nothing is added, so a second call adds
    // no duplicate.
    for (int32_t i = count; i >= 1; --i)
        if (isNamedButton(*bar, i, record.Name))
            return;

    resumeNext(
        [&] { Obj(bar).AddControl(kButtonControl, record.Name, record.CommandId, Variant()); });
    // The small icon goes to a fresh temporary file, while the large one is written to
    // gTempIconPath, the one file shared by every button, which is not deleted here.
    const std::string smallIcon = ExtractResourceToFile(record.IconKey + "16", kIconType);
    const std::string largeIcon =
        ExtractResourceToFile(record.IconKey + "32", kIconType, gTempIconPath);
    korven::Ref<korven::ICommandBarControl> button;
    // The new button is read back as the control at the last index.
    resumeNext([&] { button = Obj(bar).Control(bar->ControlCount()); });
    resumeNext([&] { Obj(button).SetImages(smallIcon, largeIcon); });
    // The host keeps copies of the images, so the small icon's file has done its work.
    if (!smallIcon.empty())
        DeleteResourceFile(smallIcon);
    resumeNext([&] { Obj(button).setVisible(true); });
    resumeNext([&] { Obj(button).setToolTip(record.Tooltip); });
    resumeNext([&] { Obj(button).setDescription(record.Description); });
    resumeNext([&] { Obj(button).setCommandId(record.CommandId); });
}

std::string ExtractResourceToFile(const std::string &name, const std::string &type,
                                  const std::string &path) {
    std::string target = path;
    const bool temporary = path.empty();
    if (temporary) {
        // In a folder of this run's own, so that what a killed run leaves there is known for its
        // own and removed by a later run, and no other program's file is.
        const auto folder = platform::createOwnFolder(platform::tempFolder(), kTemporaryFolder);
        if (!folder)
            return std::string();
        // If the file cannot be created, the folder just made is removed so that nothing is left
        // behind.
        if (!CreateTempFile(*folder, "~rs", 0, target)) {
            platform::removeFolder(*folder);
            return std::string();
        }
    }
    if (WriteResourceToFile(name, type, target) != 0) {
        // A temporary file made for a resource that could not be written would only be litter.
        if (temporary)
            DeleteResourceFile(target);
        return std::string();
    }
    return target;
}

void DeleteResourceFile(const std::string &path) {
    platform::deleteFile(path);
    // The folder is taken as everything before the last backslash; a path without one only has its
    // file deleted.
    const auto separator = path.find_last_of('\\');
    if (separator != std::string::npos)
        platform::removeFolder(path.substr(0, separator));
}

int32_t WriteResourceToFile(const std::string &name, const std::string &type,
                            const std::string &path) {
    const auto bytes = FindResourceBytes(name, type);
    // An empty resource counts as not found, and this is checked before the path.
    if (bytes.empty())
        return kErrResourceNotFound;
    if (path.empty())
        return 52; // bad file name or number
    if (!platform::writeBinaryFile(path, std::string(bytes.begin(), bytes.end())))
        return fileErrorNumber(platform::lastFileError());
    return 0;
}

bool CreateTempFile(const std::string &folder, const std::string &prefix, int32_t unique,
                    std::string &path) {
    std::string dir = folder;
    if (dir.empty()) {
        dir = platform::tempFolder();
        if (dir.empty())
            return false;
    }
    // Example: folder C:\T, prefix "~rs" and unique 3 give C:\T\~rs3.TMP. Only the low 16 bits of
    // unique are used, so 0x1ABCD gives ABCD, and the prefix is cut to three characters.
    if (unique != 0) {
        // With a number of its own the system only names the file.
        char hex[8];
        std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(unique) & 0xFFFFu);
        path = AddBackslash(dir) + prefix.substr(0, 3) + hex + ".TMP";
        return true;
    }
    auto name = platform::tempFileName(prefix, dir);
    // The name from the system is cut at its first NUL; when no name comes back, path is set empty
    // and false is returned.
    path = name ? StripAtNull(*name) : std::string();
    return name.has_value();
}

std::string StripAtNull(const std::string &text) {
    // Text without a NUL is returned unchanged.
    const auto pos = text.find('\0');
    return pos == std::string::npos ? text : text.substr(0, pos);
}

void ResetCommandGlobals() {
    // Clears every record and the shared icon path.
    gCommandRecords = {};
    gTempIconPath.clear();
}

} // namespace olvek
