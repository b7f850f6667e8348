// The offset wizard: its window, panels, options and value fields, which steps it opens when,
// its edit block, and whole runs on an open chain of segments and an arc:
//
//                    (8,17)
//              .-------------.          the arc about (15,10), radius 5, over the top
//  (10,10) (  )              ( ) (20,10)
//           |                 |
//  (-10,0)--(0,0)--(10,0)   (20,0)--(30,0)--(40,0)
//
// Elements 1 and 2 run along y = 0 to (10,0), 3 up to (10,10), 4 is the arc to (20,10), 5 down to
// (20,0), 6 and 7 on along y = 0. The area 3 .. 5 offset by 2 to the left lies outside: up
// x = 8, over the arc of radius 7, down x = 22; so it meets the neighbours at (8,0) and (22,0).
#include "chain_tools/chain_tools.h"
#include "chain_tools/frm_offset.h"
#include "chain_tools/offset_state.h"
#include "host_sim/document_data.h"
#include "platform/ui/user_actions.h"
#include "platform/ui/windows.h"
#include "shell/public_document.h"
#include "shell/texts.h"
#include "tests/chain_tools/chain_run.h"
#include "tests/chain_tools/chain_text.h"
#include "tests/chain_tools/offset_wizard_fixture.h"
#include "tests/support/typed_numbers.h"

#include <algorithm>
#include <functional>
#include <tuple>

namespace {

using namespace offset_test;
using korven::query;
using olvek::modOffset;

class OffsetWizard : public OffsetWizardFixture {
protected:
    int32_t contour = 0;

    void SetUp() override {
        OffsetWizardFixture::SetUp();
        const hostsim::Xyz down{0, 0, -1};
        contour = b.chain("Contour", {hostsim::segment({-10, 0, 0}, {0, 0, 0}),
                                      hostsim::segment({0, 0, 0}, {10, 0, 0}),
                                      hostsim::segment({10, 0, 0}, {10, 10, 0}),
                                      hostsim::arc({15, 10, 0}, {10, 10, 0}, {20, 10, 0}, down),
                                      hostsim::segment({20, 10, 0}, {20, 0, 0}),
                                      hostsim::segment({20, 0, 0}, {30, 0, 0}),
                                      hostsim::segment({30, 0, 0}, {40, 0, 0})});
        // On a plane of its own: the wizard makes the world plane "XYZ" itself.
        b.data.findGraphic(contour)->wcs.workPlane = b.data.addWorkPlane("Top");
    }
    // A fresh host with the contour, for the next row of a table.
    void startAgain() {
        TearDown();
        b = support::DocumentBuilder();
        SetUp();
    }
    // startAgain, with the document saved to a file and the wizard open on it.
    void startSaved() {
        startAgain();
        open();
        host->saveDocument("C:\\Korven\\Parts\\part.json");
        show();
    }
    // The area step with the picks of the first and last element of the contour.
    void pickArea(int32_t first, int32_t last) {
        ui->expectPickElement(contour, first);
        ui->expectPickElement(contour, last);
        click(form->btn_Offset);
    }
    void offsetBy(const std::string &distance) {
        set(form->txt_Offset, distance);
        click(form->btn_DoOffset);
    }
    // Opens a corner step, chooses the option and executes it.
    void corner(platform::CommandButton &step, platform::OptionButton &option,
                platform::CommandButton &execute) {
        click(step);
        click(option);
        click(execute);
    }
    // Area 3 .. 5 offset by 2 with trimmed corners at both ends: ready to finish.
    void trimmedCorners() {
        pickArea(3, 5);
        offsetBy("2");
        corner(form->btn_Start, form->opt_TrimS, form->btn_DoStart);
        corner(form->btn_End, form->opt_TrimE, form->btn_DoEnd);
    }
    int32_t count(const std::string &call) const {
        const auto &calls = host->core().calls();
        return static_cast<int32_t>(std::count(calls.begin(), calls.end(), call));
    }
    bool layerExists(const std::string &name) const {
        auto layers = doc->Layers();
        for (int32_t i = 1; i <= layers->Count(); ++i)
            if (layers->Item(korven::Variant(i))->Name() == name)
                return true;
        return false;
    }
    // The steps that are open, as "Offset Start End Finish".
    std::string enabledSteps() const {
        std::string text = "Offset";
        if (form->btn_Start.Enabled())
            text += " Start";
        if (form->btn_End.Enabled())
            text += " End";
        if (form->btn_Finish.Enabled())
            text += " Finish";
        return text;
    }
    std::string visiblePanel() const {
        std::string text;
        const std::pair<const platform::Frame *, const char *> panels[] = {
            {&form->Frame1, "offset"},
            {&form->Frame2, "start"},
            {&form->Frame3, "end"},
            {&form->Frame4, "finish"},
            {&form->Frame5, "help"}};
        for (const auto &[frame, name] : panels)
            if (frame->Visible())
                text += (text.empty() ? "" : " ") + std::string(name);
        return text;
    }
};

TEST_F(OffsetWizard, OpensOnTopWithItsTextsAndTheWorldPlane) {
    open();
    auto planeBefore = doc->ActiveWorkPlane();
    ASSERT_TRUE(!planeBefore || planeBefore->Name() != "XYZ");
    // A text of the table shows where the design caption stood.
    olvek::SetText(351, "Bereich", "pick the area", "zone", "zona");
    platform::clearWindowRequests();
    show();
    EXPECT_TRUE(form->Visible());
    EXPECT_FALSE(form->Modal());
    EXPECT_TRUE(form->Topmost());
    EXPECT_EQ(platform::foregroundWindow(), form->hWnd());
    ASSERT_FALSE(platform::windowRequests().empty());
    EXPECT_EQ(platform::windowRequests()[0].args,
              (std::vector<int64_t>{platform::HWND_TOPMOST, 0, 0, 0, 0,
                                    platform::SWP_NOMOVE | platform::SWP_NOSIZE}));
    EXPECT_EQ(form->Caption(), "Offset Tool");
    EXPECT_EQ(form->btn_Offset.Caption(), "pick the area");
    EXPECT_EQ(form->Label3.Caption(),
              "choose first and last subelement of a feature to select the offset.");
    EXPECT_EQ(form->lblVersion.Caption(), "Version:  1. 0. 0");
    ASSERT_TRUE(doc->ActiveWorkPlane());
    EXPECT_EQ(doc->ActiveWorkPlane()->Name(), "XYZ");
    // Only the help panel shows, every panel where the help panel is, no value field.
    EXPECT_EQ(visiblePanel(), "help");
    EXPECT_EQ(enabledSteps(), "Offset");
    for (const platform::Frame *panel :
         {&form->Frame1, &form->Frame2, &form->Frame3, &form->Frame4})
        EXPECT_EQ(panel->Left(), form->Frame5.Left());
    for (const platform::Control *field : std::initializer_list<const platform::Control *>{
             &form->txt_Value1S, &form->txt_Value2S, &form->lbl_Value1E, &form->txt_Value2E})
        EXPECT_FALSE(field->Visible()) << field->Name();
    EXPECT_EQ(form->txt_Offset.Text(), "1");
    EXPECT_TRUE(form->opt_OffsetLeft.Value());
    EXPECT_TRUE(form->Opt_Original.Value());
}

// Running the command again brings the open wizard to the front as it stands; only the display
// constants are assigned again.
TEST_F(OffsetWizard, RunningTheCommandAgainKeepsTheWizardAsItIs) {
    open();
    show();
    form->txt_Offset.setText("7");
    modOffset.gOffsetColorArea = 0;
    modOffset.gOffsetStartIndex = 3;
    form->Hide();
    olvek::ShowOffsetTool();
    EXPECT_EQ(olvek::LoadedOffsetForm(), form);
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(form->txt_Offset.Text(), "7");
    EXPECT_EQ(modOffset.gOffsetColorArea, 65280);
    EXPECT_EQ(modOffset.gOffsetStartIndex, 3);
}

TEST_F(OffsetWizard, EachCornerOptionShowsItsValueFields) {
    struct Case {
        const char *option;
        const char *label1; // empty: hidden
        const char *label2;
    };
    const Case cases[] = {
        {"opt_Fillet", "Radius:", ""},
        {"opt_ChamA", "distance", "angle"},
        {"opt_ChamD", "distance 1", "distance 2"},
        {"opt_Connect", "", ""},
        {"opt_Trim", "", ""},
    };
    open();
    show();
    for (const char *side : {"S", "E"})
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.option) + side);
            auto *option = dynamic_cast<platform::OptionButton *>(
                form->findControl(c.option + std::string(side)));
            ASSERT_NE(option, nullptr);
            option->setValue(true);
            auto field = [&](const char *name) {
                return form->findControl(name + std::string(side));
            };
            const bool first = *c.label1 != 0, second = *c.label2 != 0;
            EXPECT_EQ(field("lbl_Value1")->Visible(), first);
            EXPECT_EQ(field("txt_Value1")->Visible(), first);
            EXPECT_EQ(field("lbl_Value2")->Visible(), second);
            EXPECT_EQ(field("txt_Value2")->Visible(), second);
            if (first) {
                EXPECT_EQ(dynamic_cast<platform::Label *>(field("lbl_Value1"))->Caption(),
                          c.label1);
            }
            if (second) {
                EXPECT_EQ(dynamic_cast<platform::Label *>(field("lbl_Value2"))->Caption(),
                          c.label2);
            }
        }
}

