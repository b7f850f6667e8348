// The offset wizard: its window, panels, options and value fields, and which steps it opens when.
// The contour it runs on is drawn in offset_wizard_contour.h.
#include "tests/chain_tools/offset_wizard_contour.h"

#include "chain_tools/chain_tools.h"
#include "chain_tools/frm_offset.h"
#include "chain_tools/offset_state.h"
#include "host_sim/document_data.h"
#include "platform/ui/user_actions.h"
#include "platform/ui/windows.h"
#include "shell/texts.h"
#include "tests/chain_tools/chain_text.h"
#include "tests/support/typed_numbers.h"

#include <algorithm>

namespace {

using namespace offset_test;
using korven::query;
using olvek::modOffset;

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

} // namespace
