/*
 * Runs the work coordinate settings dialog from construction to closing. The constructor lays out
 * the controls, gives each one its caption and text id, and wires the handlers. Form_Load then
 * reads the switches from the settings file and the mode values from the machine setup, and shows
 * the turning globals in the spindle boxes. A turning box is checked when the user leaves it, and
 * its value goes straight into its global. OK checks every field first, then writes the settings,
 * stores the turning values, makes the turning systems and runs the work coordinate step; a host
 * error shows its text and keeps the dialog open.
 */
#include "wcs_stock/frm_wcs.h"

#include "korven/constants.h"
#include "korven/document.h"
#include "korven/host_error.h"
#include "korven/machine_setup.h"
#include "platform/number_format.h"
#include "platform/text.h"
#include "platform/ui/ui_driver.h"
#include "shell/commands.h"
#include "shell/ini_file.h"
#include "shell/number_box.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/public_forms.h"
#include "shell/registry_setting.h"
#include "shell/texts.h"
#include "wcs_stock/aks.h"
#include "wcs_stock/aks_turn.h"
#include "wcs_stock/frm_wcs_set.h"
#include "wcs_stock/wcs_shared.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace olvek {

namespace {

// The tag carries the text id as a decimal string, so 138 becomes "138"; TranslateForm in
// Form_Load runs after every tag here is set.
template <class C> void Captioned(C &control, const std::string &caption, int32_t textId) {
    control.setCaption(caption);
    control.setTag(std::to_string(textId));
}

// A drop-down list whose items take the text ids from textId on.
void FillList(platform::ComboBox &combo, std::initializer_list<const char *> items,
              int32_t textId) {
    for (const char *item : items)
        combo.AddItem(item);
    combo.setTag(std::to_string(textId));
}

// The turning boxes' ranges: a work offset number is a whole number kept as a 16-bit integer; a
// Z offset, kept with its decimals, lies within the same range, as the file keeps it rounded. A
// box refused is told its range by the number box rule's text.
constexpr NumberLimits kTurningFileLimits{-32768, 32767};
constexpr NumberLimits kWorkOffsetNumberLimits{-32768, 32767, true};

// A number typed into a turning box, a decimal comma read as a point as in every number box of
// the add-in; nothing for a blank box, a typo or a text that is no number a real can hold.
std::optional<double> TurningBoxNumber(const std::string &text) {
    return platform::parseBoxReal(text);
}

// A work offset number: a whole number within 16 bits.
std::optional<int16_t> SmallInteger(const std::string &text) {
    // The cast cannot wrap, because the limits are the int16_t range: "40000" is refused here,
    // while "-32768" passes and stays -32768.
    const auto value = NumberWithin(text, kWorkOffsetNumberLimits);
    if (!value)
        return std::nullopt;
    return static_cast<int16_t>(*value);
}

// The clearance of the systems the template makes: a distance within the model.
constexpr NumberLimits kClearanceLimits = kCoordinateLimits;

// Filled puts the box's name at %1 and the next argument at %2.
constexpr int32_t kSpindleNameText = 1850;   // "%1: a name of 1 to %2 characters, ..."
constexpr int32_t kNameOfAnotherText = 1851; // "%1: \"%2\" is the name of a work plane ..."
constexpr int32_t kNameUnreadText = 1858;    // "%1: the work planes and ... could not be read"
constexpr int32_t kSharedSpindleNameText =
    1855; // "%1: \"%2\" names the other spindle already. ..."

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so each character counts
// once: "Größe" is 7 bytes but 5 characters.
std::size_t CharacterCount(const std::string &utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

} // namespace

frmWCS::frmWCS() : Form("frmWCS") {
    setCaption("Workcoordinates");
    setTag("129");
    move(0, 0, 9600, 7200);

    Captioned(frame_Turn, "Turning", 138);
    frame_Turn.move(120, 120, 4560, 4200);
    // Index 0 is the main spindle and 1 the sub spindle; each row of controls belongs to its own
    // frame. The frames sit at 240 and 2160, each 1800 high, so 120 lies between them.
    for (int16_t i = 0; i <= 1; ++i) {
        auto &frame = SpindleFrame.add(i);
        Captioned(frame, i == 0 ? "Main Spindle" : "Sub Spindle", 139 + i);
        frame.move(120, 240 + i * 1920, 4320, 1800);
        Captioned(WCName_label.add(i, frame), "WC Name", 141);
        WCName.add(i, frame);
        Captioned(WCNumbers_label.add(i, frame), "WC Numbers", 142);
        PrimaryWCNumber.add(i, frame);
        SecondaryWCNumber.add(i, frame);
        Captioned(ZOffset_label.add(i, frame), "Z Offset", 143);
        ZOffset.add(i, frame);
        Captioned(ZAxisDirection_label.add(i, frame), "Z axis direction", 144);
        SpindleDirection.add(i, frame);
    }
    Captioned(ReverseZ_label, "Reverse Z axis of WC if spindle Z axis is reversed", 145);
    FillList(ReverseZ, {"No", "Yes"}, 146);

    Captioned(Frame1, "Options", 128);
    Captioned(chk_IgnoreTurn, "Ignore Turning Op", 119);
    Captioned(chk_ignoreRotaryFace, "Ignore Rotary Face Op", 118);
    Captioned(chk_Simultan, "No simultan Operations", 148);
    Captioned(chk_OnlyPrimWCS, "Search only WCS 'XYZ'", 106);
    Captioned(Label5, "Force 5X to plane XYZ", 149);
    FillList(cb_Force5X, {"No", "Only RTCP", "All"}, 150);
    Captioned(Autorun_label, "Autorun Mode (Mill only)", 127);
    FillList(Autorun,
             {"NONE", "Before Posting", "Before Simulation", "Before Posting & Simulation"}, 120);

    Captioned(Frame2, "Name of WCS", 115);
    Captioned(opt_usePlaneName, "Name from plane", 117);
    Captioned(opt_UseRotAxis, "Name from rotation", 116);
    Captioned(opt_NoChange, "No Change", 134);

    Captioned(Frame3, "WCS settings", 114);
    Captioned(opt_Default, "Default", 113);
    Captioned(opt_file, "Template", 112);
    Captioned(opt_Origin, "Original WCS", 111);
    Captioned(opt_Machine, "from machine", 110);
    Captioned(Label1, "Rotation mode", 130);
    FillList(cmb_RotateType, {"None", "Point and orientation", "Point only"}, 135);
    Captioned(Label3, "Clearance", 131);
    Captioned(Label2, "Standard", 132);
    Captioned(Label4, "Additional", 133);

    Captioned(OK_Cmd, "Ok", 19);
    OK_Cmd.setDefault(true);
    Captioned(Cancel_Cmd, "Cancel", 20);
    Cancel_Cmd.setCancel(true);
    // Cancel keeps nothing typed, so a box that cannot be left never holds the dialog open.
    Cancel_Cmd.CausesValidation = false;
    OK_Cmd.move(6000, 6360, 1200, 375);
    Cancel_Cmd.move(7320, 6360, 1200, 375);

    // Picture n + 1 shows spindle orientation n.
    for (int i = 0; i <= 3; ++i)
        ImageList1.addImage("Orientation" + std::to_string(i),
                            "spindle_z_" + std::to_string(i) + ".bmp");

    Options_Frame.setCaption("Options");
    Options_Frame.move(120, 7800, 4560, 900);
    ToolParallelToX_label.setCaption("When Tool is Parallel with X axis");

    // The design state, set before the handlers are wired.
    opt_usePlaneName.setValue(true);

    onLoad = [this] { Form_Load(); };
    OK_Cmd.onClick = [this] { OK_Cmd_Click(); };
    Cancel_Cmd.onClick = [this] { Cancel_Cmd_Click(); };
    chk_IgnoreTurn.onClick = [this] { chk_IgnoreTurn_Click(); };
    // Default and machine values are shown locked and template values can be edited. Original WCS
    // only locks the fields and leaves the last values in view.
    opt_Default.onClick = [this] { ShowModeValues(defaultSet_, false); };
    opt_file.onClick = [this] { ShowModeValues(templateSet_, true); };
    opt_Machine.onClick = [this] { ShowModeValues(machineSet_, false); };
    opt_Origin.onClick = [this] { SetModeFieldsEnabled(false); };
    // Only the three mode boxes swap a typed comma for a point as it is entered; the turning boxes
    // accept a comma when they are checked.
    for (auto *box : {&txt_clearance, &txt_Standard, &txt_Additional})
        box->onKeyPress = [](int16_t &KeyAscii) { DecimalKeyPress(KeyAscii); };
    // The control array passes the element's index, so one handler serves both spindles. Cancel
    // set to true keeps the focus in the refused box.
    PrimaryWCNumber.onValidate = [this](int16_t i, bool &Cancel) {
        TurningNumberValidate(PrimaryWCNumber(i), i, Cancel);
    };
    SecondaryWCNumber.onValidate = [this](int16_t i, bool &Cancel) {
        TurningNumberValidate(SecondaryWCNumber(i), i, Cancel);
    };
    ZOffset.onValidate = [this](int16_t i, bool &Cancel) {
        TurningNumberValidate(ZOffset(i), i, Cancel);
    };
}

// lathe_ is set here and read by every later step, so this must run before any turning or storing
// method.
void frmWCS::Form_Load() {
    auto document = ActiveDocument();
    auto &doc = Obj(document);
    lathe_ = doc.MachineType() == korven::krvMachiningModeLathe;
    // The tag is chosen before TranslateForm, so a lathe document shows text 107 on this box and
    // any other shows 106.
    chk_OnlyPrimWCS.setTag(lathe_ ? "107" : "106");
    TranslateForm(*this);

    // When no autorun index is returned, the list keeps whatever the constructor left selected.
    if (const auto autorun = GetWCAutoRunIndex())
        Autorun.setListIndex(*autorun);

    // The settings file object is shared, so the section must be selected before the reads below.
    gIniFile->setSectionName(kWcsSection);
    chk_IgnoreTurn.setValue(gIniFile->GetInt("IgnoreTurn", 0));
    chk_OnlyPrimWCS.setValue(gIniFile->GetInt("OnlyPrimWCS", 0));
    chk_Simultan.setValue(gIniFile->GetInt("IgnoreSimultan", 0));
    // With no stored value, index 1 ("Only RTCP") is selected.
    cb_Force5X.setListIndex(gIniFile->GetInt("ForceSimultanXYZ", 1));
    chk_ignoreRotaryFace.setValue(gIniFile->GetInt("IgnoreRotaryFace", 0));

    // A 0 or an unknown value leaves the option set in the constructor. StoreSettings later writes
    // 1 for that option.
    switch (gIniFile->GetInt("UseNameofPlane", 0)) {
    case 1:
        opt_usePlaneName.setValue(true);
        break;
    case 2:
        opt_UseRotAxis.setValue(true);
        break;
    case 3:
        opt_NoChange.setValue(true);
        break;
    default:
        break;
    }

    double setupClearance = 0;
    if (lathe_) {
        chk_IgnoreTurn.setEnabled(true);
        chk_ignoreRotaryFace.setEnabled(true);
        auto setup = doc.LatheMachineSetup();
        machine_ = Obj(setup).MST10();
        setupClearance = setup->RotaryClearance();
        frame_Turn.setEnabled(true);
    } else {
        // Outside a lathe the box is forced on and locked. StoreSettings writes IgnoreTurn only
        // when lathe_ is set, so this forced value never replaces the stored one.
        chk_IgnoreTurn.setValue(1);
        chk_IgnoreTurn.setEnabled(false);
        chk_ignoreRotaryFace.setEnabled(false);
        auto setup = doc.MillMachineSetup();
        machine_ = Obj(setup).MST10();
        setupClearance = setup->RotaryClearance();
        frame_Turn.setEnabled(false);
    }
    // The name is added after TranslateForm, so the translated caption keeps the machine's name in
    // front.
    opt_Machine.setCaption(machine_ + " " + opt_Machine.Caption());

    // Default mode shows rotation type 1 ("Point and orientation"), the setup's clearance and both
    // numbers at 0.
    defaultSet_ = {1, setupClearance, 0, 0};
    const WcsSettingValues plain = ReadPlainWcsValues("400");
    bool machineRotateType = false;
    const WcsSettingValues machine = ReadMachineWcsValues(machine_, plain, &machineRotateType);
    auto shown = [](const WcsSettingValues &v) {
        return ModeValues{v.rotateType, v.clearance, static_cast<double>(v.standard),
                          static_cast<double>(v.additional)};
    };
    templateSet_ = shown(plain);
    machineSet_ = shown(machine);
    // The machine option can be chosen only when the machine read reports it through this flag.
    opt_Machine.setEnabled(machineRotateType);

    // An unknown mode value selects no option of this frame here.
    switch (gIniFile->GetInt("WCS_Mode", 0)) {
    case 0:
        opt_Default.setValue(true);
        break;
    case 1:
        opt_file.setValue(true);
        break;
    case 2:
        opt_Origin.setValue(true);
        break;
    case 3:
        opt_Machine.setValue(true);
        break;
    default:
        break;
    }
    // This runs last because ShowTurningValues needs lathe_ to decide which spindle rows are
    // enabled.
    ShowTurningValues();
}

// Called from the option handlers; editable only decides whether the four fields are unlocked.
void frmWCS::ShowModeValues(const ModeValues &values, bool editable) {
    cmb_RotateType.setListIndex(values.rotateType);
    txt_clearance.setText(BoxText(values.clearance));
    txt_Standard.setText(BoxText(values.standard));
    txt_Additional.setText(BoxText(values.additional));
    SetModeFieldsEnabled(editable);
}

void frmWCS::SetModeFieldsEnabled(bool enabled) {
    cmb_RotateType.setEnabled(enabled);
    txt_clearance.setEnabled(enabled);
    txt_Standard.setEnabled(enabled);
    txt_Additional.setEnabled(enabled);
}

void frmWCS::DecimalKeyPress(int16_t &KeyAscii) {
    CommaToPoint(KeyAscii);
}

// A box that passes is stored at once. The globals count spindles from 1, so box index 0 writes
// element 1.
void frmWCS::TurningNumberValidate(platform::TextBox &box, int16_t index, bool &Cancel) {
    const std::string refusal = TurningBoxRefusal(box, index);
    if (!refusal.empty()) {
        Refuse(box, refusal);
        Cancel = true;
        return;
    }
    const std::size_t spindle = static_cast<std::size_t>(index) + 1;
    const std::string &text = box.Text();
    // The box is told apart by its address; a box that is neither the Z offset nor the primary
    // number is taken as the secondary number.
    if (&box == &ZOffset(index))
        gTurnWcZOffset[spindle] = *TurningBoxNumber(text);
    else if (&box == &PrimaryWCNumber(index))
        gTurnWcStandardNumber[spindle] = *SmallInteger(text);
    else
        gTurnWcAdditionalNumber[spindle] = *SmallInteger(text);
}

std::string frmWCS::TurningBoxRefusal(platform::TextBox &box, int16_t index) {
    // The message names the box by frame and label, as in "Main Spindle, Z Offset".
    const std::string spindle = SpindleFrame(index).Caption() + ", ";
    if (&box == &ZOffset(index)) {
        if (!NumberWithin(box.Text(), kTurningFileLimits))
            return NumberLimitsText(spindle + ZOffset_label(index).Caption(), kTurningFileLimits);
        return std::string();
    }
    if (!SmallInteger(box.Text()))
        return NumberLimitsText(spindle + WCNumbers_label(index).Caption(),
                                kWorkOffsetNumberLimits);
    return std::string();
}

std::string frmWCS::SpindleNameRefusal(int16_t spindle) {
    const std::string box =
        SpindleFrame(spindle).Caption() + ", " + WCName_label(spindle).Caption();
    const std::string &name = WCName(spindle).Text();
    // Refused when the name is empty, ends in white space (so "Main " fails) or is longer than
    // kTurningNameLength characters.
    if (name.empty() || platform::kWhiteSpace.find(name.back()) != std::string_view::npos ||
        CharacterCount(name) > kTurningNameLength)
        return Filled(kSpindleNameText, box, std::to_string(kTurningNameLength));
    // A document that cannot be read gives the step none of its planes, and says so.
    try {
        if (!IsOwnTurningName(name))
            return Filled(kNameOfAnotherText, box, name);
    } catch (const korven::HostError &) {
        return Filled(kNameUnreadText, box, name);
    }
    return std::string();
}

// The boxes are shown again from the globals, and the frame stays usable only while the box is
// unchecked.
void frmWCS::chk_IgnoreTurn_Click() {
    ShowTurningValues();
    frame_Turn.setEnabled(chk_IgnoreTurn.Value() == 0);
}

void frmWCS::ShowTurningValues() {
    // Outside a lathe every spindle row is disabled. With one spindle only row 0 is enabled.
    const int32_t count = lathe_ ? gSpindleCount : 0;
    for (int16_t i = 0; i <= 1; ++i) {
        const std::size_t spindle = static_cast<std::size_t>(i) + 1;
        WCName(i).setText(gTurnWcName[spindle]);
        PrimaryWCNumber(i).setText(std::to_string(gTurnWcStandardNumber[spindle]));
        SecondaryWCNumber(i).setText(std::to_string(gTurnWcAdditionalNumber[spindle]));
        ZOffset(i).setText(platform::realToUserText(gTurnWcZOffset[spindle]));
    }
    ReverseZ.setListIndex(gTurnWcZOrient);
    const auto &pictures = ImageList1.ListImages();
    // An orientation outside the picture list leaves the button's picture as it was; a third
    // spindle is never shown.
    for (int32_t i = 1; i <= gSpindleCount && i <= 2; ++i) {
        const int16_t orientation = gSpindleOrientation[static_cast<std::size_t>(i)];
        if (orientation >= 0 && static_cast<std::size_t>(orientation) < pictures.size())
            SpindleDirection(static_cast<int16_t>(i - 1))
                .setPicture(pictures[static_cast<std::size_t>(orientation)].Picture);
    }
    for (int16_t i = 0; i <= 1; ++i) {
        const bool enabled = i < count;
        SpindleFrame(i).setEnabled(enabled);
        WCName_label(i).setEnabled(enabled);
        WCName(i).setEnabled(enabled);
        WCNumbers_label(i).setEnabled(enabled);
        PrimaryWCNumber(i).setEnabled(enabled);
        SecondaryWCNumber(i).setEnabled(enabled);
        ZOffset_label(i).setEnabled(enabled);
        ZOffset(i).setEnabled(enabled);
        ZAxisDirection_label(i).setEnabled(enabled);
        SpindleDirection(i).setEnabled(enabled);
    }
}

// Both spindles are stored, enabled or not, so every box must hold a valid number; FieldsValid
// checks all six.
void frmWCS::ApplyTurningValues() {
    for (int16_t i = 0; i <= 1; ++i) {
        const std::size_t spindle = static_cast<std::size_t>(i) + 1;
        gTurnWcName[spindle] = WCName(i).Text();
        // Every box was checked before anything is stored.
        gTurnWcStandardNumber[spindle] = *SmallInteger(PrimaryWCNumber(i).Text());
        gTurnWcAdditionalNumber[spindle] = *SmallInteger(SecondaryWCNumber(i).Text());
        gTurnWcZOffset[spindle] = *TurningBoxNumber(ZOffset(i).Text());
    }
    gTurnWcZOrient = static_cast<int16_t>(ReverseZ.ListIndex());
    // Outside a lathe document the box is forced on and its value is not the user's setting.
    CreateTurningWorkCoordinates(chk_IgnoreTurn.Value() > 0);
}

// TrySaveWCAutoRun returns why the value was refused, or an empty text when it was stored.
void frmWCS::StoreAutorun() {
    const std::string refused = TrySaveWCAutoRun(Autorun.ListIndex());
    if (refused.empty() || autorunRefusalTold_)
        return;
    autorunRefusalTold_ = true;
    platform::MsgBox(refused, platform::vbOKOnly);
}

// Each write goes through Written. Only template mode writes its four values; every other mode
// writes just its mode number.
void frmWCS::StoreSettings() {
    gIniFile->setSectionName(kWcsSection);
    Written(gIniFile->PutInt("IgnoreSimultan", chk_Simultan.Value()));
    Written(gIniFile->PutInt("ForceSimultanXYZ", static_cast<int16_t>(cb_Force5X.ListIndex())));
    if (lathe_)
        Written(gIniFile->PutInt("IgnoreTurn", chk_IgnoreTurn.Value()));
    Written(gIniFile->PutInt("IgnoreRotaryFace", chk_ignoreRotaryFace.Value()));
    Written(gIniFile->PutInt("OnlyPrimWCS", chk_OnlyPrimWCS.Value()));
    Written(gIniFile->PutInt("UseNameofPlane", opt_UseRotAxis.Value() ? 2
                                               : opt_NoChange.Value() ? 3
                                                                      : 1));
    if (opt_Default.Value()) {
        Written(gIniFile->PutInt("WCS_Mode", 0));
    } else if (opt_file.Value()) {
        Written(gIniFile->PutInt("RotateType", static_cast<int16_t>(cmb_RotateType.ListIndex())));
        // The number read, as the engine reads it back: with a point, nothing around it.
        Written(gIniFile->PutString(
            "RotaryClearance",
            platform::realToPointText(*NumberWithin(txt_clearance.Text(), kClearanceLimits))));
        // Both numbers were checked whole and within 16 bits before anything is stored.
        auto workOffsetNumber = [](const platform::TextBox &box) {
            return static_cast<int16_t>(*NumberWithin(box.Text(), kWorkOffsetNumberLimits));
        };
        Written(gIniFile->PutInt("NumberStandard", workOffsetNumber(txt_Standard)));
        Written(gIniFile->PutInt("NumberAdditional", workOffsetNumber(txt_Additional)));
        Written(gIniFile->PutInt("WCS_Mode", 1));
    } else if (opt_Origin.Value()) {
        Written(gIniFile->PutInt("WCS_Mode", 2));
    } else if (opt_Machine.Value()) {
        Written(gIniFile->PutInt("WCS_Mode", 3));
    }
}

// Returns false so that FieldsValid can return the result of a refusal directly.
bool frmWCS::Refuse(platform::TextBox &box, const std::string &message) {
    platform::MsgBox(message, platform::vbOKOnly);
    box.SetFocus();
    return false;
}

// Checks run in a fixed order and stop at the first refusal: spindle names, a shared name, the six
// turning boxes, then the template fields.
bool frmWCS::FieldsValid() {
    // The turning step is about to frame a plane and system of each spindle's name.
    if (lathe_ && chk_IgnoreTurn.Value() == 0)
        for (int16_t i = 0; i < 2 && i < gSpindleCount; ++i) {
            const std::string refusal = SpindleNameRefusal(i);
            if (!refusal.empty())
                return Refuse(WCName(i), refusal);
        }
    // Two spindles on one name would share one plane and system: the second spindle's run
    // would overwrite the first's origin and offset.
    if (lathe_ && gSpindleCount >= 2) {
        const std::string &first = WCName(0).Text();
        const std::string &second = WCName(1).Text();
        // The names are compared without regard to case, so "Main" and "MAIN" clash. An empty
        // first name is not compared here.
        if (!first.empty() && platform::equalNoCase(first, second))
            return Refuse(WCName(1),
                          Filled(kSharedSpindleNameText,
                                 SpindleFrame(1).Caption() + ", " + WCName_label(1).Caption(),
                                 second));
    }
    // Disabled spindle rows are checked as well, because ApplyTurningValues dereferences every
    // box's number.
    for (int16_t i = 0; i <= 1; ++i)
        for (auto *box : {&PrimaryWCNumber(i), &SecondaryWCNumber(i), &ZOffset(i)}) {
            const std::string refusal = TurningBoxRefusal(*box, i);
            if (!refusal.empty())
                return Refuse(*box, refusal);
        }
    // The template fields are checked only in template mode, the only mode in which StoreSettings
    // reads them.
    if (opt_file.Value()) {
        if (!NumberWithin(txt_clearance.Text(), kClearanceLimits))
            return Refuse(txt_clearance, NumberLimitsText(Label3.Caption(), kClearanceLimits));
        if (!NumberWithin(txt_Standard.Text(), kWorkOffsetNumberLimits))
            return Refuse(txt_Standard,
                          NumberLimitsText(Label2.Caption(), kWorkOffsetNumberLimits));
        if (!NumberWithin(txt_Additional.Text(), kWorkOffsetNumberLimits))
            return Refuse(txt_Additional,
                          NumberLimitsText(Label4.Caption(), kWorkOffsetNumberLimits));
    }
    return true;
}

// Autorun is stored outside the try, so its refusal never stops the rest. The steps run in order:
// settings, turning values, then the work coordinate run. Whatever was written before a host error
// stays written, and the dialog unloads only when every step succeeds.
void frmWCS::OK_Cmd_Click() {
    if (!FieldsValid())
        return;
    StoreAutorun();
    try {
        StoreSettings();
        ApplyTurningValues();
        CreateWorkCoordinates();
    } catch (const korven::HostError &e) {
        // The user sees why and can correct it or cancel.
        platform::MsgBox(e.description(), platform::vbOKOnly);
        return;
    }
    Unload();
}

// Cancel stores the autorun setting only and skips validation and every other write.
void frmWCS::Cancel_Cmd_Click() {
    StoreAutorun();
    Unload();
}

} // namespace olvek
