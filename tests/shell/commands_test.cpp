// The command table's menu entries and toolbar buttons, the dispatch of a command and its
// enabling.
#include "tests/shell/addin_session.h"

#include "chain_tools/frm_offset.h"
#include "geometry_tools/geometry_tools.h"
#include "platform/files.h"
#include "platform/ui/windows.h"
#include "resources/icon_resources.h"
#include "shell/commands.h"
#include "shell/palette_toolbox.h"
#include "shell/public.h"
#include "tests/support/scripted_ui_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

using namespace shelltest;
using Names = std::vector<std::string>;

namespace {

// Gives the dispatch and enabling tests a document built by millDocument from the two names "Face"
// and "Pocket". With two operations, a host simulation reaches the add-in twice, which
// AskDuringSimulation below relies on.
support::HostSetup withDocument() {
    support::HostSetup setup;
    setup.document = support::millDocument({"Face", "Pocket"});
    return setup;
}

// Returns the first toolbar control whose caption matches, or null when none does. The session's
// toolbar must exist, because toolbar() is dereferenced without a check.
std::shared_ptr<hostsim::SimCommandBarControl> button(const AddinSession &s,
                                                      const std::string &caption) {
    for (const auto &c : s.toolbar()->controls())
        if (c->caption() == caption)
            return c;
    return nullptr;
}

} // namespace

// Each case writes only a [Parameter] section and connects. The HideMenu and HideToolbar keys act
// as show switches: 0 hides an entry, and 1 or any other non-zero value (here -1 and 7) shows it.
// Without keys, the popup holds ConfigToolbar, ConfigSettings and QZ-Maske, and the toolbar holds
// the two Config buttons.
TEST(MenuEntries, FollowTheParameterKeys) {
    struct Case {
        const char *name;
        const char *parameters; // lines of [Parameter]
        Names popup;
        Names toolbar;
    };
    const Case cases[] = {
        {"defaults",
         "",
         {"ConfigToolbar", "ConfigSettings", "QZ-Maske"},
         {"ConfigToolbar", "ConfigSettings"}},
        {"offset shown",
         "HideMenuOffset=1\r\n",
         {"ConfigToolbar", "ConfigSettings", "QZ-Maske", "QZ-Offset"},
         {"ConfigToolbar", "ConfigSettings"}},
        {"any non-zero shows",
         "HideMenuPartRebuild=-1\r\nHideMenuSortOp=7\r\n",
         {"ConfigToolbar", "ConfigSettings", "QZ-Maske", "QZ-Sort Op", "PartRebuild"},
         {"ConfigToolbar", "ConfigSettings"}},
        {"defaults switched off",
         "HideMenuIcon=0\r\nHideMenuMask=0\r\n",
         {"ConfigSettings"},
         {"ConfigToolbar", "ConfigSettings"}},
        {"no entry at all",
         "HideMenuIcon=0\r\nHideMenuMask=0\r\nHideMenuSettings=0\r\n",
         {},
         {"ConfigToolbar", "ConfigSettings"}},
        {"no palette button",
         "HideToolbarIcon=0\r\n",
         {"ConfigToolbar", "ConfigSettings", "QZ-Maske"},
         {"ConfigSettings"}},
        {"no toolbox button",
         "HideToolbarSettings=0\r\n",
         {"ConfigToolbar", "ConfigSettings", "QZ-Maske"},
         {"ConfigToolbar"}},
    };
    // A fresh session per case, because the session's constructor resets the add-in's globals and
    // each case must start from an empty configuration.
    for (const Case &c : cases) {
        AddinSession s;
        // The section header is prepended with CRLF line ends, so an empty parameters string still
        // yields a valid, empty [Parameter] section.
        s.writeIni(std::string("[Parameter]\r\n") + c.parameters);
        s.connect();
        EXPECT_EQ(s.popupEntries(), c.popup) << c.name;
        // The popup exists exactly when it has entries, so the "no entry at all" case expects no
        // popup rather than an empty one.
        EXPECT_EQ(static_cast<bool>(s.popup()), !c.popup.empty()) << c.name;
        EXPECT_EQ(s.buttons(), c.toolbar) << c.name;
    }
}