TEST_F(OffsetWizard, CopyProposesTheOriginalsNameMoveClearsIt) {
    open();
    show();
    // Without a picked chain there is nothing to name the copy after.
    form->Opt_Copy.setValue(true);
    EXPECT_EQ(form->txt_FeatureName.Text(), "");
    modOffset.gOffsetOriginal = chain(contour);
    form->Opt_Copy.setValue(true);
    EXPECT_EQ(form->txt_FeatureName.Text(), "Contour_copy");
    form->Opt_Original.setValue(true);
    EXPECT_EQ(form->txt_FeatureName.Text(), "");
}

// The picked elements 3 .. 5 offset by 2, a fillet at the start, a chamfer at the end, written
// back into the picked chain; the steps open one after the other.
TEST_F(OffsetWizard, AWholeRunIntoThePickedChain) {
    open();
    show();
    pickArea(3, 5);
    EXPECT_EQ(visiblePanel(), "offset");
    EXPECT_EQ(enabledSteps(), "Offset");
    offsetBy("2");
    EXPECT_EQ(enabledSteps(), "Offset Start");
    EXPECT_EQ(describe(modOffset.gOffsetChain), "(8,0)>(8,10) (8,10)>(22,10)r7 (22,10)>(22,0)");

    click(form->btn_Start);
    EXPECT_EQ(visiblePanel(), "start");
    click(form->opt_FilletS);
    set(form->txt_Value1S, "1");
    click(form->btn_DoStart);
    EXPECT_EQ(enabledSteps(), "Offset Start End");

    click(form->btn_End);
    EXPECT_EQ(visiblePanel(), "end");
    click(form->opt_ChamDE);
    set(form->txt_Value1E, "1");
    set(form->txt_Value2E, "1");
    click(form->btn_DoEnd);
    EXPECT_EQ(enabledSteps(), "Offset Start End Finish");

    click(form->btn_Finish);
    EXPECT_EQ(visiblePanel(), "finish");
    click(form->btn_DoFinish);
    EXPECT_EQ(visiblePanel(), "help");
    EXPECT_EQ(enabledSteps(), "Offset");

    EXPECT_EQ(describe(chain(contour)), "(-10,0)>(0,0) (0,0)>(7,0) (7,0)>(8,1)r1 (8,1)>(8,10) "
                                        "(8,10)>(22,10)r7 (22,10)>(22,1) (22,1)>(23,0) "
                                        "(23,0)>(30,0) (30,0)>(40,0)");
    // Nothing of the tool is left: the chain is back on its layer, alone.
    EXPECT_EQ(doc->FeatureChains()->Count(), 1);
    EXPECT_FALSE(layerExists("HideFCMain"));
    EXPECT_FALSE(olvek::HasAttribute(object(contour), "OriginalLayer"));
    EXPECT_FALSE(modOffset.gOffsetOriginal || modOffset.gOffsetChain || modOffset.gOffsetResult);
    EXPECT_FALSE(form->EditBracketOpen);
    EXPECT_EQ(count("IDocument.EndTransaction(False)"), 0);
    EXPECT_EQ(doc->ActiveWorkPlane()->Name(), "XYZ");
    EXPECT_TRUE(ui->allAnswered());
}

TEST_F(OffsetWizard, AFinishIntoANamedCopy) {
    open();
    show();
    const std::string before = describe(chain(contour));
    trimmedCorners();
    click(form->btn_Finish);
    click(form->Opt_Copy);
    EXPECT_EQ(form->txt_FeatureName.Text(), "Contour_copy");
    click(form->btn_DoFinish);
    ASSERT_EQ(doc->FeatureChains()->Count(), 2);
    EXPECT_EQ(describe(chain(contour)), before);
    auto copy = doc->FeatureChains()->Item(korven::Variant(2));
    EXPECT_EQ(query<korven::IFeature>(copy)->Name(), "Contour_copy");
    EXPECT_EQ(describe(copy), "(-10,0)>(0,0) (0,0)>(8,0) (8,0)>(8,10) (8,10)>(22,10)r7 "
                              "(22,10)>(22,0) (22,0)>(30,0) (30,0)>(40,0)");
}

// One undo after a run of the wizard, finished by move or into a copy or closed midway, gives the
// document back as it was before the area was picked: the contour visible on its own layer, no
// working chain, no hidden layer. After the run the set the host offsets through names nothing.
TEST_F(OffsetWizard, OneUndoGivesTheDocumentBack) {
    enum class End { Move, Copy, Close };
    for (const End end : {End::Move, End::Copy, End::Close}) {
        SCOPED_TRACE(static_cast<int>(end));
        startAgain();
        b.data.findGraphic(contour)->layer = b.data.addLayer("Contours");
        open();
        show();
        const hostsim::DocumentData before = doc->data();
        trimmedCorners();
        if (end == End::Close) {
            ASSERT_TRUE(platform::userCloseBox(*form).ok());
        } else {
            click(form->btn_Finish);
            click(end == End::Copy ? static_cast<platform::Control &>(form->Opt_Copy)
                                   : form->Opt_Original);
            click(form->btn_DoFinish);
        }
        const hostsim::SelectionSetData *set = storedSet("FeatureMain");
        ASSERT_NE(set, nullptr);
        EXPECT_TRUE(set->members.empty());
        EXPECT_EQ(doc->openTransactions(), 0);
        ASSERT_EQ(doc->undoSteps(), 1u);
        host->RunCommand(korven::krvCommandUndo);
        EXPECT_TRUE(doc->data() == before);
        EXPECT_EQ(doc->FeatureChains()->Count(), 1);
        EXPECT_EQ(object(contour)->Layer()->Name(), "Contours");
        EXPECT_FALSE(layerExists("HideFCMain"));
        EXPECT_EQ(doc->undoSteps(), 0u);
    }
}

// Offset by 6 the stretch meets each neighbour nearer its far end than its near end: the trims
// cut the neighbours back from their far ends, and the contour runs on without turning back.
TEST_F(OffsetWizard, CornersInTheNeighboursFarHalf) {
    open();
    show();
    pickArea(3, 5);
    offsetBy("6");
    corner(form->btn_Start, form->opt_TrimS, form->btn_DoStart);
    corner(form->btn_End, form->opt_TrimE, form->btn_DoEnd);
    click(form->btn_Finish);
    click(form->btn_DoFinish);
    EXPECT_EQ(describe(chain(contour)), "(-10,0)>(0,0) (0,0)>(4,0) (4,0)>(4,10) "
                                        "(4,10)>(26,10)r11 (26,10)>(26,0) (26,0)>(30,0) "
                                        "(30,0)>(40,0)");
}

// A distance and a corner value typed with a comma are read as decimals.
TEST_F(OffsetWizard, DecimalsWithACommaOrAPoint) {
    open();
    show();
    pickArea(3, 5);
    offsetBy("2,5");
    EXPECT_EQ(describe(modOffset.gOffsetChain),
              "(7.5,0)>(7.5,10) (7.5,10)>(22.5,10)r7.5 (22.5,10)>(22.5,0)");
    click(form->btn_Start);
    click(form->opt_FilletS);
    set(form->txt_Value1S, "2,5");
    click(form->btn_DoStart);
    const std::string rounded = "(0,0)>(5,0) (5,0)>(7.5,2.5)r2.5 (7.5,2.5)>(7.5,10) "
                                "(7.5,10)>(22.5,10)r7.5 (22.5,10)>(22.5,0)";
    EXPECT_EQ(describe(modOffset.gOffsetChain), rounded);
    // A fillet of radius 0 is the trim; a radius that cannot be read is refused, never taken as 0.
    set(form->txt_Value1S, "0");
    click(form->btn_DoStart);
    const std::string trimmed =
        "(0,0)>(7.5,0) (7.5,0)>(7.5,10) (7.5,10)>(22.5,10)r7.5 (22.5,10)>(22.5,0)";
    EXPECT_EQ(describe(modOffset.gOffsetChain), trimmed);
    set(form->txt_Value1S, "2,5");
    click(form->btn_DoStart);
    set(form->txt_Value1S, "a");
    ui->expectMsgBox(platform::vbOK, "Invalid input: Radius");
    click(form->btn_DoStart);
    EXPECT_EQ(describe(modOffset.gOffsetChain), rounded);
}

