// The command palette: its load, its boxes and the toolbar, its buttons and its closing.
#include "tests/shell/addin_session.h"

#include "chain_tools/frm_offset.h"
#include "platform/files.h"
#include "platform/ui/tooltip_window.h"
#include "platform/ui/user_actions.h"
#include "resources/icon_resources.h"
#include "shell/commands.h"
#include "shell/ini_file.h"
#include "shell/palette_toolbox.h"
#include "tests/support/scripted_ui_driver.h"

#include <gtest/gtest.h>

#include <functional>

using namespace shelltest;

namespace {

support::HostSetup withDocument() {
    support::HostSetup setup;
    setup.document = support::millDocument({"Face", "Pocket"});
    return setup;
}

std::string storedToolbar() {
    olvek::gIniFile->setSectionName("Allgemein");
    return olvek::gIniFile->GetString("Toolbar", "(missing)");
}

// A connected add-in whose settings file holds toolbarList, with the palette open.
struct OpenPalette {
    AddinSession s;
    olvek::frmIcon *palette = nullptr;

    explicit OpenPalette(const std::string &toolbarList, bool document = true,
                         const std::function<void(AddinSession &)> &beforeOpen = {})
        : s(document ? withDocument() : support::HostSetup{}) {
        s.writeIni("[Allgemein]\nToolbar=" + toolbarList + "\n");
        s.connect();
        if (beforeOpen)
            beforeOpen(s);
        s.host->addInServices()->click(17);
        palette = olvek::gFrmIcon.get();
    }
    std::vector<int16_t> checked() const {
        std::vector<int16_t> ids;
        for (int16_t id : palette->CheckIcon.indexes())
            if (palette->CheckIcon(id).Value() == 1)
                ids.push_back(id);
        return ids;
    }
    platform::UserActionOutcome click(platform::Control &control) {
        return platform::userClick(*palette, control);
    }
    platform::UserActionOutcome close() { return platform::userCloseBox(*palette); }
};

using Ids = std::vector<int16_t>;
using Names = std::vector<std::string>;

} // namespace

TEST(Palette, LoadsTranslatedOnTopWithBalloonsAndIcons) {
    OpenPalette p("");
    olvek::frmIcon &form = *p.palette;
    EXPECT_EQ(form.Caption(), "Show HV Toolbox");
    EXPECT_TRUE(form.Topmost());
    EXPECT_EQ(form.Left(), 40 * 15);
    EXPECT_EQ(form.Top(), 40 * 15);
    EXPECT_EQ(form.Width(), 2910);

    // One box beside every button; none for the set-up sheet, the palette and the toolbox.
    Ids boxes = form.CheckIcon.indexes();
    EXPECT_EQ(boxes, (Ids{1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 14,
                          15, 16, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28}));
    EXPECT_FALSE(form.Command1.Visible());

    // Balloons in the load's order, each with its command's tooltip; no plain tooltips left.
    auto balloons = platform::tooltipWindowsOwnedBy(form.hWnd());
    ASSERT_EQ(balloons.size(), 1u);
    const platform::TooltipWindow &tips = *balloons[0];
    EXPECT_EQ(tips.maxTipWidth, 400);
    EXPECT_EQ(tips.delayTimes.at(platform::TTDT_AUTOPOP), 10000);
    EXPECT_EQ(tips.delayTimes.at(platform::TTDT_INITIAL), 200);
    const Ids order = {5,  10, 9,  6,  7,  8,  1,  4,  2,  3,  11, 12, 14,
                       15, 16, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28};
    ASSERT_EQ(tips.tools.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        platform::CommandButton *button = form.buttonOf(order[i]);
        ASSERT_NE(button, nullptr) << order[i];
        EXPECT_EQ(tips.tools[i].owner, button->hWnd()) << order[i];
        EXPECT_EQ(tips.tools[i].text, olvek::gCommandRecords[order[i]].Tooltip) << order[i];
        EXPECT_TRUE(tips.tools[i].flags & platform::TTF_CENTERTIP);
        EXPECT_TRUE(button->ToolTipText().empty()) << order[i];
        // Each button shows its own icon, loaded before the shared file was rewritten.
        const auto icon =
            olvek::FindResourceBytes(olvek::gCommandRecords[order[i]].IconKey + "16", "CUSTOM");
        ASSERT_FALSE(icon.empty()) << order[i];
        EXPECT_EQ(button->Picture(), std::string(icon.begin(), icon.end())) << order[i];
    }
    // The icons passed through the shared icon file: the last one written is still there.
    auto last = platform::readBinaryFile(olvek::gTempIconPath);
    ASSERT_TRUE(last);
    auto expected = olvek::FindResourceBytes("STARTP-16", "CUSTOM");
    EXPECT_EQ(*last, std::string(expected.begin(), expected.end()));

    // Closing destroys the balloons and lets the palette go.
    const platform::WindowHandle window = form.hWnd();
    EXPECT_TRUE(p.close().ok());
    EXPECT_TRUE(platform::tooltipWindowsOwnedBy(window).empty());
    EXPECT_FALSE(olvek::gFrmIcon);
}