TEST(MenuEntries, CarryTheRegisteredCommandIds) {
    AddinSession s;
    // HideMenuAKS=1 adds the QZ-AKS entry, so the loop also checks a command beyond the defaults.
    s.writeIni("[Parameter]\r\nHideMenuAKS=1\r\n");
    s.connect();
    // Every popup entry's command id must resolve to a command registered with the host under the
    // same name as its caption.
    for (const auto &entry : s.popup()->subMenu()->entries()) {
        auto registered = s.host->addInServices()->byCommandId(entry->commandId());
        ASSERT_TRUE(registered) << entry->caption();
        EXPECT_EQ(registered->name, entry->caption());
        EXPECT_EQ(entry->argument4().isEmpty(), true);
    }
    // The set-up sheet has no popup entry; its record is filled all the same.
    EXPECT_EQ(olvek::gCommandRecords[13].Name, "QZ-WorkSheet");
    // Record 13 holds the id the add-in registered for it; record 0 is never filled, so its name
    // stays empty and its id stays 0.
    EXPECT_EQ(olvek::gCommandRecords[13].CommandId, s.addin->CommandIds[13]);
    EXPECT_EQ(olvek::gCommandRecords[0].Name, "");
    EXPECT_EQ(olvek::gCommandRecords[0].CommandId, 0);
}

// The Toolbar key in [Allgemein] lists command numbers separated by commas. Spaces are tolerated,
// as in " 10". Non-numbers, unknown numbers and repeats add nothing. In the mixed list, 5, 10 and
// 13 add QZ-AKS, QZ-Offset and QZ-WorkSheet, while "abc", 40 and the second 5 are skipped.
TEST(ButtonList, AddsListedButtonsOnceAndSkipsTheRest) {
    struct Case {
        const char *name;
        const char *ini;
        Names toolbar;
    };
    // In "palette listed again", 17 and 18 name the two buttons already present, so nothing is
    // duplicated. With HideToolbarIcon=0, listing 17 appends the palette button after
    // ConfigSettings. Values 0, 29 and -3, and empty fields, add nothing.
    const Case cases[] = {
        {"mixed list",
         "[Allgemein]\r\nToolbar=5, 10,abc,13,40,5\r\n",
         {"ConfigToolbar", "ConfigSettings", "QZ-AKS", "QZ-Offset", "QZ-WorkSheet"}},
        {"empty list", "[Allgemein]\r\nToolbar=\r\n", {"ConfigToolbar", "ConfigSettings"}},
        {"no list", "", {"ConfigToolbar", "ConfigSettings"}},
        {"palette listed again",
         "[Allgemein]\r\nToolbar=17,18\r\n",
         {"ConfigToolbar", "ConfigSettings"}},
        {"palette button only by the list",
         "[Parameter]\r\nHideToolbarIcon=0\r\n[Allgemein]\r\nToolbar=17\r\n",
         {"ConfigSettings", "ConfigToolbar"}},
        {"out of range",
         "[Allgemein]\r\nToolbar=0,29,-3,,\r\n",
         {"ConfigToolbar", "ConfigSettings"}},
    };
    for (const Case &c : cases) {
        AddinSession s;
        s.writeIni(c.ini);
        s.connect();
        EXPECT_EQ(s.buttons(), c.toolbar) << c.name;
    }
}

