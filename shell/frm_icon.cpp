/*
 * Builds the command palette from kButtons, which gives each button its member, command user id
 * and grid cell, with a check box to the left of each. Form_Load translates the form, pins it
 * topmost, and attaches tooltips in kTooltipOrder. It also loads pictures for the first ten ids
 * from extracted icon files and ticks the boxes of the ids in the stored toolbar list. Ticking a
 * box adds or removes that tool's toolbar button, and closing the palette writes the toolbar's
 * buttons back to the ini file. Tool buttons run their command directly or, through RunAndClose,
 * hide the palette, run and unload it.
 */
#include "shell/frm_icon.h"

#include "chain_tools/chain_tools.h"
#include "custom_settings/custom_settings.h"
#include "geometry_tools/geometry_tools.h"
#include "korven/command_bars.h"
#include "korven/document.h"
#include "nc_output/nc_output.h"
#include "platform/files.h"
#include "platform/number_format.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/windows.h"
#include "profiles/profiles.h"
#include "resources/icon_resources.h"
#include "shell/commands.h"
#include "shell/globals.h"
#include "shell/ini_file.h"
#include "shell/palette_toolbox.h"
#include "shell/partrebuild.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/public_forms.h"
#include "shell/set_custom_shank.h"
#include "shell/texts.h"
#include "turning/turning.h"
#include "wcs_stock/wcs_stock.h"

#include <array>

