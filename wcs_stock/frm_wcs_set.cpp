/*
 * Runs the origin-and-stock dialog for one solid. Init_Form picks the solid from the selection, or
 * the document's only solid, measures its box, fills the size boxes and restores the allowances
 * and choices from the settings file. Each edit of an allowance box recomputes the stock sizes
 * through UpdateStockSizes. OK checks every number box listed by NumberFields, then moves the
 * origin and builds the stock inside one edit block, which is taken back when the host raises.
 * Form_Unload writes the settings back only when Init_Form read them; ShowFastStockDialog shows
 * the form only when Init_Form returned true.
 */
#include "wcs_stock/frm_wcs_set.h"

#include "korven/application.h"
#include "korven/constants.h"
#include "korven/graphics.h"
#include "korven/selection.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/ini_file.h"
#include "shell/number_box.h"
#include "shell/public_document.h"
#include "shell/public_forms.h"
#include "shell/public_measure.h"
#include "shell/texts.h"
#include "wcs_stock/stock_shared.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <optional>

namespace olvek {

using korven::Ref;

namespace {

// The keys live in [Allgemein], whichever section another tool left selected.
const char *const kSection = kGeneralSection;
constexpr int32_t kRefusedCharacterText = 1783;
constexpr int32_t kSolidNotReadText = 1932;

// The tag gets the text number as decimal text; an id of 0 leaves the tag untouched.
void LabelCaption(platform::Label &label, const std::string &caption, int32_t textId = 0) {
    label.setCaption(caption);
    if (textId)
        label.setTag(std::to_string(textId));
}

// Five decimals: 12.3456789 becomes 1234567.89, then 1234568, then 12.34568.
double Round5(double value) {
    // Half to the even neighbour, as the default rounding mode does.
    return std::nearbyint(value * 100000.0) / 100000.0;
}

} // namespace

// Parses the leading number by hand with the point as separator; "  -12.5e2mm" collects "-12.5e2"
// and gives -1250, while trailing text is ignored.
double BoxNumber(const std::string &text) {
    // Only blanks and tabs are skipped; an empty or all-blank text gives 0.
    std::size_t i = text.find_first_not_of(" \t");
    if (i == std::string::npos)
        return 0;
    std::string number;
    if (text[i] == '+' || text[i] == '-')
        number += text[i++];
    bool digits = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
        number += text[i++];
        digits = true;
    }
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
            number += text[i++];
            digits = true;
        }
    }
    // A lone sign or point, as in "-" or ".", has no digit and gives 0; ".5" passes, since
    // fraction digits count.
    if (!digits)
        return 0;
    // The exponent is kept only when a digit follows the 'e' and its optional sign, so "3e", "3e+"
    // and "2e-x" all read 3 or 2.
    if (i + 1 < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (text[j] == '+' || text[j] == '-')
            exponent += text[j++];
        if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
                exponent += text[j++];
            number += exponent;
        }
    }
    const char *first = number.c_str();
    // std::from_chars does not accept a leading '+', so it is stepped over.
    if (*first == '+')
        ++first;
    double value = 0;
    const auto [end, error] = std::from_chars(first, number.c_str() + number.size(), value);
    (void)end;
    // A value out of range, such as "1e400", makes from_chars report an error and gives 0.
    return error == std::errc() ? value : 0;
}

std::string BoxText(double value) {
    const std::string text = korven::realToText(value);
    // A blank pads values that are not negative: 5 gives " 5" and -5 gives "-5".
    return value < 0 ? text : " " + text;
}

std::array<uint8_t, 3> frm_WCSSet::OriginButtonColor(int16_t index) {
    if (index < 9)
        return {128, 255, 128};
    if (index < 18)
        return {255, 128, 128};
    if (index < 27)
        return {128, 128, 255};
    return {255, 0, 0};
}

// The index splits into column i%3 for X, row i%9/3 for Y and level i/9 for Z; 24 gives column 0,
// row 2, level 2, so "X- Y- Z-".
std::string frm_WCSSet::OriginButtonPlace(int16_t index) {
    if (index < 0 || index > 26)
        return "";
    const char *const x[] = {"X-", "X0", "X+"};
    const char *const y[] = {"Y+", "Y0", "Y-"};
    const char *const z[] = {"Z+", "Z0", "Z-"};
    return std::string(x[index % 3]) + " " + y[index % 9 / 3] + " " + z[index / 9];
}