TEST(ToolbarButtons, CarryIconsTextsAndCommand) {
    AddinSession s;
    // Commands 5 and 13 are listed so one button has icon resources and the other has none.
    s.writeIni("[Allgemein]\r\nToolbar=5,13\r\n");
    s.connect();
    auto aks = button(s, "QZ-AKS");
    ASSERT_TRUE(aks);
    // The small and large images are the raw bytes of the AKS-16 and AKS-32 resources. The
    // tooltip, description and command id come from record 5.
    auto small = olvek::FindResourceBytes("AKS-16", "CUSTOM");
    auto large = olvek::FindResourceBytes("AKS-32", "CUSTOM");
    EXPECT_EQ(aks->smallImage(), std::vector<uint8_t>(small.begin(), small.end()));
    EXPECT_EQ(aks->largeImage(), std::vector<uint8_t>(large.begin(), large.end()));
    EXPECT_TRUE(aks->visible());
    EXPECT_EQ(aks->toolTip(), olvek::gCommandRecords[5].Tooltip);
    EXPECT_EQ(aks->description(), olvek::gCommandRecords[5].Description);
    EXPECT_EQ(aks->commandId(), s.addin->CommandIds[5]);
    // The set-up sheet has no icons: its button comes without images.
    auto sheet = button(s, "QZ-WorkSheet");
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->smallImage().empty());
    EXPECT_TRUE(sheet->largeImage().empty());
    EXPECT_EQ(sheet->commandId(), s.addin->CommandIds[13]);
    // No small icon file is left behind, not even for the missing resource.
    auto left = platform::findFiles(platform::tempFolder() + "~rs*");
    ASSERT_TRUE(left);
    EXPECT_TRUE(left->empty());
}

// A run killed while a small icon passes through its temporary file leaves that file behind; the
// next run's toolbar removes it, and leaves alone what a running one uses and other programs'
// files in the temporary folder.
TEST(ToolbarButtons, TheNextRunRemovesTheIconFilesOfAKilledRunOnly) {
    namespace fs = std::filesystem;
    AddinSession s;
    // The real directory behind the simulated temporary folder, so std::filesystem can list what
    // the forked runs leave there.
    const fs::path temp = s.machine.real(platform::tempFolder());
    // A file named like the add-in's temporary files but not made by it. The cleanup on connect
    // must leave it alone.
    std::ofstream(temp / "~rs5.TMP") << "another program's";
    // Lists the regular files relative to the folder, sorted so that set_difference further down
    // works.
    auto files = [&] {
        std::vector<std::string> found;
        for (const auto &entry : fs::recursive_directory_iterator(temp))
            if (entry.is_regular_file())
                found.push_back(fs::relative(entry.path(), temp).string());
        std::sort(found.begin(), found.end());
        return found;
    };
    const auto before = files();

    // The child extracts an icon into a temporary file and then kills itself with SIGKILL. No
    // cleanup runs in it, so its file stays behind.
    const pid_t killed = fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        olvek::ExtractResourceToFile("AKS-16", "CUSTOM");
        raise(SIGKILL);
    }
    waitpid(killed, nullptr, 0);
    const auto withKilled = files();
    // Exactly the killed run's icon is added to the folder.
    ASSERT_EQ(withKilled.size(), before.size() + 1) << "the killed run's icon is left";

    // The pipe lets the parent wait until the second child has its icon file in place before
    // connecting.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t running = fork();
    ASSERT_GE(running, 0);
    // This child stands for a run that is still alive. After writing one byte it pauses, keeping
    // its file in use until the parent kills it.
    if (running == 0) {
        olvek::ExtractResourceToFile("AKS-16", "CUSTOM");
        const char done = 1;
        (void)!write(ready[1], &done, 1);
        pause();
        _exit(0);
    }
    char done = 0;
    // The read blocks until the child's byte arrives. It yields fewer than 1 byte when the child
    // ended without writing, and then no connection is made.
    const bool started = read(ready[0], &done, 1) == 1;
    close(ready[0]);
    close(ready[1]);
    const auto withRunning = files();
    // Connecting builds the toolbar, which removes the leftover icon files while the running
    // child's file is still in use.
    if (started)
        s.connect();
    const auto after = files();
    // The child is killed and reaped before the assertion, so a failed start cannot leave a paused
    // process behind.
    kill(running, SIGKILL);
    waitpid(running, nullptr, 0);
    ASSERT_TRUE(started);

    std::vector<std::string> runningIcon;
    // Both lists are sorted, so the difference is the running child's file alone.
    std::set_difference(withRunning.begin(), withRunning.end(), withKilled.begin(),
                        withKilled.end(), std::back_inserter(runningIcon));
    ASSERT_EQ(runningIcon.size(), 1u);
    // The expected folder is the starting files plus the running child's icon. The killed run's
    // file is gone, and the foreign "~rs5.TMP" is still there.
    std::vector<std::string> expected = before;
    expected.push_back(runningIcon[0]);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(after, expected);
    auto palette = button(s, "ConfigToolbar");
    ASSERT_TRUE(palette);
    // The cleanup does not keep the palette button from getting its small image.
    EXPECT_FALSE(palette->smallImage().empty());
}