// A distance or a corner value that cannot be read (beyond what a real can hold, not a number, an
// empty distance) is refused by its box, which the message names, and nothing is made from it:
// no edit block beside the area step's and no offset, the corner and the open steps as they
// stood. A box that the
// chosen corner does not use is not read.
TEST_F(OffsetWizard, AValueThatCannotBeReadIsRefusedByItsBox) {
    open();
    show();
    pickArea(3, 5);
    const std::string digits(400, '9');
    for (const std::string &text : {std::string("1e400"), std::string("-1e400"), std::string("nan"),
                                    std::string("inf"), std::string(), std::string("  "), digits}) {
        SCOPED_TRACE(text);
        ui->expectMsgBox(platform::vbOK, "Invalid input: distance");
        offsetBy(text);
        EXPECT_EQ(doc->openTransactions(), 1);
        EXPECT_FALSE(modOffset.gOffsetChain);
        EXPECT_EQ(enabledSteps(), "Offset");
    }
    offsetBy("2");
    const std::string offset = describe(modOffset.gOffsetChain);
    ui->expectMsgBox(platform::vbOK, "Invalid input: distance");
    offsetBy("nan");
    EXPECT_EQ(describe(modOffset.gOffsetChain), offset);
    EXPECT_EQ(enabledSteps(), "Offset Start");

    struct Value {
        platform::OptionButton olvek::frmOffset::*option;
        platform::TextBox olvek::frmOffset::*box;
        const char *text, *said;
    };
    const Value startValues[] = {
        {&olvek::frmOffset::opt_FilletS, &olvek::frmOffset::txt_Value1S, "nan", "Radius"},
        {&olvek::frmOffset::opt_ChamAS, &olvek::frmOffset::txt_Value2S, "nan", "angle"},
        {&olvek::frmOffset::opt_ChamDS, &olvek::frmOffset::txt_Value1S, "1e400", "distance 1"},
    };
    const Value endValues[] = {
        {&olvek::frmOffset::opt_FilletE, &olvek::frmOffset::txt_Value1E, "NaN", "Radius"},
        {&olvek::frmOffset::opt_ChamAE, &olvek::frmOffset::txt_Value1E, "-inf", "distance"},
        {&olvek::frmOffset::opt_ChamDE, &olvek::frmOffset::txt_Value2E, digits.c_str(),
         "distance 2"},
    };
    const auto refused = [&](const Value &v, platform::CommandButton &execute, const char *steps) {
        SCOPED_TRACE(v.said);
        const std::string before = describe(modOffset.gOffsetChain);
        click(form->*v.option);
        set(form->*v.box, v.text);
        ui->expectMsgBox(platform::vbOK, std::string("Invalid input: ") + v.said);
        click(execute);
        set(form->*v.box, "1");
        EXPECT_EQ(describe(modOffset.gOffsetChain), before);
        EXPECT_EQ(enabledSteps(), steps);
    };
    // A trim, with a radius box that cannot be read beside it.
    const auto trimBesideNan = [&](platform::CommandButton &step, platform::OptionButton &fillet,
                                   platform::TextBox &radius, platform::OptionButton &trim,
                                   platform::CommandButton &execute) {
        click(step);
        click(fillet);
        set(radius, "nan");
        click(trim);
        click(execute);
    };
    trimBesideNan(form->btn_Start, form->opt_FilletS, form->txt_Value1S, form->opt_TrimS,
                  form->btn_DoStart);
    for (const Value &v : startValues)
        refused(v, form->btn_DoStart, "Offset Start End");
    trimBesideNan(form->btn_End, form->opt_FilletE, form->txt_Value1E, form->opt_TrimE,
                  form->btn_DoEnd);
    for (const Value &v : endValues)
        refused(v, form->btn_DoEnd, "Offset Start End Finish");
    click(form->btn_Finish);
    click(form->btn_DoFinish);
    EXPECT_EQ(describe(chain(contour)), "(-10,0)>(0,0) (0,0)>(8,0) (8,0)>(8,10) (8,10)>(22,10)r7 "
                                        "(22,10)>(22,0) (22,0)>(30,0) (30,0)>(40,0)");
    EXPECT_TRUE(ui->allAnswered());
}

// Each box of the wizard takes a number the geometry can be drawn with, pasted or typed, and the
// host gets it as it is; anything else is refused by the box's name with its range, the host is
// not asked and nothing changes. The distance and a chamfer's lengths are lengths of the model, a
// fillet's radius is 0 (the sharp corner) or more, a chamfer's angle lies between none and half a
// turn; nothing beyond a million.
TEST_F(OffsetWizard, EveryNumberBoxTakesANumberWithinItsRange) {
    using Form = olvek::frmOffset;
    // Answers every message box and keeps its text: a number a box takes may still make no
    // corner, which is the corner's business.
    struct AnyAnswer : support::ScriptedUiDriver {
        std::vector<std::string> said;
        int32_t messageBox(const platform::MessageBoxRequest &request) override {
            said.push_back(request.prompt);
            return platform::vbOK;
        }
    };
    struct Box {
        const char *name; // as the message names it
        platform::CommandButton Form::*step;
        platform::OptionButton Form::*option;
        platform::TextBox Form::*box, Form::*other; // the other box of a chamfer: a sound value
        const char *otherValue;
        platform::CommandButton Form::*execute;
        const char *call; // the host's call that takes the value, at %
        support::BoxRange range;
        const char *limits;
    };
    constexpr support::BoxRange kChamferAngleRange{0.001, 179.999};
    const char *lengths = "a number from 0.001 to 1000000";
    const char *radii = "a number from 0 to 1000000";
    const char *angles = "a number from 0.001 to 179.999";
    std::vector<Box> boxes = {{"distance", nullptr, &Form::opt_OffsetLeft, &Form::txt_Offset,
                               nullptr, "", &Form::btn_DoOffset,
                               "ISelectionSet.Offset(%, 1, False, 2, True)", support::kLengthRange,
                               lengths}};
    struct Panel {
        platform::CommandButton Form::*step, Form::*execute;
        platform::OptionButton Form::*fillet, Form::*chamferAngle, Form::*chamferDistance;
        platform::TextBox Form::*value1, Form::*value2;
    };
    const Panel panels[] = {
        {&Form::btn_Start, &Form::btn_DoStart, &Form::opt_FilletS, &Form::opt_ChamAS,
         &Form::opt_ChamDS, &Form::txt_Value1S, &Form::txt_Value2S},
        {&Form::btn_End, &Form::btn_DoEnd, &Form::opt_FilletE, &Form::opt_ChamAE, &Form::opt_ChamDE,
         &Form::txt_Value1E, &Form::txt_Value2E}};
    for (const Panel &p : panels) {
        const Box corner[] = {
            {"Radius", p.step, p.fillet, p.value1, nullptr, "", p.execute,
             "IGeometryUtility.Fillet(%)", support::kAllowanceRange, radii},
            {"distance", p.step, p.chamferAngle, p.value1, p.value2, "45", p.execute,
             "IGeometryUtility.ChamferAngle(%, 45)", support::kLengthRange, lengths},
            {"angle", p.step, p.chamferAngle, p.value2, p.value1, "1", p.execute,
             "IGeometryUtility.ChamferAngle(1, %)", kChamferAngleRange, angles},
            {"distance 1", p.step, p.chamferDistance, p.value1, p.value2, "1", p.execute,
             "IGeometryUtility.ChamferDistances(%, 1)", support::kLengthRange, lengths},
            {"distance 2", p.step, p.chamferDistance, p.value2, p.value1, "1", p.execute,
             "IGeometryUtility.ChamferDistances(1, %)", support::kLengthRange, lengths},
        };
        boxes.insert(boxes.end(), std::begin(corner), std::end(corner));
    }
    const auto answering = std::make_shared<AnyAnswer>();
    platform::setUiDriver(ui); // made, it took the fixture's place
    for (const Box &box : boxes) {
        startAgain();
        open();
        show();
        pickArea(3, 5);
        offsetBy("2");
        if (box.step == &Form::btn_End)
            corner(form->btn_Start, form->opt_TrimS, form->btn_DoStart);
        for (const auto &typed : support::typedNumbers()) {
            SCOPED_TRACE(std::string(box.name) + " of " +
                         (box.step ? (form->*box.step).Name() : "") + " \"" +
                         typed.text.substr(0, 20) + "\"");
            if (box.step)
                click(form->*box.step);
            click(form->*box.option);
            if (box.other)
                set(form->*box.other, box.otherValue);
            set(form->*box.box, typed.text);
            const std::string before = describe(modOffset.gOffsetChain);
            const std::string steps = enabledSteps();
            host->core().clearCalls();
            answering->said.clear();
            platform::setUiDriver(answering);
            click(form->*box.execute);
            platform::setUiDriver(ui);
            const auto taken = support::takenBy(typed, box.range);
            const std::string member =
                std::string(box.call).substr(0, std::string(box.call).find('('));
            const auto &calls = host->core().calls();
            if (!taken) {
                EXPECT_EQ(answering->said,
                          std::vector<std::string>{std::string("Invalid input: ") + box.name +
                                                   ": " + box.limits + ", please."});
                EXPECT_TRUE(std::none_of(calls.begin(), calls.end(), [&](const std::string &c) {
                    return c.rfind(member, 0) == 0;
                }));
                EXPECT_EQ(describe(modOffset.gOffsetChain), before);
                EXPECT_EQ(enabledSteps(), steps);
                EXPECT_EQ(doc->openTransactions(), 1);
                continue;
            }
            for (const std::string &said : answering->said)
                EXPECT_EQ(said.find("Invalid input"), std::string::npos) << said;
            std::string call = box.call;
            call.replace(call.find('%'), 1, korven::realToText(*taken));
            EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
        }
    }
}