// The picture shows the box in an oblique view: X to the right, Z up, Y going back up and to
// the right. Each button sits on its point of the box, coloured by its level.
void frm_WCSSet::LayOutOriginButtons() {
    constexpr double kButton = 255, kMargin = 120;
    constexpr double kStepX = 900, kStepZ = 800, kStepY = 300;
    Frame_Pic.move(3000, 120, 3000, 2700);
    Image1.move(0, 0, 3000, 2700);
    // Runs to 27 inclusive, so 28 buttons are made; the last one is hidden below.
    for (int16_t i = 0; i <= 27; ++i) {
        auto &button = opt_WCS.add(i);
        const auto [red, green, blue] = OriginButtonColor(i);
        // Packs red into the low byte and blue into the high one: 128, 255, 128 gives 128 +
        // 255*256 + 128*65536.
        button.setBackColor(red | green << 8 | blue << 16);
        button.setToolTipText(OriginButtonPlace(i));
        // Button 24 (level 2, row 2, column 0) has back 0 and lands at 120, 120 + 1600 + 600 =
        // 2320; button 0 has back 2 and lands at 720, 120, up and to the right.
        const int level = i / 9, row = i % 9 / 3, column = i % 3;
        const double back = 2 - row; // 0 at Y-, 2 at Y+
        button.move(kMargin + column * kStepX + back * kStepY,
                    kMargin + level * kStepZ + (2 - back) * kStepY, kButton, kButton);
    }
    opt_WCS(27).setCaption(" X");
    opt_WCS(27).setVisible(false);
}

frm_WCSSet::frm_WCSSet() : Form("frm_WCSSet") {
    setCaption("Set Origin and Simulationstock");
    setTag("1497");
    Frame_Z.setCaption("Z");
    Frame_X.setCaption("X");
    Frame_Y.setCaption("Y");
    for (auto *label : {&lbl_X2, &lbl_Y2, &lbl_Z2})
        LabelCaption(*label, "^");
    for (auto *label : {&lbl_XBox, &lbl_YBox, &lbl_ZBox})
        LabelCaption(*label, "solid", 1499);
    for (auto *label : {&lbl_X, &lbl_Y, &lbl_Z})
        LabelCaption(*label, "v");
    for (auto *label : {&lbl_XStock, &lbl_YStock, &lbl_ZStock})
        LabelCaption(*label, "stock", 1498);
    // The high-side allowances start at 2, like their defaults in the settings file.
    for (auto *box : {&txt_X2, &txt_Y2, &txt_Z2})
        box->setText("2");
    for (auto *box : {&txt_XBox, &txt_YBox, &txt_ZBox, &txt_X, &txt_Y, &txt_Z, &txt_XStock,
                      &txt_YStock, &txt_ZStock})
        box->setText("0");
    // The solid and stock sizes are output only.
    for (auto *box : {&txt_XBox, &txt_YBox, &txt_ZBox, &txt_XStock, &txt_YStock, &txt_ZStock})
        box->setEnabled(false);

    frame_Settings.setCaption("Settings Origin");
    frame_Settings.setTag("1492");
    opt_OriginOnStock.setCaption("on stock");
    opt_OriginOnStock.setTag("1493");
    opt_OriginOnSolid.setCaption("on solid");
    opt_OriginOnSolid.setTag("1494");
    opt_OriginNotUsed.setCaption("not set");
    opt_OriginNotUsed.setTag("1495");
    chk_CreateStock.setCaption("Create stock");
    chk_CreateStock.setTag("1496");
    frame_SimuSolid.setCaption("Stocktyp");
    opt_StockBlock.setCaption("Block");
    opt_Extrusion.setCaption("Extrusion");
    chk_AddTarget.setCaption("+ Target");
    chk_AddTarget.setTag("1479");
    Frame_tolerance.setCaption("Tolerance");
    Frame_tolerance.setTag("1476");
    LabelCaption(lbl_TolStock, "Stock", 1477);
    LabelCaption(lbl_TolTarget, "Target", 1478);
    txt_TolStock.setText("0.1");
    txt_TolTarget.setText("0.01");
    txt_TolTarget.setEnabled(false);
    Frame_Pic.setCaption("");
    LayOutOriginButtons();
    btn_Ok.setCaption("Ok");
    btn_Ok.setTag("19");
    btn_Ok.setDefault(true);
    btn_cancel.setCaption("Cancel");
    btn_cancel.setTag("20");
    btn_cancel.setCancel(true);

    // The design state, set before the handlers are wired.
    opt_OriginOnStock.setValue(true);
    chk_CreateStock.setValue(1);
    opt_StockBlock.setValue(true);
    // Button 24 is the X- Y- Z- corner and matches OriginIndex's starting 24, as no click handler
    // is wired yet to keep them in step.
    opt_WCS(24).setValue(true);

    onLoad = [this] { Form_Load(); };
    onUnload = [this](bool &) { Form_Unload(); };
    btn_Ok.onClick = [this] { btn_Ok_Click(); };
    btn_cancel.onClick = [this] { btn_cancel_Click(); };
    chk_CreateStock.onClick = [this] { chk_CreateStock_Click(); };
    chk_AddTarget.onClick = [this] { chk_AddTarget_Click(); };
    opt_StockBlock.onClick = [this] { opt_StockBlock_Click(); };
    opt_Extrusion.onClick = [this] { opt_Extrusion_Click(); };
    opt_OriginOnStock.onClick = [this] { OriginOptionClick(); };
    opt_OriginOnSolid.onClick = [this] { OriginOptionClick(); };
    opt_OriginNotUsed.onClick = [this] { OriginOptionClick(); };
    opt_WCS.onClick = [this](int16_t index) { opt_WCS_Click(index); };
    // Only the allowance boxes drive the stock sizes; the tolerance boxes do not.
    for (auto *box : {&txt_X, &txt_X2, &txt_Y, &txt_Y2, &txt_Z, &txt_Z2})
        box->onChange = [this] { UpdateStockSizes(); };
    for (auto *box :
         {&txt_X, &txt_X2, &txt_Y, &txt_Y2, &txt_Z, &txt_Z2, &txt_TolStock, &txt_TolTarget})
        box->onKeyPress = [this, box](int16_t &key) { NumberKeyPress(*box, key); };
}