TEST(ToolbarButtons, WithoutTemporaryFolderTheSmallImageIsMissing) {
    AddinSession s;
    // A temporary folder that the simulated machine does not have. The small image, which goes
    // through a temporary file, is missing, while the large image is still set.
    platform::setTempFolder("Q:\\Temp\\");
    s.connect();
    auto palette = button(s, "ConfigToolbar");
    ASSERT_TRUE(palette);
    EXPECT_TRUE(palette->smallImage().empty());
    EXPECT_FALSE(palette->largeImage().empty());
}

TEST(ToolbarButtons, AddIsIdempotentAndRemoveTakesTheFirst) {
    AddinSession s;
    s.connect();
    const olvek::CommandRecord &aks = olvek::gCommandRecords[5];
    // Adding the same record twice leaves a single QZ-AKS button.
    olvek::SetToolbarButton(aks, 1);
    olvek::SetToolbarButton(aks, 1);
    EXPECT_EQ(s.buttons(), (Names{"ConfigToolbar", "ConfigSettings", "QZ-AKS"}));
    // A second button of the same caption, with another command id.
    s.toolbar()->AddControl(1, "QZ-AKS", 777, {});
    olvek::SetToolbarButton(aks, 0);
    ASSERT_EQ(s.buttons(), (Names{"ConfigToolbar", "ConfigSettings", "QZ-AKS"}));
    EXPECT_EQ(s.toolbar()->controls()[2]->commandId(), 777);
    // Without the toolbar a removal does nothing; an addition makes the toolbar anew.
    s.host->commandBars()->Remove("Olvek-Tools");
    EXPECT_NO_THROW(olvek::SetToolbarButton(aks, 0));
    EXPECT_FALSE(s.toolbar());
    olvek::SetToolbarButton(aks, 1);
    ASSERT_TRUE(s.toolbar());
    EXPECT_TRUE(s.toolbar()->visible());
    EXPECT_EQ(s.toolbar()->position(), 4);
    EXPECT_EQ(s.buttons(), (Names{"QZ-AKS"}));
}

// A control whose caption cannot be read is no button of the name: it neither stops an addition
// nor is removed in place of the named button.
TEST(ToolbarButtons, UnreadableControlsAreSkipped) {
    // Caption reads fail after the first readableCaptions reads. With none readable, the addition
    // still adds QZ-AKS. With one readable, the removal takes the button it could read.
    struct Case {
        const char *name;
        int16_t add;
        int readableCaptions; // the first reads succeed; the search runs from the last control
        Names after;
    };
    const Case cases[] = {
        {"add", 1, 0, {"ConfigToolbar", "ConfigSettings", "QZ-AKS"}},
        {"remove", 0, 1, {"ConfigToolbar", "ConfigSettings"}},
    };
    for (const Case &c : cases) {
        AddinSession s;
        s.connect();
        const olvek::CommandRecord &aks = olvek::gCommandRecords[5];
        // The remove case needs the button in place before caption reads start failing.
        if (c.add == 0)
            olvek::SetToolbarButton(aks, 1);
        s.host->core().failOn("ICommandBarControl.Caption", hostsim::kErrHostFail, "",
                              c.readableCaptions);
        olvek::SetToolbarButton(aks, c.add);
        // Failures are cleared first because buttons() reads the captions too.
        s.host->core().clearFailures();
        EXPECT_EQ(s.buttons(), c.after) << c.name;
    }
}