// Which step opens after the offset depends on what lies beside the area.
TEST_F(OffsetWizard, TheStepAfterTheOffset) {
    struct Case {
        int32_t first, last;
        const char *steps;
    };
    const Case cases[] = {
        {3, 5, "Offset Start"},  // parts before and after
        {1, 5, "Offset End"},    // the area starts the chain
        {3, 7, "Offset Start"},  // the area ends it
        {1, 7, "Offset Finish"}, // the whole chain
    };
    open();
    show();
    for (const Case &c : cases) {
        pickArea(c.first, c.last);
        offsetBy("1");
        EXPECT_EQ(enabledSteps(), c.steps) << c.first << ".." << c.last;
    }
}

// A new area, a start corner opened again and a corner that fails each close the steps that
// depend on them, so the finish never joins pieces of an earlier corner.
TEST_F(OffsetWizard, StepsCloseWhenWhatTheyBuildOnGoes) {
    open();
    show();
    trimmedCorners();
    ASSERT_EQ(enabledSteps(), "Offset Start End Finish");
    // Opening the start again takes both corners away.
    click(form->btn_Start);
    EXPECT_EQ(enabledSteps(), "Offset Start");
    EXPECT_FALSE(modOffset.gOffsetAfterKept);
    click(form->btn_DoStart);
    EXPECT_EQ(enabledSteps(), "Offset Start End");
    // A connect across the stretch's start is refused and closes the end again.
    click(form->opt_ConnectS);
    ui->expectMsgBox(platform::vbOK, "The connecting segment would cross the contour.");
    click(form->btn_DoStart);
    EXPECT_EQ(enabledSteps(), "Offset Start");
    // A new area, even a cancelled one, closes everything until the next offset.
    corner(form->btn_Start, form->opt_TrimS, form->btn_DoStart);
    ui->expectPickCancel();
    click(form->btn_Offset);
    EXPECT_EQ(enabledSteps(), "Offset");
    EXPECT_EQ(doc->FeatureChains()->Count(), 1);
    // Without an area the offset opens nothing; the corner and finish buttons find no chain.
    click(form->btn_DoOffset);
    EXPECT_EQ(enabledSteps(), "Offset");
    EXPECT_TRUE(ui->allAnswered());
}

// A corner that cannot be made is said in the wizard's words, which name what the user can
// change, never a member of the host; the next step stays closed.
TEST_F(OffsetWizard, ACornerThatCannotBeMadeIsSaid) {
    open();
    show();
    pickArea(3, 5);
    offsetBy("2");
    click(form->btn_Start);
    click(form->opt_FilletS);
    // No room for the round; a radius the host cannot take never reaches it (its box refuses it).
    for (const char *radius : {"100"}) {
        SCOPED_TRACE(radius);
        set(form->txt_Value1S, radius);
        ui->expectMsgBox(platform::vbOK);
        click(form->btn_DoStart);
        EXPECT_EQ(enabledSteps(), "Offset Start");
        EXPECT_EQ(ui->messageBoxes().back().prompt,
                  "The corner cannot be made with these elements and values.");
        EXPECT_EQ(ui->messageBoxes().back().title, "Error");
    }
    EXPECT_TRUE(ui->allAnswered());
}

// The host fails one call inside a fillet at either end: in reading the chains, a point, an
// element's ends, or in its corner calls themselves. That is the host's fault, not the values':
// its own words are shown, never the wizard's refusal, which would send the user changing values;
// the corner is undone, and the next step stays closed. Executed again, the corner is made.
TEST_F(OffsetWizard, AHostErrorInACornerIsShownInItsOwnWords) {
    struct Row {
        const char *name;
        const char *member;
        int skip;
    };
    const Row rows[] = {
        {"how far the corner may look", "IFeatureChain.Count", 2},
        {"the chain the corner is built into", "IFeatureChain.Count", 5},
        {"the elements of the corner", "ICurve.ExtremityPoint", 0},
        {"the corner's check", "ICurve.ExtremityPoint", 10},
        {"where a trim would leave the elements", "IGeoPoint.X", 0},
        {"where the pieces meet the contour", "IGeoPoint.X", 30},
        {"the trim that tells the elements", "IGeometryUtility.Fillet", 0},
        {"the round itself", "IGeometryUtility.Fillet", 1},
        {"the pieces crossing the contour", "IGeometryUtility.Intersect", 0},
    };
    for (const bool end : {false, true}) {
        for (const Row &row : rows) {
            SCOPED_TRACE(std::string(end ? "end: " : "start: ") + row.name);
            startAgain();
            open();
            show();
            pickArea(3, 5);
            offsetBy("2");
            if (end)
                corner(form->btn_Start, form->opt_TrimS, form->btn_DoStart);
            click(end ? form->btn_End : form->btn_Start);
            click(end ? form->opt_FilletE : form->opt_FilletS);
            platform::CommandButton &execute = end ? form->btn_DoEnd : form->btn_DoStart;
            const std::string source = describe(modOffset.gOffsetChain);
            const std::string open = enabledSteps();
            const int32_t chains = doc->FeatureChains()->Count();
            host->core().failOn(row.member, 5, "the host says no", row.skip, 1);
            ui->expectMsgBox(platform::vbOK, "the host says no");
            click(execute);
            host->core().clearFailures();
            EXPECT_EQ(ui->messageBoxes().back().title, "Error");
            EXPECT_EQ(enabledSteps(), open);
            EXPECT_EQ(describe(modOffset.gOffsetChain), source);
            EXPECT_EQ(doc->FeatureChains()->Count(), chains);
            click(execute);
            EXPECT_EQ(enabledSteps(), end ? "Offset Start End Finish" : "Offset Start End");
            EXPECT_TRUE(ui->allAnswered());
        }
    }
}

// Offset by 21 the stretch stands on x = -11 and x = 41: beyond the far ends of the
// segments next to it and of the ones beyond those, so the start corner is refused with a word on
// what to do. Offset by 11 it stands on x = -1 and x = 31, beyond the neighbours' far ends (0,0)
// and (30,0) but on the segments beyond them: both trims take those, and the contour never runs
// back over itself.
TEST_F(OffsetWizard, CornersBeyondTheNeighbours) {
    open();
    show();
    pickArea(3, 5);
    offsetBy("21");
    click(form->btn_Start);
    ui->expectMsgBox(platform::vbOK,
                     "The corner lies beyond the far end of the chosen element, and the element "
                     "before it cannot take it either. Please choose another element with "
                     "\"change startelement\".");
    click(form->btn_DoStart);
    EXPECT_EQ(ui->messageBoxes().back().title, "Error");
    EXPECT_EQ(enabledSteps(), "Offset Start");
    pickArea(3, 5);
    offsetBy("11");
    corner(form->btn_Start, form->opt_TrimS, form->btn_DoStart);
    corner(form->btn_End, form->opt_TrimE, form->btn_DoEnd);
    EXPECT_EQ(enabledSteps(), "Offset Start End Finish");
    click(form->btn_Finish);
    click(form->btn_DoFinish);
    EXPECT_EQ(describe(chain(contour)), "(-10,0)>(-1,0) (-1,0)>(-1,10) (-1,10)>(31,10)r16 "
                                        "(31,10)>(31,0) (31,0)>(40,0)");
    EXPECT_TRUE(ui->allAnswered());
}