void frm_WCSSet::Form_Load() {
    TranslateForm(*this);
    CenterForm(*this);
    BringFormToFront(*this);
}

namespace {

// A member whose kind cannot be read counts as no solid, as the fill below skips it too.
bool HoldsASolid(korven::IGroup &group) {
    const int32_t count = group.Count();
    // Members are numbered from 1; an empty group holds no solid.
    for (int32_t i = 1; i <= count; ++i) {
        const bool other = korven::holdsOnError([&] {
            return Obj(korven::query<korven::IGraphicObject>(group.Item(i))).GraphicObjectType() !=
                   korven::krvGraphicTypeSolid;
        });
        // The first solid ends the scan.
        if (!other)
            return true;
    }
    return false;
}

} // namespace

bool frm_WCSSet::Init_Form() {
    Load();
    opt_WCS(24).setValue(true);
    auto doc = ActiveDocument();
    auto group = Obj(doc).Group();
    // A selection without a solid is taken as none: a command run before (plunge points, say)
    // may have left its own results selected, and the one solid is still the only choice.
    if (!HoldsASolid(*group)) {
        // With nothing usable selected, a document with exactly one solid gets that solid grouped;
        // none or several gives message 1490 and false, and the caller unloads the form.
        auto solids = doc->Solids();
        if (Obj(solids).Count() == 1) {
            Obj(korven::query<korven::IGraphicObject>(solids->Item(1))).setGrouped(true);
        } else {
            platform::MsgBox(GetText(1490), platform::vbOKOnly);
            return false;
        }
    }
    auto app = gHostApp;
    // Both returns below switch screen updating back on.
    Obj(app).setScreenUpdating(false);
    using korven::resumeNext;
    bool result = false;
    Ref<korven::IGeoPoint> lower, upper;
    // The first failure that left a member or the solid's size unread, to be told when no solid
    // can be worked on.
    std::optional<korven::HostError> unread;
    // Runs a step, keeps only the first HostError and goes on. Nested below, a failure of Count
    // ends the scan, while a failure on one member skips only that member.
    const auto skipped = [&](const std::function<void()> &step) {
        try {
            step();
        } catch (const korven::HostError &e) {
            if (!unread)
                unread = e;
        }
    };
    skipped([&] {
        const int32_t count = group->Count();
        for (int32_t i = 1; i <= count; ++i)
            skipped([&] {
                auto member = korven::query<korven::IGraphicObject>(group->Item(i));
                if (Obj(member).GraphicObjectType() != korven::krvGraphicTypeSolid)
                    return;
                SelectedSolid = korven::query<korven::ISolid>(member);
                // If the last solid fails to measure after an earlier one succeeded, result ends
                // false; unread then holds the first failure, which need not be this solid's.
                result = false; // the last solid counts: its own size, or none
                GetSolidExtents(SelectedSolid, lower, upper);
                result = true;
            });
    });
    // A selection of other things is the user's and stays; it holds nothing to work on. So does
    // one whose solid could not be measured: the user is told why, rather than shown sizes that
    // are not the solid's.
    if (!result) {
        resumeNext([&] { app->setScreenUpdating(true); });
        if (unread)
            platform::MsgBox(Filled(kSolidNotReadText, unread->description()), platform::vbOKOnly);
        else
            platform::MsgBox(GetText(1490), platform::vbOKOnly);
        return false;
    }
    // An existing stock of this solid is a simulation item of stock type named by the solid's key;
    // its stock type selects the matching option, and a later match overrides an earlier one. Each
    // item is read on its own, so one failure skips only that item.
    resumeNext([&] {
        const std::string key =
            std::to_string(Obj(korven::query<korven::IGraphicObject>(SelectedSolid)).Key());
        auto simulation = Obj(doc).Simulation();
        const int32_t count = Obj(simulation).Count();
        for (int32_t i = 1; i <= count; ++i)
            resumeNext([&] {
                auto item = simulation->Item(i);
                if (Obj(item).SolidType() != korven::krvSimPartTypeStock || item->Name() != key)
                    return;
                const int32_t type = item->StockType();
                if (type == korven::krvSimStockTypeExtrusion)
                    opt_Extrusion.setValue(true);
                else if (type == korven::krvSimStockTypeBlock)
                    opt_StockBlock.setValue(true);
            });
    });
    // The selection is cleared once the solid is held in SelectedSolid.
    resumeNext([&] { group->RemoveAll(); });
    // Rounding drops measurement noise: 100.0000004 minus 0 gives 10000000.04, then 10000000, so "
    // 100".
    resumeNext([&] { txt_XBox.setText(BoxText(Round5(Obj(upper).X() - Obj(lower).X()))); });
    resumeNext([&] { txt_YBox.setText(BoxText(Round5(Obj(upper).Y() - Obj(lower).Y()))); });
    resumeNext([&] { txt_ZBox.setText(BoxText(Round5(Obj(upper).Z() - Obj(lower).Z()))); });

    resumeNext([&] {
        gIniFile->setSectionName(kSection);
        // A missing key takes the second argument, the same default the constructor set.
        txt_X.setText(gIniFile->GetString("StockOffsetX", "0"));
        txt_Y.setText(gIniFile->GetString("StockOffsetY", "0"));
        txt_Z.setText(gIniFile->GetString("StockOffsetZ", "0"));
        txt_X2.setText(gIniFile->GetString("StockOffsetX2", "2"));
        txt_Y2.setText(gIniFile->GetString("StockOffsetY2", "2"));
        txt_Z2.setText(gIniFile->GetString("StockOffsetZ2", "2"));
        chk_CreateStock.setValue(gIniFile->GetInt("CreateStock", 0));
        chk_AddTarget.setValue(gIniFile->GetInt("CreateTarget", 0));
        // 1, 2 and 3 map to the three origin options; any other value keeps the option already
        // set.
        switch (gIniFile->GetInt("StockType", 1)) {
        case 3:
            opt_OriginNotUsed.setValue(true);
            break;
        case 2:
            opt_OriginOnSolid.setValue(true);
            break;
        case 1:
            opt_OriginOnStock.setValue(true);
            break;
        default:
            break;
        }
        txt_TolTarget.setText(gIniFile->GetString("TolTarget", "0.01"));
        txt_TolStock.setText(gIniFile->GetString("TolStock", "0.1"));
        // Reached only when nothing above in this block threw, so a failed read leaves Form_Unload
        // writing nothing.
        settingsRead_ = true;
    });
    // The stock sizes follow from everything above; a box whose text did not change raised no
    // Change event to compute them.
    UpdateStockSizes();
    resumeNext([&] { app->setScreenUpdating(true); });
    return result;
}

