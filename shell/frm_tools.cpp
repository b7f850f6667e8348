/*
 * The settings form: each box, option, text box and list mirrors a global switch of the add-in and
 * a key in the ini file's general section. The constructor places the controls and wires their
 * events. Form_Load translates the form, then Init_Form shows the stored values, which also reach
 * the globals through the controls' click and change events, and then tooltips are added. While
 * the form is open, plain boxes set their global directly, and a few start or stop the file lock,
 * the feature-name marking or the setup-sheet menu item. Unloading writes every setting back
 * through WriteSettings and reports anything that could not be stored.
 */
#include "shell/frm_tools.h"

#include "custom_settings/custom_settings.h"
#include "korven/configuration.h"
#include "korven/variant.h"
#include "machine_sim/machine_sim.h"
#include "nc_output/nc_output.h"
#include "platform/number_format.h"
#include "platform/ui/ui_driver.h"
#include "shell/commands.h"
#include "shell/feature_name_hi.h"
#include "shell/file_lock.h"
#include "shell/file_merge.h"
#include "shell/globals.h"
#include "shell/ini_file.h"
#include "shell/number_box.h"
#include "shell/palette_toolbox.h"
#include "shell/print_black_optional.h"
#include "shell/public.h"
#include "shell/public_forms.h"
#include "shell/registry_setting.h"
#include "shell/texts.h"
#include "wcs_stock/auto_stock.h"
#include "wcs_stock/wcs_stock.h"

#include <string>