TEST(Resources, ExtractAndTemporaryFiles) {
    support::TempMachine machine;
    // Looked up without regard to case, into a new "~rs" file.
    const std::string path = olvek::ExtractResourceToFile("Symbol-16", "CUSTOM");
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(olvek::FileNameOfPath(path).substr(0, 3), "~rs");
    auto bytes = platform::readBinaryFile(path);
    auto symbol = olvek::FindResourceBytes("SYMBOL-16", "CUSTOM");
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, std::string(symbol.begin(), symbol.end()));
    // A missing resource leaves no file.
    const std::size_t before = platform::findFiles(platform::tempFolder() + "*")->size();
    // A missing resource gives an empty path, and the count of files in the temporary folder stays
    // unchanged.
    EXPECT_EQ(olvek::ExtractResourceToFile("WorkSheet-16", "CUSTOM"), "");
    EXPECT_EQ(platform::findFiles(platform::tempFolder() + "*")->size(), before);
    // Errors come back as numbers.
    EXPECT_EQ(olvek::WriteResourceToFile("AKS-16", "CUSTOM", "C:\\Olvek Tools\\icon.bmp"), 0);
    EXPECT_NE(olvek::WriteResourceToFile("AKS-16", "CUSTOM", "C:\\No Folder\\icon.bmp"), 0);
    EXPECT_NE(olvek::WriteResourceToFile("NONE-16", "CUSTOM", "C:\\Olvek Tools\\icon.bmp"), 0);
    EXPECT_NE(olvek::WriteResourceToFile("AKS-16", "BITMAP", "C:\\Olvek Tools\\icon.bmp"), 0);

    std::string named = "unchanged";
    // With a non-zero number, the name is the folder, a backslash, the first three prefix
    // characters and the number in upper-case hex with ".TMP". For example, "~rsx" and 0x1A2B give
    // "~rs1A2B.TMP".
    EXPECT_TRUE(olvek::CreateTempFile("C:\\Olvek Tools", "~rsx", 0x1A2B, named));
    EXPECT_EQ(named, "C:\\Olvek Tools\\~rs1A2B.TMP");
    EXPECT_FALSE(platform::fileExists(named)) << "a given number only names the file";
    // On failure the call returns false and empties the output name instead of leaving the old
    // value.
    EXPECT_FALSE(olvek::CreateTempFile("C:\\No Folder\\", "~rs", 0, named));
    EXPECT_EQ(named, "");

    // StripAtNull keeps the text before the first NUL. "ab\0cd", five characters long, becomes
    // "ab", and a leading NUL gives "".
    const std::pair<std::string, std::string> strips[] = {
        {"", ""}, {"abc", "abc"}, {std::string("ab\0cd", 5), "ab"}, {std::string("\0x", 2), ""}};
    for (const auto &[text, want] : strips)
        EXPECT_EQ(olvek::StripAtNull(text), want);
}

// --- Dispatch

TEST(Dispatch, ToolsByUserId) {
    // Each listed command stops early on this document, either at a message, a cancelled pick or a
    // mode question. No command here changes the document.
    const int32_t tools[] = {
        7, // nothing selected: a message ends it
        8,
        11, // a document without a CAD model: nothing happens
        12,
        14, // nothing selected: its message
        15, // nothing selected: its message
        19, // a milling document: asks for the lathe mode
        20, // asks for its corner: a cancelled pick ends it
        21, // asks for its feature: a cancelled pick ends it
        26, // nothing selected: its message
    };
    AddinSession s(withDocument());
    support::ScriptedUiDriver ui;
    s.connect();
    // The driver's answers are queued before the click, because each tool asks during the click
    // itself.
    for (const int32_t userId : tools) {
        if (userId == 20 || userId == 21)
            ui.expectPickCancel();
        if (userId == 7 || userId == 8 || userId == 12)
            ui.expectMsgBox(platform::vbOK, "Please select geometry first!");
        if (userId == 19)
            ui.expectMsgBox(platform::vbOK, "LATHE");
        if (userId == 14)
            ui.expectMsgBox(platform::vbOK, "Please select Solid surface first!");
        if (userId == 15)
            ui.expectMsgBox(platform::vbOK, "No faces are selected");
        if (userId == 26)
            ui.expectMsgBox(platform::vbOK, "Please select geometry to rotate first");
        // Clearing the calls scopes the order check to this one click. Every command switches
        // screen updating off and back on.
        s.host->core().clearCalls();
        s.host->addInServices()->click(userId);
        EXPECT_TRUE(callsInOrder(s.calls(), {"IApplication.ScreenUpdating = False",
                                             "IApplication.ScreenUpdating = True"}))
            << userId;
    }
    // No tool let an error reach the host.
    EXPECT_TRUE(s.host->core().errors().empty());
}