// Unreadable text counts as 0, through BoxNumber.
void frm_WCSSet::UpdateStockSizes() {
    const double xBox = BoxNumber(txt_XBox.Text()), yBox = BoxNumber(txt_YBox.Text()),
                 zBox = BoxNumber(txt_ZBox.Text());
    const double x = BoxNumber(txt_X.Text()), y = BoxNumber(txt_Y.Text()),
                 z = BoxNumber(txt_Z.Text());
    const double x2 = BoxNumber(txt_X2.Text()), y2 = BoxNumber(txt_Y2.Text()),
                 z2 = BoxNumber(txt_Z2.Text());
    // An extrusion widens X and Y by twice txt_X2: a 100 wide solid with X2 at 2 gives 104. A
    // block adds both sides of each axis: 100 + 0 + 2 gives 102. Z takes both of its allowances in
    // either mode.
    if (opt_Extrusion.Value()) {
        txt_XStock.setText(BoxText(xBox + 2 * x2));
        txt_YStock.setText(BoxText(yBox + 2 * x2));
    } else {
        txt_XStock.setText(BoxText(xBox + x + x2));
        txt_YStock.setText(BoxText(yBox + y + y2));
    }
    txt_ZStock.setText(BoxText(zBox + z + z2));
}

void frm_WCSSet::NumberKeyPress(const platform::TextBox &box, int16_t &keyAscii) {
    // A typed comma becomes the point, so "1,5" reads as 1.5 in BoxNumber.
    if (keyAscii == ',')
        keyAscii = '.';
    // Only digits, the point and backspace (8) pass; a minus sign is refused.
    const bool passes = (keyAscii >= '0' && keyAscii <= '9') || keyAscii == '.' || keyAscii == 8;
    if (passes)
        return;
    // A character left out silently would change the number ("-5" would read 5); control keys
    // type nothing and go without a word.
    if (keyAscii >= ' ') {
        std::string name;
        // The box's shown name comes from NumberFields, which lists all eight boxes this handler
        // is wired to.
        for (const NumberField &field : NumberFields())
            if (&field.box == &box)
                name = field.name + ": ";
        platform::MsgBox(name + GetText(kRefusedCharacterText), platform::vbOKOnly);
    }
    // Setting 0 drops the key, including control keys such as Enter.
    keyAscii = 0;
}

