// Sorting the grouped operations: the dialog's modes and parameters, what leaves the group, the
// block the sorted operations form, and a failure that leaves the list as it was.
#include "chain_tools/chain_tools.h"
#include "chain_tools/sort_op.h"
#include "host_sim/application.h"
#include "host_sim/work_coordinates.h"
#include "korven/constants.h"
#include "korven/graphics.h"
#include "korven/selection.h"
#include "korven/variant.h"
#include "platform/ui/user_actions.h"
#include "shell/globals.h"
#include "shell/texts.h"
#include "tests/chain_tools/chain_tool_fixture.h"
#include "tests/support/host_fixture.h"
#include "tests/support/scripted_ui_driver.h"
#include "tests/support/temp_machine.h"
#include "tests/support/typed_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using korven::Variant;

class SortOperationsTest : public chaintest::ChainToolTest {
protected:
    // An operation on a chain of its own whose toolpath starts at (x, y).
    int32_t operationAt(const std::string &name, double x, double y) {
        const int32_t key = b.operation(name, b.rectangle(name, x, y, x + 1, y + 1));
        b.data.operations.back().toolpath = {{korven::krvToolpathRecordStartPoint, {}, {{x, y, 0}}},
                                             {korven::krvToolpathRecordEndPoint, {}, {{x, y, 5}}}};
        return key;
    }
    void group(const std::vector<int32_t> &keys) {
        for (int32_t key : keys)
            korven::query<korven::IGraphicObject>(doc->objectByKey(key))->setGrouped(true);
    }
    std::vector<std::string> order() const {
        std::vector<std::string> names;
        for (const auto &op : doc->data().operations)
            names.push_back(op.name);
        return names;
    }
    std::vector<int32_t> grouped() {
        std::vector<int32_t> keys;
        auto g = doc->Group();
        for (int32_t i = 1; i <= g->Count(); ++i)
            keys.push_back(korven::query<korven::IGraphicObject>(g->Item(i))->Key());
        return keys;
    }
};

// Spread over the list, among others that are not grouped and members the sort cannot use.
TEST_F(SortOperationsTest, SortedOperationsFormOneBlockAtThePlaceOfTheFirst) {
    const int32_t a = operationAt("A", 10, 0);
    b.operation("D", b.rectangle("D", 50, 50, 51, 51));
    const int32_t bb = operationAt("B", 0, 0);
    const int32_t c = operationAt("C", 5, 0);
    const int32_t bare = b.operation("No feature");
    const int32_t set9 = b.operation(
        "On a set", hostsim::addFeature(b.data, korven::krvGraphicTypeFeatureSet, "S9", 0, 0, 9));
    const int32_t chain = b.rectangle("Loose", 0, 0, 1, 1);
    open();
    group({a, chain, bare, set9, bb, c});

    olvek::clsSortParam by;
    by.SortType = 2;
    by.Xwise = true;
    by.SmallToBig = true;
    olvek::SortOperations(by);

    EXPECT_EQ(order(), (std::vector<std::string>{"D", "B", "C", "A", "No feature", "On a set"}));
    // Every member the sort cannot use has left the group, also those that followed each other.
    EXPECT_EQ(grouped(), (std::vector<int32_t>{a, bb, c}));
    EXPECT_TRUE(ui->messageBoxes().empty());
}