TEST(Dispatch, CustomMachineSetupDialogIsShownModally) {
    AddinSession s(withDocument());
    support::ScriptedUiDriver ui;
    s.connect();
    // The modal form is answered inside the click, so the driver must already know which form to
    // expect and which button to press.
    ui.expectForm("frm_CustMachineSetup").click("btn_cancel");
    s.host->addInServices()->click(27);
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_TRUE(s.host->core().errors().empty());
    // Screen updating is back on after the modal dialog closes.
    EXPECT_TRUE(s.host->screenUpdating());
}

TEST(Dispatch, LayerOrganizerAndShaftGeneratorAreShownModally) {
    AddinSession s(withDocument());
    support::ScriptedUiDriver ui;
    s.connect();
    // The layer organizer is closed through its close box, and the shaft generator through its
    // cancel button.
    ui.expectForm("frmLayerOrganizerDialog").closeBox();
    s.host->addInServices()->click(22);
    ui.expectForm("frmWellengenerator").click("btn_Cancel");
    s.host->addInServices()->click(25);
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_TRUE(s.host->core().errors().empty());
    EXPECT_TRUE(s.host->screenUpdating());
}

TEST(Dispatch, WorkCoordinateDialogIsShownModally) {
    AddinSession s(withDocument());
    support::ScriptedUiDriver ui;
    s.connect();
    ui.expectForm("frmWCS").click("Cancel_Cmd");
    s.host->addInServices()->click(5);
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_TRUE(s.host->core().errors().empty());
    EXPECT_TRUE(s.host->screenUpdating());
}

TEST(Dispatch, StockCommandsReachTheirTools) {
    AddinSession s(withDocument());
    support::ScriptedUiDriver ui;
    s.connect();
    // 23 on a document without stock makes no outline and says why.
    ui.expectMsgBox(platform::vbOK, "The simulation has no stock yet");
    // Each expectation is queued just before its click, so the driver's answers are used in click
    // order.
    s.host->addInServices()->click(23);
    // 16 without a selected solid says so.
    ui.expectMsgBox(platform::vbOK, "select solid");
    s.host->addInServices()->click(16);
    // 2 without grouped operations asks for them; 6 asks for the spacing.
    ui.expectMsgBox(platform::vbOK, "Please group operations");
    s.host->addInServices()->click(2);
    ui.expectForm("frmPlungeMill").click("btn_Cancel");
    s.host->addInServices()->click(6);
    // 24 shows the NC code dialog modally.
    ui.expectForm("frmNcCode").click("CancelButton");
    s.host->addInServices()->click(24);
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_TRUE(s.host->core().errors().empty());
    EXPECT_TRUE(s.host->screenUpdating());
}

// The offset wizard opens beside the host, on top, and the command returns at once.
TEST(Dispatch, OffsetCommandOpensTheWizard) {
    AddinSession s(withDocument());
    s.connect();
    s.host->core().clearCalls();
    // The wizard is shown modeless and on top, so the click returns while it stays open. The work
    // plane is activated between the two screen switches.
    s.host->addInServices()->click(10);
    auto *wizard = olvek::LoadedOffsetForm();
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(wizard->Visible());
    EXPECT_FALSE(wizard->Modal());
    EXPECT_TRUE(wizard->Topmost());
    EXPECT_TRUE(
        callsInOrder(s.calls(), {"IApplication.ScreenUpdating = False", "IWorkPlane.Activate",
                                 "IApplication.ScreenUpdating = True"}));
    EXPECT_TRUE(s.host->core().errors().empty());
    // The disconnection closes it.
    s.disconnect();
    // Disconnecting unloads the wizard, so no form stays loaded.
    EXPECT_EQ(olvek::LoadedOffsetForm(), nullptr);
}