void frm_WCSSet::chk_CreateStock_Click() {
    // A value of 1 is checked; the stock type and tolerance frames show only then.
    const bool on = chk_CreateStock.Value() == 1;
    frame_SimuSolid.setVisible(on);
    Frame_tolerance.setVisible(on);
}

void frm_WCSSet::chk_AddTarget_Click() {
    txt_TolTarget.setEnabled(chk_AddTarget.Value() == 1);
}

void frm_WCSSet::opt_StockBlock_Click() {
    // The boxes hidden for an extrusion come back; they kept their text while hidden.
    for (auto *box : {&txt_X, &txt_Y, &txt_Y2})
        box->setVisible(true);
    UpdateStockSizes();
}

void frm_WCSSet::opt_Extrusion_Click() {
    // The extrusion has one side allowance all round, txt_X2.
    for (auto *box : {&txt_X, &txt_Y, &txt_Y2})
        box->setVisible(false);
    UpdateStockSizes();
}

void frm_WCSSet::OriginOptionClick() {
    // With "not set", the picture and every origin button are disabled.
    const bool on = !opt_OriginNotUsed.Value();
    Frame_Pic.setEnabled(on);
    for (int16_t i : opt_WCS.indexes())
        opt_WCS(i).setEnabled(on);
}

void frm_WCSSet::opt_WCS_Click(int16_t index) {
    // ApplyOriginAndStock moves the origin only for indexes 0 to 26.
    OriginIndex = index;
}

