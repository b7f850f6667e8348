#include "geometry_tools/frm_wellengenerator.h"

#include "geometry_tools/geometry_tools.h"
#include "geometry_tools/mod_welle.h"
#include "korven/application.h"
#include "korven/document.h"
#include "korven/drawn_objects.h"
#include "platform/number_format.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/number_box.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/public_forms.h"
#include "shell/texts.h"

#include <optional>

namespace olvek {

namespace {

constexpr int32_t kInvalidInputText = 1303;
constexpr int32_t kFitBeyondTablesText = 1863;
constexpr int32_t kBoreJBeyondTableText = 1891;

// The number in a box where a wrong one is refused later: 0 when the rule refuses it.
double valueOf(const platform::TextBox &box) {
    return platform::parseBoxReal(box.Text()).value_or(0);
}

void place(platform::Control &control, double left, double top, double width, double height) {
    control.move(left, top, width, height);
}

} // namespace

frmWellengenerator::frmWellengenerator() : Form("frmWellengenerator") {
    setCaption("Shaftgenerator");
    setTag("1310");
    move(0, 0, 8475, 3780);
    Frame1.setCaption("next step");
    Frame1.setTag("1311");
    place(Frame1, 150, 150, 2790, 2940);
    auto labelled = [](platform::Label &label, const char *caption, const char *tag, double left,
                       double top) {
        label.setCaption(caption);
        label.setTag(tag);
        label.setLeft(left);
        label.setTop(top);
    };
    labelled(Label1, "nominal size N", "1314", 150, 300);
    place(txt_DM_L, 1725, 225, 840, 350);
    labelled(Label6, "Tolerance", "1315", 150, 825);
    place(cmb_Tol_L, 1725, 750, 840, 315);
    labelled(Label5, "max", "1317", 150, 1350);
    place(txt_DMplus, 675, 1275, 690, 350);
    labelled(Label4, "min", "1318", 1425, 1350);
    place(txt_DMminus, 1725, 1275, 840, 350);
    labelled(Label2, "mean tolerance", "1319", 150, 1725);
    place(txt_TolM, 1725, 1650, 840, 350);
    txt_TolM.setEnabled(false);
    labelled(Label3, "length L", "1316", 150, 2100);
    place(txt_L_L, 1725, 2025, 840, 350);
    btn_left.setCaption("create");
    btn_left.setTag("1320");
    place(btn_left, 825, 2475, 1140, 315);
    Frame4.setCaption("blend");
    Frame4.setTag("1312");
    place(Frame4, 3075, 150, 2415, 615);
    labelled(Label10, "length X", "1324", 150, 300);
    place(txt_Dist_LR, 1575, 225, 690, 350);
    Image1.setStretch(true);
    place(Image1, 3150, 975, 2340, 2595);
    Frame2.setCaption("last step");
    Frame2.setTag("1313");
    place(Frame2, 5625, 150, 2715, 1590);
    labelled(Label7, "nominal size N", "1314", 75, 300);
    place(txt_DM_R, 1800, 225, 690, 350);
    txt_DM_R.setEnabled(false);
    labelled(Label9, "Tolerance", "1315", 75, 825);
    place(cmb_Tol_R, 1575, 750, 915, 315);
    cmb_Tol_R.setEnabled(false);
    labelled(Label8, "length L", "1316", 75, 1200);
    place(txt_L_R, 1800, 1125, 690, 350);
    txt_L_R.setEnabled(false);
    Frame3.setCaption("nominal size");
    Frame3.setTag("1321");
    place(Frame3, 5625, 1800, 2715, 615);
    opt_DM.setCaption("Diameter");
    opt_DM.setTag("1322");
    opt_DM.setLeft(75);
    opt_DM.setTop(300);
    Option2.setCaption("Radius");
    Option2.setTag("1323");
    Option2.setLeft(1425);
    Option2.setTop(300);
    Frame5.setCaption("Options");
    Frame5.setTag("1325");
    place(Frame5, 5625, 2475, 2715, 540);
    opt_Side_Left.setCaption("to X-");
    opt_Side_Left.setTag("1326");
    opt_Side_Left.setLeft(75);
    opt_Side_Left.setTop(225);
    opt_Side_Right.setCaption("to X+");
    opt_Side_Right.setTag("1327");
    opt_Side_Right.setLeft(1425);
    opt_Side_Right.setTop(225);
    Frame6.setCaption("Type");
    Frame6.setTag("1328");
    place(Frame6, 5625, 3075, 2715, 615);
    opt_Welle.setCaption("Shaft");
    opt_Welle.setTag("1329");
    opt_Welle.setLeft(75);
    opt_Welle.setTop(225);
    opt_Bohrung.setCaption("Boring");
    opt_Bohrung.setTag("1330");
    opt_Bohrung.setLeft(1500);
    opt_Bohrung.setTop(225);
    btn_Ok.setCaption("Ok");
    btn_Ok.setTag("19");
    place(btn_Ok, 225, 3225, 1215, 390);
    btn_Cancel.setCaption("Cancel");
    btn_Cancel.setTag("20");
    btn_Cancel.setCancel(true);
    place(btn_Cancel, 1725, 3225, 1215, 390);

    // Design state, before any handler is wired.
    for (auto *box : {&txt_DM_L, &txt_DMplus, &txt_DMminus, &txt_TolM, &txt_L_L, &txt_Dist_LR,
                      &txt_DM_R, &txt_L_R})
        box->setText("0");
    opt_DM.setValue(true);
    opt_Side_Left.setValue(true);
    opt_Welle.setValue(true);

    onLoad = [this] { Form_Load(); };
    // The close box ends the dialog without OK or Cancel: its steps are kept.
    onUnload = [this](bool &) { korven::resumeNext([&] { endBlock(keepOnUnload_); }); };
    onTerminate = [this] { korven::resumeNext([&] { endBlock(keepOnUnload_); }); };
    cmb_Tol_L.onClick = [this] { calculateParam(); };
    for (auto *box : {&txt_DM_L, &txt_DMplus, &txt_DMminus})
        box->onChange = [this] { calculateParam(); };
    for (auto *box : {&txt_DM_L, &txt_DMplus, &txt_DMminus, &txt_L_L, &txt_Dist_LR})
        box->onKeyPress = [](int16_t &key) { CommaToPoint(key); };
    // The mean size depends on whether N is a diameter or a radius.
    opt_DM.onClick = [this] { calculateParam(); };
    Option2.onClick = [this] { calculateParam(); };
    opt_Welle.onClick = [this] { FillTolList(gShaftFitList); };
    opt_Bohrung.onClick = [this] { FillTolList(gBoreFitList); };
    btn_left.onClick = [this] { btn_left_Click(); };
    btn_Ok.onClick = [this] { btn_Ok_Click(); };
    btn_Cancel.onClick = [this] { btn_Cancel_Click(); };
}

void frmWellengenerator::Form_Load() {
    TranslateForm(*this);
    InitFitTables();
    stepCount_ = 0;
    FillTolList(gShaftFitList);
    // Every step, its rollback and the dialog's close go to this document: a host that cannot
    // say later which one is active must not leave a step half drawn or the block open.
    doc_ = korven::Obj(gHostApp).ActiveDocument();
    korven::Obj(doc_).BeginTransaction();
    blockOpen_ = true;
}

void frmWellengenerator::FillTolList(const std::string &list) {
    cmb_Tol_L.Clear();
    cmb_Tol_R.Clear();
    std::string rest = list;
    while (!rest.empty()) {
        const std::string item = SplitFirst(rest, ",");
        cmb_Tol_L.AddItem(item);
        cmb_Tol_R.AddItem(item);
    }
    cmb_Tol_L.setListIndex(0);
    cmb_Tol_R.setListIndex(0);
}

std::string frmWellengenerator::chosenFit() {
    const int32_t selected = cmb_Tol_L.ListIndex();
    return selected >= 0 ? cmb_Tol_L.List(selected) : std::string();
}

double frmWellengenerator::fitSize() {
    // A radius is looked up as the diameter it stands for.
    const double n = valueOf(txt_DM_L);
    return opt_DM.Value() ? n : 2 * n;
}

void frmWellengenerator::calculateParam() {
    const double n = valueOf(txt_DM_L);
    const std::string fit = chosenFit();
    // A radius gets half the deviations of its diameter.
    const bool diameter = opt_DM.Value();
    const double size = fitSize();
    double upper = 0, lower = 0;
    if (opt_Welle.Value())
        GetFitDeviations(fit, size, upper, lower);
    else
        GetBoreDeviations(fit, size, upper, lower);
    if (!diameter) {
        upper /= 2;
        lower /= 2;
    }
    txt_DMplus.setText(platform::realToStrText(upper));
    txt_DMminus.setText(platform::realToStrText(lower));
    txt_TolM.setText(platform::realToStrText(n + (upper + lower) / 2));
}

void frmWellengenerator::CreateSeg(const korven::Ref<korven::IUnknown> &start,
                                   const korven::Ref<korven::IUnknown> &end) {
    (void)korven::Obj(korven::Obj(doc_).Segments()).Add(start, end);
}

void frmWellengenerator::doStep() {
    const double l = valueOf(txt_L_L);
    const double b = valueOf(txt_Dist_LR);
    const double m = valueOf(txt_TolM);
    const double r = opt_DM.Value() ? m / 2 : m;
    const double d = opt_Side_Left.Value() ? -1 : 1;
    if (r > 0 && l > 0) {
        ++stepCount_;
        if (stepCount_ == 1) {
            Px_ = 0;
            Py_ = 0;
        }
    }
    korven::IDocument &doc = korven::Obj(doc_);
    // Without a blend a step of the previous radius has no shoulder: nothing of no length is drawn.
    if (!(NearlyEqual(d * b, 0) && NearlyEqual(r, Py_)))
        CreateSeg(doc.GetPoint(Px_, Py_, 0), doc.GetPoint(Px_ + d * b, r, 0));
    Px_ += d * b;
    CreateSeg(doc.GetPoint(Px_, r, 0), doc.GetPoint(Px_ + d * l, r, 0));
    Px_ += d * l;
    Py_ = r;
    doc.Refresh();
}

void frmWellengenerator::btn_left_Click() {
    // Each value in the order it is checked, with the label the dialog shows beside it.
    // A blend may have no length; a size or a step needs one the geometry can draw.
    struct Check {
        const platform::TextBox &box;
        const platform::Label &label;
        NumberLimits limits;
    };
    const Check checks[] = {{txt_DM_L, Label1, kLengthLimits},
                            {txt_L_L, Label3, kLengthLimits},
                            {txt_TolM, Label2, kLengthLimits},
                            {txt_Dist_LR, Label10, kAllowanceLimits}};
    for (const Check &c : checks)
        if (!ReadNumberBox(c.box, c.label.Caption(), c.limits, GetText(kInvalidInputText)))
            return;
    // A fit the tables do not reach would give the step its nominal size without a word.
    const int32_t beyond = FitBeyondTables(chosenFit(), fitSize()) ? kFitBeyondTablesText
                           : !opt_Welle.Value() && BoreFitBeyondItsTable(chosenFit(), fitSize())
                               ? kBoreJBeyondTableText
                               : 0;
    if (beyond != 0) {
        platform::MsgBox(GetText(beyond) + chosenFit(), platform::vbOKOnly);
        return;
    }
    txt_DM_R.setText(txt_DM_L.Text());
    txt_L_R.setText(txt_L_L.Text());
    cmb_Tol_R.setListIndex(cmb_Tol_L.ListIndex());
    // A step is drawn whole or not at all: its own block inside the dialog's.
    const int16_t stepCount = stepCount_;
    const double px = Px_, py = Py_;
    bool begun = false;
    try {
        korven::Obj(doc_).BeginTransaction();
        begun = true;
        doStep();
        doc_->EndTransaction(true);
    } catch (const korven::HostError &error) {
        if (begun)
            RollBackEditBlock(*doc_);
        stepCount_ = stepCount;
        Px_ = px;
        Py_ = py;
        platform::MsgBox(error.description(), platform::vbOKOnly);
    }
}

void frmWellengenerator::endBlock(bool keepChanges) {
    if (!blockOpen_)
        return;
    try {
        korven::Obj(doc_).EndTransaction(keepChanges);
        blockOpen_ = false;
    } catch (const korven::HostError &) {
        // A block the host will not close as asked is rolled back rather than left open for
        // every later change.
        if (RollBackEditBlock(korven::Obj(doc_)))
            blockOpen_ = false;
        throw;
    }
}

void frmWellengenerator::closeWith(bool keepChanges) {
    keepOnUnload_ = keepChanges;
    try {
        endBlock(keepChanges);
    } catch (const korven::HostError &error) {
        platform::MsgBox(error.description(), platform::vbOKOnly);
    }
    Hide();
    Unload();
}

void frmWellengenerator::btn_Ok_Click() {
    closeWith(true);
}

void frmWellengenerator::btn_Cancel_Click() {
    closeWith(false);
}

void ShowShaftGenerator() {
    if (!HasActiveDocument())
        return;
    platform::makeForm<frmWellengenerator>()->Show(platform::vbModal);
}

} // namespace olvek