// 3 and 4 ask for the element to work on; cancelled, the document stays as it was.
TEST(Dispatch, ChainEditingCommandsAskForTheirElement) {
    AddinSession s(withDocument());
    support::ScriptedUiDriver ui;
    s.connect();
    ui.expectPickCancel();
    s.host->addInServices()->click(3);
    ui.expectPickCancel();
    s.host->addInServices()->click(4);
    // The driver's log records each pick prompt and the list passed with it. Both picks are
    // cancelled, and the undo count of 0 shows the document was not touched.
    EXPECT_EQ(ui.log(), (Names{"pick \"select feature\" [6, 1001, 4, 3, 5, 1002, 7] -> cancel",
                               "pick \"Select PtoP/chain feature\" [7, 6] -> cancel"}));
    EXPECT_EQ(s.host->document()->undoSteps(), 0u);
    EXPECT_TRUE(s.host->core().errors().empty());
    EXPECT_TRUE(s.host->screenUpdating());
}

TEST(Dispatch, ToolbarKeystrokeAndUnknownIds) {
    AddinSession s(withDocument());
    s.connect();
    auto services = s.host->addInServices();
    // 0 toggles the toolbar.
    services->click(0);
    EXPECT_FALSE(s.toolbar()->visible());
    services->click(0);
    EXPECT_TRUE(s.toolbar()->visible());
    // 1 sends Ctrl+M without waiting.
    platform::clearWindowRequests();
    services->click(1);
    ASSERT_EQ(platform::windowRequests().size(), 1u);
    EXPECT_EQ(platform::windowRequests()[0].function, "SendKeys");
    EXPECT_EQ(platform::windowRequests()[0].text, "^m");
    // The keystroke is sent once, with the single argument 0.
    EXPECT_EQ(platform::windowRequests()[0].args, std::vector<int64_t>{0});
    // Above 28: the screen switched off and on, nothing else.
    s.host->core().clearCalls();
    // The host's event carries the cookie and the command id, 1 and 29 here. An id above 28 only
    // switches the screen.
    services->clickAs(services->cookie(), 29);
    EXPECT_EQ(s.calls(),
              (Names{"event IAddInServicesEvents.OnCommand(1, 29)",
                     "IApplication.ScreenUpdating = False", "IApplication.ScreenUpdating = True"}));
    // Another add-in's cookie: nothing at all.
    s.host->core().clearCalls();
    // Cookie 2 is not the add-in's, so the event is ignored completely, without even the screen
    // switch.
    services->clickAs(services->cookie() + 1, 5);
    EXPECT_EQ(s.calls(), (Names{"event IAddInServicesEvents.OnCommand(2, 5)"}));
    // Without a toolbar held command 0 does nothing but the screen switch.
    s.addin->AddInToolbar.reset();
    s.host->core().clearCalls();
    services->click(0);
    // Three calls: the event and the two screen switches. Without a held toolbar there is no
    // visibility change.
    EXPECT_EQ(s.calls().size(), 3u);
    EXPECT_TRUE(s.host->screenUpdating());
}

TEST(Dispatch, PaletteAndToolboxComeBackFloatingOnTop) {
    AddinSession s(withDocument());
    s.connect();
    for (int32_t userId : {17, 18}) {
        auto services = s.host->addInServices();
        // The first click creates the palette (17) or the toolbox (18). Moving it far off and
        // hiding it shows that the second click puts it back.
        services->click(userId);
        platform::Form *first = userId == 17 ? static_cast<platform::Form *>(olvek::gFrmIcon.get())
                                             : olvek::gFrmTools.get();
        ASSERT_NE(first, nullptr) << userId;
        first->move(5000, 5000, first->Width(), first->Height());
        first->Hide();
        platform::clearWindowRequests();
        // The second click reuses the hidden window. It moves the window to 40, 40 on top with
        // SWP_NOSIZE, so the size stays, and then brings it to the foreground.
        services->click(userId);
        platform::Form *second = userId == 17 ? static_cast<platform::Form *>(olvek::gFrmIcon.get())
                                              : olvek::gFrmTools.get();
        EXPECT_EQ(second, first) << "no second window";
        EXPECT_TRUE(second->Visible());
        EXPECT_TRUE(second->Topmost());
        const auto &requests = platform::windowRequests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].function, "SetWindowPos");
        EXPECT_EQ(requests[0].args, (std::vector<int64_t>{platform::HWND_TOPMOST, 40, 40, 0, 0,
                                                          platform::SWP_NOSIZE}));
        EXPECT_EQ(requests[1].function, "SetForegroundWindow");
        EXPECT_EQ(platform::foregroundWindow(), second->hWnd());
        // A closed window is made anew by the next command.
        second->Unload();
        EXPECT_FALSE(userId == 17 ? static_cast<bool>(olvek::gFrmIcon)
                                  : static_cast<bool>(olvek::gFrmTools));
    }
}

