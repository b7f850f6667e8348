#include "chain_tools/frm_offset.h"

#include "chain_tools/chain_tools.h"
#include "chain_tools/offset_area.h"
#include "chain_tools/offset_corners.h"
#include "chain_tools/offset_state.h"
#include "korven/document.h"
#include "korven/graphics.h"
#include "korven/host_error.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/number_box.h"
#include "shell/public.h"
#include "shell/public_document.h"
#include "shell/public_forms.h"
#include "shell/texts.h"
#include "shell/version.h"

namespace olvek {

using korven::Obj;
using korven::query;

namespace {

constexpr int32_t kRadiusText = 311;
constexpr int32_t kDistanceText = 312;
constexpr int32_t kAngleText = 313;
constexpr int32_t kCopySuffixText = 314;
constexpr int32_t kErrorTitleText = 308;
constexpr int32_t kCornerFailedText = 1700;
constexpr int32_t kConnectCrossesText = 1701;
constexpr int32_t kCornerTooFarText = 1702;
constexpr int32_t kCornerOffsetLostText = 1703;
// The same for a chamfer, which it would not help to choose.
constexpr int32_t kChamferOffsetLostText = 1704;
constexpr int32_t kCornerTooShortText = 1705;
constexpr int32_t kCrossesStartCornerText = 1706;
constexpr int32_t kCornerTooShortAloneText = 1707;
constexpr int32_t kCornerTurnsBackText = 1709;
constexpr int32_t kLineMeetsShallowlyText = 1939;
constexpr int32_t kStartCrossesOffsetAgainText = 1940;
constexpr int32_t kEndCrossesOffsetAgainText = 1941;
constexpr int32_t kStartBeyondElementText = 1710;
constexpr int32_t kEndBeyondElementText = 1711;
constexpr int32_t kStartBeyondEveryElementText = 1937;
constexpr int32_t kEndBeyondEveryElementText = 1938;
constexpr int32_t kBeyondLastElementText = 1708;
constexpr int32_t kStartApartText = 1712;
constexpr int32_t kEndApartText = 1713;
constexpr int32_t kInvalidInputText = 1303;
constexpr const char *kWizardPlane = "XYZ";

// The offset distance and a chamfer's lengths are lengths of the model. A fillet of radius 0 is
// the sharp corner of a trim.
constexpr NumberLimits kDistanceLimits = kLengthLimits;
constexpr NumberLimits kRadiusLimits = kAllowanceLimits;
constexpr NumberLimits kChamferLengthLimits = kLengthLimits;
// A chamfer leaves its element at an angle between none and half a turn; within a thousandth of
// a degree of either it would run along the element.
constexpr double kFlattestChamferAngle = 0.001;
constexpr NumberLimits kChamferAngleLimits{kFlattestChamferAngle, 180 - kFlattestChamferAngle};

// The number in the box beside the label, by the box rule; otherwise the box is named with its
// limits and nothing is returned.
std::optional<double> BoxValue(const platform::TextBox &box, const platform::Label &label,
                               NumberLimits limits) {
    if (const auto value = NumberWithin(box.Text(), limits))
        return value;
    platform::MsgBox(GetText(kInvalidInputText) + ": " + NumberLimitsText(label.Caption(), limits),
                     platform::vbOKOnly, GetText(kErrorTitleText));
    return std::nullopt;
}

// A version number as the language writes a positive number: a blank where the sign would stand.
std::string Signed(int32_t number) {
    return " " + std::to_string(number);
}

} // namespace

std::string OffsetVersionCaption() {
    return "Version: " + Signed(kVersionMajor) + "." + Signed(kVersionMinor) + "." +
           Signed(kVersionRevision);
}

frmOffset *LoadedOffsetForm() {
    return dynamic_cast<frmOffset *>(platform::findLoadedForm("frmOffset"));
}

void ShowOffsetTool() {
    modOffset.gOffsetColorBefore = 255;
    modOffset.gOffsetColorArea = 65280;
    modOffset.gOffsetColorAfter = 16711680;
    modOffset.gOffsetColorMarker = 65535;
    modOffset.gOffsetLineTypeOffset = 0;
    modOffset.gOffsetLineTypeWork = 2;
    modOffset.gOffsetMarkerWeight = 5;
    modOffset.gOffsetHideLayer = "HideFCMain";
    // The loaded-forms list keeps the one wizard alive while it is open.
    frmOffset *form = LoadedOffsetForm();
    try {
        if (form && form->LeftItsDocument())
            form = nullptr;
    } catch (const korven::HostError &error) {
        // Which document is in front cannot be told: the open wizard comes up with its work.
        frmOffset::ShowStepError(error);
    }
    if (!form) {
        auto made = platform::makeForm<frmOffset>();
        made->Load();
        form = made.get();
    }
    form->lblVersion.setCaption(OffsetVersionCaption());
    form->Show(platform::vbModeless);
    BringFormToFront(*form);
}

// ---- frmOffset

frmOffset::frmOffset() : Form("frmOffset") {
    layout();
    onLoad = [this] { Form_Load(); };
    onUnload = [this](bool &) { Form_Unload(); };
    // Every step first makes sure that the active document is still the wizard's own. A host
    // that cannot tell is no other document: the step waits, and the work stays for another try.
    const auto step = [this](void (frmOffset::*handler)()) {
        return [this, handler] {
            try {
                if (LeftItsDocument())
                    return;
            } catch (const korven::HostError &error) {
                ShowStepError(error);
                return;
            }
            (this->*handler)();
        };
    };
    btn_Offset.onClick = step(&frmOffset::btn_Offset_Click);
    btn_Start.onClick = step(&frmOffset::btn_Start_Click);
    btn_End.onClick = step(&frmOffset::btn_End_Click);
    btn_Finish.onClick = step(&frmOffset::btn_Finish_Click);
    btn_DoOffset.onClick = step(&frmOffset::btn_DoOffset_Click);
    btn_DoStart.onClick = step(&frmOffset::btn_DoStart_Click);
    btn_DoEnd.onClick = step(&frmOffset::btn_DoEnd_Click);
    btn_DoFinish.onClick = step(&frmOffset::btn_DoFinish_Click);
    btn_ChangeStart.onClick = step(&frmOffset::btn_ChangeStart_Click);
    btn_ChangeEnd.onClick = step(&frmOffset::btn_ChangeEnd_Click);
    Opt_Copy.onClick = step(&frmOffset::Opt_Copy_Click);
    Opt_Original.onClick = [this] { Opt_Original_Click(); };
    for (CornerPanel panel : {startPanel(), endPanel()})
        for (platform::OptionButton *option : {&panel.trim, &panel.connect, &panel.fillet,
                                               &panel.chamferAngle, &panel.chamferDistance})
            option->onClick = [panel, option] { ShowCornerValues(panel, *option); };
}

frmOffset::CornerPanel frmOffset::startPanel() {
    return {opt_TrimS,   opt_ConnectS, opt_FilletS, opt_ChamAS, opt_ChamDS,
            lbl_Value1S, lbl_Value2S,  txt_Value1S, txt_Value2S};
}

frmOffset::CornerPanel frmOffset::endPanel() {
    return {opt_TrimE,   opt_ConnectE, opt_FilletE, opt_ChamAE, opt_ChamDE,
            lbl_Value1E, lbl_Value2E,  txt_Value1E, txt_Value2E};
}

void frmOffset::layout() {
    setCaption("Offset Tool");
    setTag("350");
    move(0, 0, 4620, 3510);
    struct Step {
        platform::CommandButton &button;
        const char *caption;
        const char *tag;
    };
    const Step steps[] = {{btn_Offset, "select offset area", "351"},
                          {btn_Start, "adjust start", "352"},
                          {btn_End, "adjust end", "353"},
                          {btn_Finish, "accept", "354"}};
    double top = 180;
    for (const Step &step : steps) {
        step.button.setCaption(step.caption);
        step.button.setTag(step.tag);
        step.button.move(120, top, 2085, 645);
        top += 810;
    }
    btn_Start.setEnabled(false);
    btn_End.setEnabled(false);
    btn_Finish.setEnabled(false);

    // The panels lie side by side as designed; the wizard stacks them on the help panel.
    struct Panel {
        platform::Frame &frame;
        const char *caption;
        const char *tag;
    };
    const Panel panels[] = {{Frame5, "Help", "355"},
                            {Frame1, "Offset", "372"},
                            {Frame2, "adjust start", "352"},
                            {Frame3, "adjust end", "353"},
                            {Frame4, "accept", "354"}};
    double left = 2280;
    for (const Panel &panel : panels) {
        panel.frame.setCaption(panel.caption);
        panel.frame.setTag(panel.tag);
        panel.frame.move(left, 0, 2220, 3390);
        left += 2340;
    }

    Label1.setCaption("Offset Tool");
    Label1.setTag("350");
    Label1.move(120, 240, 1980, 255);
    lblVersion.move(120, 600, 1980, 255);
    Label3.setCaption("choose first and last subelement of a feature to select the offset.");
    Label3.setTag("356");
    Label3.move(120, 960, 1980, 1215);

    opt_OffsetLeft.setCaption("left");
    opt_OffsetLeft.setTag("373");
    opt_OffsetLeft.move(120, 240, 975, 255);
    opt_OffsetLeft.setValue(true);
    opt_OffsetRight.setCaption("right");
    opt_OffsetRight.setTag("374");
    opt_OffsetRight.move(1125, 240, 975, 255);
    Label8.setCaption("distance");
    Label8.setTag("375");
    Label8.move(120, 660, 975, 255);
    txt_Offset.setText("1");
    txt_Offset.move(1125, 600, 975, 315);
    chk_Blend.setCaption("tool blend");
    chk_Blend.setTag("370");
    chk_Blend.move(120, 1080, 1980, 255);
    chk_Collision.setCaption("Look Ahead");
    chk_Collision.setTag("371");
    chk_Collision.move(120, 1440, 1980, 255);
    btn_DoOffset.setCaption("execute");
    btn_DoOffset.setTag("364");
    btn_DoOffset.move(120, 2880, 1980, 375);

    struct Corner {
        CornerPanel panel;
        platform::CommandButton &change;
        const char *changeCaption;
        const char *changeTag;
        platform::CommandButton &execute;
    };
    const Corner corners[] = {
        {startPanel(), btn_ChangeStart, "change startelement", "358", btn_DoStart},
        {endPanel(), btn_ChangeEnd, "change endelement", "366", btn_DoEnd}};
    for (const Corner &corner : corners) {
        const CornerPanel &p = corner.panel;
        corner.change.setCaption(corner.changeCaption);
        corner.change.setTag(corner.changeTag);
        corner.change.move(120, 240, 1980, 375);
        const std::pair<platform::OptionButton *, const char *> options[] = {
            {&p.trim, "trim"},
            {&p.connect, "connect"},
            {&p.fillet, "fillet"},
            {&p.chamferAngle, "chamfer angle"},
            {&p.chamferDistance, "chamfer distance"}};
        double optionTop = 720;
        int32_t tag = 359;
        for (const auto &[option, caption] : options) {
            option->setCaption(caption);
            option->setTag(std::to_string(tag++));
            option->move(120, optionTop, 1980, 255);
            optionTop += 300;
        }
        p.trim.setValue(true);
        p.label1.move(120, 2280, 975, 255);
        p.value1.setText("1");
        p.value1.move(1125, 2220, 975, 315);
        p.label2.move(120, 2640, 975, 255);
        p.value2.setText("1");
        p.value2.move(1125, 2580, 975, 315);
        corner.execute.setCaption("execute");
        corner.execute.setTag("364");
        corner.execute.move(120, 2940, 1980, 375);
    }

    Opt_Copy.setCaption("copy");
    Opt_Copy.setTag("367");
    Opt_Copy.move(120, 240, 975, 255);
    Opt_Original.setCaption("move");
    Opt_Original.setTag("368");
    Opt_Original.move(1125, 240, 975, 255);
    Opt_Original.setValue(true);
    Label9.setCaption("Name:");
    Label9.setTag("369");
    Label9.move(120, 660, 1980, 255);
    txt_FeatureName.move(120, 960, 1980, 315);
    chk_BlendF.setCaption("tool blend");
    chk_BlendF.setTag("370");
    chk_BlendF.move(120, 1440, 1980, 255);
    chk_CollisionF.setCaption("Look Ahead");
    chk_CollisionF.setTag("371");
    chk_CollisionF.move(120, 1800, 1980, 255);
    btn_DoFinish.setCaption("execute");
    btn_DoFinish.setTag("364");
    btn_DoFinish.move(120, 2880, 1980, 375);
}

void frmOffset::Form_Load() {
    EditBracketOpen = false;
    korven::resumeNext([&] { OwnDocument.bind(ActiveDocument()); });
    TranslateForm(*this);
    korven::resumeNext([&] { ResetWizard(); });
}

void frmOffset::Form_Unload() {
    bool atItsDocument = false;
    try {
        atItsDocument = AtItsDocument();
    } catch (const korven::HostError &error) {
        // Not knowing which document is in front, the wizard touches none but its own block.
        ShowStepError(error);
    }
    // The block lies on the wizard's own document, whichever is in front. One the host refuses
    // to keep is rolled back and said, so that none stays open for the user's next work.
    if (EditBracketOpen && OwnDocument)
        CloseBracket(*OwnDocument.get());
    EditBracketOpen = false;
    if (atItsDocument) {
        try {
            CleanupOffset();
        } catch (const korven::HostError &error) {
            ShowStepError(error);
        }
    } else {
        // What the wizard made lies in its own document, which is not the one in front.
        modOffset.forgetObjects();
    }
    OwnDocument.reset();
}

bool frmOffset::AtItsDocument() const {
    if (!OwnDocument || !gHostApp)
        return false;
    auto active = gHostApp->ActiveDocument();
    return active && OwnDocument.get().get() == active.get();
}

void frmOffset::LeaveDocument() {
    // The form may go with its unloading while the document's event is still being delivered.
    auto alive = keepAlive();
    Unload();
}

bool frmOffset::LeftItsDocument() {
    if (AtItsDocument())
        return false;
    auto alive = keepAlive();
    Unload();
    return true;
}

void frmOffset::ResetWizard() {
    for (platform::Frame *panel : {&Frame1, &Frame2, &Frame3, &Frame4})
        panel->setLeft(Frame5.Left());
    for (CornerPanel panel : {startPanel(), endPanel()}) {
        panel.label1.setVisible(false);
        panel.label2.setVisible(false);
        panel.value1.setVisible(false);
        panel.value2.setVisible(false);
    }
    showPanel(Frame5);
    btn_Finish.setEnabled(false);
    btn_End.setEnabled(false);
    btn_Start.setEnabled(false);
    ActivateWorkPlane(kWizardPlane);
}

void frmOffset::showPanel(platform::Frame &panel) {
    for (platform::Frame *frame : {&Frame1, &Frame2, &Frame3, &Frame4, &Frame5})
        frame->setVisible(frame == &panel);
}

void frmOffset::ShowStepError(const std::exception &error) {
    const auto *hostError = dynamic_cast<const korven::HostError *>(&error);
    platform::MsgBox(hostError ? hostError->description() : error.what(), platform::vbOKOnly,
                     GetText(kErrorTitleText));
}

void frmOffset::btn_Offset_Click() {
    // The block holds the area step too: it hides the picked chain and draws the working chains,
    // and one undo after the wizard is to give the document back as it was before it.
    if (!EditBracketOpen) {
        try {
            Obj(ActiveDocument()).BeginTransaction();
        } catch (const korven::HostError &error) {
            ShowStepError(error);
            return;
        }
        EditBracketOpen = true;
        bracketStart_ = modOffset;
    }
    Frame1.setVisible(false);
    Hide();
    std::optional<korven::HostError> failure;
    try {
        SelectOffsetArea();
    } catch (const korven::HostError &error) {
        failure = error;
    }
    Show(platform::vbModeless);
    showPanel(Frame1);
    // The offset chains of an earlier area are gone: every later step waits for the next offset.
    btn_Start.setEnabled(false);
    btn_End.setEnabled(false);
    btn_Finish.setEnabled(false);
    // The area step has put the picked chain back before its error reaches here.
    if (failure)
        ShowStepError(*failure);
}

void frmOffset::btn_DoOffset_Click() {
    const auto distance = BoxValue(txt_Offset, Label8, kDistanceLimits);
    if (!distance)
        return;
    auto document = ActiveDocument();
    if (!EditBracketOpen) {
        Obj(document).BeginTransaction();
        EditBracketOpen = true;
        bracketStart_ = modOffset;
    }
    bool offset = false;
    try {
        offset = OffsetSelectedArea(*distance, opt_OffsetLeft.Value(), chk_Blend.Value() == 1,
                                    chk_Collision.Value());
    } catch (const korven::HostError &error) {
        // The offset step has deleted its own chains; the area stays for another try.
        btn_Start.setEnabled(false);
        btn_End.setEnabled(false);
        btn_Finish.setEnabled(false);
        ShowStepError(error);
        return;
    }
    if (!offset)
        return;
    // The offset replaced every corner of an earlier offset: only the next step is open.
    platform::CommandButton &next = modOffset.gOffsetBefore  ? btn_Start
                                    : modOffset.gOffsetAfter ? btn_End
                                                             : btn_Finish;
    for (platform::CommandButton *step : {&btn_Start, &btn_End, &btn_Finish})
        step->setEnabled(step == &next);
}

void frmOffset::btn_Start_Click() {
    showPanel(Frame2);
    opt_TrimS.setValue(true);
    if (!modOffset.gOffsetChain)
        return;
    // Opening the step takes the start corner away, so the steps after it wait for its execute.
    btn_End.setEnabled(false);
    btn_Finish.setEnabled(false);
    try {
        ShowStartCorner();
    } catch (const korven::HostError &error) {
        korven::resumeNext([] { ResetStartCorner(); });
        ShowStepError(error);
    }
}

void frmOffset::btn_End_Click() {
    showPanel(Frame3);
    opt_TrimE.setValue(true);
    if (!modOffset.gOffsetChain)
        return;
    btn_Finish.setEnabled(false);
    try {
        ShowEndCorner();
    } catch (const korven::HostError &error) {
        korven::resumeNext([] { ResetEndCorner(); });
        ShowStepError(error);
    }
}

void frmOffset::btn_Finish_Click() {
    showPanel(Frame4);
}

void frmOffset::ShowCornerValues(CornerPanel panel, platform::OptionButton &option) {
    bool first = false, second = false;
    if (&option == &panel.fillet) {
        panel.label1.setCaption(GetText(kRadiusText));
        first = true;
    } else if (&option == &panel.chamferAngle) {
        panel.label1.setCaption(GetText(kDistanceText));
        panel.label2.setCaption(GetText(kAngleText));
        first = second = true;
    } else if (&option == &panel.chamferDistance) {
        panel.label1.setCaption(GetText(kDistanceText) + " 1");
        panel.label2.setCaption(GetText(kDistanceText) + " 2");
        first = second = true;
    }
    panel.label1.setVisible(first);
    panel.value1.setVisible(first);
    panel.label2.setVisible(second);
    panel.value2.setVisible(second);
}

std::optional<std::pair<double, double>> frmOffset::CornerValues(CornerPanel panel) {
    std::pair<double, double> values{0, 0};
    if (panel.trim.Value() || panel.connect.Value())
        return values;
    const bool fillet = panel.fillet.Value();
    const auto first =
        BoxValue(panel.value1, panel.label1, fillet ? kRadiusLimits : kChamferLengthLimits);
    if (!first)
        return std::nullopt;
    values.first = *first;
    if (fillet)
        return values;
    const auto second =
        BoxValue(panel.value2, panel.label2,
                 panel.chamferAngle.Value() ? kChamferAngleLimits : kChamferLengthLimits);
    if (!second)
        return std::nullopt;
    values.second = *second;
    return values;
}

bool frmOffset::ExecuteCorner(CornerPanel panel, bool startSide, std::pair<double, double> values) {
    // The corner routines of one side, by option.
    struct Entries {
        bool (*trim)();
        bool (*fillet)(double);
        bool (*chamferAngle)(double, double);
        bool (*chamferDistance)(double, double);
        bool (*connect)();
    };
    static constexpr Entries kStart{StartTrim, StartFillet, StartChamferAngle, StartChamferDistance,
                                    ConnectStart};
    static constexpr Entries kEnd{EndTrim, EndFillet, EndChamferAngle, EndChamferDistance,
                                  ConnectEnd};
    const Entries &side = startSide ? kStart : kEnd;
    const auto [value1, value2] = values;
    // A corner that cannot be made says why, rather than leaving only a disabled button.
    const auto said = [&](bool built) {
        if (built)
            return true;
        if (panel.connect.Value()) {
            platform::MsgBox(GetText(kConnectCrossesText), platform::vbOKOnly,
                             GetText(kErrorTitleText));
        } else if (CornerBeyondElement()) {
            // Another element is advised only where the part holds one not yet tried; where the
            // chosen one ends the part, only one nearer the stretch. Round a closed chain the
            // other side's part lies beyond it, which cannot take this corner.
            const bool none = CornerNoOtherElement();
            const bool closed = modOffset.gOffsetOriginal && modOffset.gOffsetOriginal->IsClosed();
            const bool outermost =
                !closed && (startSide ? modOffset.gOffsetStartIndex == 1
                                      : modOffset.gOffsetEndIndex ==
                                            korven::Obj(modOffset.gOffsetAfter).Count());
            platform::MsgBox(
                GetText(!none && outermost ? kBeyondLastElementText
                        : startSide
                            ? (none ? kStartBeyondEveryElementText : kStartBeyondElementText)
                            : (none ? kEndBeyondEveryElementText : kEndBeyondElementText)),
                platform::vbOKOnly, GetText(kErrorTitleText));
        } else if (CornerElementsApart()) {
            platform::MsgBox(GetText(startSide ? kStartApartText : kEndApartText),
                             platform::vbOKOnly, GetText(kErrorTitleText));
        } else if (const CornerRefusal why = CornerRefusedFor(); why != CornerRefusal::None) {
            const bool chamfer = panel.chamferAngle.Value() || panel.chamferDistance.Value();
            const int32_t crossesAgain =
                startSide ? kStartCrossesOffsetAgainText : kEndCrossesOffsetAgainText;
            platform::MsgBox(
                GetText(why == CornerRefusal::TooFar                  ? kCornerTooFarText
                        : why == CornerRefusal::TooShort              ? kCornerTooShortText
                        : why == CornerRefusal::TooShortNothingBeyond ? kCornerTooShortAloneText
                        : why == CornerRefusal::CrossesStartCorner    ? kCrossesStartCornerText
                        : why == CornerRefusal::TurnsBack             ? kCornerTurnsBackText
                        : why == CornerRefusal::LineMeetsShallowly    ? kLineMeetsShallowlyText
                        : why == CornerRefusal::CrossesOffsetAgain    ? crossesAgain
                        : chamfer                                     ? kChamferOffsetLostText
                                                                      : kCornerOffsetLostText),
                platform::vbOKOnly, GetText(kErrorTitleText));
        } else {
            platform::MsgBox(GetText(kCornerFailedText), platform::vbOKOnly,
                             GetText(kErrorTitleText));
        }
        return false;
    };
    try {
        if (panel.fillet.Value())
            return said(side.fillet(value1));
        if (panel.chamferAngle.Value())
            return said(side.chamferAngle(value1, value2));
        if (panel.chamferDistance.Value())
            return said(side.chamferDistance(value1, value2));
        if (panel.connect.Value())
            return said(side.connect());
        return said(side.trim());
    } catch (const korven::HostError &error) {
        korven::resumeNext(
            [startSide] { ResetCorner(startSide ? CornerSide::Start : CornerSide::End); });
        ShowStepError(error);
        return false;
    }
}

void frmOffset::btn_DoStart_Click() {
    if (!modOffset.gOffsetChain)
        return;
    // A value refused by its box builds nothing and leaves the corner as it stands.
    const auto values = CornerValues(startPanel());
    if (!values)
        return;
    const bool built = ExecuteCorner(startPanel(), true, *values);
    if (!modOffset.gOffsetAfter) {
        btn_Finish.setEnabled(built);
    } else {
        btn_End.setEnabled(built);
        btn_Finish.setEnabled(false);
    }
}

void frmOffset::btn_DoEnd_Click() {
    if (!modOffset.gOffsetChain)
        return;
    const auto values = CornerValues(endPanel());
    if (!values)
        return;
    btn_Finish.setEnabled(ExecuteCorner(endPanel(), false, *values));
}

void frmOffset::btn_ChangeStart_Click() {
    if (!modOffset.gOffsetChain)
        return;
    Hide();
    std::optional<korven::HostError> failure;
    try {
        ChangeStartElement();
    } catch (const korven::HostError &error) {
        failure = error;
    }
    Show(platform::vbModeless);
    if (failure) {
        korven::resumeNext([] { ResetStartCorner(); });
        ShowStepError(*failure);
    }
}

void frmOffset::btn_ChangeEnd_Click() {
    if (!modOffset.gOffsetChain)
        return;
    try {
        ChangeEndElement();
    } catch (const korven::HostError &error) {
        korven::resumeNext([] { ResetEndCorner(); });
        ShowStepError(error);
    }
}

void frmOffset::Opt_Copy_Click() {
    if (!modOffset.gOffsetOriginal)
        return;
    try {
        txt_FeatureName.setText(Obj(query<korven::IFeature>(modOffset.gOffsetOriginal)).Name() +
                                GetText(kCopySuffixText));
    } catch (const korven::HostError &error) {
        ShowStepError(error);
    }
}

void frmOffset::Opt_Original_Click() {
    txt_FeatureName.setText("");
}

void frmOffset::BracketClosed(bool rolledBack) {
    if (rolledBack)
        modOffset = bracketStart_;
    EditBracketOpen = false;
    bracketStart_ = OffsetToolState();
}

void frmOffset::CloseBracket(korven::IDocument &document) {
    const EditBlockEnd end = EndEditBlock(document);
    if (end == EditBlockEnd::LeftOpen) {
        // Still the wizard's own and on top: after a finish the wizard tries again as it closes;
        // as it closes, the block stays open in the document, said.
        SayBlockStaysOpen();
        return;
    }
    BracketClosed(end == EditBlockEnd::RolledBack);
}

void frmOffset::SayBlockStaysOpen() {
    SayEditBlockStaysOpen();
}

void frmOffset::FinishBlockStaysOpen() {
    SayBlockStaysOpen();
    // An end now would close the finish's block, not the wizard's beneath it.
    EditBracketOpen = false;
    bracketStart_ = OffsetToolState();
}

void frmOffset::btn_DoFinish_Click() {
    if (!modOffset.gOffsetChain)
        return;
    auto document = ActiveDocument();
    auto &doc = Obj(document);
    // The finish has an edit block of its own inside the wizard's: a failure takes back only
    // what the finish did, so the picked chain stands whole and the user can try again. The
    // finish lets go of the work it cleans up; a roll-back brings it back, to be held again.
    const OffsetToolState work = modOffset;
    try {
        doc.BeginTransaction();
    } catch (const korven::HostError &error) {
        ShowStepError(error);
        return;
    }
    try {
        FinishOffset(txt_FeatureName.Text(), Opt_Copy.Value());
    } catch (const korven::HostError &error) {
        const bool rolledBack = RollBackEditBlock(doc);
        if (rolledBack)
            modOffset = work;
        ShowStepError(error);
        if (!rolledBack)
            FinishBlockStaysOpen();
        return;
    }
    // A finish the host refuses to keep is taken back with the whole run: no half of it stays.
    switch (EndEditBlock(doc)) {
    case EditBlockEnd::Kept:
        if (EditBracketOpen)
            CloseBracket(doc);
        break;
    case EditBlockEnd::RolledBack:
        modOffset = work;
        if (EditBracketOpen) {
            if (RollBackEditBlock(doc))
                BracketClosed(true);
            else
                SayBlockStaysOpen();
        }
        break;
    case EditBlockEnd::LeftOpen:
        // The host refused the roll-back twice as well.
        FinishBlockStaysOpen();
        break;
    }
    try {
        CleanupOffset();
    } catch (const korven::HostError &error) {
        ShowStepError(error);
    }
    ResetWizard();
}

} // namespace olvek