namespace olvek {

namespace {

// Hosts with a version above this leave the file-lock box disabled and unchecked.
constexpr int32_t kLastFileLockVersion = 1620;
// The host's configuration language value that selects the German help document.
constexpr int32_t kGermanLanguage = 4;
constexpr int32_t kRefusedOffsetText = 1784;
constexpr int32_t kNotWrittenText = 1898; // "The settings could not be written to %1"
// A stock allowance beyond a metre, or 1000 inches, is a slip of the keyboard; the refusal's
// text states this limit.
constexpr double kLargestAutoStockOffset = 1000;

// A box's state as a switch: only a checked box is on.
bool isChecked(const platform::CheckBox &box) {
    return box.Value() == 1;
}

// The leading number of a text with a point as the decimal point; 0 when it starts with none.
double numericValue(const std::string &text) {
    return platform::parseFixedReal(text);
}

// A stored box value; a value the box cannot show (other than 0, 1, 2) leaves it unchecked and
// runs nothing, so the keys read before it stay in force.
void setBox(platform::CheckBox &box, int16_t value) {
    box.setValue(value);
}

// Moves a control and sets its tag. A non-empty caption goes to whichever captioned control type
// it is, and a control of none of these types gets no caption.
void place(platform::Control &control, double left, double top, double width, double height,
           const std::string &tag, const std::string &caption = std::string()) {
    control.move(left, top, width, height);
    control.setTag(tag);
    if (caption.empty())
        return;
    if (auto *box = dynamic_cast<platform::CheckBox *>(&control))
        box->setCaption(caption);
    else if (auto *option = dynamic_cast<platform::OptionButton *>(&control))
        option->setCaption(caption);
    else if (auto *label = dynamic_cast<platform::Label *>(&control))
        label->setCaption(caption);
    else if (auto *frame = dynamic_cast<platform::Frame *>(&control))
        frame->setCaption(caption);
    else if (auto *button = dynamic_cast<platform::CommandButton *>(&control))
        button->setCaption(caption);
}

} // namespace

frmTools::frmTools() : Form("frmTools") {
    setCaption("Show settings");
    setTag("55");
    setWidth(6105);
    setHeight(7875);

    // Top to bottom, as the form shows them.
    place(CheckBoxFileLock, 120, 120, 2800, 255, "70", "lock file");
    place(CheckBoxPrintBlack, 120, 420, 2800, 255, "72", "print black/white");
    place(CheckBoxSimuAxisLimit, 120, 720, 2800, 255, "74", "Simulation: Check Axis");
    place(CheckBoxWorkSheet, 3120, 120, 2800, 255, "1461", "activate Setup Sheet");
    place(CheckMoveP0, 3120, 420, 2800, 255, "95", "Warning Move P0");

    place(fraFeatureName, 120, 1080, 2800, 1080, "83", "Featurename");
    place(chkBoxFeatureNameHI, 120, 240, 2500, 255, "81", "enable");
    place(lblExtension, 120, 600, 1000, 255, "84", "Extension:");
    place(txt_Extension, 1200, 560, 1400, 315, "0");

    place(fraAutoStock, 3120, 1080, 2800, 1560, "1480", "Autostock");
    place(chk_AutoStock, 120, 240, 1200, 255, "1481", "active");
    place(optAutoStockBlock, 120, 540, 1200, 255, "1482", "Block");
    place(optAutoStockExtrusion, 1400, 540, 1300, 255, "1483", "Extrusion");
    place(lblAutoStockOffsetXY, 120, 880, 1000, 255, "1484", "XY offset");
    place(txtAutoStockOffsetXY, 1200, 840, 600, 315, "0");
    place(lblAutoStockOffsetZ, 120, 1200, 1000, 255, "1485", "Z offset");
    place(txtAutoStockOffsetZ, 1200, 1160, 600, 315, "0");
    place(lblAutoStockOffsetZminus, 1860, 1200, 120, 255, "0", "-");
    place(txtAutoStockOffsetZminus, 2040, 1160, 600, 315, "0");

    place(fraMachineSetup, 120, 2760, 5800, 1080, "80", "Machinesetup");
    place(checkBoxMSProgramName, 120, 240, 2600, 255, "78", "Set Programname");
    place(checkBoxMSBlockform, 3000, 240, 2600, 255, "76", "Set Blockform");
    place(lblBlockform, 120, 600, 5500, 255, "87",
          "Blockform: Please set in Machinesetup/CustomStr10 'B=1'");
    // The Blockform box stays disabled, but its stored value is still shown and written.
    checkBoxMSBlockform.setEnabled(false);

    place(fraWorkCoordinates, 120, 3960, 5800, 780, "129", "Workcoordinates");
    place(lblAutorun, 120, 320, 2400, 255, "127", "Autorun Mode (Mill only)");
    place(Autorun, 2640, 280, 3000, 315, "120");
    // A drop-down list: only these four items can be chosen, and ListIndex 0 to 3 follows their
    // order.
    Autorun.setStyle(platform::ComboBox::vbComboDropdownList);
    for (const char *item :
         {"NONE", "Before Posting", "Before Simulation", "Before Posting & Simulation"})
        Autorun.AddItem(item);

    place(fraAdvanced, 120, 4860, 5800, 660, "85", "Advanced Settings: Only for special posts!");
    place(chk_PostCode, 120, 280, 2600, 255, "86", "Post parameter");
    place(chk_Rechuck, 3000, 280, 2600, 255, "1050", "Rechuck for swiss style");

    place(fraFileMerge, 120, 5640, 2800, 660, "88", "File Merge");
    place(chk_FileMerge, 120, 280, 2500, 255, "89", "Merge override Filename");

    place(fraSpeedFeed, 3120, 5640, 2800, 660, "92", "Check Speed and Feed");
    place(CheckSimulationSF, 120, 280, 1300, 255, "122", "Before Simulation");
    place(CheckNCFileSF, 1440, 280, 1300, 255, "121", "Before Posting");

    place(btn_help, 4680, 6840, 1215, 375, "91", "Help");

    place(fraCaptionManager, 120, 8000, 5800, 660, "0");
    place(btn_CaptionManagerOpen, 120, 240, 2600, 375, "1150", "Open Caption Manager");
    btn_CaptionManagerOpen.setEnabled(false);

    onLoad = [this] { Form_Load(); };
    onUnload = [this](bool &cancel) { Form_Unload(cancel); };

    // Binds a box to a global switch. Each click stores whether the box is now checked, so a value
    // of 2 counts as off.
    auto plain = [](platform::CheckBox &box, bool &sw) {
        box.onClick = [&box, &sw] { sw = isChecked(box); };
    };
    plain(chk_FileMerge, gFileMerge);
    plain(checkBoxMSBlockform, gMSBlockform);
    plain(checkBoxMSProgramName, gMSProgname);
    plain(chk_PostCode, gMSPostCode);
    plain(CheckBoxPrintBlack, gPrintBlack);
    plain(CheckBoxSimuAxisLimit, gSimuAxisLimit);
    plain(chk_AutoStock, gAutoStock);
    plain(chk_Rechuck, gRechuck);
    plain(CheckSimulationSF, gCheckSimulationSF);
    plain(CheckNCFileSF, gCheckNCFileSF);
    plain(CheckMoveP0, gCheckMoveP0);

    CheckBoxFileLock.onClick = [this] { CheckBoxFileLock_Click(); };
    CheckBoxWorkSheet.onClick = [this] { CheckBoxWorkSheet_Click(); };
    chkBoxFeatureNameHI.onClick = [this] { chkBoxFeatureNameHI_Click(); };
    // Block is stock type 1 and Extrusion type 2, as Init_Form reads them back.
    optAutoStockBlock.onClick = [] { gAutoStockType = 1; };
    optAutoStockExtrusion.onClick = [] { gAutoStockType = 2; };

    offsets_[0].box = &txtAutoStockOffsetXY;
    offsets_[0].value = &gAutoStockOffsetXY;
    offsets_[1].box = &txtAutoStockOffsetZ;
    offsets_[1].value = &gAutoStockOffsetZ;
    offsets_[2].box = &txtAutoStockOffsetZminus;
    offsets_[2].value = &gAutoStockOffsetZminus;
    // Each offset box updates its global while the user types, is committed on validation, and
    // passes its key presses to CommaToPoint.
    for (OffsetBox &offset : offsets_) {
        offset.box->onChange = [this, &offset] { OffsetBox_Change(offset); };
        offset.box->onValidate = [this, &offset](bool &) { CommitOffset(offset); };
        offset.box->onKeyPress = [](int16_t &key) { CommaToPoint(key); };
    }

    // Only a choice made while the stored index is not being shown marks the list for writing.
    Autorun.onClick = [this] {
        if (!showingStoredAutorun_)
            autorunToWrite_ = true;
    };

    btn_help.onClick = [this] { btn_help_Click(); };
    btn_CaptionManagerOpen.onClick = [this] { btn_CaptionManagerOpen_Click(); };
}

frmTools::~frmTools() = default;

void frmTools::FormEnable(bool enabled) {
    for (platform::Control *control : Controls())
        if (control->hasEnabled())
            control->setEnabled(enabled);
}

int32_t frmTools::ResolveSystemColor(int32_t color) {
    return ResolveColorValue(color);
}

bool frmTools::FileLockApplies() {
    return Obj(gHostApp).Version() <= kLastFileLockVersion;
}

void frmTools::Form_Load() {
    TranslateForm(*this);
    Init_Form();

    tooltips_ = std::make_unique<clsTooltipEx>();
    tooltips_->Create(hWnd(), true, true, true);
    tooltips_->setMaxWidth(400);
    tooltips_->setVisibleTime(10000);
    tooltips_->setDelayTime(200);
    // Pairs of control and text number; each tooltip text comes from GetText.
    const std::pair<platform::Control *, int32_t> tips[] = {
        {&CheckBoxFileLock, 71},    {&CheckBoxPrintBlack, 73},  {&CheckBoxSimuAxisLimit, 75},
        {&CheckSimulationSF, 93},   {&CheckMoveP0, 96},         {&CheckBoxWorkSheet, 1458},
        {&chk_AutoStock, 1486},     {&checkBoxMSBlockform, 77}, {&checkBoxMSProgramName, 79},
        {&chkBoxFeatureNameHI, 82}, {&chk_FileMerge, 89},
    };
    for (const auto &[control, textId] : tips)
        tooltips_->AddControl(*control, GetText(textId), true);
}

void frmTools::Init_Form() {
    // Every key below is read from the general section selected here.
    gIniFile->setSectionName(kGeneralSection);

    // Showing the stored index clears autorunToWrite_, so the line below alone decides the flag.
    ShowStoredWCAutoRun();
    // With no text stored the box shows the default, which the automatic runs do not see until
    // it is written.
    autorunToWrite_ = !RegSettingIsText(kWCAutoRunSetting);

    // A value of 0, 1 or 2 runs the box's click handler, so the globals take the stored values as
    // the form loads.
    setBox(chk_FileMerge, gIniFile->GetInt("FileMerge", 0));
    setBox(checkBoxMSBlockform, gIniFile->GetInt("MSBlockform", 0));
    setBox(checkBoxMSProgramName, gIniFile->GetInt("MSProgname", 0));
    setBox(chk_PostCode, gIniFile->GetInt("MSPostCode", 0));

    // The extension is in the box before the marking starts with it.
    const int16_t featureNameHI = gIniFile->GetInt("FeatureNameHI", 0);
    txt_Extension.setText(gIniFile->GetString("FeatureHIExtension", "(*****)"));
    setBox(chkBoxFeatureNameHI, featureNameHI);

    // Remembered for WriteSettings, which stores FileLock only when the box was usable here.
    fileLockInUse_ = FileLockApplies();
    if (fileLockInUse_) {
        setBox(CheckBoxFileLock, gIniFile->GetInt("FileLock", 0));
    } else {
        // With a newer host the lock is off whatever the ini says, and the box cannot be changed.
        CheckBoxFileLock.setValue(0);
        gFileLock = false;
        CheckBoxFileLock.setEnabled(false);
    }

    setBox(CheckBoxPrintBlack, gIniFile->GetInt("PrintBlack", 0));
    setBox(CheckBoxSimuAxisLimit, gIniFile->GetInt("SimuAxisLimit", 0));
    setBox(CheckBoxWorkSheet, gIniFile->GetInt("WorkSheet", 0));
    setBox(chk_AutoStock, gIniFile->GetInt("AutoStock", 0));

    const int16_t stockType = gIniFile->GetInt("AutoStockType", 1);
    // A stored type other than 1 or 2 selects neither option and leaves gAutoStockType as it was.
    if (stockType == 2)
        optAutoStockExtrusion.setValue(true);
    else if (stockType == 1)
        optAutoStockBlock.setValue(true);

    // Defaults: 5 for XY, 1 for Z and 1 for Z minus. Each is used when its key is missing or the
    // stored text is refused.
    ShowStoredOffset(offsets_[0], "AutoStockOffsetXY", "5");
    ShowStoredOffset(offsets_[1], "AutoStockOffsetZ", "1");
    ShowStoredOffset(offsets_[2], "AutoStockOffsetZminus", "1");

    setBox(chk_Rechuck, gIniFile->GetInt("Rechuck", 0));
    setBox(CheckSimulationSF, gIniFile->GetInt("CheckSimulationSF", 0));
    setBox(CheckNCFileSF, gIniFile->GetInt("CheckNCFileSF", 0));
    setBox(CheckMoveP0, gIniFile->GetInt("CheckMoveP0", 0));
}

std::optional<double> frmTools::UsableOffset(const std::string &text) {
    // Example: "2.5" gives 2.5, while "1500" gives no value because it is beyond
    // kLargestAutoStockOffset.
    return NumberWithin(text, {0, kLargestAutoStockOffset});
}

// While the user types, the global follows the box. A text that is not yet usable leaves the
// global at the kept value, never at a refused one.
void frmTools::OffsetBox_Change(OffsetBox &offset) {
    *offset.value = UsableOffset(offset.box->Text()).value_or(offset.keptValue);
}

void frmTools::CommitOffset(OffsetBox &offset) {
    const std::string text = offset.box->Text();
    // A usable text becomes the new kept text and value, the fallback for later refusals.
    if (const auto value = UsableOffset(text)) {
        offset.kept = text;
        offset.keptValue = *value;
        return;
    }
    // Example: with "5" kept and "2000" typed into the XY box, the message names the XY label,
    // "2000", the refusal text and "5". Then "5" is put back in the box and the global.
    platform::MsgBox(OffsetName(offset) + " \"" + text + "\": " + GetText(kRefusedOffsetText) +
                         offset.kept,
                     platform::vbOKOnly);
    offset.box->setText(offset.kept);
    *offset.value = offset.keptValue;
}

void frmTools::ShowStoredOffset(OffsetBox &offset, const char *key, const char *defaultText) {
    // The default is made the kept value first, so a refused stored text falls back to it. For
    // example, a stored "2000" is reported and the box shows "5".
    offset.kept = defaultText;
    offset.keptValue = numericValue(defaultText);
    offset.box->setText(gIniFile->GetString(key, defaultText));
    CommitOffset(offset);
    // A text that did not change raised no Change event.
    *offset.value = offset.keptValue;
}

std::string frmTools::OffsetName(const OffsetBox &offset) const {
    // The name in the refusal message comes from the label beside the box. The third box joins the
    // Z label with the "-" label, for example "Z offset -".
    if (offset.box == &txtAutoStockOffsetXY)
        return lblAutoStockOffsetXY.Caption();
    if (offset.box == &txtAutoStockOffsetZ)
        return lblAutoStockOffsetZ.Caption();
    return lblAutoStockOffsetZ.Caption() + " " + lblAutoStockOffsetZminus.Caption();
}

void frmTools::CheckBoxFileLock_Click() {
    // The host version is asked again on each click. With a newer host the box is reset and the
    // lock stays off.
    if (FileLockApplies()) {
        if (isChecked(CheckBoxFileLock)) {
            gFileLock = true;
            // The switch is set before LockFile runs. When locking fails, gFileLock stays on and
            // gFileLockNumber is 0.
            LockFile();
        } else {
            gFileLock = false;
            UnlockFile();
        }
    } else {
        CheckBoxFileLock.setValue(0);
        gFileLock = false;
    }
}

void frmTools::CheckBoxWorkSheet_Click() {
    if (isChecked(CheckBoxWorkSheet))
        AddWorkSheetMenuItem();
    else
        RemoveWorkSheetMenuItem();
}

void frmTools::chkBoxFeatureNameHI_Click() {
    // The extension is read from its box on each click, so a changed text takes effect when the
    // box is checked again. An empty text gives the default marker.
    gFeatureHIExtension = txt_Extension.Text();
    if (isChecked(chkBoxFeatureNameHI)) {
        gFeatureNameHI = true;
        // Starting ends any running watcher first, taking its marks off.
        StartFeatureNameHighlight();
    } else {
        gFeatureNameHI = false;
        StopFeatureNameHighlight();
    }
}

void frmTools::btn_help_Click() {
    const std::string folder = AddBackslash(AddinFolder()) + "Documents\\";
    int32_t language = 0;
    // A language that cannot be read stays 0, which gives the English document.
    korven::resumeNext([&] { language = Obj(Obj(gHostApp).Configuration()).Language(); });
    const std::string document =
        folder + "Toolbox_" + (language == kGermanLanguage ? "DE" : "EN") + ".pdf";
    // The folder is checked before the file, so the message names the first part of the path that
    // is missing.
    if (!FolderExists(folder)) {
        platform::MsgBox("Path not found. Please check:" + folder, platform::vbOKOnly);
        return;
    }
    if (!FileExists(document)) {
        platform::MsgBox("File not found. Please check:" + document, platform::vbOKOnly);
        return;
    }
    // The path goes to the launcher as one argument: no command line is made of it.
    platform::openInFileBrowser(document);
}

void frmTools::btn_CaptionManagerOpen_Click() {
    Hide();
    // Modal: the settings form is unloaded, and its settings written, only after the caption
    // manager closes.
    auto manager = platform::makeForm<frmCaptionManager>();
    manager->Show(platform::vbModal);
    Unload();
}

void frmTools::ShowStoredWCAutoRun() {
    // The flag keeps any Click raised by setListIndex from marking the stored index for writing.
    showingStoredAutorun_ = true;
    // An index the list cannot show leaves it without a selection.
    if (const auto autorun = GetWCAutoRunIndex())
        Autorun.setListIndex(*autorun);
    showingStoredAutorun_ = false;
    // An index shown from storage leaves nothing new to write.
    autorunToWrite_ = false;
}

void frmTools::WriteSettings() {
    // A setting that could not be stored would be lost without a word: the user hears of it,
    // once, after everything else was written.
    // A refused offset left in its box is told, and its kept text is written instead.
    for (OffsetBox &offset : offsets_)
        CommitOffset(offset);
    std::string failures;
    // The returned text starts the failure message; an empty text means nothing to report.
    if (autorunToWrite_)
        failures = TrySaveWCAutoRun(Autorun.ListIndex());

    gIniFile->setSectionName(kGeneralSection);
    bool allWritten = true;
    // Any Put result of 0 turns allWritten off for good, while the remaining keys are still
    // written.
    auto put = [&](int16_t written) { allWritten = allWritten && written != 0; };
    put(gIniFile->PutInt("FileMerge", chk_FileMerge.Value()));
    // With a host the lock does not apply to, the box says nothing about the stored choice.
    if (fileLockInUse_)
        put(gIniFile->PutInt("FileLock", CheckBoxFileLock.Value()));
    put(gIniFile->PutInt("PrintBlack", CheckBoxPrintBlack.Value()));
    put(gIniFile->PutInt("SimuAxisLimit", CheckBoxSimuAxisLimit.Value()));
    put(gIniFile->PutInt("WorkSheet", CheckBoxWorkSheet.Value()));
    put(gIniFile->PutInt("AutoStock", chk_AutoStock.Value()));
    put(gIniFile->PutInt("AutoStockType", gAutoStockType));
    // After the commits above, each offset text stored here is either usable or the kept text.
    put(gIniFile->PutString("AutoStockOffsetXY", txtAutoStockOffsetXY.Text()));
    put(gIniFile->PutString("AutoStockOffsetZ", txtAutoStockOffsetZ.Text()));
    put(gIniFile->PutString("AutoStockOffsetZminus", txtAutoStockOffsetZminus.Text()));
    put(gIniFile->PutInt("FeatureNameHI", chkBoxFeatureNameHI.Value()));
    put(gIniFile->PutString("FeatureHIExtension", txt_Extension.Text()));
    put(gIniFile->PutInt("MSBlockform", checkBoxMSBlockform.Value()));
    put(gIniFile->PutInt("MSProgname", checkBoxMSProgramName.Value()));
    put(gIniFile->PutInt("MSPostCode", chk_PostCode.Value()));
    put(gIniFile->PutInt("Rechuck", chk_Rechuck.Value()));
    put(gIniFile->PutInt("CheckSimulationSF", CheckSimulationSF.Value()));
    put(gIniFile->PutInt("CheckNCFileSF", CheckNCFileSF.Value()));
    put(gIniFile->PutInt("CheckMoveP0", CheckMoveP0.Value()));
    // When the autorun save also failed, the ini line follows its text on a new line.
    if (!allWritten)
        failures += std::string(failures.empty() ? "" : "\r\n") +
                    Filled(kNotWrittenText, gIniFile->FullPath());
    if (!failures.empty())
        platform::MsgBox(failures, platform::vbOKOnly);
}

void frmTools::Form_Unload(bool &Cancel) {
    (void)Cancel;
    // Settings are written before the tooltips are destroyed and before gFrmTools is released.
    WriteSettings();
    if (tooltips_)
        tooltips_->Destroy();
    tooltips_.reset();
    gFrmTools.reset();
}

} // namespace olvek