namespace {

// How far the simulated stock or target may stray from the true shape, in document units: 0
// stands for the default (a tenth for the stock), and a solid simulated coarser than 10 (a
// centimetre in millimetres) would show no part's shape any more.
constexpr NumberLimits kSimulationToleranceLimits{0, 10};

} // namespace

// Built anew on each call, so the names follow the captions as they are then. The order is X, X2,
// Y, Y2, Z, Z2, then the two tolerances, and each value is a reference to the member OK fills.
std::vector<frm_WCSSet::NumberField> frm_WCSSet::NumberFields() {
    std::vector<NumberField> fields;
    const std::pair<platform::Frame *, std::array<platform::TextBox *, 2>> axes[] = {
        {&Frame_X, {&txt_X, &txt_X2}},
        {&Frame_Y, {&txt_Y, &txt_Y2}},
        {&Frame_Z, {&txt_Z, &txt_Z2}}};
    const std::array<platform::Label *, 2> sides[] = {
        {&lbl_X, &lbl_X2}, {&lbl_Y, &lbl_Y2}, {&lbl_Z, &lbl_Z2}};
    double *const values[][2] = {{&X, &X2}, {&Y, &Y2}, {&Z, &Z2}};
    for (std::size_t a = 0; a < 3; ++a)
        for (std::size_t side = 0; side < 2; ++side)
            fields.push_back({*axes[a].second[side],
                              axes[a].first->Caption() + " " + sides[a][side]->Caption(),
                              kAllowanceLimits, *values[a][side]});
    // A tolerance of 0 stands for the default, as does one of a box the stock does not use.
    const std::string tolerance = Frame_tolerance.Caption() + " ";
    fields.push_back(
        {txt_TolStock, tolerance + lbl_TolStock.Caption(), kSimulationToleranceLimits, TolStock});
    fields.push_back({txt_TolTarget, tolerance + lbl_TolTarget.Caption(),
                      kSimulationToleranceLimits, TolTarget});
    return fields;
}

void frm_WCSSet::btn_Ok_Click() {
    const bool stock = chk_CreateStock.Value() == 1;
    const bool target = stock && chk_AddTarget.Value() == 1;
    // Reset, so a tolerance box skipped below, or a value from an earlier OK, falls to its default
    // further down.
    TolStock = TolTarget = 0;
    for (NumberField &field : NumberFields()) {
        if (&field.box == &txt_TolStock && !stock)
            continue;
        if (&field.box == &txt_TolTarget && !target)
            continue;
        // On a refused box the focus goes there and the dialog stays open; members read before it
        // keep their new values until the next OK reads them again.
        const auto value = ReadNumberBox(field.box, field.name, field.limits);
        if (!value) {
            field.box.SetFocus();
            return;
        }
        field.value = *value;
    }
    // A 0, from a skipped box or one typed as 0, becomes the default 0.1; the target's default is
    // 0.01.
    if (!(TolStock > 0))
        TolStock = 0.1;
    if (!(TolTarget > 0))
        TolTarget = 0.01;
    // The origin move and the stock stand or fall together: one edit block, taken back whole when
    // the host refuses a step. The user sees why, and can change the inputs or cancel.
    Ref<korven::IDocument> doc;
    // If the document or the edit block cannot be had, nothing has changed yet, so the message
    // alone is enough.
    try {
        doc = ActiveDocument();
        Obj(doc).BeginTransaction();
    } catch (const korven::HostError &error) {
        platform::MsgBox(error.description(), platform::vbOKOnly);
        return;
    }
    try {
        ApplyOriginAndStock();
    } catch (const korven::HostError &error) {
        // The origin move and any stock made before the failure go back together.
        RollBackEditBlock(*doc);
        platform::MsgBox(error.description(), platform::vbOKOnly);
        return;
    }
    // When the edit block is not kept, the dialog stays open.
    if (!KeepEditBlock(*doc))
        return;
    Hide();
    Unload();
}

void frm_WCSSet::btn_cancel_Click() {
    Hide();
    Unload();
}