TEST(Dispatch, AFailingCommandStillSwitchesTheScreenOn) {
    AddinSession s(withDocument());
    s.connect();
    // Setting the toolbar's visibility fails with 1004. The error reaches the host once,
    // attributed to OnCommand, and screen updating is still switched back on.
    s.host->core().failOn("IBar.Visible", 1004, "toolbar gone");
    s.host->addInServices()->click(0);
    ASSERT_EQ(s.host->core().errors().size(), 1u);
    EXPECT_EQ(s.host->core().errors()[0].number, 1004);
    EXPECT_EQ(s.host->core().errors()[0].where, "IAddInServicesEvents.OnCommand");
    EXPECT_TRUE(s.host->screenUpdating());
}

// --- Enabling

namespace {

// Asks the host's question from inside the simulation, after the add-in has seen the event.
struct AskDuringSimulation : korven::ISimulationEvents {
    // Must be set before the simulation runs. The add-in is asked about commands 0 and 5 once per
    // simulated operation.
    hostsim::SimAddInServices *services = nullptr;
    std::vector<bool> answers;
    void OnSimulateOperation(const korven::Ref<korven::IOperation> &) override {
        answers.push_back(services->queryState(0).enabled);
        answers.push_back(services->queryState(5).enabled);
    }
};

} // namespace

// For example, without a document, command 0 stays enabled while 5 and 28 are disabled. A running
// simulation or a non-zero dynamic move state disables all three commands. Command 5 is never
// reported as checked.
TEST(Enabling, ByDocumentSimulationAndDynamicMove) {
    struct Case {
        const char *name;
        bool document;
        bool simulation;
        int32_t dynMove;
        bool enabled0, enabled5, enabled28;
    };
    const Case cases[] = {
        {"document", true, false, 0, true, true, true},
        {"no document", false, false, 0, true, false, false},
        {"simulation", true, true, 0, false, false, false},
        {"dynamic move 1", true, false, 1, false, false, false},
        {"dynamic move 2, no document", false, false, 2, false, false, false},
    };
    for (const Case &c : cases) {
        AddinSession s(c.document ? withDocument() : support::HostSetup{});
        s.connect();
        // The add-in's flags are set directly after connecting, so no real simulation is needed.
        s.addin->SimulationRunning = c.simulation;
        olvek::gDynMoveState = c.dynMove;
        auto services = s.host->addInServices();
        EXPECT_EQ(services->queryState(0).enabled, c.enabled0) << c.name;
        EXPECT_EQ(services->queryState(5).enabled, c.enabled5) << c.name;
        EXPECT_EQ(services->queryState(28).enabled, c.enabled28) << c.name;
        EXPECT_FALSE(services->queryState(5).checked) << c.name;
        // Another cookie's question is left as the host asked it.
        EXPECT_TRUE(services->queryStateAs(services->cookie() + 1, 5).enabled) << c.name;
    }
}

TEST(Enabling, DisabledWhileTheHostSimulates) {
    AddinSession s(withDocument());
    s.connect();
    AskDuringSimulation ask;
    ask.services = s.host->addInServices().get();
    // The helper is advised after the add-in, so it sees each operation after the add-in has.
    s.host->document()->simulation()->advise(&ask);
    s.host->simulate();
    // Two operations give four answers, all disabled. After the run, command 5 is enabled again,
    // showing that the add-in clears its simulation flag.
    EXPECT_EQ(ask.answers, (std::vector<bool>{false, false, false, false}));
    EXPECT_TRUE(s.host->addInServices()->queryState(5).enabled);
}
