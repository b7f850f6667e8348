#include "geometry_tools/frm_freistich.h"

#include "korven/host_error.h"
#include "platform/codepage.h"
#include "platform/number_format.h"
#include "platform/profile.h"
#include "shell/ini_file.h"
#include "shell/public.h"
#include "shell/public_forms.h"
#include "shell/texts.h"

#include <cmath>
#include <unordered_map>

namespace olvek {

namespace {

struct BuiltInRow {
    const char *name;
    GrooveRow values;
};

// DIN 509 by diameter range; the last row is left for the user's own values.
const BuiltInRow kBuiltInTable[] = {
    {"bis 1.6 Reihe 2", {15, 0.5, 0.1, 0.1, 0.1, 8, 1.6}},
    {"über 1.6 bis 3 Reihe 2", {15, 1, 0.1, 0.2, 0.1, 8, 3}},
    {"über 3 bis 18 Reihe 1", {15, 2, 0.2, 0.4, 0.1, 8, 18}},
    {"über 10 bis 18 Reihe 2", {15, 2, 0.2, 0.6, 0.1, 8, 18}},
    {"über 18 bis 80 Reihe 1", {15, 2.5, 0.3, 0.8, 0.2, 8, 80}},
    {"über 80 Reihe 1", {15, 4, 0.4, 1.2, 0.3, 8, 9999}},
    {"über 80 Reihe 2", {15, 4, 0.4, 1, 0.3, 8, 9999}},
    {"Benutzerdefiniert", {0, 0, 0, 0, 0, 0, 0}},
};

// What a table number that reads as 0 stands for, by column.
constexpr GrooveRow kColumnDefaults{15, 15, 15, 15, 15, 8, 8};

// An integer of the current section, or the default when it is missing or does not fit.
int16_t ReadInt(const std::string &key, int16_t fallback) {
    return korven::valueOr(fallback, [&] { return gIniFile->GetInt(key, fallback); });
}

// The entries of the settings file's current section, read in one go: a table of many rows would
// read the whole file again for every key. A key is found as GetString finds it: the first of
// its name without regard to case, its value unquoted and cut to the length GetString returns.
class SectionEntries {
public:
    // Room for the given number of rows of usual length is asked for at once; a section of longer
    // lines is read again with twice the room, as often as it takes.
    explicit SectionEntries(int16_t rows) {
        const std::string section = gIniFile->SectionName();
        std::string list;
        // As with the Windows call, a list cut short comes back two characters below the size.
        for (uint32_t size = 32768 + 1024 * static_cast<uint32_t>(rows);; size *= 2) {
            const uint32_t n =
                gIniFile->UseWinINI()
                    ? platform::getProfileSection(section, list, size)
                    : platform::getPrivateProfileSection(section, list, size, gIniFile->FullPath());
            if (n + 2 < size || size > (1u << 30))
                break;
        }
        std::size_t start = 0;
        while (start < list.size() && list[start] != '\0') {
            std::size_t end = list.find('\0', start);
            if (end == std::string::npos)
                end = list.size();
            const std::string ansi = platform::utf8ToAnsi(list.substr(start, end - start));
            const std::size_t equals = ansi.find('=');
            if (equals != std::string::npos)
                values_.emplace(Upper(ansi.substr(0, equals)), ansi.substr(equals + 1));
            start = end + 1;
        }
    }

    std::string GetString(const std::string &key, const std::string &fallback) const {
        const auto found = values_.find(Upper(platform::utf8ToAnsi(key)));
        if (found == values_.end())
            return fallback;
        std::string value = found->second;
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
            value = value.substr(1, value.size() - 2);
        return platform::ansiToUtf8(value.substr(0, kLongestValue));
    }

private:
    static constexpr std::size_t kLongestValue = 254;

    static std::string Upper(std::string ansi) {
        for (char &c : ansi)
            c = static_cast<char>(platform::ansiUpper(static_cast<unsigned char>(c)));
        return ansi;
    }

