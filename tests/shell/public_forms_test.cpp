// The window helpers: centring, front, focus and the combo-box list.
#include "platform/ui/form.h"
#include "shell/public_forms.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;

// A form with one combo box, so each test has a window, a child control and a list to act on.
class frmCombo : public Form {
public:
    frmCombo() : Form("frmCombo") {}
    ComboBox cb{*this, "cb"};
};

class PublicFormsTest : public ::testing::Test {
protected:
    support::TempMachine machine;
    frmCombo form;

    // Clears the recorded window requests before each test so the expectations see only the calls
    // the test itself makes.
    void SetUp() override { clearWindowRequests(); }
};

// Each axis is centred on the 28800 x 16200 twip screen. The size is rounded half to even, then
// (screen - size) / 2 is truncated toward zero. For example, height 3001.5 rounds to 3002, and
// (16200 - 3002) / 2 = 6599. Width 30001 gives -1201 / 2 = -600.5, kept as -600.
TEST_F(PublicFormsTest, CenterFormRoundsHalfToEvenThenTruncates) {
    // Screen 1920 x 1080 pixels at 15 twips per pixel: 28800 x 16200 twips.
    struct Case {
        const char *name;
        double width, height;
        double left, top;
    } cases[] = {
        {"fits", 2910, 4320, 12945, 5940},
        {"half rounds to even, up and down", 2910.5, 3001.5, 12945, 6599},
        {"half rounds to even, down and up", 2911.5, 3000.5, 12944, 6600},
        {"larger than the screen", 30000, 20000, -600, -1900},
        {"negative odd truncates toward zero", 30001, 16201, -600, 0},
    };
    for (const Case &c : cases) {
        form.setWidth(c.width);
        form.setHeight(c.height);
        olvek::CenterForm(form);
        EXPECT_EQ(form.Left(), c.left) << c.name;
        EXPECT_EQ(form.Top(), c.top) << c.name;
    }
}

// A width of 1e12 makes the left step overflow, so Left keeps its earlier 100. The top step still
// runs: (16200 - 1000) / 2 = 7600.
TEST_F(PublicFormsTest, CenterFormSkipsAStepThatOverflows) {
    form.setLeft(100);
    form.setTop(200);
    form.setWidth(1e12);
    form.setHeight(1000);
    olvek::CenterForm(form);
    EXPECT_EQ(form.Left(), 100);
    EXPECT_EQ(form.Top(), 7600);
}

// The topmost placement must come before the foreground request. Its no-move and no-size flags are
// why Left and Height keep the values set by move.
TEST_F(PublicFormsTest, BringFormToFrontPlacesTopmostWithoutMovingThenForeground) {
    form.move(1000, 2000, 3000, 4000);
    olvek::BringFormToFront(form);
    EXPECT_EQ(
        windowRequests(),
        (std::vector<WindowRequest>{
            {"SetWindowPos", form.hWnd(), {HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE}, {}},
            {"SetForegroundWindow", form.hWnd(), {}, {}},
        }));
    EXPECT_TRUE(form.Topmost());
    EXPECT_EQ(foregroundWindow(), form.hWnd());
    EXPECT_EQ(form.Left(), 1000);
    EXPECT_EQ(form.Height(), 4000);
}

// FocusWindow passes on a handle that no form owns, and focusing the combo box also makes it the
// form's active control.
TEST_F(PublicFormsTest, FocusWindowAsksForTheFocusOfAnyWindow) {
    olvek::FocusWindow(0x5150); // a host window the stand-in does not know
    form.Show();
    olvek::FocusWindow(form.cb.hWnd());
    EXPECT_EQ(windowRequests().at(0), (WindowRequest{"SetFocus", 0x5150, {}, {}}));
    EXPECT_EQ(focusWindow(), form.cb.hWnd());
    EXPECT_EQ(form.ActiveControl(), &form.cb);
}

// An empty list sends no message and stays closed. With one item, a single show-drop-down message
// with 1 as its first parameter opens it.
TEST_F(PublicFormsTest, ShowComboDropDownOpensOnlyAListWithItems) {
    olvek::ShowComboDropDown(form.cb);
    EXPECT_TRUE(windowRequests().empty());
    EXPECT_FALSE(form.cb.DroppedDown());
    form.cb.AddItem("NONE");
    olvek::ShowComboDropDown(form.cb);
    EXPECT_EQ(windowRequests(), (std::vector<WindowRequest>{
                                    {"SendMessage", form.cb.hWnd(), {CB_SHOWDROPDOWN, 1, 0}, {}}}));
    EXPECT_TRUE(form.cb.DroppedDown());
}

// At 100 twips per character the wanted width is the widest item plus 345 twips. It is held
// between the box width and twice it, then divided by 15 twips per pixel and truncated. An item
// shorter than the box, such as "ab" at 545 twips, gives the box itself.
TEST_F(PublicFormsTest, FitComboDropWidthKeepsTheListBetweenOnceAndTwiceTheBox) {
    screen().characterWidthTwips = 100;
    struct Case {
        const char *name;
        double boxWidth;
        std::vector<std::string> items;
        int32_t pixels;
    } cases[] = {
        // 3000 + 23 px (345 twips) = 3345 > 2 x 1200: 2400 twips.
        {"capped at twice the box", 1200, {"short", std::string(30, 'x'), "mid item"}, 160},
        {"empty list: the box", 1200, {}, 80},
        {"short items: the box", 1500, {"ab"}, 100},
        // 1500 + 345 = 1845 twips: 123 pixels.
        {"widest item plus 23 pixels", 1200, {std::string(15, 'x')}, 123},
        // 1845 \ 15 after rounding the box: 1846 \ 15 = 123.
        {"odd box width", 1845.5, {"x"}, 123},
    };
    for (const Case &c : cases) {
        form.cb.Clear();
        for (const std::string &item : c.items)
            form.cb.AddItem(item);
        form.cb.setWidth(c.boxWidth);
        // Cleared after filling and sizing the box, so only the requests of the fit are compared.
        clearWindowRequests();
        olvek::FitComboDropWidth(form.cb);
        EXPECT_EQ(windowRequests(),
                  (std::vector<WindowRequest>{
                      {"SendMessage", form.cb.hWnd(), {CB_SETDROPPEDWIDTH, c.pixels, 0}, {}}}))
            << c.name;
        EXPECT_EQ(form.cb.DroppedWidth(), c.pixels) << c.name;
    }
}

// Doubling the font size doubles the measured character width. Ten characters take 2000 twips,
// plus 345 gives 2345, and 2345 / 15 truncates to 156, below the 2400 cap.
TEST_F(PublicFormsTest, FitComboDropWidthMeasuresInTheFormsFont) {
    screen().characterWidthTwips = 100;
    Font big;
    big.Size = 16.5; // twice the default size
    form.setFont(big);
    form.cb.AddItem(std::string(10, 'x'));
    form.cb.setWidth(1200);
    olvek::FitComboDropWidth(form.cb);
    EXPECT_EQ(form.cb.DroppedWidth(), (2000 + 345) / 15);
}

} // namespace