// Closing the wizard midway: the picked chain is back as it was, every working chain and the
// hidden layer are gone, and the edit block is committed, never rolled back.
TEST_F(OffsetWizard, ClosingMidway) {
    open();
    show();
    const std::string before = describe(chain(contour));
    pickArea(3, 5);
    offsetBy("2");
    corner(form->btn_Start, form->opt_FilletS, form->btn_DoStart);
    click(form->btn_End);
    ASSERT_TRUE(platform::userCloseBox(*form).ok());
    EXPECT_EQ(olvek::LoadedOffsetForm(), nullptr);
    EXPECT_EQ(doc->FeatureChains()->Count(), 1);
    EXPECT_EQ(describe(chain(contour)), before);
    EXPECT_FALSE(layerExists("HideFCMain"));
    EXPECT_EQ(doc->GraphicObjects()->Count(), 1) << "no marker left";
    EXPECT_EQ(count("IDocument.BeginTransaction"), 1);
    EXPECT_EQ(count("IDocument.EndTransaction(True)"), 1);
    EXPECT_EQ(count("IDocument.EndTransaction(False)"), 0);
}

// The host refuses a call as the wizard closes after a start corner, by its close box or before a
// save of its document. Its edit block is kept, or, where the host refuses to keep it, rolled
// back and the refusal said: never is it left open for the user's next work. The contour is back
// as it was; a working chain that the host kept from being removed is said. A roll-back brings
// back the working chains of the area chosen before the block opened, also when another area
// has replaced them since: they go too.
TEST_F(OffsetWizard, ClosingNeverLeavesItsBlockOpen) {
    struct Row {
        const char *name;
        bool save;
        const char *member;
        int skip, times;
        bool kept;
        const char *said;
        int32_t chains;
        bool newArea = false;
    };
    const char *refused = "the host says no";
    const char *leftOver = "Working objects of the offset tool that could not be removed and "
                           "stay in the document: 1\r\nthe host says no";
    const Row rows[] = {
        {"closed: keeping refused", false, "IDocument.EndTransaction", 0, 1, false, refused, 1},
        {"closed: keeping and a roll-back refused", false, "IDocument.EndTransaction", 0, 2, false,
         refused, 1},
        {"closed: the document in front not told", false, "IApplication.ActiveDocument", 1, 1, true,
         leftOver, 2},
        {"saved: keeping refused", true, "IDocument.EndTransaction", 0, 1, false, refused, 1},
        {"saved: keeping and a roll-back refused", true, "IDocument.EndTransaction", 0, 2, false,
         refused, 1},
        {"saved: the document in front not told", true, "IApplication.ActiveDocument", 1, 1, true,
         leftOver, 2},
        {"closed after a new area: keeping refused", false, "IDocument.EndTransaction", 0, 1, false,
         refused, 1, true},
        {"saved after a new area: keeping and a roll-back refused", true,
         "IDocument.EndTransaction", 0, 2, false, refused, 1, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        startSaved();
        const std::string before = describe(chain(contour));
        pickArea(3, 5);
        offsetBy("2");
        corner(form->btn_Start, form->opt_TrimS, form->btn_DoStart);
        if (row.newArea)
            pickArea(2, 6);
        host->core().failOn(row.member, 5, "the host says no", row.skip, row.times);
        ui->expectMsgBox(platform::vbOK, row.said);
        if (row.save)
            host->saveDocument();
        else
            ASSERT_TRUE(platform::userCloseBox(*form).ok());
        host->core().clearFailures();
        EXPECT_EQ(olvek::LoadedOffsetForm(), nullptr);
        EXPECT_EQ(doc->openTransactions(), 0);
        EXPECT_EQ(doc->undoSteps(), row.kept ? 1u : 0u);
        EXPECT_EQ(doc->FeatureChains()->Count(), row.chains);
        EXPECT_EQ(describe(chain(contour)), before);
        EXPECT_FALSE(layerExists("HideFCMain"));
        EXPECT_TRUE(ui->allAnswered());
    }
}

// The host refuses to remove the hidden layer as the wizard closes: the contour is back on its
// layer and the user learns that the empty hidden layer stays.
TEST_F(OffsetWizard, AHiddenLayerThatStaysIsSaid) {
    open();
    show();
    const std::string before = describe(chain(contour));
    pickArea(3, 5);
    offsetBy("2");
    host->core().failOn("ILayers.Remove", 5, "the host says no");
    ui->expectMsgBox(platform::vbOK, "\"HideFCMain\" of the offset tool could not be removed and "
                                     "stays in the document.\r\nthe host says no");
    ASSERT_TRUE(platform::userCloseBox(*form).ok());
    host->core().clearFailures();
    EXPECT_EQ(olvek::LoadedOffsetForm(), nullptr);
    EXPECT_EQ(describe(chain(contour)), before);
    EXPECT_TRUE(layerExists("HideFCMain"));
    EXPECT_EQ(doc->data().findGraphic(contour)->layer, 0);
    EXPECT_TRUE(ui->allAnswered());
}

// The wizard belongs to the document it opened on. With a start corner made, that document is
// saved, closed and opened again, or replaced by a new one: before it goes, the wizard puts the
// contour back on its layer, removes its working chains and closes. So the document, the file it
// was saved to and the next document hold the contour alone on its layer, and the wizard has no
// work left that it could later take to another document.
TEST_F(OffsetWizard, BelongsToItsDocument) {
    const std::string path = "C:\\Korven\\Parts\\part.json";
    struct Case {
        const char *name;
        std::function<void(hostsim::SimApplication &)> leave;
    };
    const Case cases[] = {
        {"saved", [&](hostsim::SimApplication &h) { h.saveDocument(); }},
        {"closed and opened again",
         [&](hostsim::SimApplication &h) {
             h.closeDocument();
             h.openDocument(path);
         }},
        {"opened again while open", [&](hostsim::SimApplication &h) { h.openDocument(path); }},
        {"replaced by a new document", [&](hostsim::SimApplication &h) { h.newDocument(); }},
    };
    b.data.findGraphic(contour)->layer = b.data.addLayer("Contours");
    // The contour alone on its layer, no hidden layer and no note on the contour.
    const auto expectAsBefore = [&](hostsim::DocumentData &data) {
        int32_t chains = 0;
        for (const auto &g : data.graphics)
            chains += g.type == korven::krvGraphicTypeFeatureChain;
        EXPECT_EQ(chains, 1);
        ASSERT_TRUE(data.findGraphic(contour));
        EXPECT_EQ(data.findGraphic(contour)->layer, data.layerNamed("Contours"));
        EXPECT_TRUE(data.findGraphic(contour)->properties.empty());
        EXPECT_EQ(data.layerNamed("HideFCMain"), 0);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        open();
        host->saveDocument(path);
        show();
        const std::string before = describe(chain(contour));
        pickArea(3, 5);
        offsetBy("2");
        corner(form->btn_Start, form->opt_TrimS, form->btn_DoStart);
        auto own = doc;
        c.leave(*host);
        EXPECT_EQ(olvek::LoadedOffsetForm(), nullptr);
        EXPECT_FALSE(modOffset.gOffsetOriginal || modOffset.gOffsetChain ||
                     modOffset.gOffsetResult || modOffset.gOffsetBefore);
        expectAsBefore(own->data());
        EXPECT_EQ(count("IDocument.EndTransaction(True)"), 1);
        EXPECT_EQ(count("IDocument.EndTransaction(False)"), 0);
        // The document now in front, and the file, as the wizard found them.
        auto active = host->document();
        if (active && active != own) {
            EXPECT_EQ(active->data().layerNamed("HideFCMain"), 0);
            for (const auto &g : active->data().graphics)
                EXPECT_TRUE(g.key == contour || g.type != korven::krvGraphicTypeFeatureChain);
        }
        doc = host->openDocument(path);
        expectAsBefore(doc->data());
        EXPECT_EQ(describe(chain(contour)), before);
        EXPECT_TRUE(ui->allAnswered()) << "no message";
        host->core().clearCalls();
    }
}

// A wizard opened without a document belongs to none: when the user acts in it after a document
// was opened, it closes without asking for a pick or touching that document.
TEST_F(OffsetWizard, NeverActsOnAnotherDocument) {
    show();
    open();
    const std::string before = describe(chain(contour));
    click(form->btn_Offset);
    EXPECT_EQ(olvek::LoadedOffsetForm(), nullptr);
    EXPECT_EQ(describe(chain(contour)), before);
    EXPECT_EQ(doc->FeatureChains()->Count(), 1);
    EXPECT_FALSE(layerExists("HideFCMain"));
    EXPECT_FALSE(modOffset.gOffsetOriginal);
    // No pick was asked: the scripted user expects none.
    EXPECT_TRUE(ui->allAnswered());
}

// The host cannot say once which document is in front, as the user starts a step of a whole run
// (the fillet and chamfer run above), runs the command again or closes the wizard. Not knowing is
// not another document: the error is shown, the step does nothing, and the wizard stays with its
// work; the step tried again goes on, and the run ends as it would have. Closed then, the wizard
// touches no document and shows the error.
TEST_F(OffsetWizard, AHostThatCannotTellTheDocumentIsHeardAndNothingIsLost) {
    struct Step {
        const char *name;
        platform::CommandButton olvek::frmOffset::*button;
        std::function<void()> ready;
    };
    const auto none = [] {};
    const Step steps[] = {
        {"area", &olvek::frmOffset::btn_Offset, none},
        {"offset", &olvek::frmOffset::btn_DoOffset, [&] { set(form->txt_Offset, "2"); }},
        {"start step", &olvek::frmOffset::btn_Start, none},
        {"start corner", &olvek::frmOffset::btn_DoStart,
         [&] {
             click(form->opt_FilletS);
             set(form->txt_Value1S, "1");
         }},
        {"end step", &olvek::frmOffset::btn_End, none},
        {"end corner", &olvek::frmOffset::btn_DoEnd,
         [&] {
             click(form->opt_ChamDE);
             set(form->txt_Value1E, "1");
             set(form->txt_Value2E, "1");
         }},
        {"finish step", &olvek::frmOffset::btn_Finish, none},
        {"finish", &olvek::frmOffset::btn_DoFinish, none},
    };
    const auto refuseOnce = [&] {
        host->core().failOn("IApplication.ActiveDocument", 5, "the host says no", 0, 1);
        ui->expectMsgBox(platform::vbOK, "the host says no");
    };
    for (const Step &failing : steps) {
        SCOPED_TRACE(failing.name);
        startAgain();
        open();
        show();
        for (const Step &step : steps) {
            step.ready();
            if (&step == &failing) {
                const std::string document = hostsim::documentToJson(doc->data());
                const std::string panel = visiblePanel(), open = enabledSteps();
                const bool bracket = form->EditBracketOpen;
                const auto working = modOffset.gOffsetChain;
                refuseOnce();
                click(form->*step.button);
                host->core().clearFailures();
                ASSERT_EQ(olvek::LoadedOffsetForm(), form);
                EXPECT_TRUE(hostsim::documentToJson(doc->data()) == document) << "untouched";
                EXPECT_EQ(visiblePanel(), panel);
                EXPECT_EQ(enabledSteps(), open);
                EXPECT_EQ(form->EditBracketOpen, bracket);
                EXPECT_EQ(modOffset.gOffsetChain, working);
            }
            if (step.button == &olvek::frmOffset::btn_Offset)
                pickArea(3, 5);
            else
                click(form->*step.button);
        }
        EXPECT_EQ(describe(chain(contour)), "(-10,0)>(0,0) (0,0)>(7,0) (7,0)>(8,1)r1 (8,1)>(8,10) "
                                            "(8,10)>(22,10)r7 (22,10)>(22,1) (22,1)>(23,0) "
                                            "(23,0)>(30,0) (30,0)>(40,0)");
        EXPECT_EQ(doc->FeatureChains()->Count(), 1);
        EXPECT_FALSE(layerExists("HideFCMain"));
        EXPECT_EQ(doc->openTransactions(), 0);
    }

    // The command run again midway: the wizard comes up as it stands.
    pickArea(3, 5);
    offsetBy("2");
    refuseOnce();
    olvek::ShowOffsetTool();
    host->core().clearFailures();
    ASSERT_EQ(olvek::LoadedOffsetForm(), form);
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(enabledSteps(), "Offset Start");
    EXPECT_TRUE(modOffset.gOffsetChain);
    // Closed while the host cannot tell: no block is left open, and the error is shown.
    refuseOnce();
    ASSERT_TRUE(platform::userCloseBox(*form).ok());
    host->core().clearFailures();
    EXPECT_EQ(olvek::LoadedOffsetForm(), nullptr);
    EXPECT_EQ(doc->openTransactions(), 0);
    EXPECT_TRUE(ui->allAnswered());
}

// A finish that fails takes back only what it did: the picked chain stands whole, the error is
// shown, the finish panel stays and a second try succeeds. So too when the host refuses the
// finish's block itself, or once the roll-back of a failed finish.
TEST_F(OffsetWizard, AFailedFinishCanBeTriedAgain) {
    struct Case {
        const char *name;
        const char *failing;
        bool copy;
        bool rollBackRefused = false;
    };
    const Case cases[] = {
        {"writing the result", "IChainGeometry.Add", false},
        {"making the copy", "ISelectionSet.Translate", true},
        {"opening the finish's block", "IDocument.BeginTransaction", false},
        {"putting the contour back once the rest is cleaned up", "IProperties.Remove", false},
        {"writing the result, its roll-back refused once", "IChainGeometry.Add", false, true},
        {"making the copy, its roll-back refused once", "ISelectionSet.Translate", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!doc)
            open();
        show();
        const std::string before = describe(chain(contour));
        trimmedCorners();
        click(form->btn_Finish);
        click(c.copy ? static_cast<platform::Control &>(form->Opt_Copy) : form->Opt_Original);
        const int32_t chains = doc->FeatureChains()->Count();
        host->core().failOn(c.failing, 5, "the host refused");
        if (c.rollBackRefused)
            host->core().failOn("IDocument.EndTransaction", 5, "the host refused", 0, 1);
        ui->expectMsgBox(platform::vbOK, "the host refused");
        click(form->btn_DoFinish);
        EXPECT_EQ(doc->openTransactions(), 1) << "the wizard's own";
        EXPECT_EQ(ui->messageBoxes().back().title, "Error");
        EXPECT_EQ(visiblePanel(), "finish");
        EXPECT_EQ(describe(chain(contour)), before);
        EXPECT_EQ(doc->FeatureChains()->Count(), chains);
        EXPECT_TRUE(form->EditBracketOpen);
        host->core().clearFailures();
        click(form->btn_DoFinish);
        EXPECT_EQ(visiblePanel(), "help");
        EXPECT_EQ(doc->FeatureChains()->Count(), c.copy ? 2 : 1);
        EXPECT_FALSE(layerExists("HideFCMain"));
        EXPECT_TRUE(ui->allAnswered());
        if (c.copy)
            doc->FeatureChains()->Remove(korven::Variant("Contour_copy"));
    }
}

// The host refuses to close a block of the finish, once or twice in a row (the roll-back that
// follows a refused keep refused too): the finish's own block or the wizard's around it, by move
// and by copy. The refusal is said, and the run is taken back whole: the contour as it was, alone
// and on its layer; no working chain, no copy, no undo step, no block open, also once the wizard
// is closed.
TEST_F(OffsetWizard, AFinishTheHostWillNotKeepIsTakenBackWhole) {
    struct Row {
        const char *name;
        int skip;
    };
    const Row positions[] = {{"the finish's block", 0}, {"the wizard's block", 1}};
    for (const bool copy : {false, true})
        for (const Row &position : positions)
            for (const int times : {1, 2}) {
                SCOPED_TRACE(std::string(copy ? "copy, " : "move, ") + position.name + ", " +
                             std::to_string(times) + " refused");
                startAgain();
                b.data.findGraphic(contour)->layer = b.data.addLayer("Contours");
                open();
                show();
                const std::string before = describe(chain(contour));
                trimmedCorners();
                click(form->btn_Finish);
                click(copy ? static_cast<platform::Control &>(form->Opt_Copy) : form->Opt_Original);
                host->core().failOn("IDocument.EndTransaction", 5, "the host says no",
                                    position.skip, times);
                ui->expectMsgBox(platform::vbOK, "the host says no");
                EXPECT_NO_THROW(click(form->btn_DoFinish));
                host->core().clearFailures();
                EXPECT_EQ(doc->openTransactions(), 0);
                EXPECT_EQ(doc->undoSteps(), 0u);
                EXPECT_EQ(doc->FeatureChains()->Count(), 1) << "no working chain, no copy";
                EXPECT_EQ(describe(chain(contour)), before);
                EXPECT_EQ(query<korven::IFeature>(chain(contour))->Name(), "Contour");
                ASSERT_TRUE(object(contour)->Layer());
                EXPECT_EQ(object(contour)->Layer()->Name(), "Contours");
                EXPECT_FALSE(olvek::HasAttribute(object(contour), "OriginalLayer"));
                EXPECT_FALSE(layerExists("HideFCMain"));
                EXPECT_FALSE(form->EditBracketOpen);
                EXPECT_FALSE(modOffset.gOffsetOriginal || modOffset.gOffsetChain);
                EXPECT_EQ(visiblePanel(), "help");
                EXPECT_EQ(enabledSteps(), "Offset");
                ASSERT_TRUE(platform::userCloseBox(*form).ok());
                EXPECT_EQ(doc->openTransactions(), 0);
                EXPECT_EQ(doc->FeatureChains()->Count(), 1);
                EXPECT_TRUE(ui->allAnswered());
            }
}

// The host refuses every try to close a block of the wizard: keeping it, and both roll-backs
// after that. As the wizard closes or its document is saved, at the finish's own block, at the
// wizard's block after the finish, or at the roll-back of a finish that failed: the user is told
// that a block stays open, never left to find it out. A block the wizard can still reach (its own
// after the finish) is tried again as the wizard closes.
TEST_F(OffsetWizard, ABlockTheHostWillNotCloseIsSaid) {
    enum Action { Close, Save, Finish };
    struct Row {
        const char *name;
        Action action;
        const char *failing; // a member that fails besides the closes, or none
        int skip, times;     // of the closes refused
        int32_t openAfter;   // blocks open once the wizard has closed
    };
    const Row rows[] = {
        {"closed", Close, nullptr, 0, 3, 1},
        {"saved", Save, nullptr, 0, 3, 1},
        {"the finish's block", Finish, nullptr, 0, 3, 2},
        {"the wizard's block after the finish", Finish, nullptr, 1, 3, 0},
        {"the roll-back of a failed finish", Finish, "IChainGeometry.Add", 0, 2, 2},
    };
    const std::string stays = "The edit block could not be closed and stays open in the document.";
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        startSaved();
        trimmedCorners();
        click(form->btn_Finish);
        if (row.failing)
            host->core().failOn(row.failing, 5, "the host says no");
        host->core().failOn("IDocument.EndTransaction", 5, "the host says no", row.skip, row.times);
        const std::size_t shown = ui->messageBoxes().size();
        ui->expectMsgBox(platform::vbOK, "the host says no");
        ui->expectMsgBox(platform::vbOK, stays);
        if (row.action == Save)
            host->saveDocument();
        else if (row.action == Close)
            ASSERT_TRUE(platform::userCloseBox(*form).ok());
        else
            click(form->btn_DoFinish);
        host->core().clearFailures();
        if (olvek::LoadedOffsetForm()) {
            ASSERT_TRUE(platform::userCloseBox(*form).ok());
        }
        EXPECT_EQ(olvek::LoadedOffsetForm(), nullptr);
        EXPECT_EQ(doc->openTransactions(), row.openAfter);
        EXPECT_EQ(ui->messageBoxes().size(), shown + 2) << "nothing more, nothing twice";
        EXPECT_EQ(ui->messageBoxes().back().title, "Error");
        EXPECT_TRUE(ui->allAnswered());
    }
}