    std::unordered_map<std::string, std::string> values_;
};

} // namespace

frmFreistich::frmFreistich() : Form("frmFreistich") {
    layout();
    onLoad = [this] { Form_Load(); };
    onUnload = [this](bool &) { Form_Unload(); };
    optFormE.onClick = [this] { optFormE_Click(); };
    optFormF.onClick = [this] { optFormF_Click(); };
    optForm76.onClick = [this] { optForm76_Click(); };
    chk_ExtendedTable.onClick = [this] { LoadGrooveTable(); };
    chk_ID.onClick = [this] { LoadGrooveTable(); };
    cmbTable.onClick = [this] { cmbTable_Click(); };
    btnOk.onClick = [this] { btnOk_Click(); };
    btn_Cancel.onClick = [this] { btn_Cancel_Click(); };
    for (platform::TextBox *box :
         {&txt_Radius, &txt_Depth, &txt_Width, &txt_Angle1, &txt_Depth2, &txt_Angle2})
        box->onKeyPress = [](int16_t &KeyAscii) { CommaToPoint(KeyAscii); };
}

namespace {

// Places a control, with its font, its text id and, for the kinds that have one, the caption
// shown where the text table has none.
template <class C>
void Place(C &control, const char *caption, const char *tag, double left, double top, double width,
           double height, const platform::Font &font) {
    control.move(left, top, width, height);
    control.setTag(tag);
    control.setFont(font);
    if constexpr (requires { control.setCaption(std::string()); })
        control.setCaption(caption);
}

} // namespace

void frmFreistich::layout() {
    const platform::Font font{"MS Sans Serif", 9.75};
    const platform::Font frameFont{"MS Sans Serif", 12, true};
    setCaption("Relief grooves");
    setTag("770");
    setFont(font);
    setWidth(9150);
    setHeight(6795);
    Place(Frame1, "Relief groove DIN 509/76", "771", 60, 120, 8985, 3915, frameFont);
    Place(cmbTable, "", "", 300, 720, 3780, 360, font);
    Place(chk_ExtendedTable, "increased resistance", "772", 4950, 750, 2415, 315, font);
    Place(Image1, "", "", 300, 1365, 2760, 2085, font);
    Place(Image2, "", "", 3225, 1380, 2670, 2055, font);
    Place(Image3, "", "", 6075, 1350, 2670, 2055, font);
    Place(optFormE, "DIN509 Form E", "773", 300, 3480, 2235, 315, font);
    Place(optFormF, "DIN509 Form F", "774", 3225, 3480, 2535, 315, font);
    Place(optForm76, "DIN76 FormA/C", "786", 6075, 3450, 2535, 315, font);
    Place(Frame2, "Parameter", "775", 60, 4200, 5715, 1815, frameFont);
    Place(Label1, "Radius", "776", 180, 360, 1035, 315, font);
    Place(txt_Radius, "", "", 120, 660, 1275, 315, font);
    Place(Label2, "Depth", "777", 1500, 360, 1035, 315, font);
    Place(txt_Depth, "", "", 1440, 660, 1275, 315, font);
    Place(Label3, "Width", "778", 2820, 360, 1035, 315, font);
    Place(txt_Width, "", "", 2700, 660, 1275, 315, font);
    Place(Label4, "Angle", "779", 4140, 360, 1335, 315, font);
    Place(txt_Angle1, "", "", 4080, 660, 1275, 315, font);
    Place(lbl_Depth2, "Face depth", "780", 180, 1020, 1035, 315, font);
    Place(txt_Depth2, "", "", 120, 1320, 1275, 315, font);
    Place(lbl_Angle2, "Face angle", "781", 1500, 1020, 1035, 315, font);
    Place(txt_Angle2, "", "", 1440, 1320, 1275, 315, font);
    Place(Frame3, "Orientation", "782", 5940, 4200, 3045, 1155, frameFont);
    Place(chk_ID, "ID", "783", 180, 420, 1755, 255, font);
    Place(chk_GS, "Subspindle", "784", 180, 720, 1755, 255, font);
    Place(chk_Feature, "create feature", "785", 6000, 5460, 2295, 315, font);
    Place(btnOk, "Ok", "19", 120, 6180, 1755, 435, font);
    Place(btn_Cancel, "Cancel", "20", 2040, 6180, 1755, 435, font);
    for (platform::Image *image : {&Image1, &Image2, &Image3})
        image->setStretch(true);
    btnOk.setDefault(true);
    btn_Cancel.setCancel(true);
    // Handlers are wired after the layout: the design selection runs no code.
    optForm76.setValue(true);
}

void frmFreistich::Form_Load() {
    TranslateForm(*this);
    CenterForm(*this);
}

bool frmFreistich::InitForm(const korven::Ref<korven::IGeoPoint> &corner, int16_t inputKind,
                            bool OD, bool HS) {
    InputT = inputKind;
    P = corner;
    chk_ID.setValue(OD ? 0 : 1);
    chk_GS.setValue(HS ? 0 : 1);
    gIniFile->setSectionName(kGrooveSection);
    int16_t form = ReadInt("Form", 1);
    // A value no option stands for would show one form and build another.
    if (form < 0 || form > 2)
        form = 1;
    platform::OptionButton *options[] = {&optFormE, &optFormF, &optForm76};
    options[form]->setValue(true);
    gIniFile->setSectionName(kGrooveSection);
    int16_t extended = ReadInt("ExtendedTable", 0);
    if (extended != 1)
        extended = 0;
    chk_ExtendedTable.setValue(extended);
    LoadGrooveTable();
    return true;
}

void frmFreistich::ShowForm(int32_t formType, bool extendedTableEnabled, bool faceValues) {
    chk_ExtendedTable.setEnabled(extendedTableEnabled);
    for (platform::Control *c : std::initializer_list<platform::Control *>{
             &lbl_Depth2, &lbl_Angle2, &txt_Depth2, &txt_Angle2})
        c->setVisible(faceValues);
    FormType = formType;
    LoadGrooveTable();
}

void frmFreistich::optFormE_Click() {
    ShowForm(0, true, false);
}

void frmFreistich::optFormF_Click() {
    ShowForm(1, true, true);
}

void frmFreistich::optForm76_Click() {
    ShowForm(2, false, false);
}

void frmFreistich::cmbTable_Click() {
    doFillTextBox(static_cast<int16_t>(cmbTable.ListIndex()));
}

void frmFreistich::LoadGrooveTable() {
    std::string suffix;
    if (FormType == 2)
        suffix = std::string("76_") + (chk_ID.Value() == 0 ? "O" : "I");
    else
        suffix = std::string(FormType == 0 ? "509E_" : "509F_") +
                 (chk_ExtendedTable.Value() == 0 ? "N" : "E");
    gIniFile->setSectionName(kGrooveTableSectionPrefix + suffix);
    const int16_t count = ReadInt("Count", 0);
    if (count < 1) {
        DoFillArrayN();
    } else {
        GrooveTable.assign(static_cast<std::size_t>(count), GrooveRow{});
        cmbTable.Clear();
        const SectionEntries table(count);
        for (int16_t i = 0; i < count; ++i) {
            const std::string k = std::to_string(i + 1);
            cmbTable.AddItem(table.GetString("Description_" + k, "empty ini file"));
            std::string line = table.GetString("Parameter_" + k, "");
            GrooveRow &row = GrooveTable[static_cast<std::size_t>(i)];
            for (std::size_t column = 0; column < row.size(); ++column) {
                const double value = platform::parseFixedReal(SplitFirst(line, ","));
                row[column] = value == 0 ? kColumnDefaults[column] : value;
            }
        }
    }
    // The lowest row whose limit lies above the corner's diameter, else the last one; the
    // built-in table's rows are chosen by the same rule.
    const auto n = static_cast<int16_t>(GrooveTable.size());
    const double diameter = std::fabs(2 * korven::Obj(P).Y());
    int16_t selected = static_cast<int16_t>(n - 1);
    for (int16_t i = static_cast<int16_t>(n - 1); i >= 0; --i)
        if (GrooveTable[static_cast<std::size_t>(i)][6] > diameter)
            selected = i;
    doFillTextBox(selected);
    cmbTable.setListIndex(selected);
}

void frmFreistich::DoFillArrayN() {
    GrooveTable.clear();
    cmbTable.Clear();
    for (const BuiltInRow &row : kBuiltInTable) {
        cmbTable.AddItem(row.name);
        GrooveTable.push_back(row.values);
    }
}

void frmFreistich::doFillTextBox(int16_t index) {
    if (index < 0 || static_cast<std::size_t>(index) >= GrooveTable.size())
        return;
    const GrooveRow &row = GrooveTable[static_cast<std::size_t>(index)];
    platform::TextBox *boxes[] = {&txt_Angle1, &txt_Width,  &txt_Depth,
                                  &txt_Radius, &txt_Depth2, &txt_Angle2};
    for (std::size_t column = 0; column < 6; ++column)
        boxes[column]->setText(platform::realToStrText(row[column]));
}

void frmFreistich::Form_Unload() {
    int16_t form = 0;
    if (optFormF.Value())
        form = 1;
    if (optForm76.Value())
        form = 2;
    gIniFile->setSectionName(kGrooveSection);
    gIniFile->PutInt("Form", form);
    gIniFile->PutInt("ExtendedTable", chk_ExtendedTable.Value());
}

void frmFreistich::btn_Cancel_Click() {
    Hide();
    Unload();
}

} // namespace olvek