TEST_F(SortOperationsTest, AFailedMoveLeavesTheListAsItWas) {
    const int32_t a = operationAt("A", 10, 0);
    const int32_t bb = operationAt("B", 0, 0);
    const int32_t c = operationAt("C", 5, 0);
    open();
    group({a, bb, c});
    host->core().failOn("IOperations.Move", hostsim::kErrHostFail, "", 1);
    olvek::clsSortParam by;
    by.SortType = 2;
    by.Xwise = true;
    by.SmallToBig = true;
    olvek::SortOperations(by);
    EXPECT_EQ(order(), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(ui->messageBoxes().empty());
    EXPECT_TRUE(host->core().errors().empty());
}

// An operation without a computed toolpath has no start point: it keeps its place and leaves the
// group instead of taking another operation's start.
TEST_F(SortOperationsTest, AnOperationWithoutToolpathKeepsItsPlaceAndLeavesTheGroup) {
    const int32_t a = operationAt("A", 10, 0);
    const int32_t none = b.operation("Not computed", b.rectangle("N", 0, 0, 1, 1));
    const int32_t bb = operationAt("B", 0, 0);
    open();
    group({a, none, bb});
    olvek::clsSortParam by;
    by.SortType = 1; // nearest to (0, 0) first... by default farthest first
    by.NearToFar = true;
    olvek::SortOperations(by);
    EXPECT_EQ(order(), (std::vector<std::string>{"Not computed", "B", "A"}));
    EXPECT_EQ(grouped(), (std::vector<int32_t>{a, bb}));
}

// Fewer than two operations the sort can use (the others have no computed toolpath): said, and
// nothing moves, rather than ending as if sorted.
TEST_F(SortOperationsTest, NothingToSortIsTold) {
    struct Case {
        const char *name;
        bool firstComputed;
    } cases[] = {{"none computed", false}, {"one computed", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        const int32_t a = c.firstComputed ? operationAt("A", 10, 0)
                                          : b.operation("A", b.rectangle("A", 10, 0, 11, 1));
        const int32_t none = b.operation("Not computed", b.rectangle("N", 0, 0, 1, 1));
        open();
        group({a, none});
        ui->expectMsgBox(platform::vbOK, "nothing was sorted");
        olvek::clsSortParam by;
        by.SortType = 1;
        by.NearToFar = true;
        olvek::SortOperations(by);
        EXPECT_TRUE(ui->allAnswered());
        EXPECT_EQ(order(), (std::vector<std::string>{"A", "Not computed"}));
        const auto &calls = host->core().calls();
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                                [](const std::string &call) {
                                    return call.rfind("IOperations.Move", 0) == 0;
                                }),
                  0);
        TearDown();
    }
}

TEST_F(SortOperationsTest, AnEmptyGroupIsToldAndNoDialogOpens) {
    operationAt("A", 0, 0);
    open();
    ui->expectMsgBox(platform::vbOK, "Please group operations");
    olvek::SortOpCommand();
    EXPECT_EQ(ui->messageBoxes().size(), 1u);
}