// An offset the host cannot make, to the left of a small arc by more than its radius, is said in
// the wizard's words: the distance is too large for that side. An error of the host's own stays
// in its words. Either way no step opens, and the other side offsets the arc.
TEST_F(OffsetWizard, AnOffsetThatCannotBeMadeIsSaid) {
    const hostsim::Xyz down{0, 0, -1};
    const std::vector<hostsim::ChainElement> arcs{
        hostsim::segment({0, 0, 0}, {6.289, 0, 0}),
        hostsim::segment({6.289, 0, 0}, {8.648, -3.607, 0}),
        hostsim::segment({8.648, -3.607, 0}, {8.654, -3.616, 0}),
        hostsim::arc({9.237, -5.147, 0}, {8.654, -3.616, 0}, {8.375, -3.754, 0}),
        hostsim::arc({2.049, 6.462, 0}, {8.375, -3.754, 0}, {-9.349, 2.659, 0}, down)};
    struct Row {
        const char *name;
        const char *failing; // a member of the host that fails, or none
        const char *said;
    };
    const Row rows[] = {
        {"too far into the arc", nullptr,
         "The distance is too large for this side of the offset area. Please enter a smaller "
         "distance or choose the other side."},
        {"the host fails", "ISelectionSet.Offset", "the host says no"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        startAgain();
        contour = b.chain("Arcs", arcs);
        b.data.findGraphic(contour)->wcs.workPlane = b.data.addWorkPlane("Top");
        open();
        show();
        pickArea(4, 4);
        click(form->opt_OffsetLeft);
        const int32_t chains = doc->FeatureChains()->Count();
        if (row.failing)
            host->core().failOn(row.failing, 5, "the host says no");
        ui->expectMsgBox(platform::vbOK, row.said);
        offsetBy("3");
        host->core().clearFailures();
        EXPECT_EQ(ui->messageBoxes().back().title, "Error");
        EXPECT_EQ(enabledSteps(), "Offset");
        EXPECT_EQ(doc->FeatureChains()->Count(), chains) << "no offset chain";
        click(form->opt_OffsetRight);
        click(form->btn_DoOffset);
        EXPECT_EQ(enabledSteps(), "Offset Start");
        EXPECT_TRUE(ui->allAnswered());
    }
}

// A host error inside the area step is shown, the picked chain is put back and the wizard goes on.
TEST_F(OffsetWizard, AHostErrorInAStepIsShownAndCleanedUp) {
    open();
    show();
    const std::string before = describe(chain(contour));
    host->core().failOn("IFeatureChains.Add", 5, "no room for chains");
    ui->expectPickElement(contour, 3);
    ui->expectPickElement(contour, 5);
    ui->expectMsgBox(platform::vbOK, "no room for chains");
    click(form->btn_Offset);
    EXPECT_EQ(ui->messageBoxes().back().title, "Error");
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(doc->FeatureChains()->Count(), 1);
    EXPECT_EQ(describe(chain(contour)), before);
    EXPECT_FALSE(layerExists("HideFCMain"));
    host->core().clearFailures();
    pickArea(3, 5);
    offsetBy("2");
    EXPECT_EQ(enabledSteps(), "Offset Start");
    EXPECT_TRUE(ui->allAnswered());
}

} // namespace

