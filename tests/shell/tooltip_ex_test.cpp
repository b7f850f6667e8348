// Balloon tooltips: what the person sees of the tooltip window.
#include "korven/host_error.h"
#include "platform/ui/form.h"
#include "platform/ui/tooltip_window.h"
#include "shell/tooltip_ex.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

namespace {

using namespace platform;
using olvek::clsTooltipEx;

// chkB is given a size, but lbl is not. The tool rectangles the tests expect for chkA and chkB, 16
// by 19 and 100 by 20, are these sizes divided by 15.
class frmTips : public Form {
public:
    frmTips() : Form("frmTips") {
        chkA.move(0, 0, 240, 285);
        chkB.move(0, 300, 1500, 300);
    }
    CheckBox chkA{*this, "chkA"};
    CheckBox chkB{*this, "chkB"};
    Label lbl{*this, "lbl"};
};

class TooltipExTest : public ::testing::Test {
protected:
    support::TempMachine machine;
    frmTips form;

    // Reads the form's tooltip windows again on each call, so the result reflects the latest
    // setter. If no window is found, it returns a static empty window, so the checks that follow
    // fail instead of dereferencing nothing.
    const TooltipWindow &window() {
        auto windows = tooltipWindowsOwnedBy(form.hWnd());
        EXPECT_EQ(windows.size(), 1u);
        static const TooltipWindow none;
        return windows.empty() ? none : *windows.front();
    }
};

// Create's three flags are always-tip, balloon and on-top, in that order. The last argument of
// AddControl adds TTF_CENTERTIP to that tool. The visible and delay times land in the window's
// TTDT_AUTOPOP and TTDT_INITIAL slots.
TEST_F(TooltipExTest, TheFormsSetUpGivesCentredBalloonsOnTopWithTheirTimes) {
    clsTooltipEx tips;
    tips.Create(form.hWnd(), true, true, true);
    tips.setMaxWidth(400);
    tips.setVisibleTime(10000);
    tips.setDelayTime(200);
    tips.AddControl(form.chkA, "lock file", true);
    tips.AddControl(form.chkB, "Größe", false);
    const TooltipWindow &w = window();
    EXPECT_EQ(w.style, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP | TTS_BALLOON);
    EXPECT_EQ(w.exStyle, 0u);
    EXPECT_TRUE(w.topmost);
    EXPECT_EQ(w.maxTipWidth, 400);
    EXPECT_EQ(w.delayTimes,
              (std::map<uint32_t, int32_t>{{TTDT_AUTOPOP, 10000}, {TTDT_INITIAL, 200}}));
    ASSERT_EQ(w.tools.size(), 2u);
    EXPECT_EQ(w.tools[0].flags, TTF_IDISHWND | TTF_SUBCLASS | TTF_CENTERTIP);
    EXPECT_EQ(w.tools[0].owner, form.chkA.hWnd());
    EXPECT_EQ(w.tools[0].id, static_cast<uintptr_t>(form.chkA.hWnd()));
    EXPECT_EQ(w.tools[0].rect, (Rect{0, 0, 16, 19}));
    EXPECT_EQ(w.tools[0].text, "lock file");
    EXPECT_EQ(w.tools[1].flags, TTF_IDISHWND | TTF_SUBCLASS);
    EXPECT_EQ(w.tools[1].text, "Größe"); // through the ANSI code page and back
    EXPECT_EQ(w.tools[1].rect, (Rect{0, 0, 100, 20}));
}

// Each case clears one flag: always-tip and balloon each remove their own style bit, on-top
// changes only topmost, and WS_POPUP with TTS_NOPREFIX stays in every case.
TEST_F(TooltipExTest, StylesFollowTheFlagsOfCreate) {
    struct Case {
        const char *name;
        bool always, balloon, onTop;
        uint32_t style;
    } cases[] = {
        {"rectangular", true, false, true, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP},
        {"only while active", false, true, true, WS_POPUP | TTS_NOPREFIX | TTS_BALLOON},
        {"not on top", true, true, false, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP | TTS_BALLOON},
    };
    for (const Case &c : cases) {
        clsTooltipEx tips;
        tips.Create(form.hWnd(), c.always, c.balloon, c.onTop);
        EXPECT_EQ(window().style, c.style) << c.name;
        EXPECT_EQ(window().topmost, c.onTop) << c.name;
    }
}

TEST_F(TooltipExTest, TimesAreClampedToTheRangeOfTheWindow) {
    struct Case {
        int32_t set, autopop;
    } cases[] = {{40000, 32767}, {32767, 32767}, {-5, 0}, {0, 0}, {1500, 1500}};
    for (const Case &c : cases) {
        clsTooltipEx tips;
        tips.Create(form.hWnd());
        tips.setVisibleTime(c.set);
        tips.setDelayTime(c.set);
        EXPECT_EQ(window().delayTimes.at(TTDT_AUTOPOP), c.autopop) << c.set;
        EXPECT_EQ(window().delayTimes.at(TTDT_INITIAL), c.autopop) << c.set;
    }
}

// A width set before Create is stored and used when the window is made, but a delay time set
// before Create is dropped, so no delay times are set.
TEST_F(TooltipExTest, MaxWidthIsKeptForCreateAndDefaultsTo300) {
    {
        clsTooltipEx tips;
        tips.Create(form.hWnd());
        EXPECT_EQ(window().maxTipWidth, 300);
    }
    clsTooltipEx tips;
    tips.setMaxWidth(250); // no window yet: goes nowhere, but is kept
    tips.setDelayTime(100);
    tips.Create(form.hWnd());
    EXPECT_EQ(window().maxTipWidth, 250);
    EXPECT_TRUE(window().delayTimes.empty());
}

TEST_F(TooltipExTest, TitlesApplyToTheWholeWindowAndAnEmptyTitleRemovesIt) {
    clsTooltipEx tips;
    tips.Create(form.hWnd());
    tips.AddControl(form.chkA, "a", true);
    tips.AddControl(form.chkB, "b", true);
    // The title and icon belong to the window, not to one tool. Per these checks, the warning icon
    // is number 2 and the error icon number 3.
    tips.SetToolTipTitle("Hint", olvek::WarningIcon);
    EXPECT_EQ(window().title, "Hint");
    EXPECT_EQ(window().titleIcon, 2);

    std::string caption = "new a";
    tips.ChangeToolTipText(form.chkA, caption, "Careful", olvek::ErrorIcon);
    EXPECT_EQ(window().title, "Careful");
    EXPECT_EQ(window().titleIcon, 3);
    EXPECT_EQ(window().textOf(form.chkA.hWnd()), "new a");
    EXPECT_EQ(window().textOf(form.chkB.hWnd()), "b");

    caption = "newer a";
    // Changing a text without a title clears the window's title and sets icon 0, even though the
    // title was set for another tool.
    tips.ChangeToolTipText(form.chkA, caption);
    EXPECT_EQ(window().title, "");
    EXPECT_EQ(window().titleIcon, 0);
    EXPECT_EQ(window().textOf(form.chkA.hWnd()), "newer a");
}

// The font height is the negated pixel size at 96 per inch, from the point size rounded half to
// even. One font is alive at a time: a new one replaces the old, and destroying the instance
// releases the last.
TEST_F(TooltipExTest, FontsAreMadeAtTheDisplaysResolutionAndReleasedWithTheInstance) {
    {
        clsTooltipEx tips;
        tips.Create(form.hWnd());
        tips.setFont(nullptr);
        EXPECT_EQ(window().font, 0);
        Font f;
        f.Name = "Tahoma";
        f.Size = 8.5; // rounds to 8 (half to even): 8 * 96 / 72 = 10.67 -> 11
        f.Bold = true;
        f.Italic = true;
        tips.setFont(&f);
        auto made = fontOf(window().font);
        ASSERT_TRUE(made);
        EXPECT_EQ(made->height, -11);
        EXPECT_EQ(made->weight, FW_BOLD);
        EXPECT_TRUE(made->italic);
        EXPECT_FALSE(made->underline);
        EXPECT_EQ(made->faceName, "Tahoma");
        f.Size = 9.5; // rounds to 10: 13.33 -> 13
        f.Bold = false;
        tips.setFont(&f);
        EXPECT_EQ(fontOf(window().font)->height, -13);
        EXPECT_EQ(fontOf(window().font)->weight, FW_NORMAL);
        tips.setFont(nullptr); // leaves the font as it was
        EXPECT_EQ(fontOf(window().font)->height, -13);
        // Two fonts were made above, so a count of 1 shows the first was released when the second
        // replaced it.
        EXPECT_EQ(liveFontCount(), 1);
    }
    EXPECT_EQ(liveFontCount(), 0);
}

// After Destroy, setters do nothing and do not fail. The window from a second Create is still
// removed when the instance goes out of scope.
TEST_F(TooltipExTest, DestroyAndReleaseRemoveTheWindow) {
    {
        clsTooltipEx tips;
        tips.Create(form.hWnd());
        EXPECT_EQ(liveTooltipWindowCount(), 1);
        tips.Destroy();
        EXPECT_EQ(liveTooltipWindowCount(), 0);
        tips.setMaxWidth(500); // nowhere to go: no effect, no failure
        tips.SetToolTipTitle("x", olvek::InfoIcon);
        tips.Create(form.hWnd());
    }
    EXPECT_EQ(liveTooltipWindowCount(), 0);
}

// The label has no window handle: AddControl raises error 438 and adds no tool. Nothing stops the
// same control from being added twice.
TEST_F(TooltipExTest, AWindowlessControlCannotBeAdded) {
    clsTooltipEx tips;
    tips.Create(form.hWnd());
    try {
        tips.AddControl(form.lbl, "label");
        FAIL() << "no error";
    } catch (const korven::HostError &e) {
        EXPECT_EQ(e.number(), 438);
    }
    EXPECT_TRUE(window().tools.empty());
    // Adding one control twice gives two tools.
    tips.AddControl(form.chkA, "a");
    tips.AddControl(form.chkA, "a");
    EXPECT_EQ(window().tools.size(), 2u);
}

} // namespace