// The dialog: its modes in the user's language, one frame at a time, and OK sorting with what
// the controls hold.
TEST_F(SortOperationsTest, TheDialogSortsWithTheChosenModeAndCancelChangesNothing) {
    const int32_t a = operationAt("A", 0, 10);
    const int32_t bb = operationAt("B", 0, 0);
    const int32_t chain = b.rectangle("Loose", 0, 0, 1, 1);
    open();
    group({a, bb, chain});

    ui->expectForm("frmSort").closeBox();
    olvek::SortOpCommand();
    EXPECT_EQ(grouped(), (std::vector<int32_t>{a, bb, chain}));

    ui->expectForm("frmSort")
        .run([](platform::Form &f) {
            auto &form = dynamic_cast<olvek::frmSort &>(f);
            ASSERT_EQ(form.cb_Sort.ListCount(), 6);
            EXPECT_EQ(form.cb_Sort.List(0), "Shortest way");
            EXPECT_EQ(form.cb_Sort.List(5), "ZigZag Vector");
            EXPECT_EQ(form.cb_Sort.ListIndex(), 0);
            EXPECT_EQ(form.Caption(), "Sort operations");
            for (platform::Frame *frame :
                 {&form.frame_Reference, &form.frame_XY, &form.frame_Zig}) {
                EXPECT_FALSE(frame->Visible()) << frame->Name();
                EXPECT_EQ(frame->Top(), 1080) << frame->Name();
            }
        })
        .set("cb_Sort", "Coordinate")
        .click("opt_Y")
        .click("OKButton");
    olvek::SortOpCommand();
    EXPECT_EQ(order(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(grouped(), (std::vector<int32_t>{a, bb}));
}

// A band width that is no positive number is refused by its name, and the dialog stays open
// with everything in it for another width.
TEST_F(SortOperationsTest, AZigzagSortNeedsAPositiveBandWidth) {
    const char *const modes[] = {"ZigZag Horizintal", "ZigZag Vertical", "ZigZag Vector"};
    const char *const widths[] = {"abc", "0", "-5", ""};
    for (const char *mode : modes)
        for (const char *width : widths) {
            const std::string name = std::string(mode) + " \"" + width + "\"";
            SetUp();
            const int32_t a = operationAt("A", 0, 10);
            const int32_t bb = operationAt("B", 30, 0);
            open();
            group({a, bb});
            auto sorted = [&] {
                for (const auto &call : host->core().calls())
                    if (call.rfind("ISortUtility.SortZigZag", 0) == 0)
                        return true;
                return false;
            };
            ui->expectForm("frmSort")
                .set("cb_Sort", mode)
                .set("txt_Bandw", width)
                .click("OKButton")
                .run([&](platform::Form &f) {
                    EXPECT_TRUE(f.Visible()) << name;
                    EXPECT_FALSE(sorted()) << name;
                    EXPECT_EQ(grouped(), (std::vector<int32_t>{a, bb})) << name;
                })
                .set("txt_Bandw", "5")
                .click("OKButton");
            ui->expectMsgBox(platform::vbOK, "Bandwith: a number from 0.001 to 1000000");
            olvek::SortOpCommand();
            EXPECT_TRUE(sorted()) << name;
            EXPECT_TRUE(ui->allAnswered()) << name;
            TearDown();
        }
}

// Each number box the chosen mode uses takes a number within its range and refuses anything
// else by its name, keeping the dialog open and sorting nothing; "ZigZag Vector" with an angle
// beyond a turn either way is refused rather than failing on its overflow.
TEST_F(SortOperationsTest, EveryNumberBoxTakesANumberWithinItsRange) {
    const struct {
        const char *mode, *box, *name, *sort;
        support::BoxRange range;
        int logged; // the argument of the sort call after the record count that holds the box's
                    // number; 0 when none holds it as typed
    } boxes[] = {
        {"Reference Disatnce", "txt_X_R", "Reference X", "SortByReference",
         support::kCoordinateRange, 1},
        {"Reference Disatnce", "txt_Y_R", "Reference Y", "SortByReference",
         support::kCoordinateRange, 2},
        {"ZigZag Horizintal", "txt_Bandw", "Bandwith", "SortZigZagHorizontal",
         support::kLengthRange, 1},
        {"ZigZag Vector", "txt_Bandw", "Bandwith", "SortZigZagVector", support::kLengthRange, 1},
        {"ZigZag Vector", "txt_1", "V1", "SortZigZagVector", support::kAngleRange, 0},
        {"ZigZag Vector", "txt_2", "V2", "SortZigZagVector", support::kAngleRange, 0},
    };
    const int32_t a = operationAt("A", 0, 10);
    const int32_t bb = operationAt("B", 30, 0);
    open();
    group({a, bb});
    for (const auto &box : boxes)
        for (const auto &typed : support::typedNumbers()) {
            SCOPED_TRACE(std::string(box.mode) + " " + box.box + " \"" + typed.text.substr(0, 20) +
                         "\"");
            host->core().clearCalls();
            const auto taken = support::takenBy(typed, box.range);
            auto &form = ui->expectForm("frmSort")
                             .set("cb_Sort", box.mode)
                             .set(box.box, typed.text)
                             .click("OKButton");
            if (!taken) {
                form.run([&](platform::Form &f) { EXPECT_TRUE(f.Visible()); })
                    .click("CancelButton");
                ui->expectMsgBox(platform::vbOK, std::string(box.name) + ": a number from");
            }
            olvek::SortOpCommand();
            EXPECT_TRUE(ui->allAnswered());
            std::vector<std::string> sorts;
            for (const auto &call : host->core().calls())
                if (call.rfind("ISortUtility.", 0) == 0)
                    sorts.push_back(call);
            if (!taken) {
                EXPECT_TRUE(sorts.empty());
                continue;
            }
            ASSERT_EQ(sorts.size(), 1u);
            EXPECT_EQ(sorts[0].rfind(std::string("ISortUtility.") + box.sort + "(2, ", 0), 0u)
                << sorts[0];
            if (box.logged) {
                std::string rest = sorts[0].substr(sorts[0].find('(') + 1);
                for (int i = 0; i < box.logged; ++i)
                    rest = rest.substr(rest.find(", ") + 2);
                EXPECT_EQ(rest.substr(0, rest.find_first_of(",)")), korven::realToText(*taken));
            }
        }
}

struct ModeCase {
    int32_t mode;
    bool reference, xy, zig, corner, vectors;
};

TEST(SortDialog, EachModeShowsItsOwnFrame) {
    support::TempMachine machine;
    olvek::gLanguage = 2;
    olvek::FillTextTable();
    const ModeCase cases[] = {
        {1, true, false, false, true, true},  {2, false, true, false, true, true},
        {3, false, false, true, true, false}, {4, false, false, true, true, false},
        {5, false, false, true, false, true}, {0, false, false, false, false, true},
    };
    auto form = platform::makeForm<olvek::frmSort>();
    form->Load();
    for (const auto &c : cases) {
        form->cb_Sort.setListIndex(c.mode);
        EXPECT_EQ(form->frame_Reference.Visible(), c.reference) << c.mode;
        EXPECT_EQ(form->frame_XY.Visible(), c.xy) << c.mode;
        EXPECT_EQ(form->frame_Zig.Visible(), c.zig) << c.mode;
        // Mode 0 leaves the corner frame and the vector boxes as the mode before left them.
        EXPECT_EQ(form->frame_Corner.Visible(), c.corner) << c.mode;
        EXPECT_EQ(form->txt_1.Enabled(), c.vectors) << c.mode;
    }
    form->Unload();
    olvek::ResetAllGlobals();
}

TEST(SortDialog, ParametersComeFromTheControlsOfTheMode) {
    support::TempMachine machine;
    olvek::gLanguage = 2;
    olvek::FillTextTable();
    auto form = platform::makeForm<olvek::frmSort>();
    form->Show(); // shown, so that keys can be typed into it

    form->cb_Sort.setListIndex(5); // the design angles 90 and 0
    auto p = form->Parameters();
    EXPECT_EQ(p.SortType, 5);
    EXPECT_EQ(p.Bandw, 10);
    EXPECT_NEAR(p.XV1, 0, 1e-14);
    EXPECT_GT(std::abs(p.XV1), 0); // pi is the language's 3.14159265358979
    EXPECT_DOUBLE_EQ(p.YV1, 1);
    EXPECT_DOUBLE_EQ(p.XV2, 1);
    EXPECT_DOUBLE_EQ(p.YV2, 0);
    form->txt_1.setText("0");
    p = form->Parameters();
    EXPECT_DOUBLE_EQ(p.XV1, 1);
    EXPECT_DOUBLE_EQ(p.YV1, 0);

    // The corner is upper left unless another button is chosen.
    form->cb_Sort.setListIndex(3);
    EXPECT_EQ(form->Parameters().Corner, korven::krvSortCornerUpperLeft);
    const struct {
        platform::OptionButton *button;
        int32_t code;
    } corners[] = {{&form->opt_ur, 2}, {&form->opt_ll, 0}, {&form->opt_lr, 1}, {&form->opt_ul, 3}};
    for (const auto &c : corners) {
        c.button->setValue(true);
        EXPECT_EQ(form->Parameters().Corner, c.code) << c.button->Name();
    }

    // A comma typed into a box becomes a point; one pasted reads as a decimal comma; what is no
    // number reads 0.
    form->cb_Sort.setListIndex(4);
    form->txt_Bandw.setText("");
    EXPECT_EQ(form->Parameters().Bandw, 0);
    form->txt_Bandw.setText("wide");
    EXPECT_EQ(form->Parameters().Bandw, 0);
    form->txt_Bandw.setText("1.000,5,2");
    EXPECT_EQ(form->Parameters().Bandw, 0);
    form->txt_Bandw.setText("12,5");
    EXPECT_EQ(form->Parameters().Bandw, 12.5);
    form->txt_Bandw.setText("");
    platform::userType(*form, form->txt_Bandw, "12,5");
    EXPECT_EQ(form->txt_Bandw.Text(), "12.5");
    EXPECT_EQ(form->Parameters().Bandw, 12.5);
    EXPECT_EQ(form->Parameters().SortType, 4);

    form->cb_Sort.setListIndex(1);
    platform::userType(*form, form->txt_X_R, "3,5");
    form->chk_ToFar.setValue(0);
    p = form->Parameters();
    EXPECT_EQ(p.SortType, 1);
    EXPECT_EQ(p.x, 3.5);
    EXPECT_FALSE(p.NearToFar);

    form->cb_Sort.setListIndex(0);
    p = form->Parameters();
    EXPECT_EQ(p.SortType, 0);
    EXPECT_EQ(p.Startpos, 0);
    form->Unload();
    olvek::ResetAllGlobals();
}

} // namespace