// Runs on chains of their own, picked area first .. last, offset, both corners trimmed and the
// result written into the chain.
class OffsetWizardRuns : public OffsetWizard {
protected:
    struct Run {
        const char *name;
        std::vector<hostsim::ChainElement> chain;
        int32_t first, last;
        bool right;
        const char *distance;
    };
    // The chain after the run; "refused: TEXT" when a corner is refused with that message.
    std::string trimmed(const Run &r, bool blendAndLookAhead, const std::string &refusal = "") {
        TearDown();
        SetUp();
        contour = b.chain(r.name, r.chain);
        b.data.findGraphic(contour)->wcs.workPlane = b.data.addWorkPlane("Top");
        open();
        show();
        pickArea(r.first, r.last);
        click(r.right ? form->opt_OffsetRight : form->opt_OffsetLeft);
        set(form->chk_Blend, blendAndLookAhead ? "1" : "0");
        set(form->chk_Collision, blendAndLookAhead ? "1" : "0");
        offsetBy(r.distance);
        if (!refusal.empty())
            ui->expectMsgBox(platform::vbOK, refusal);
        for (auto [step, option, execute] :
             {std::tuple{&form->btn_Start, &form->opt_TrimS, &form->btn_DoStart},
              std::tuple{&form->btn_End, &form->opt_TrimE, &form->btn_DoEnd}})
            if (step->Enabled())
                corner(*step, *option, *execute);
        if (!form->btn_Finish.Enabled())
            return "refused";
        click(form->btn_Finish);
        click(form->Opt_Original);
        click(form->btn_DoFinish);
        return describe(chain(contour));
    }
};

