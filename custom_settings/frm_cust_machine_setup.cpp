/*
 * Shows and edits the custom settings of the active document's post processor. Form_Load starts
 * fresh definition collections, loads the post's definitions, runs the NC output preparation, and
 * adds fallback settings when nothing usable was found. It then fills the captions, version lines,
 * machine-setup box, group tree and current page. Save stores the focused row, checks every stored
 * number and writes the settings to the machine. Default, Blockform, Reset and EMS act on the
 * shared collections. A host error from these buttons is shown while the dialog stays open;
 * ShowCustMachineSetup opens the dialog modally and reports a failed load.
 */
#include "custom_settings/frm_cust_machine_setup.h"

#include "custom_settings/custom_settings.h"
#include "custom_settings/definition_fields.h"
#include "custom_settings/frm_ems_settings.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/host_error.h"
#include "nc_output/nc_output.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/public_forms.h"
#include "shell/texts.h"

#include <functional>

namespace olvek {

using enum eTypOfValue;

namespace {

constexpr int32_t kCaptionText = 1503;
constexpr int32_t kPostNameText = 1504;
constexpr int32_t kPostMissingText = 1919; // "%1 does not exist"
constexpr int32_t kNoPostNamedText = 1920; // "none named in the NC settings"
constexpr int32_t kCommentText = 1508;
constexpr int32_t kBlockformText = 1509;
constexpr int32_t kMachineSetupText = 1510;
constexpr int32_t kDefaultText = 1511;
constexpr int32_t kResetText = 1512;
constexpr int32_t kMachineSettingsText = 1513;
constexpr int32_t kSaveText = 17;
constexpr int32_t kCancelText = 20;
// The fallback settings take their captions from texts numbered from here on.
constexpr int32_t kFallbackNumberTexts = 10000;
// Fallback text settings MST1 to MST10 take texts L10031 to L10040, after the number settings'
// L10001 to L10020.
constexpr int32_t kFallbackTextTexts = 10030;
constexpr int32_t kFallbackTexts = 10;
// The setting whose value the machine-setup box shows, cut by NameAndVersion.
constexpr const char *kDescriptionKey = "CL4948";
// Lines of the "PostVersion0" block, since ParseDefinitionBlock keys a PostVersion block as "P"
// and its number.
constexpr const char *kVersionLines = "P0";
// Words of the "PostVersion1" block, searched for BLOCKC and BLOCKD.
constexpr const char *kBlockformWords = "P1";

// Sets the English caption and keeps the text id as the control's tag, as decimal text.
template <class C> void Captioned(C &control, const std::string &caption, int32_t textId) {
    control.setCaption(caption);
    control.setTag(std::to_string(textId));
}

// A host error in a button is reported and the dialog stays open.
void Reported(const std::function<void()> &action) {
    try {
        action();
    } catch (const korven::HostError &e) {
        platform::MsgBox(e.description(), platform::vbOKOnly);
    }
}

// The machine-setup box shows the first two parts of the description, name and version.
std::string NameAndVersion(const std::string &description) {
    // With "Mill|1.2|x|y" the bars are at 4 and 8, so the text is cut after the second bar to
    // "Mill|1.2|", which shows as "Mill 1.2 ". With one bar, all the text stays and only the bar
    // turns into a blank.
    std::string shown = description;
    const std::size_t first = shown.find('|');
    if (first != std::string::npos) {
        const std::size_t second = shown.find('|', first + 1);
        if (second != std::string::npos)
            shown.erase(second + 1);
    }
    for (char &c : shown)
        if (c == '|')
            c = ' ';
    return shown;
}

void AddLanguage(LanguageCollection &texts, const std::string &key, std::string text) {
    // A key already defined by the post is kept, so a fallback never replaces a loaded definition.
    if (texts.Contains(key))
        return;
    auto item = std::make_shared<clsLanguage>();
    item->parse(text);
    texts.Add(item, key);
}

void AddFallbackGroup(int16_t number, std::string caption) {
    const std::string key = "G" + std::to_string(number);
    // An existing group wins, as in AddLanguage.
    if (gCustomGroups->Contains(key))
        return;
    auto group = std::make_shared<clsLanguage>();
    group->parse(caption);
    group->setParent(0);
    group->setGroup(number);
    gCustomGroups->Add(group, key);
}

void AddFallbackSetting(const std::string &key, const std::string &line) {
    if (gCustomSettings->Contains(key))
        return;
    auto item = std::make_shared<clsCustomSetting>();
    item->setCustType(key);
    std::string text = line;
    // A line that parse refuses is left out, as ParseDefinitionBlock does for a refused setting.
    if (item->parse(text))
        gCustomSettings->Add(item, key);
}

} // namespace

frm_CustMachineSetup::frm_CustMachineSetup() : Form("frm_CustMachineSetup") {
    Captioned(*this, "Customsettings for postprocessor", kCaptionText);
    move(0, 0, 8370, 6135);

    lbl_PostName.move(105, 105, 8205, 300);
    Captioned(lbl_Post, "Comment: ", kCommentText);
    lbl_Post.move(105, 480, 1695, 255);
    txt_Version.move(1950, 420, 4005, 330);
    txt_Version.setMultiLine(true);
    txt_Version.setScrollBars(2);
    txt_Version.setLocked(true);
    Captioned(Label2, "Machine Setup", kMachineSetupText);
    Label2.move(105, 840, 1695, 255);
    txt_MachineSetup.move(1950, 810, 3975, 330);
    txt_MachineSetup.setEnabled(false);
    btn_EMSsetting.setCaption("EMSsetting");
    btn_EMSsetting.move(6615, 585, 960, 330);
    btn_EMSsetting.setVisible(false);
    TViewGroup.move(105, 1230, 3375, 4320);
    Captioned(frame_CustSet, "Machine settings", kMachineSettingsText);
    frame_CustSet.move(3735, 1170, 4515, 4380);
    // Row i's boxes sit 365 twips below row i - 1, starting at 315. Row 2's text box is at 680 and
    // its label at 725. The text box and the combo box of a row share one place, and all start
    // hidden.
    for (int16_t i = 1; i <= kSettingRows; ++i) {
        const double valueTop = 315 + 365 * (i - 1);
        CuSetName.add(i).move(210, valueTop + 45, 2100, 225);
        CuSet_txt.add(i).move(2485, valueTop, 1665, 285);
        cmb_CSet.add(i).move(2485, valueTop, 1665, 315);
        CuSetName(i).setVisible(false);
        CuSet_txt(i).setVisible(false);
        cmb_CSet(i).setVisible(false);
    }
    Captioned(btn_Ok, "Save", kSaveText);
    btn_Ok.move(105, 5670, 1095, 375);
    btn_Ok.setDefault(true);
    Captioned(btn_cancel, "Cancel", kCancelText);
    btn_cancel.move(1260, 5670, 1095, 375);
    btn_cancel.setCancel(true);
    // Cancel leaves whatever a box holds: a refused number must not keep the dialog open.
    btn_cancel.CausesValidation = false;
    Captioned(btn_Default, "Default", kDefaultText);
    btn_Default.move(2415, 5670, 1095, 375);
    Captioned(btn_Blockform, "Blockform", kBlockformText);
    btn_Blockform.move(5625, 5670, 855, 375);
    btn_Blockform.setVisible(false);
    Captioned(btn_Reset, "Reset Operation", kResetText);
    btn_Reset.move(6570, 5670, 1485, 375);

    onLoad = [this] { Form_Load(); };
    // Cancel is not wrapped in Reported. A host error from Form_Load reaches ShowCustMachineSetup
    // instead.
    btn_Ok.onClick = [this] { Reported([this] { btn_Ok_Click(); }); };
    btn_cancel.onClick = [this] { btn_Cancel_Click(); };
    btn_Default.onClick = [this] { Reported([this] { RestoreDefaults(); }); };
    btn_Blockform.onClick = [this] { Reported([this] { ApplyBlockform(); }); };
    btn_Reset.onClick = [this] { Reported([this] { btn_Reset_Click(); }); };
    btn_EMSsetting.onClick = [this] { Reported([this] { btn_EMSsetting_Click(); }); };
    TViewGroup.onNodeClick = [this](platform::TreeView::Node &) { TViewGroup_Click(); };
    cmb_CSet.onClick = [this](int16_t i) { cmb_CSet_Click(i); };
    // The Cancel flag is ignored, so a combo box never keeps the focus. A text box keeps it when
    // CuSet_txt_Validate refuses its text.
    cmb_CSet.onValidate = [this](int16_t i, bool &) { cmb_CSet_Validate(i); };
    cmb_CSet.onGotFocus = [this](int16_t i) { ShowComboDropDown(cmb_CSet(i)); };
    CuSet_txt.onKeyPress = [this](int16_t i, int16_t &key) { CuSet_txt_KeyPress(i, key); };
    CuSet_txt.onValidate = [this](int16_t i, bool &Cancel) { Cancel = !CuSet_txt_Validate(i); };
}

// The preparation of every NC output runs first, so that the dialog shows what the output would
// derive; it skips the automatic work coordinates, which merely opening the dialog must not make.
// Should the preparation fail, the user is told and still reaches the settings, which may be
// what mends it.
void frm_CustMachineSetup::Form_Load() {
    // Fresh collections, so definitions of a post read before do not stay.
    NewCustomSettingCollections();
    CenterForm(*this);
    BringFormToFront(*this);
    TranslateForm(*this);
    std::string postName, missingPost;
    const bool found = LoadCustomSettingDefinitions(postName, &missingPost);
    Reported([] { DoPostOut_CommandRun(1); });
    // Must follow the definition load, since BLOCKC and BLOCKD come from the post's "P1" block.
    checkBlockformSettings();
    if (!found)
        CreateFallbackSettings();
    // The comment label is dimmed when no post definitions were usable.
    lbl_Post.setEnabled(found);
    // Covers a post whose definitions have texts and op sets but no groups. Settings already
    // defined are kept by the Add helpers.
    if (gCustomGroups->Count() == 0)
        CreateFallbackSettings();
    // A post that is not there is said, rather than a name left blank.
    const std::string shown = !postName.empty()      ? postName
                              : !missingPost.empty() ? Filled(kPostMissingText, missingPost)
                                                     : GetText(kNoPostNamedText);
    lbl_PostName.setCaption(GetText(kPostNameText) + shown);
    if (gCustomLanguages->Contains(kVersionLines)) {
        const clsLanguage &lines = *gCustomLanguages->Item(kVersionLines);
        std::string text = lines.LangStr(0);
        for (int16_t i = 1; i <= lines.LangCountAv(); ++i)
            text += "\r\n" + lines.LangStr(i);
        txt_Version.setText(text);
    }
    // Runs before the description is read, so the box shows the setting's value after this call.
    GetCustomSettingsFromMachine();
    if (gCustomSettings->Contains(kDescriptionKey))
        txt_MachineSetup.setText(NameAndVersion(gCustomSettings->Item(kDescriptionKey)->CSValue()));
    FillGroupTree();
    ShowGroupPage();
    // The EMS button is shown only once loading has got this far.
    btn_EMSsetting.setVisible(true);
}

void frm_CustMachineSetup::checkBlockformSettings() {
    BlockformMode = 0;
    if (gCustomLanguages && gCustomLanguages->Contains(kBlockformWords)) {
        const clsLanguage &words = *gCustomLanguages->Item(kBlockformWords);
        // The last matching word wins: "BLOCKD" then "BLOCKC" gives 2, and the reverse order gives
        // 1.
        for (int16_t i = 0; i <= words.LangCountAv(); ++i) {
            if (words.LangStr(i) == "BLOCKC")
                BlockformMode = 2;
            if (words.LangStr(i) == "BLOCKD")
                BlockformMode = 1;
        }
    }
    // The Blockform button is shown only for a post naming either word.
    btn_Blockform.setVisible(BlockformMode != 0);
}

void frm_CustMachineSetup::CreateFallbackSettings() {
    // Lathe makes 20 number settings and mill makes 10. Any other machining mode adds no fallback,
    // so the group tree may stay empty.
    const int32_t mode = Obj(Obj(gHostApp).ActiveDocument()).MachineType();
    int32_t numbers = 0;
    if (mode == korven::krvMachiningModeLathe)
        numbers = 20;
    else if (mode == korven::krvMachiningModeMill)
        numbers = 10;
    else
        return;
    const std::string p = CustomParamCaptionPrefix();
    const std::string q = CustomTextParamCaptionPrefix();
    AddFallbackGroup(1, p);
    // Group 2 is made only for lathe, the only mode with settings 11 to 20.
    if (numbers == 20)
        AddFallbackGroup(2, p + "2");
    AddFallbackGroup(3, q);
    for (int32_t i = 1; i <= numbers; ++i) {
        const int32_t text = kFallbackNumberTexts + i;
        AddLanguage(*gCustomLanguages, "L" + std::to_string(text), p + std::to_string(i));
        // For i = 12 on a lathe: text L10012 with caption p + "12", and setting MSS12 with line
        // "2|2|2|10012|0 ". Settings 1 to 10 take "2|2|1|" instead.
        AddFallbackSetting("MSS" + std::to_string(i), std::string(i <= 10 ? "2|2|1|" : "2|2|2|") +
                                                          std::to_string(text) + "|0 ");
    }
    for (int32_t i = 1; i <= kFallbackTexts; ++i) {
        const int32_t text = kFallbackTextTexts + i;
        AddLanguage(*gCustomLanguages, "L" + std::to_string(text), q + std::to_string(i));
        AddFallbackSetting("MST" + std::to_string(i), "3|3|3|" + std::to_string(text) + "|0 ");
    }
}

void frm_CustMachineSetup::RestoreDefaults() {
    // Every setting, on every page, takes its default value.
    for (auto &item : *gCustomSettings)
        item->setCSValue(item->DefaultValue());
    // For a blockform post the stock values are written again after the defaults, before the page
    // is redrawn.
    ApplyBlockform();
    ShowGroupPage();
}

void frm_CustMachineSetup::ApplyBlockform() {
    if (BlockformMode == 2) {
        // Mode 2 (BLOCKC) writes stock with 2, and mode 1 (BLOCKD) writes it with 3.
        WriteStockToPostSettings(2);
        ShowGroupPage();
    } else if (BlockformMode == 1) {
        WriteStockToPostSettings(3);
        ShowGroupPage();
    }
}

// Enter saves without moving the focus, so no validation stores the row being edited: it is
// stored here, or what was typed last would be lost.
void frm_CustMachineSetup::btn_Ok_Click() {
    if (const platform::Control *active = ActiveControl(); active && active->Visible()) {
        // Only a row box inside the settings frame is stored; its control-array index picks the
        // row. A refused number keeps the dialog open.
        if (&active->container() == &frame_CustSet && active->Name() == "CuSet_txt") {
            if (!CuSet_txt_Validate(active->Index()))
                return;
        } else if (&active->container() == &frame_CustSet && active->Name() == "cmb_CSet")
            cmb_CSet_Validate(active->Index());
    }
    // Every setting, on every page: one stored in the document that no box takes would be saved
    // as another number.
    if (!StoredNumbersValid())
        return;
    // Written only after every check passed, so a refused value leaves the machine's settings as
    // they were.
    SetCustomSettingsToMachine();
    Hide();
    Unload();
}

void frm_CustMachineSetup::btn_Cancel_Click() {
    Hide();
    Unload();
}

void frm_CustMachineSetup::btn_Reset_Click() {
    // A full reset when Shift is held as Reset is clicked.
    const bool full = platform::getAsyncKeyState(platform::VK_SHIFT) != 0;
    ResetCustomSettings(full);
}

void frm_CustMachineSetup::btn_EMSsetting_Click() {
    // The EMS dialog runs modally and is unloaded when it closes, before this dialog takes input
    // again.
    auto form = platform::makeForm<frm_EMSSettings>();
    form->Load();
    form->Show(platform::vbModal);
    form->Unload();
}

void frm_CustMachineSetup::TViewGroup_Click() {
    ShowGroupPage();
}

void ShowCustMachineSetup() {
    // Shift is read before anything else. With a vendor machine setup, the dialog opens only while
    // Shift is held.
    const int16_t shift = platform::getAsyncKeyState(platform::VK_SHIFT);
    if (!Obj(gHostApp).ActiveDocument())
        return;
    if (IsVendorMachineSetup() && shift == 0)
        return;
    auto form = platform::makeForm<frm_CustMachineSetup>();
    try {
        // A load that fails is reported and the form unloaded without ever being shown.
        form->Load();
    } catch (const korven::HostError &e) {
        platform::MsgBox(e.description(), platform::vbOKOnly);
        form->Unload();
        return;
    }
    form->Show(platform::vbModal);
}

} // namespace olvek