namespace olvek {

using korven::resumeNext;

namespace {

constexpr int32_t kCaptionText = 52;
constexpr int32_t kButtonControl = 1;
constexpr int32_t kScreenX = 40;
constexpr int32_t kScreenY = 40;

// Twips.
constexpr double kFormWidth = 2910;
constexpr double kFormHeight = 4320;
constexpr double kButtonWidth = 420;
constexpr double kButtonHeight = 375;
constexpr double kBoxWidth = 240;
constexpr double kBoxHeight = 285;
constexpr double kMargin = 120;
constexpr double kColumnWidth = 840;
constexpr double kRowHeight = 420;

// The order of the tooltips; the first ten also get their pictures at load.
constexpr std::array<int16_t, 25> kTooltipOrder = {
    5, 10, 9, 6, 7, 8, 1, 4, 2, 3, 11, 12, 14, 15, 16, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
// The first kPicturesAtLoad entries of kTooltipOrder (5, 10, 9, 6, 7, 8, 1, 4, 2, 3) get their
// pictures in Form_Load. Every other button gets its picture in the constructor.
constexpr std::size_t kPicturesAtLoad = 10;

} // namespace

// One palette entry: a pointer to the button member of frmIcon, the command's user id, and its
// grid cell.
struct PaletteButton {
    platform::CommandButton frmIcon::*button;
    int16_t userId;
    int row;    // from 0
    int column; // from 0
};

namespace {

// Every user id of kTooltipOrder appears here exactly once, so buttonOf finds a button for each of
// them in Form_Load.
constexpr PaletteButton kButtons[] = {
    {&frmIcon::CommandButtonAKS, 5, 0, 0},
    {&frmIcon::CommandButtonDM, 7, 1, 0},
    {&frmIcon::CommandButtonDMS, 8, 2, 0},
    {&frmIcon::CommandButtonDR, 12, 3, 0},
    {&frmIcon::CommandButtonOFF, 10, 4, 0},
    {&frmIcon::CommandButtonTB, 9, 5, 0},
    {&frmIcon::CommandButtonTF_Recog, 19, 6, 0},
    {&frmIcon::CommandButtonFreistich, 20, 7, 0},
    {&frmIcon::CommandButtonMASK, 1, 0, 1},
    {&frmIcon::CommandButtonREVP, 4, 1, 1},
    {&frmIcon::CommandButtonSORTOP, 2, 2, 1},
    {&frmIcon::CommandButtonSTARTP, 3, 3, 1},
    {&frmIcon::CommandButtonFXHole, 11, 4, 1},
    {&frmIcon::CommandButtonPM, 6, 5, 1},
    {&frmIcon::CommandButtonSF, 14, 6, 1},
    {&frmIcon::CommandButtonPartTransfer, 21, 7, 1},
    {&frmIcon::CommandButtonLayerOrg, 22, 0, 2},
    {&frmIcon::CommandButtonStock, 23, 1, 2},
    {&frmIcon::CommandButtonFastStock, 16, 2, 2},
    {&frmIcon::CommandButtonV2AE, 15, 3, 2},
    {&frmIcon::CommandPost, 24, 4, 2},
    {&frmIcon::CommandWelle, 25, 5, 2},
    {&frmIcon::CommandCAxis, 26, 6, 2},
    {&frmIcon::CommandCsMSetup, 27, 7, 2},
    {&frmIcon::CommandPartRebuild, 28, 8, 2},
};

// Linear search of the first kPicturesAtLoad ids. For example, id 12 is not among them, so it gets
// its picture in the constructor.
bool picturedAtLoad(int16_t userId) {
    for (std::size_t i = 0; i < kPicturesAtLoad; ++i)
        if (kTooltipOrder[i] == userId)
            return true;
    return false;
}

} // namespace

frmIcon::frmIcon() : Form("frmIcon") {
    setCaption("Show HV Toolbox");
    setTag(std::to_string(kCaptionText));
    setWidth(kFormWidth);
    setHeight(kFormHeight);

    for (const PaletteButton &b : kButtons) {
        platform::CommandButton &button = this->*b.button;
        // Worked cell: column 2, row 8 gives left 120 + 1680 + 240 = 2040 and top 120 + 3360 =
        // 3480. The box width is added so the check box fits to the left of the button.
        const double left = kMargin + b.column * kColumnWidth + kBoxWidth;
        const double top = kMargin + b.row * kRowHeight;
        button.move(left, top, kButtonWidth, kButtonHeight);
        button.setTag("0");
        // The pictures kept with the form; the others come from the resources at load.
        if (!picturedAtLoad(b.userId)) {
            // The resource name is the command's icon key from kCommandTable with "16" appended.
            const auto image =
                FindResourceBytes(std::string(kCommandTable[b.userId].iconKey) + "16", kIconType);
            button.setPicture(std::string(image.begin(), image.end()));
        }

        // The box is indexed by the user id, so CheckIcon_Click and the stored toolbar list
        // address it by the same number.
        platform::CheckBox &box = CheckIcon.add(b.userId);
        // The box is centred on the button's height: top + (375 - 285) / 2 = top + 45.
        box.move(left - kBoxWidth, top + (kButtonHeight - kBoxHeight) / 2, kBoxWidth, kBoxHeight);
        box.setTag("0");
    }
    Command1.setCaption("Command1");
    Command1.setVisible(false);
    // Hidden, in the empty cell at row 8 of column 0, twice a button wide.
    Command1.move(kMargin, kMargin + 8 * kRowHeight, kButtonWidth * 2, kButtonHeight);

    onLoad = [this] { Form_Load(); };
    onQueryUnload = [this](bool &cancel, int16_t mode) { Form_QueryUnload(cancel, mode); };
    onUnload = [this](bool &cancel) { Form_Unload(cancel); };
    CheckIcon.onClick = [this](int16_t index) { CheckIcon_Click(index); };

    CommandButtonMASK.onClick = [this] { CommandButtonMASK_Click(); };
    CommandButtonSORTOP.onClick = [] { SortOpCommand(); };
    CommandButtonSTARTP.onClick = [] { ChangeStartPointCommand(); };
    CommandButtonREVP.onClick = [] { ReversePtopCommand(); };
    CommandButtonAKS.onClick = [] { ShowWcsDialog(); };
    CommandButtonPM.onClick = [] { PlungeMillCommand(); };
    CommandButtonDM.onClick = [] { DynamicMove(); };
    CommandButtonDMS.onClick = [] { DynamicScale(); };
    CommandButtonTB.onClick = [] { ShowToolbarProfileForm(); };
    CommandButtonOFF.onClick = [] { ShowOffsetTool(); };
    CommandButtonFXHole.onClick = [] { AutoCreateHoleFX(); };
    CommandButtonDR.onClick = [] { DynamicRotate(); };
    CommandButtonSF.onClick = [] { ChangeFaceColor(); };
    CommandButtonV2AE.onClick = [] { CreateFaceBoundaryFeatures(); };
    CommandButtonFastStock.onClick = [] { ShowFastStockDialog(); };
    CommandButtonTF_Recog.onClick = [] { TurningFeatureCommand(); };
    CommandButtonFreistich.onClick = [] { ReliefGrooveCommand(); };
    CommandButtonPartTransfer.onClick = [] { DoPartTransfer(); };
    CommandButtonLayerOrg.onClick = [] { ShowLayerOrganizer(); };
    CommandButtonStock.onClick = [] { CreateStockFeatures(); };
    // Unlike the tools above, these five close the palette once the tool returns.
    CommandPost.onClick = [this] { RunAndClose(ShowNcCodeDialog); };
    CommandWelle.onClick = [this] { RunAndClose(ShowShaftGenerator); };
    CommandCAxis.onClick = [this] { RunAndClose(OrientCAxis); };
    CommandCsMSetup.onClick = [this] { RunAndClose(ShowCustMachineSetup); };
    CommandPartRebuild.onClick = [this] { RunAndClose(RebuildAllOperations); };
    Command1.onClick = [] { MergeFixedFile(); };
}

frmIcon::~frmIcon() = default;

// Linear search over kButtons, returning the address of this form's member.
platform::CommandButton *frmIcon::buttonOf(int32_t userId) {
    for (const PaletteButton &b : kButtons)
        if (b.userId == userId)
            return &(this->*b.button);
    return nullptr;
}

void frmIcon::FormEnable(bool enabled) {
    // Controls without an Enabled property are passed over.
    for (platform::Control *control : Controls())
        if (control->hasEnabled())
            control->setEnabled(enabled);
}

int32_t frmIcon::ResolveSystemColor(int32_t color) {
    return ResolveColorValue(color);
}

void frmIcon::Form_Load() {
    TranslateForm(*this);
    BringFormToFront(*this);
    // Pins the palette above other windows at 40, 40. SWP_NOSIZE keeps the size set in the
    // constructor.
    platform::setWindowPos(hWnd(), platform::HWND_TOPMOST, kScreenX, kScreenY, 0, 0,
                           platform::SWP_NOSIZE);

    tooltips_ = std::make_unique<clsTooltipEx>();
    tooltips_->Create(hWnd(), true, true, true);
    tooltips_->setMaxWidth(400);
    tooltips_->setVisibleTime(10000);
    tooltips_->setDelayTime(200);
    // Each tooltip text comes from the command's record. buttonOf is not null here because every
    // id in kTooltipOrder is in kButtons.
    for (int16_t userId : kTooltipOrder)
        tooltips_->AddControl(*buttonOf(userId), gCommandRecords[userId].Tooltip, true);

    for (std::size_t i = 0; i < kPicturesAtLoad; ++i) {
        const CommandRecord &record = gCommandRecords[kTooltipOrder[i]];
        platform::CommandButton &button = *buttonOf(kTooltipOrder[i]);
        // The shared icon file is rewritten for the next button, so its picture is loaded now.
        const std::string file =
            ExtractResourceToFile(record.IconKey + "16", kIconType, gTempIconPath);
        // An icon that could not be extracted leaves that button without a picture, and the loop
        // goes on with the next one.
        if (file.empty())
            continue;
        if (auto image = platform::readBinaryFile(file))
            button.setPicture(std::move(*image));
    }

    for (int16_t userId : kTooltipOrder)
        buttonOf(userId)->setToolTipText(std::string());

    std::string list;
    // Each ini call is wrapped, so an unreadable ini leaves the list empty and no box checked.
    resumeNext([&] { gIniFile->setSectionName(kGeneralSection); });
    resumeNext([&] { list = gIniFile->GetString(kToolbarListKey, ""); });
    // The loop relies on SplitFirst taking the leading part off list. For example, "5,12" gives
    // part "5", then "12", and then list is empty.
    while (!list.empty()) {
        const std::string part = SplitFirst(list, ",");
        resumeNext([&] {
            // A part is read as a real and rounded, so "12" and "12.0" both tick box 12. An id
            // without a box is passed over.
            const int16_t index = korven::roundToInteger(platform::parseFixedReal(part));
            if (platform::CheckBox *box = CheckIcon.find(index))
                box->setValue(1);
        });
    }
}

void frmIcon::CheckIcon_Click(int16_t Index) {
    // A checked box passes -1, an unchecked one 0, together with that user id's command record.
    SetToolbarButton(gCommandRecords[Index], CheckIcon(Index).Value() == 1 ? -1 : 0);
}

void frmIcon::CommandButtonMASK_Click() {
    // Without an active document the click does nothing.
    if (!HasActiveDocument())
        return;
    auto window = Obj(Obj(Obj(gHostApp).ActiveDocument()).Windows()).ActiveWindow();
    FocusWindow(Obj(window).hWnd());
    // The keystroke "^m" goes to the active document window once it has the focus.
    platform::sendKeys("^m", false);
}

void frmIcon::RunAndClose(void (*entry)()) {
    Hide();
    entry();
    Unload();
}

void frmIcon::WriteToolbarList() {
    korven::IApplication &app = Obj(gHostApp);
    app.setScreenUpdating(false);
    // The switch goes on again whatever happens below: nothing else here would restore it.
    struct ScreenBack {
        ~ScreenBack() {
            resumeNext([] { Obj(gHostApp).setScreenUpdating(true); });
        }
    } screenBack;

    korven::Ref<korven::ICommandBar> bar = Obj(app.CommandBars()).Item(GetText(kToolbarNameText));
    // A toolbar deleted in the host says nothing about the user's choice of buttons.
    if (!bar)
        return;
    std::string list;
    try {
        // Example: a toolbar whose buttons carry the command ids of records 5 and 12, in that
        // order, gives "5,12". Controls that are not buttons are passed over.
        const int32_t count = bar->ControlCount();
        for (int32_t i = 1; i <= count; ++i) {
            auto control = bar->Control(i);
            if (Obj(control).ControlType() != kButtonControl)
                continue;
            const int32_t commandId = control->CommandId();
            // Records are searched from user id 1 to kCommandCount - 1. A command id matching no
            // record adds nothing.
            for (int32_t userId = 1; userId < kCommandCount; ++userId)
                if (commandId == gCommandRecords[userId].CommandId) {
                    if (!list.empty())
                        list += ",";
                    list += std::to_string(userId);
                }
        }
    } catch (const korven::HostError &) {
        // A list read only in part would drop the buttons not read: the stored one stays.
        return;
    }
    // Written only after the whole toolbar was read, replacing the stored list. A toolbar with
    // none of the add-in's buttons stores an empty list.
    gIniFile->setSectionName(kGeneralSection);
    gIniFile->PutString(kToolbarListKey, list);
}

void frmIcon::Form_QueryUnload(bool &Cancel, int16_t UnloadMode) {
    (void)Cancel, (void)UnloadMode;
    // Closing writes the toolbar list before the global reference to the palette is released.
    WriteToolbarList();
    gFrmIcon.reset();
}

void frmIcon::Form_Unload(bool &Cancel) {
    (void)Cancel;
    if (tooltips_)
        tooltips_->Destroy();
    tooltips_.reset();
    // Both unload handlers release gFrmIcon.
    gFrmIcon.reset();
}

} // namespace olvek