// A corner at or beyond the far end of the stretch's own first (at the end: last) element: that
// element drops out and the corner is made with the next one, as a machinist would draw it; the
// contour never runs out past the corner and back over the element.
TEST_F(OffsetWizardRuns, ACornerBeyondTheStretchsOwnElementTakesTheNextOne) {
    using hostsim::segment;
    struct Case {
        Run run;
        const char *sharp;   // corners extended
        const char *rounded; // with blend and Look Ahead
    };
    const Case cases[] = {
        // A 1x1 chamfer at the start of the stretch, offset 5 to the right: its offset would meet
        // y = 0 at (17.071,0), out beyond its own end; the upright wall meets it at (16,0).
        {{"chamfer at the start",
          {segment({0, 0, 0}, {10, 0, 0}), segment({10, 0, 0}, {11, 1, 0}),
           segment({11, 1, 0}, {11, 10, 0}), segment({11, 10, 0}, {20, 10, 0})},
          2,
          3,
          true,
          "5"},
         "(0,0)>(16,0) (16,0)>(16,10) (16,10)>(20,10)",
         // The round about the chamfer's top meets y = 0 at 11 + sqrt(24).
         "(0,0)>(15.899,0) (15.899,0)>(16,1)r5 (16,1)>(16,10) (16,10)>(20,10)"},
        // The end side: a chamfer at the stretch's end, offset 5 to the left, would meet y = 10
        // at (3.929,10), before its own start; the wall x = 5 meets it at (5,10).
        {{"chamfer at the end",
          {segment({0, 0, 0}, {10, 0, 0}), segment({10, 0, 0}, {10, 9, 0}),
           segment({10, 9, 0}, {11, 10, 0}), segment({11, 10, 0}, {20, 10, 0})},
          2,
          3,
          false,
          "5"},
         "(0,0)>(5,0) (5,0)>(5,10) (5,10)>(20,10)",
         // The round about the chamfer's foot meets y = 10 at 10 - sqrt(24).
         "(0,0)>(5,0) (5,0)>(5,9) (5,9)>(5.10102,10)r5 (5.10102,10)>(20,10)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.run.name);
        EXPECT_EQ(trimmed(c.run, false), c.sharp);
        EXPECT_EQ(trimmed(c.run, true), c.rounded);
        ExpectOneRun(ChainPieces({chain(contour)}));
    }
}

// Where the neighbour runs nearly along the stretch's first element, no trim exists: a 10 mm
// element after a kink of 10 degrees, offset 5, meets y = 0 28.8 mm out, and carried on to the
// wall's offset y = 0 would run 0 to 1.7 below the element whose offset was asked for 5 below.
// The corner is refused, and says why.
TEST_F(OffsetWizardRuns, NoTrimBesideANeighbourNearlyInLine) {
    using hostsim::segment;
    const Run run{"10 mm after a kink of 10 degrees",
                  {segment({-20, 0, 0}, {0, 0, 0}), segment({0, 0, 0}, {9.848, 1.736, 0}),
                   segment({9.848, 1.736, 0}, {9.848, 20, 0}),
                   segment({9.848, 20, 0}, {30, 20, 0})},
                  2,
                  3,
                  true,
                  "5"};
    for (const bool rounded : {false, true}) {
        SCOPED_TRACE(rounded);
        EXPECT_EQ(trimmed(run, rounded,
                          "The corner would lose the offset of an element of the stretch. Please "
                          "choose \"connect\", a chamfer or another element."),
                  "refused");
        EXPECT_EQ(enabledSteps(), "Offset Start");
    }
}

// A tiny element beside an arc, as imported geometry has them: the closed chain's arc offset 1
// outwards would meet the line of the 0.0155 element before it far beyond that element's end;
// the element drops out and the arc meets the segment before it at (-0.62, 10.23).
TEST_F(OffsetWizardRuns, ATinyNeighbourBesideAnArcDropsOut) {
    using hostsim::arc;
    using hostsim::segment;
    const hostsim::Xyz ccw{0, 0, 1}, cw{0, 0, -1};
    const Run run{
        "tiny neighbour",
        {segment({4.733463, -17.697254, 0}, {4.061842, -18.042063, 0}),
         segment({4.061842, -18.042063, 0}, {-11.217208, -14.288593, 0}),
         arc({-9.396356, -4.1881, 0}, {-11.217208, -14.288593, 0}, {-10.132716, 6.048757, 0}, cw),
         segment({-10.132716, 6.048757, 0}, {2.577912, 11.63891, 0}),
         segment({2.577912, 11.63891, 0}, {2.593095, 11.634958, 0}),
         arc({6.152343, 4.890609, 0}, {2.593095, 11.634958, 0}, {11.669124, -0.374333, 0}, ccw),
         segment({11.669124, -0.374333, 0}, {11.671433, -0.391593, 0}),
         segment({11.671433, -0.391593, 0}, {4.733463, -17.697254, 0})},
        6,
        8,
        true,
        "1"};
    const std::string written = trimmed(run, true);
    // The segment before the tiny element runs on to where the offset arc crosses it; the tiny
    // element is gone; the arc ends where the written arc ended, at (9.530, -3.047).
    EXPECT_NE(written.find("(-10.1327,6.04876)>(-0.620709,10.2322) "
                           "(-0.620709,10.2322)>(9.52963,-3.04666)r8.62591"),
              std::string::npos)
        << written;
    EXPECT_EQ(written.find("(2.57791,11.6389)"), std::string::npos) << written;
    ExpectOneRun(ChainPieces({chain(contour)}), true);
}

// Where no element of the stretch is left to take the corner, it is refused with the wizard's
// own words: the chamfer alone, offset 5, meets y = 0 only beyond its own end.
TEST_F(OffsetWizardRuns, ACornerBeyondTheWholeStretchIsRefused) {
    using hostsim::segment;
    const Run run{"chamfer alone",
                  {segment({0, 0, 0}, {10, 0, 0}), segment({10, 0, 0}, {11, 1, 0}),
                   segment({11, 1, 0}, {11, 10, 0}), segment({11, 10, 0}, {20, 10, 0})},
                  2,
                  2,
                  true,
                  "5"};
    for (const bool rounded : {false, true}) {
        EXPECT_EQ(
            trimmed(run, rounded, "The corner cannot be made with these elements and values."),
            "refused");
        EXPECT_EQ(enabledSteps(), "Offset Start");
    }
}

// A corner whose trim would gouge the stretch is refused, saying the offset would be lost, where
// no other element can take it. The closed chain offset 8 to the left with blend and Look Ahead:
// at the start the offset element, extended back to the corner, would pass an arc of the stretch
// at 1.19 where the offset keeps 8.
TEST_F(OffsetWizardRuns, ATrimThatWouldGougeTheStretchIsRefused) {
    using hostsim::arc;
    using hostsim::segment;
    const hostsim::Xyz ccw{0, 0, 1}, cw{0, 0, -1};
    const Run gouge{"gouge",
                    {segment({-6.774924167, 39.030316388, 0}, {-17.095770191, 39.684625113, 0}),
                     arc({-17.738349487, 33.936887508, 0}, {-17.095770191, 39.684625113, 0},
                         {-23.361956444, 32.586168987, 0}, ccw),
                     segment({-23.361956444, 32.586168987, 0}, {-23.204528762, 32.302578655, 0}),
                     segment({-23.204528762, 32.302578655, 0}, {-20.870194412, 9.505990914, 0}),
                     arc({-20.869440027, 9.511569321, 0}, {-20.870194412, 9.505990914, 0},
                         {-20.864725007, 9.508494208, 0}, ccw),
                     arc({-15.165301189, 20.126463951, 0}, {-20.864725007, 9.508494208, 0},
                         {-3.114391226, 20.143268238, 0}, ccw),
                     segment({-3.114391226, 20.143268238, 0}, {-7.294627147, 26.661317827, 0}),
                     arc({-7.275909256, 26.656994476, 0}, {-7.294627147, 26.661317827, 0},
                         {-7.267662073, 26.674344829, 0}, cw),
                     segment({-7.267662073, 26.674344829, 0}, {-6.774924167, 39.030316388, 0})},
                    2,
                    8,
                    false,
                    "8"};
    EXPECT_EQ(trimmed(gouge, true,
                      "The corner would lose the offset of an element of the stretch. Please "
                      "choose \"connect\", a chamfer or another element."),
              "refused");
}

// A trim that exists is made, and a refusal says only what the user can change. The stretch is
// the arc 4 and the segment 1 of the closed chain, offset 5 outwards with blend and Look Ahead.
// At the start the segment 3 and the offset arc (radius 15.961) meet at (-9.128, -6.759), on the
// segment: the trim is made there. At the end the offset segment passes the arc 2's circle
// without meeting it: no trim exists, and the refusal names no member of the host.
TEST_F(OffsetWizardRuns, ATrimWhereTheCarriersMeetIsMade) {
    using hostsim::arc;
    using hostsim::segment;
    const hostsim::Xyz ccw{0, 0, 1}, cw{0, 0, -1};
    contour = b.chain(
        "Closed",
        {segment({17.496727, -3.446641, 0}, {7.359647, 18.107951, 0}),
         arc({-14.502262, 17.517416, 0}, {7.359647, 18.107951, 0}, {-14.191574, -4.35026, 0}, cw),
         segment({-14.191574, -4.35026, 0}, {-3.570714, -9.403058, 0}),
         arc({6.808236, -5.877438, 0}, {-3.570714, -9.403058, 0}, {17.496727, -3.446641, 0}, ccw)});
    b.data.findGraphic(contour)->wcs.workPlane = b.data.addWorkPlane("Top");
    open();
    show();
    pickArea(4, 1);
    click(form->opt_OffsetRight);
    set(form->chk_Blend, "1");
    set(form->chk_Collision, "1");
    offsetBy("5");
    corner(form->btn_Start, form->opt_TrimS, form->btn_DoStart);
    EXPECT_EQ(enabledSteps(), "Offset Start End");
    // The segment 3 runs from its start to the corner, the offset arc on from there.
    const std::string chain = describe(modOffset.gOffsetChain);
    EXPECT_EQ(chain.rfind("(-14.1916,-4.35026)>(-9.12882,-6.75883) (-9.12882,-6.75883)>", 0), 0u)
        << chain;
    ui->expectMsgBox(platform::vbOK, "The corner cannot be made with these elements and values.");
    corner(form->btn_End, form->opt_TrimE, form->btn_DoEnd);
    EXPECT_EQ(ui->messageBoxes().back().prompt,
              "The corner cannot be made with these elements and values.");
    EXPECT_EQ(enabledSteps(), "Offset Start End");
}