// Before its load the palette carries no tooltip text of its own: only the balloons show one.
TEST(Palette, ButtonsHaveNoDesignTimeTooltips) {
    auto form = platform::makeForm<olvek::frmIcon>();
    for (const platform::Control *control : form->Controls())
        EXPECT_EQ(control->ToolTipText(), "") << control->Name();
}

TEST(Palette, BoxesFollowTheStoredListAndAddMissingButtons) {
    struct Case {
        const char *name;
        const char *list;
        Ids checked;
        Names buttons;
    };
    const Case cases[] = {
        {"blanks, letters, no box and out of range skipped",
         "5, 10,abc,13,40,-3,99999",
         {5, 10},
         {"ConfigToolbar", "ConfigSettings", "QZ-AKS", "QZ-Offset"}},
        {"empty list touches nothing", "", {}, {"ConfigToolbar", "ConfigSettings"}},
        {"a listed button is not added twice",
         "22,22,5.5",
         {6, 22},
         {"ConfigToolbar", "ConfigSettings", "LayerOrganizer", "QZ-PlungeMill"}},
        {"palette and toolbox have no box", "17,18", {}, {"ConfigToolbar", "ConfigSettings"}},
    };
    for (const Case &c : cases) {
        // The buttons the connection made from the list are gone again, so the palette's own
        // additions show.
        OpenPalette p(c.list, true, [](AddinSession &s) {
            while (s.toolbar()->controls().size() > 2)
                s.toolbar()->RemoveControl(3);
        });
        EXPECT_EQ(p.checked(), c.checked) << c.name;
        EXPECT_EQ(p.s.buttons(), c.buttons) << c.name;
    }
}

TEST(Palette, BoxClickAddsOrRemovesTheButtonAtOnce) {
    OpenPalette p("5");
    platform::CheckBox &offset = p.palette->CheckIcon(10);
    ASSERT_TRUE(p.click(offset).ok());
    EXPECT_EQ(p.s.buttons(), (Names{"ConfigToolbar", "ConfigSettings", "QZ-AKS", "QZ-Offset"}));
    ASSERT_TRUE(p.click(p.palette->CheckIcon(5)).ok());
    EXPECT_EQ(p.s.buttons(), (Names{"ConfigToolbar", "ConfigSettings", "QZ-Offset"}));
    // A button put there some other way is not doubled by a check.
    olvek::SetToolbarButton(olvek::gCommandRecords[22], -1);
    ASSERT_TRUE(p.click(p.palette->CheckIcon(22)).ok());
    EXPECT_EQ(p.s.buttons(),
              (Names{"ConfigToolbar", "ConfigSettings", "QZ-Offset", "LayerOrganizer"}));
}