void frm_WCSSet::Form_Unload() {
    // A form whose Init_Form failed before the settings were read writes nothing, though both OK
    // and Cancel unload it.
    if (!settingsRead_)
        return;
    gIniFile->setSectionName(kSection);
    // A box the rule of typed numbers refuses leaves its key as it was.
    const auto put = [this](const char *key, const platform::TextBox &box) {
        for (const NumberField &field : NumberFields())
            if (&field.box == &box && !NumberWithin(box.Text(), field.limits))
                return;
        gIniFile->PutString(key, box.Text());
    };
    put("StockOffsetX", txt_X);
    put("StockOffsetY", txt_Y);
    put("StockOffsetZ", txt_Z);
    put("StockOffsetX2", txt_X2);
    put("StockOffsetY2", txt_Y2);
    put("StockOffsetZ2", txt_Z2);
    gIniFile->PutInt("CreateStock", chk_CreateStock.Value());
    gIniFile->PutInt("CreateTarget", chk_AddTarget.Value());
    // With no origin option selected, origin is 0 and the StockType key is left as it was.
    const int16_t origin = opt_OriginOnStock.Value()   ? 1
                           : opt_OriginOnSolid.Value() ? 2
                           : opt_OriginNotUsed.Value() ? 3
                                                       : 0;
    if (origin)
        gIniFile->PutInt("StockType", origin);
    put("TolTarget", txt_TolTarget);
    put("TolStock", txt_TolStock);
}

void frm_WCSSet::ApplyOriginAndStock() {
    auto doc = ActiveDocument();
    Ref<korven::IGeoPoint> lower, upper;
    GetSolidExtents(SelectedSolid, lower, upper);
    const bool onStock = opt_OriginOnStock.Value();
    if (onStock || opt_OriginOnSolid.Value()) {
        // On stock, the box grows by the allowances; on solid, it is the solid's own box. Lower
        // 0,0,0 with low allowances of 1 gives a at -1,-1,-1.
        const double lowX = onStock ? X : 0, lowY = onStock ? Y : 0, lowZ = onStock ? Z : 0;
        const double highX = onStock ? X2 : 0, highY = onStock ? Y2 : 0, highZ = onStock ? Z2 : 0;
        auto a = Obj(doc).GetPoint(Obj(lower).X() - lowX, lower->Y() - lowY, lower->Z() - lowZ);
        auto b = doc->GetPoint(Obj(upper).X() + highX, upper->Y() + highY, upper->Z() + highZ);
        // Index 27, or any index outside 0 to 26, leaves the origin where it is.
        if (OriginIndex >= 0 && OriginIndex <= 26) {
            const int level = OriginIndex / 9, row = OriginIndex % 9 / 3, column = OriginIndex % 3;
            const double ax = Obj(a).X(), ay = a->Y(), az = a->Z();
            const double bx = Obj(b).X(), by = b->Y(), bz = b->Z();
            // Column 0 takes the low X, row 0 the high Y and level 0 the high Z; index 24 picks
            // ax, ay, az, so the low corner, -1,-1,-1 in the example above, and 13 picks the
            // centre.
            const double px = column == 0 ? ax : column == 1 ? (ax + bx) / 2 : bx;
            const double py = row == 0 ? by : row == 1 ? (ay + by) / 2 : ay;
            const double pz = level == 0 ? bz : level == 1 ? (az + bz) / 2 : az;
            doc->SetOrigin(doc->GetPoint(px, py, pz));
        }
    }
    if (chk_CreateStock.Value() != 1)
        return;
    // The origin move changed the solid's coordinates.
    GetSolidExtents(SelectedSolid, lower, upper);
    // The block takes the new extents grown by all six allowances; the extrusion takes X2 as its
    // side allowance, Z2 on top and Z below.
    if (opt_StockBlock.Value())
        CreateDialogBlockStock(
            Obj(doc).GetPoint(Obj(lower).X() - X, lower->Y() - Y, lower->Z() - Z),
            doc->GetPoint(Obj(upper).X() + X2, upper->Y() + Y2, upper->Z() + Z2));
    else if (opt_Extrusion.Value())
        CreateDialogExtrudedStock(lower, upper, X2, Z2, Z);
}

void ShowFastStockDialog() {
    // Without an active document no form is made.
    if (!HasActiveDocument())
        return;
    auto form = platform::makeForm<frm_WCSSet>();
    if (form->Init_Form())
        form->Show(platform::vbModal);
    else
        form->Unload();
}

} // namespace olvek
