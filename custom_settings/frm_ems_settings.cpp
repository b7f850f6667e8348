/*
 * Shows and stores the extended custom settings: six numbers, three texts and a four-part
 * description. The constructor lays out the controls and wires the handlers. Form_Load empties
 * those keys in gCustomSettings, reads them back from the machine-setup attributes and fills the
 * boxes. The unit buttons convert the first three numbers between inches and millimetres, in the
 * boxes only. OK checks the description and every number before anything is stored, then writes
 * them into gCustomSettings and passes the settings to the machine-setup attributes, closing only
 * when that succeeds.
 */
#include "custom_settings/frm_ems_settings.h"

#include "custom_settings/custom_settings.h"
#include "custom_settings/definition_fields.h"
#include "korven/host_error.h"
#include "platform/number_format.h"
#include "platform/ui/ui_driver.h"
#include "shell/number_box.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/public_forms.h"
#include "shell/texts.h"

#include <array>
#include <vector>

namespace olvek {

namespace {

constexpr int16_t kKeyBackspace = 8;
constexpr double kMillimetresPerInch = 25.4;
// NumberBox and the labels of ReadSettingNumber index by code minus the first code, so these codes
// must stay consecutive and in this order.
constexpr std::array kNumberCodes = {4414, 4415, 4416, 4417, 4418, 4419};
// Listed from the highest code down, the order of the labels and rows. TextBoxOf indexes by code,
// so this order does not matter there.
constexpr std::array kTextCodes = {4947, 4946, 4945};
// The numbers the unit buttons convert.
constexpr std::array kLengthCodes = {4414, 4415, 4416};
constexpr const char *kDescriptionKey = "CL4948";
// Loading splits at the bare bar and trims blanks, so the blanks around it never come back into
// the boxes.
constexpr const char *kSeparator = " | ";
constexpr const char *kCrLf = "\r\n";
constexpr int32_t kInvalidInputText = 1303;
// The numbers go to the post as lengths and values of the part and the machine.
constexpr NumberLimits kSettingLimits = kCoordinateLimits;

// 4414 gives "CL4414".
std::string keyOf(int code) {
    return "CL" + std::to_string(code);
}

// Used only for keys that Form_Load has just set.
std::string valueOf(const std::string &key) {
    return gCustomSettings->Item(key)->CSValue();
}

// A number as the boxes show it: a leading blank unless negative, a point, and no zero before the
// point between -1 and 1.
std::string BoxNumber(double value) {
    return (value < 0 ? "" : " ") + RealToDefinitionText(value);
}

void Place(platform::Control &c, double left, double top, double width, double height) {
    c.move(left, top, width, height);
}

template <class C> void Captioned(C &c, const char *caption) {
    c.setCaption(caption);
}

} // namespace

frm_EMSSettings::frm_EMSSettings() : Form("frm_EMSSettings") {
    setCaption("Hidden EMS Settings");
    move(0, 0, 6030, 3780);

    Captioned(Frame1, "EMS Description 4948");
    Place(Frame1, 45, 90, 3165, 1950);
    // Each label and its box share a row top; labels, boxes, captions and tops pair by index.
    const std::array<std::pair<platform::Label *, platform::TextBox *>, 4> description = {
        {{&lbl_Name, &txt_Name},
         {&lbl_Version, &txt_Version},
         {&lbl_Date, &txt_date},
         {&lbl_Author, &txt_Author}}};
    const std::array<const char *, 4> descriptionCaptions = {"Name", "Version", "Date", "Author"};
    const std::array<double, 4> descriptionRows = {270, 690, 1110, 1485};
    for (std::size_t i = 0; i < description.size(); ++i) {
        Captioned(*description[i].first, descriptionCaptions[i]);
        Place(*description[i].first, 135, descriptionRows[i], 855, 255);
        Place(*description[i].second, 1050, descriptionRows[i], 1845, 330);
    }

    Captioned(Frame2, "CustomSetting");
    Place(Frame2, 3285, 90, 2625, 2760);
    const std::array<platform::Label *, 6> numberLabels = {&lbl_4414, &lbl_4415, &lbl_4416,
                                                           &lbl_4417, &lbl_4418, &lbl_4419};
    for (std::size_t i = 0; i < kNumberCodes.size(); ++i) {
        // Rows lie 420 apart from 180, so the sixth number sits at 180 + 5 * 420 = 2280.
        const double top = 180 + 420 * static_cast<double>(i);
        numberLabels[i]->setCaption(std::to_string(kNumberCodes[i]));
        Place(*numberLabels[i], 180, top, 855, 255);
        Place(*NumberBox(kNumberCodes[i]), 1185, top, 1170, 330);
    }

    Captioned(Frame3, "CustomString");
    Place(Frame3, 45, 2115, 3165, 1590);
    const std::array<platform::Label *, 3> textLabels = {&lbl_4947, &lbl_4946, &lbl_4945};
    for (std::size_t i = 0; i < kTextCodes.size(); ++i) {
        const double top = 225 + 420 * static_cast<double>(i);
        textLabels[i]->setCaption(std::to_string(kTextCodes[i]));
        Place(*textLabels[i], 135, top, 855, 255);
        Place(*TextBoxOf(kTextCodes[i]), 1050, top, 1845, 330);
    }

    Captioned(btn_ok, "Ok");
    Place(btn_ok, 3420, 2970, 1095, 375);
    btn_ok.setDefault(true);
    Captioned(btn_cancel, "Cancel");
    Place(btn_cancel, 4590, 2970, 1095, 375);
    btn_cancel.setCancel(true);
    Captioned(btn_ConvMtoI, "M->I");
    Place(btn_ConvMtoI, 3420, 3420, 1095, 375);
    Captioned(btn_ConvItoM, "I->M");
    Place(btn_ConvItoM, 4590, 3420, 1095, 375);

    onLoad = [this] { Form_Load(); };
    btn_ok.onClick = [this] { btn_Ok_Click(); };
    btn_cancel.onClick = [this] { btn_Cancel_Click(); };
    btn_ConvItoM.onClick = [this] { btn_ConvItoM_Click(); };
    btn_ConvMtoI.onClick = [this] { btn_ConvMtoI_Click(); };
    txt_date.onKeyPress = NumberKeyPress;
    txt_Version.onKeyPress = NumberKeyPress;
    txt_Name.onKeyPress = TextKeyPress;
    txt_Author.onKeyPress = TextKeyPress;
}

platform::TextBox *frm_EMSSettings::NumberBox(int code) {
    std::array boxes = {&txt_4414, &txt_4415, &txt_4416, &txt_4417, &txt_4418, &txt_4419};
    // Code 4417 gives index 3; only 4414 to 4419 are valid.
    return boxes[static_cast<std::size_t>(code - kNumberCodes.front())];
}

platform::TextBox *frm_EMSSettings::TextBoxOf(int code) {
    std::array boxes = {&txt_4945, &txt_4946, &txt_4947};
    // Boxes are in code order from 4945, so 4946 gives txt_4946; only 4945 to 4947 are valid.
    return boxes[static_cast<std::size_t>(code - 4945)];
}

// Only the extended settings come back from the machine setup: the other settings may hold
// edits of the machine-setup dialog that are not saved yet.
void frm_EMSSettings::Form_Load() {
    CenterForm(*this);
    BringFormToFront(*this);
    // Each key is emptied first, with the flag false for the numbers and true for the texts, as OK
    // sets them.
    for (int code : kNumberCodes)
        SetCustomSettingValue(keyOf(code), false, "");
    SetCustomSettingValue(kDescriptionKey, true, "");
    for (int code : kTextCodes)
        SetCustomSettingValue(keyOf(code), true, "");

    // Only these keys are read from the attributes.
    std::vector<std::string> keys{kDescriptionKey};
    for (int code : kNumberCodes)
        keys.push_back(keyOf(code));
    for (int code : kTextCodes)
        keys.push_back(keyOf(code));
    korven::Ref<korven::IProperties> list;
    GetMachineSetupAttributes(list);
    GetCustomSettingsFromProperties(list, keys);

    for (int code : kNumberCodes)
        NumberBox(code)->setText(valueOf(keyOf(code)));
    std::string description = valueOf(kDescriptionKey);
    // SplitFirst takes the description apart from the front, so the boxes receive its parts in the
    // order OK joins them: name, version, date, author.
    for (platform::TextBox *box : {&txt_Name, &txt_Version, &txt_date, &txt_Author})
        box->setText(TrimBlanks(SplitFirst(description, "|")));
    for (int code : kTextCodes)
        TextBoxOf(code)->setText(valueOf(keyOf(code)));
}

void frm_EMSSettings::btn_Ok_Click() {
    // Blanks are trimmed first, so the length checks count only the text itself, and the trimmed
    // text is what is stored.
    for (platform::TextBox *box : {&txt_Name, &txt_Version, &txt_date, &txt_Author})
        box->setText(TrimBlanks(box->Text()));
    const std::string &name = txt_Name.Text();
    const std::string &version = txt_Version.Text();
    const std::string &date = txt_date.Text();
    const std::string &author = txt_Author.Text();
    std::string lines;
    // Every failed check adds its line, so one message lists all that is missing.
    const auto check = [&](bool failed, const char *line) {
        if (failed)
            lines += std::string(line) + kCrLf;
    };
    check(name.size() < 3, " Please Set Name (3)");
    check(version.size() < 4, " Please Set Version (4)");
    check(version.find('.') == std::string::npos, " Please Set Version to format 3.01");
    check(date.size() < 8, " Please Set Date (8)");
    check(author.size() < 4, " Please Set Author (4)");
    // A bar would split the description into other parts when it is read again.
    check((name + version + date + author).find('|') != std::string::npos, " Please remove | ");
    if (!lines.empty()) {
        platform::MsgBox(std::string("Please fill EMS Description") + kCrLf + lines,
                         platform::vbOKOnly);
        return;
    }
    // A number the machine setup could not hold is refused before anything is stored.
    std::vector<std::string> numbers;
    // ReadSettingNumber tells about a refused box itself. OK then returns with nothing stored and
    // the dialog still open.
    for (int code : kNumberCodes) {
        const auto value = ReadSettingNumber(code);
        if (!value)
            return;
        numbers.push_back(platform::realToPointText(*value));
    }
    // A host error is shown and the dialog stays open. Values already put into gCustomSettings
    // before the error stay there.
    try {
        for (std::size_t i = 0; i < kNumberCodes.size(); ++i)
            SetCustomSettingValue(keyOf(kNumberCodes[i]), false, numbers[i]);
        // The version is stored with a leading V: "3.01" becomes "V3.01", and "V3.01" stays as it
        // is.
        if (!version.starts_with("V"))
            txt_Version.setText("V" + version);
        // Joined in the order that Form_Load splits them back.
        SetCustomSettingValue(kDescriptionKey, true,
                              txt_Name.Text() + kSeparator + txt_Version.Text() + kSeparator +
                                  txt_date.Text() + kSeparator + txt_Author.Text());
        for (int code : kTextCodes)
            SetCustomSettingValue(keyOf(code), true, TextBoxOf(code)->Text());
        korven::Ref<korven::IProperties> list;
        GetMachineSetupAttributes(list);
        SetCustomSettingsToProperties(list);
    } catch (const korven::HostError &e) {
        platform::MsgBox(e.description(), platform::vbOKOnly);
        return;
    }
    // Closes only after the attributes were written.
    Hide();
    Unload();
}

void frm_EMSSettings::btn_Cancel_Click() {
    Hide();
    Unload();
}

std::optional<double> frm_EMSSettings::ReadSettingNumber(int code) {
    const std::array labels = {&lbl_4414, &lbl_4415, &lbl_4416, &lbl_4417, &lbl_4418, &lbl_4419};
    // The label caption is the setting's code, set in the constructor, so a refused box is named
    // by its number.
    return ReadNumberBox(*NumberBox(code),
                         labels[static_cast<std::size_t>(code - kNumberCodes.front())]->Caption(),
                         kSettingLimits, GetText(kInvalidInputText));
}

// A typo would become a number that OK then stores: a box the rule refuses is told, and none of
// the three is converted, so that they never stand in different units.
void frm_EMSSettings::ConvertLengths(bool toMillimetres) {
    std::vector<double> values;
    for (int code : kLengthCodes) {
        const auto value = ReadSettingNumber(code);
        if (!value)
            return;
        values.push_back(*value);
    }
    // Only what OK then takes: a length that leaves the range once converted is told, and none
    // is converted.
    std::vector<std::string> converted;
    const std::array labels = {&lbl_4414, &lbl_4415, &lbl_4416};
    for (std::size_t i = 0; i < kLengthCodes.size(); ++i) {
        // Each converted value is formatted and then checked as that text, so the check sees
        // exactly what the box will hold; 2 inches become 50.8 millimetres and 25.4 millimetres
        // become 1 inch.
        const std::string text = BoxNumber(Round4(toMillimetres ? values[i] * kMillimetresPerInch
                                                                : values[i] / kMillimetresPerInch));
        if (!NumberWithin(text, kSettingLimits)) {
            platform::MsgBox(
                GetText(kInvalidInputText) + ": " +
                    NumberLimitsText(labels[i]->Caption() + " (" + text + ")", kSettingLimits),
                platform::vbOKOnly);
            // Focus goes to the box whose converted value failed.
            NumberBox(kLengthCodes[i])->SetFocus();
            return;
        }
        converted.push_back(text);
    }
    // The boxes change only after all three lengths have passed.
    for (std::size_t i = 0; i < kLengthCodes.size(); ++i)
        NumberBox(kLengthCodes[i])->setText(converted[i]);
}

void frm_EMSSettings::btn_ConvItoM_Click() {
    ConvertLengths(true);
}

void frm_EMSSettings::btn_ConvMtoI_Click() {
    ConvertLengths(false);
}

void frm_EMSSettings::NumberKeyPress(int16_t &KeyAscii) {
    if (KeyAscii == ',')
        KeyAscii = '.';
    // Signs are refused here, unlike in the custom-setting boxes, and every control key other than
    // Backspace is dropped.
    const bool passes =
        (KeyAscii >= '0' && KeyAscii <= '9') || KeyAscii == '.' || KeyAscii == kKeyBackspace;
    if (!passes)
        KeyAscii = 0;
}

void frm_EMSSettings::TextKeyPress(int16_t &KeyAscii) {
    // Only typed bars are stopped here; OK still checks the joined text for one.
    if (KeyAscii == '|')
        KeyAscii = 0;
}

} // namespace olvek