TEST(Palette, ClosingWritesTheButtonsInToolbarOrder) {
    OpenPalette p("5,22");
    // Neither a control that is no button nor another command's button is listed.
    p.s.toolbar()->AddControl(2, "Popup", korven::Variant(p.s.addin->CommandIds[9]), {});
    p.s.toolbar()->AddControl(1, "Foreign", korven::Variant(99999), {});
    p.s.host->core().clearCalls();
    ASSERT_TRUE(p.close().ok());
    EXPECT_EQ(storedToolbar(), "17,18,5,22");
    EXPECT_FALSE(olvek::gFrmIcon);
    EXPECT_TRUE(
        callsInOrder(p.s.calls(), {"IApplication.ScreenUpdating = False", "ICommandBars.Item",
                                   "IApplication.ScreenUpdating = True"}));
    EXPECT_TRUE(p.s.host->screenUpdating());
    // The next connection rebuilds the toolbar from it.
    p.s.disconnect();
    p.s.addin = std::make_shared<olvek::Connect>();
    p.s.connect();
    EXPECT_EQ(p.s.buttons(),
              (Names{"ConfigToolbar", "ConfigSettings", "QZ-AKS", "LayerOrganizer"}));
}

TEST(Palette, DeletedToolbarKeepsTheStoredList) {
    OpenPalette p("5,22");
    p.s.host->commandBars()->Remove(korven::Variant("Olvek-Tools"));
    ASSERT_TRUE(p.close().ok());
    EXPECT_EQ(storedToolbar(), "5,22");
    EXPECT_TRUE(p.s.host->screenUpdating());
}

TEST(Palette, FailingCloseStillSwitchesTheScreenOn) {
    OpenPalette p("5");
    p.s.host->core().failOn("ICommandBars.Item", 1004, "bars gone");
    EXPECT_THROW(p.close(), korven::HostError);
    EXPECT_TRUE(p.s.host->screenUpdating());
    EXPECT_EQ(storedToolbar(), "5");
}

// A toolbar that cannot be read whole when the add-in disconnects leaves the stored list as it
// was: writing what was read would drop the buttons after the failure.
TEST(Palette, AToolbarReadOnlyInPartIsNotWritten) {
    struct Case {
        const char *member;
        int skip; // calls that go through first
    } cases[] = {
        {"ICommandBar.ControlCount", 0},
        {"ICommandBar.Control", 3},
        {"ICommandBarControl.ControlType", 3},
        {"ICommandBarControl.CommandId", 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        OpenPalette p("5,22");
        p.s.host->core().failOn(c.member, 1004, "toolbar busy", c.skip);
        p.s.disconnect();
        p.s.host->core().clearFailures();
        EXPECT_EQ(storedToolbar(), "5,22");
        EXPECT_TRUE(p.s.host->screenUpdating());
    }
}

// Each button runs its own tool, without the command handler's screen switch and whether or
// not a document is open; the last three close the palette afterwards.
TEST(Palette, EveryButtonReachesItsTool) {
    struct Case {
        int16_t userId;
        bool closes;
    };
    const Case cases[] = {
        {7, false},               // nothing selected: a message ends it
        {8, false},  {11, false}, // no CAD model: nothing happens
        {12, false}, {14, false}, // nothing selected: its message
        {15, false},              // nothing selected: its message
        {19, false},              // a milling document: asks for the lathe mode
        {20, false},              // asks for its corner: a cancelled pick ends it
        {21, false},              // asks for its feature: a cancelled pick ends it
        {26, true},               // nothing selected: its message
    };
    for (bool document : {true, false}) {
        OpenPalette p("", document);
        support::ScriptedUiDriver ui;
        for (const Case &c : cases) {
            if ((c.userId == 20 || c.userId == 21) && document)
                ui.expectPickCancel();
            if (c.userId == 7 || c.userId == 8 || c.userId == 12)
                ui.expectMsgBox(platform::vbOK, "Please select geometry first!");
            if (c.userId == 19 && document)
                ui.expectMsgBox(platform::vbOK, "LATHE");
            if (c.userId == 14)
                ui.expectMsgBox(platform::vbOK, "Please select Solid surface first!");
            if (c.userId == 15)
                ui.expectMsgBox(platform::vbOK, "No faces are selected");
            if (c.userId == 26)
                ui.expectMsgBox(platform::vbOK, "Please select geometry to rotate first");
            if (!olvek::gFrmIcon)
                p.s.host->addInServices()->click(17);
            p.palette = olvek::gFrmIcon.get();
            p.s.host->core().clearCalls();
            ASSERT_TRUE(p.click(*p.palette->buttonOf(c.userId)).ok()) << c.userId;
            EXPECT_FALSE(hasCall(p.s.calls(), "IApplication.ScreenUpdating = False") && !c.closes)
                << c.userId;
            EXPECT_EQ(static_cast<bool>(olvek::gFrmIcon), !c.closes) << c.userId;
        }
    }
}

// With the palette open and the document closed, the buttons whose tools work on the document
// do nothing, as the host's menu offers none of them then.
TEST(Palette, ButtonsOfDocumentToolsDoNothingWithoutADocument) {
    OpenPalette p("", false);
    support::ScriptedUiDriver ui; // any question fails the test
    for (int16_t userId : {1, 2, 5, 16, 19, 23, 24, 25, 28}) {
        SCOPED_TRACE(userId);
        if (!olvek::gFrmIcon)
            p.s.host->addInServices()->click(17);
        p.palette = olvek::gFrmIcon.get();
        ASSERT_TRUE(p.click(*p.palette->buttonOf(userId)).ok());
        EXPECT_TRUE(p.s.host->core().errors().empty());
    }
    EXPECT_TRUE(ui.log().empty());
    EXPECT_TRUE(ui.keystrokes().empty());
}

TEST(Palette, CustomMachineSetupButtonShowsTheDialogAndCloses) {
    for (bool document : {true, false}) {
        SCOPED_TRACE(document);
        OpenPalette p("", document);
        support::ScriptedUiDriver ui;
        if (document)
            ui.expectForm("frm_CustMachineSetup")
                .run([](platform::Form &f) {
                    EXPECT_FALSE(olvek::gFrmIcon && olvek::gFrmIcon->Visible())
                        << "the palette hides first";
                    EXPECT_TRUE(f.Visible());
                })
                .click("btn_cancel");
        ASSERT_TRUE(p.click(*p.palette->buttonOf(27)).ok());
        EXPECT_TRUE(ui.allAnswered());
        EXPECT_FALSE(olvek::gFrmIcon);
        EXPECT_TRUE(p.s.host->core().errors().empty());
    }
}

// The layer organizer's button leaves the palette open, the shaft generator's closes it.
TEST(Palette, LayerOrganizerAndShaftGeneratorButtonsShowTheirDialogs) {
    OpenPalette p("");
    support::ScriptedUiDriver ui;
    ui.expectForm("frmLayerOrganizerDialog").closeBox();
    ui.expectForm("frmWellengenerator").click("btn_Cancel");
    ASSERT_TRUE(p.click(*p.palette->buttonOf(22)).ok());
    EXPECT_TRUE(olvek::gFrmIcon);
    ASSERT_TRUE(p.click(*p.palette->buttonOf(25)).ok());
    EXPECT_FALSE(olvek::gFrmIcon);
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_TRUE(p.s.host->core().errors().empty());
}

// The offset button opens the wizard and leaves the palette open, with or without a document.
TEST(Palette, OffsetButtonOpensTheWizard) {
    for (bool document : {true, false}) {
        OpenPalette p("", document);
        p.s.host->core().clearCalls();
        ASSERT_TRUE(p.click(p.palette->CommandButtonOFF).ok()) << document;
        auto *wizard = olvek::LoadedOffsetForm();
        ASSERT_NE(wizard, nullptr) << document;
        EXPECT_TRUE(wizard->Visible()) << document;
        EXPECT_TRUE(wizard->Topmost()) << document;
        EXPECT_TRUE(olvek::gFrmIcon) << document;
        EXPECT_FALSE(hasCall(p.s.calls(), "IApplication.ScreenUpdating = False")) << document;
        EXPECT_TRUE(p.s.host->core().errors().empty()) << document;
        wizard->Unload();
    }
}

// The start-point and reverse buttons ask for their element with a document open and do nothing
// without one; the palette stays open either way.
TEST(Palette, ChainEditingButtonsAskForTheirElement) {
    for (bool document : {true, false}) {
        SCOPED_TRACE(document);
        OpenPalette p("", document);
        support::ScriptedUiDriver ui;
        if (document) {
            ui.expectPickCancel();
            ui.expectPickCancel();
        }
        ASSERT_TRUE(p.click(p.palette->CommandButtonSTARTP).ok());
        ASSERT_TRUE(p.click(p.palette->CommandButtonREVP).ok());
        EXPECT_TRUE(ui.allAnswered());
        EXPECT_EQ(ui.log().size(), document ? 2u : 0u);
        EXPECT_TRUE(olvek::gFrmIcon);
        EXPECT_TRUE(p.s.host->core().errors().empty());
    }
}

TEST(Palette, RebuildButtonFlagsOperationsAndCloses) {
    OpenPalette p("");
    std::weak_ptr<olvek::frmIcon> palette = olvek::gFrmIcon;
    p.s.host->core().clearCalls();
    ASSERT_TRUE(p.click(p.palette->CommandPartRebuild).ok());
    for (auto &operation : p.s.host->document()->operationList())
        EXPECT_TRUE(operation->RebuildFlag());
    EXPECT_FALSE(olvek::gFrmIcon);
    EXPECT_TRUE(palette.expired() || !palette.lock()->Loaded());
    // The palette hid itself before the tool ran and rewrote the list when it went.
    EXPECT_TRUE(callsInOrder(p.s.calls(), {"IOperation.RebuildFlag = True", "ICommandBars.Item"}));
    EXPECT_EQ(storedToolbar(), "17,18");
}

TEST(Palette, MaskButtonFocusesTheDocumentWindowAndSendsTheKeys) {
    OpenPalette p("");
    support::ScriptedUiDriver ui;
    platform::clearWindowRequests();
    ASSERT_TRUE(p.click(p.palette->CommandButtonMASK).ok());
    EXPECT_EQ(platform::focusWindow(), p.s.host->document()->windowHandle());
    EXPECT_EQ(ui.keystrokes(), Names{"^m"});
    const auto &requests = platform::windowRequests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].function, "SetFocus");
    EXPECT_EQ(requests[1].function, "SendKeys");
}

TEST(Palette, WcsButtonShowsItsDialog) {
    OpenPalette p("");
    support::ScriptedUiDriver ui;
    ui.expectForm("frmWCS").run([](platform::Form &form) { form.Hide(); });
    ASSERT_TRUE(p.click(p.palette->CommandButtonAKS).ok());
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_TRUE(olvek::gFrmIcon);
}

TEST(Palette, SortAndPlungeButtonsReachTheirTools) {
    OpenPalette p("");
    support::ScriptedUiDriver ui;
    ui.expectMsgBox(platform::vbOK, "Please group operations");
    ASSERT_TRUE(p.click(p.palette->CommandButtonSORTOP).ok());
    ui.expectForm("frmPlungeMill").click("btn_Cancel");
    ASSERT_TRUE(p.click(*p.palette->buttonOf(6)).ok());
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_TRUE(olvek::gFrmIcon);
}

// The NC code button hides the palette, shows the dialog and closes the palette.
TEST(Palette, NcCodeButtonShowsItsDialogAndCloses) {
    OpenPalette p("");
    support::ScriptedUiDriver ui;
    ui.expectForm("frmNcCode").click("CancelButton");
    ASSERT_TRUE(p.click(*p.palette->buttonOf(24)).ok());
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_FALSE(olvek::gFrmIcon);
}

TEST(Palette, FormEnableReachesEveryControl) {
    OpenPalette p("");
    p.palette->FormEnable(false);
    for (platform::Control *control : p.palette->Controls())
        EXPECT_FALSE(control->Enabled()) << control->fullName();
    EXPECT_EQ(platform::userClick(*p.palette, p.palette->CommandButtonSORTOP).result,
              platform::UserActionResult::Unavailable);
    p.palette->FormEnable(true);
    EXPECT_TRUE(p.palette->CheckIcon(28).Enabled());
}

TEST(Palette, SystemColourCodesResolve) {
    EXPECT_EQ(olvek::ResolveColorValue(0x00123456), 0x00123456);
    EXPECT_EQ(olvek::ResolveColorValue(static_cast<int32_t>(0x80000005)), 0xFFFFFF); // window
    EXPECT_EQ(olvek::ResolveColorValue(static_cast<int32_t>(0x80000012)), 0x000000); // button text
    EXPECT_EQ(olvek::ResolveColorValue(static_cast<int32_t>(0x800000FF)), 0);
}
