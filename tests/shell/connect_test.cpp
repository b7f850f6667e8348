// The connection and disconnection of the add-in object on the simulated host.
#include "tests/shell/addin_session.h"

#include "platform/registry.h"
#include "platform/ui/form.h"
#include "shell/ini_file.h"
#include "shell/palette_toolbox.h"
#include "shell/public_document.h"
#include "shell/texts.h"
#include "shell/version.h"

#include <gtest/gtest.h>

using namespace shelltest;

namespace {

// Host setup whose simulated host opens a mill document built from the names Face and Pocket, for
// the tests that need an open document whose event sources the connection binds.
support::HostSetup withDocument() {
    support::HostSetup setup;
    setup.document = support::millDocument({"Face", "Pocket"});
    return setup;
}

} // namespace

// callsInOrder checks only relative order, so other calls may fall between these entries; the old
// toolbar is removed by name before a new one of that name is added, and the commands are
// registered before the toolbar and menu entries refer to them.
TEST(Connection, BuildsThePresenceInTheHostInOrder) {
    AddinSession s(withDocument());
    s.connect();
    EXPECT_TRUE(callsInOrder(
        s.calls(),
        {"IApplication.AddInServices", "IApplication.ScreenUpdating = False",
         "IApplication.OutputWindow", "IBar.Visible = False", "IApplication.Path",
         "IAddInServices.Cookie", "IConfiguration.Language", "ICommandBars.Remove(\"Olvek-Tools\")",
         "ICommandBars.Add(\"Olvek-Tools\")", "IAddInServices.AddCommand(1, 0, \"OlvekTools\")",
         "IAddInServices.AddCommand(1, 28, \"PartRebuild\")",
         "ICommandBar.AddControl(1, \"ConfigToolbar\"", "IMenu.Add(2, \"Olvek-Tools\", 1, 1",
         "IMenu.Add(1, \"ConfigToolbar\"", "IMenu.Add(1, \"QZ-Maske\"",
         "IApplication.ActiveDocument", "IApplication.ScreenUpdating = True"}));
    // The order check alone would still pass with calls after its last entry, so this pins
    // re-enabling screen updating as the very last host call.
    EXPECT_EQ(s.calls().back(), "IApplication.ScreenUpdating = True");

    EXPECT_TRUE(s.addin->HostCompatible);
    EXPECT_TRUE(s.addin->FirstClOutput);
    EXPECT_FALSE(s.addin->SimulationRunning);
    EXPECT_EQ(s.addin->AddInCookie, s.host->addInServices()->cookie());
    EXPECT_EQ(olvek::gHostApp, s.host);
    EXPECT_EQ(s.addin->KrvApp(), s.host);
    EXPECT_EQ(olvek::gTempIconPath, "C:\\Korven\\bmpTemp.tmp");
    EXPECT_EQ(olvek::gIniFile->SectionName(), "Allgemein");
    // Each user id from 0 to kCommandCount - 1 must map to the command id the host handed out for
    // it; the streamed id names the one that differs.
    for (int32_t id = 0; id < olvek::kCommandCount; ++id)
        EXPECT_EQ(s.addin->CommandIds[id], s.host->addInServices()->byUserId(id)->commandId) << id;
    // The document's sources are bound and its caption object made.
    EXPECT_EQ(s.host->document()->sinks().count(), 1u);
    EXPECT_EQ(s.host->document()->operations()->sinks().count(), 1u);
    EXPECT_EQ(s.host->document()->simulation()->sinks().count(), 1u);
    EXPECT_TRUE(olvek::gTechCaptionsPP);
    // The toolbox was loaded once, hidden, and not kept.
    EXPECT_FALSE(olvek::gFrmTools);
    // findLoadedForm looks the form up by name among loaded forms, so the toolbox form outlives
    // the connect call even though no global holds it.
    auto *toolbox = platform::findLoadedForm("frmTools");
    ASSERT_NE(toolbox, nullptr);
    EXPECT_FALSE(toolbox->Visible());
}

// With no active document at connect time, no document source is bound and the captions object is
// not made; both happen later.
TEST(Connection, WithoutDocumentBindsNoDocumentSource) {
    AddinSession s;
    s.connect();
    EXPECT_FALSE(olvek::gTechCaptionsPP);
    // The first document opened is bound.
    auto doc = s.host->openDocumentText(support::millDocument({"A"}), "C:\\Korven\\a.json");
    EXPECT_EQ(doc->sinks().count(), 1u);
    EXPECT_EQ(doc->operations()->sinks().count(), 1u);
    EXPECT_TRUE(olvek::gTechCaptionsPP);
}

// A toolbar of the add-in's name already on the host is not reused: connect removes it and builds
// a new one, so the stale control added below does not reach the button list.
TEST(Connection, ToolbarLeftFromAnEarlierRunIsRebuilt) {
    AddinSession s;
    // Made directly on the host's command bars before connect, as if left from an earlier run.
    auto old =
        std::static_pointer_cast<hostsim::SimCommandBar>(s.host->commandBars()->Add("Olvek-Tools"));
    old->AddControl(1, "Stale", 0, {});
    s.connect();
    ASSERT_TRUE(s.toolbar());
    EXPECT_NE(s.toolbar(), old);
    EXPECT_EQ(s.buttons(), (std::vector<std::string>{"ConfigToolbar", "ConfigSettings"}));
}

// Steps 14 to 16 end the connection at their first failure; every other failure is skipped. In
// every case the host's screen updating is on again afterwards.
TEST(Connection, ErrorModesLeaveTheScreenUpdating) {
    // endsConnection says whether a failure of the member named by failing makes connect throw.
    struct Case {
        const char *name;
        const char *failing;
        bool endsConnection;
    };
    const Case cases[] = {
        {"registration", "IAddInServices.AddCommand", true},
        {"no cookie, so the registration fails", "IAddInServices.Cookie", true},
        {"menu 7 of the menu entries", "IMenus.Item", true},
        {"toolbar cannot be created", "ICommandBars.Add", true},
        {"data folder", "IApplication.Path", false},
        {"output window", "IApplication.OutputWindow", false},
        {"toolbar removal", "ICommandBars.Remove", false},
        {"active document", "IApplication.ActiveDocument", false},
        {"button images", "ICommandBarControl.SetImages", false},
    };
    // A fresh session per case, so a failure armed for one case never reaches the next.
    for (const Case &c : cases) {
        AddinSession s(withDocument());
        // failOn makes calls of the named host member raise a HostError.
        s.host->core().failOn(c.failing);
        bool failed = false;
        try {
            s.connect();
        } catch (const korven::HostError &) {
            failed = true;
        }
        // Only the ending steps let the HostError out of connect; for the rest, connect returns
        // normally.
        EXPECT_EQ(failed, c.endsConnection) << c.name;
        EXPECT_TRUE(s.host->screenUpdating()) << c.name;
        // A connection ended early reads no button list, toolbox or document.
        EXPECT_EQ(static_cast<bool>(olvek::gTechCaptionsPP),
                  !c.endsConnection && std::string(c.failing) != "IApplication.ActiveDocument")
            << c.name;
        // The toolbox form is loaded exactly when the connection went on past the failing step.
        EXPECT_EQ(platform::findLoadedForm("frmTools") != nullptr, !c.endsConnection) << c.name;
    }
}

// Each source of the open document is bound on its own, so one the host cannot give costs only
// its own events.
TEST(Connection, DocumentSourceThatFailsLeavesTheOthersBound) {
    // Only the simulation source is made to fail; the document and operations sources must still
    // get their one sink each, and the connection still finishes with screen updating on.
    AddinSession s(withDocument());
    s.host->core().failOn("IDocument.Simulation");
    s.connect();
    EXPECT_EQ(s.host->document()->sinks().count(), 1u);
    EXPECT_EQ(s.host->document()->operations()->sinks().count(), 1u);
    EXPECT_EQ(s.host->document()->simulation()->sinks().count(), 0u);
    EXPECT_TRUE(olvek::gTechCaptionsPP);
    EXPECT_TRUE(s.host->screenUpdating());
}

// OnConnection receives a bare IUnknown that is no host application; the HostError comes out of
// OnConnection, and gHostApp is left unset.
TEST(Connection, NotAnApplicationEndsAtRegistration) {
    AddinSession s;
    std::vector<korven::Variant> custom;
    auto notAnApplication = std::make_shared<korven::IUnknown>();
    EXPECT_THROW(
        s.addin->OnConnection(notAnApplication, korven::ext_cm_AfterStartup, nullptr, custom),
        korven::HostError);
    EXPECT_FALSE(olvek::gHostApp);
}

// DebugMode decides both the trace and the output window's visibility. A missing key, an empty
// value, 0, or text without a leading number leave both off; the values 1, -1, 0.5 and 2x,
// non-zero even with trailing text or as a fraction, turn both on.
TEST(Connection, DebugModeSwitchesTraceAndOutputWindow) {
    struct Case {
        const char *ini; // nullptr: no DebugMode key
        bool trace;
    };
    const Case cases[] = {{nullptr, false}, {"", false},  {"0", false},  {"abc", false},
                          {"1", true},      {"-1", true}, {"0.5", true}, {"2x", true}};
    for (const Case &c : cases) {
        AddinSession s;
        const std::string label = c.ini ? c.ini : "(absent)";
        // A [Parameter] section is written with or without the key, so the row without a key
        // differs from the others only by the key; lines end in CRLF.
        s.writeIni(c.ini ? std::string("[Parameter]\r\nDebugMode=") + c.ini + "\r\n"
                         : "[Parameter]\r\n");
        s.connect();
        EXPECT_EQ(olvek::gDebugMode, c.trace) << label;
        EXPECT_EQ(s.host->outputWindow()->visible(), c.trace) << label;
        // The trace shows as the line Initialize Addin in the output window's text.
        const bool traced =
            s.host->outputWindow()->text().find("Initialize Addin\r\n") != std::string::npos;
        EXPECT_EQ(traced, c.trace) << label;
    }
}

// Stored Position, Left and Top are applied by a table. Codes 1 to 4 set Position, code 0
// (floating) moves the bar without setting it, and codes outside 0 to 4, a Left below -1, or a
// non-number apply nothing. The move adds 1 to Top for codes 1 and 4 and 1 to Left for code 2:
// stored 10, 20 at the top gives Move(10, 21).
TEST(Connection, ToolbarPlaceIsRestoredByTheTable) {
    struct Case {
        const char *name;
        const char *position; // nullptr: nothing stored
        const char *left;
        const char *top;
        int32_t wantPosition; // -9: Position not set
        bool moved;
        int32_t wantLeft, wantTop; // the place the bar is moved to
    };
    const Case cases[] = {
        {"first run", nullptr, nullptr, nullptr, -9, false, 0, 0},
        {"floating", "0", "-1", "20", -9, true, -1, 20},
        {"top", "1", "10", "20", 1, true, 10, 21},
        {"left", "2", "10", "20", 2, true, 11, 20},
        {"right", "3", "10", "20", 3, true, 10, 20},
        {"bottom", "4", "10", "20", 4, true, 10, 21},
        {"code -1", "-1", "10", "20", -9, false, 0, 0},
        {"code 7", "7", "10", "20", -9, false, 0, 0},
        {"left below -1", "2", "-2", "20", -9, false, 0, 0},
        {"not a number", "2", "abc", "20", -9, false, 0, 0},
    };
    // A fresh session per row; the settings are saved under QZ-Tools and Toolbar before connect,
    // and a row with nothing stored writes none.
    for (const Case &c : cases) {
        AddinSession s;
        if (c.position) {
            platform::SaveSetting("QZ-Tools", "Toolbar", "Position", c.position);
            platform::SaveSetting("QZ-Tools", "Toolbar", "Left", c.left);
            platform::SaveSetting("QZ-Tools", "Toolbar", "Top", c.top);
        }
        s.connect();
        const auto &calls = s.calls();
        EXPECT_EQ(hasCall(calls, "IBar.Position = "), c.wantPosition != -9) << c.name;
        EXPECT_EQ(hasCall(calls, "IBar.Move("), c.moved) << c.name;
        auto bar = s.toolbar();
        ASSERT_TRUE(bar) << c.name;
        if (c.wantPosition != -9) {
            EXPECT_EQ(bar->position(), c.wantPosition) << c.name;
        }
        if (c.moved) {
            // The host reports a docked bar's frame, so the bar shows the stored place again (a
            // "floating" one stays docked at the top: nothing undocks it).
            EXPECT_EQ(bar->left(), std::stoi(c.left)) << c.name;
            // Worked numbers: top moves to (10, 21) and reads back 20; floating moves to (-1, 20)
            // and reads back 19, the one kind of row where the read top is one below the stored
            // one.
            EXPECT_EQ(bar->top(), std::stoi(c.top) - (c.wantPosition == -9 ? 1 : 0)) << c.name;
            // The Move call is logged with its two optional arguments as <missing>, so the
            // expected text spells them out.
            EXPECT_TRUE(hasCall(calls, "IBar.Move(" + std::to_string(c.wantLeft) + ", " +
                                           std::to_string(c.wantTop) + ", <missing>, <missing>)"))
                << c.name;
        }
    }
}

// Disconnect writes the bar's place to the same settings that connect reads; a new Connect object
// then restores it.
TEST(Connection, ToolbarPlaceSurvivesDisconnectAndConnect) {
    AddinSession s;
    s.connect();
    // Position 2 is the left row of the table, so connect moves the bar to (101, 50), and the host
    // reads back left 100 and top 50.
    s.toolbar()->place(2, 100, 50);
    s.disconnect();
    EXPECT_EQ(platform::GetSetting("QZ-Tools", "Toolbar", "Position"), "2");
    EXPECT_EQ(platform::GetSetting("QZ-Tools", "Toolbar", "Left"), "100");
    EXPECT_EQ(platform::GetSetting("QZ-Tools", "Toolbar", "Top"), "50");
    // A new add-in object replaces the old one, so only the stored settings can carry the place
    // over.
    auto again = std::make_shared<olvek::Connect>();
    s.addin = again;
    s.connect();
    // Back where it was, however often the add-in connects.
    EXPECT_EQ(s.toolbar()->position(), 2);
    EXPECT_EQ(s.toolbar()->left(), 100);
    EXPECT_EQ(s.toolbar()->top(), 50);
}

// The Description value is written under the add-in's machine key only when that key already
// exists and is writable; in every state, connect must not throw.
TEST(Connection, RegistrationDescriptionOnlyWhereTheKeyMayBeWritten) {
    const std::string key = "SOFTWARE\\Halvren\\KORVEN\\AddIns\\OlvekTools.Connect";
    enum class KeyState { Writable, Missing, ReadOnly };
    for (KeyState state : {KeyState::Writable, KeyState::Missing, KeyState::ReadOnly}) {
        AddinSession s;
        if (state != KeyState::Missing) {
            // Made with KEY_WRITE before connect, so the add-in finds an existing key to write
            // into.
            platform::HKEY h = 0;
            ASSERT_EQ(platform::RegCreateKeyExA(platform::HKEY_LOCAL_MACHINE, key, 0, "", 0,
                                                platform::KEY_WRITE, nullptr, &h, nullptr),
                      platform::ERROR_SUCCESS);
            platform::RegCloseKey(h);
        }
        if (state == KeyState::ReadOnly)
            platform::setKeyReadOnly(platform::HKEY_LOCAL_MACHINE, key, true);
        EXPECT_NO_THROW(s.connect());

        platform::HKEY h = 0;
        const bool keyThere =
            platform::RegOpenKeyExA(platform::HKEY_LOCAL_MACHINE, key, 0, platform::KEY_READ, &h) ==
            platform::ERROR_SUCCESS;
        EXPECT_EQ(keyThere, state != KeyState::Missing) << "the add-in never creates the key";
        if (!keyThere)
            continue;
        platform::DWORD type = 0;
        // size goes in as the buffer's 64 bytes and comes back as the value's length; the zeroed
        // buffer ends the text for the std::string below.
        uint8_t data[64] = {};
        platform::DWORD size = sizeof data;
        const auto r = platform::RegQueryValueExA(h, "Description", nullptr, &type, data, &size);
        platform::RegCloseKey(h);
        if (state == KeyState::ReadOnly) {
            // The refused write leaves no Description value, so the query reports it as not found.
            EXPECT_EQ(r, platform::ERROR_FILE_NOT_FOUND);
        } else {
            ASSERT_EQ(r, platform::ERROR_SUCCESS);
            EXPECT_EQ(type, platform::REG_SZ);
            EXPECT_EQ(std::string(reinterpret_cast<char *>(data)),
                      "Olvek Tools V" + olvek::VersionText());
        }
    }
}

// --- Disconnection

namespace {

// A loaded form that notes its unloading in the host's call log, so its place among the host
// calls shows.
std::shared_ptr<platform::Form> loadedForm(hostsim::SimApplication &host, const std::string &name) {
    // The unload hook logs into the host's call list so that the order check can place unloads
    // among host calls; it holds host by reference, so the host must outlive the form's unload.
    auto form = platform::makeForm<platform::Form>(name);
    form->onUnload = [&host, name](bool &) { host.core().record("unload " + name); };
    form->Load();
    return form;
}

// Palette whose list write is logged instead of done, so the test sees when and how often
// disconnect asks for it.
class RecordingPalette : public olvek::frmIcon {
public:
    explicit RecordingPalette(hostsim::SimApplication &host) : host_(host) {}
    void WriteToolbarList() override { host_.core().record("palette writes its list"); }

private:
    hostsim::SimApplication &host_;
};

// Toolbox counterpart of RecordingPalette, logging its settings write.
class RecordingToolbox : public olvek::frmTools {
public:
    explicit RecordingToolbox(hostsim::SimApplication &host) : host_(host) {}
    void WriteSettings() override { host_.core().record("toolbox writes its settings"); }

private:
    hostsim::SimApplication &host_;
};

} // namespace

// Disconnect first reads the bar's place, has the toolbox and palette write their state, removes
// the menu entries and the toolbar, then unloads three known forms in the order shown; a form with
// any other name stays loaded.
TEST(Disconnection, RemovesAndReleasesInOrder) {
    AddinSession s(withDocument());
    s.connect();
    // The recording subclasses replace the globals so that their writes land in the host's call
    // log.
    olvek::gFrmTools = platform::makeForm<RecordingToolbox>(*s.host);
    olvek::gFrmTools->Show();
    olvek::gFrmIcon = platform::makeForm<RecordingPalette>(*s.host);
    olvek::gFrmIcon->Show();
    // The weak_ptr tells whether the palette object itself is destroyed, not only whether the
    // global is cleared.
    std::weak_ptr<olvek::frmIcon> palette = olvek::gFrmIcon;
    auto wcs = loadedForm(*s.host, "frmWCS");
    auto sort = loadedForm(*s.host, "frmSort");
    auto custom = loadedForm(*s.host, "frm_CustMachineSetup");
    auto other = loadedForm(*s.host, "frmSomethingElse");
    // Docked right at 7, 8; the stored Position 3 checked below comes from this.
    s.toolbar()->place(3, 7, 8);
    ASSERT_TRUE(olvek::HostAppGlobal());
    // Clearing the log leaves only disconnect's calls for the checks.
    s.host->core().clearCalls();

    s.disconnect();

    EXPECT_TRUE(callsInOrder(
        s.calls(),
        {"IBar.Position", "IBar.Left", "IBar.Top", "toolbox writes its settings",
         "palette writes its list", "IMenus.Item(7)", "IMenu.Remove(\"Olvek-Tools\")",
         "IMenus.Item(1)", "IMenu.Remove(\"Setup Sheet\")", "ICommandBars.Remove(\"Olvek-Tools\")",
         "unload frm_CustMachineSetup", "unload frmSort", "unload frmWCS"}));
    EXPECT_FALSE(hasCall(s.calls(), "unload frmSomethingElse"));
    EXPECT_EQ(platform::GetSetting("QZ-Tools", "Toolbar", "Position"), "3");
    EXPECT_FALSE(s.popup());
    EXPECT_FALSE(s.toolbar());
    // Palette and toolbox are let go and dropped without their closing code, which would have
    // written their settings a second time.
    EXPECT_FALSE(olvek::gFrmIcon);
    EXPECT_FALSE(olvek::gFrmTools);
    EXPECT_TRUE(palette.expired());
    EXPECT_EQ(std::count(s.calls().begin(), s.calls().end(), "palette writes its list"), 1);
    EXPECT_EQ(std::count(s.calls().begin(), s.calls().end(), "toolbox writes its settings"), 1);
    EXPECT_FALSE(platform::findLoadedForm("frmTools"));
    EXPECT_FALSE(platform::findLoadedForm("frmIcon"));
    // Every source and host object let go.
    EXPECT_FALSE(olvek::gHostApp);
    EXPECT_FALSE(olvek::gHostAppGlobal);
    EXPECT_FALSE(s.addin->KrvApp());
    EXPECT_FALSE(s.addin->AddInToolbar);
    EXPECT_FALSE(olvek::gTechCaptionsPP);
    EXPECT_FALSE(olvek::gIniFile.exists());
    EXPECT_EQ(s.host->document()->sinks().count(), 0u);
    EXPECT_EQ(s.host->document()->operations()->sinks().count(), 0u);
    EXPECT_EQ(s.host->document()->simulation()->sinks().count(), 0u);
    // A command click after disconnection must not throw out of the test, even though every sink
    // and host object was let go.
    s.host->addInServices()->click(5);
}

// Disconnect keeps going after a failing step: both armed failures happen, later steps still run,
// and the first error, number 91, is rethrown at the end.
TEST(Disconnection, RunsEveryStepAndReturnsTheFirstError) {
    AddinSession s;
    s.connect();
    auto sort = loadedForm(*s.host, "frmSort");
    // failOn also takes the error number and text to raise; 91 and 92 tell the two failures apart.
    s.host->core().failOn("IBar.Position", 91, "first");
    s.host->core().failOn("ICommandBars.Remove", 92, "second");
    try {
        s.disconnect();
        // Reached only if disconnect returned normally, which would lose the error.
        ADD_FAILURE() << "the first error must reach the host";
    } catch (const korven::HostError &e) {
        EXPECT_EQ(e.number(), 91);
    }
    EXPECT_FALSE(s.popup());
    EXPECT_TRUE(hasCall(s.calls(), "unload frmSort"));
    EXPECT_FALSE(olvek::gHostApp);
    EXPECT_FALSE(olvek::gIniFile.exists());
}

// Starting a simulation on this lathe shifts each operation's fixed Z2 axis by 50, from 10 to 60;
// disconnecting during that simulation must undo the shift and clear the simulation globals.
TEST(Disconnection, DuringASimulationUndoesTheCollinearShift) {
    AddinSession s(withDocument());
    s.connect();
    // A lathe whose sub-spindle stands 50 further in the setup than in its model.
    auto &d = s.host->document()->data();
    d.machineType = 1;
    d.latheSetup.wcs.spindles = {0, 2};
    auto &lathe = d.machineModel.lathe;
    lathe.mst1 = "COLLASUBP";
    lathe.spindles = {{"Main", 1, 0, 0, 0, "C1", {}}, {"Sub", 2, 0, 0, 250, "C2", {}}};
    lathe.spindles[1].assembly.axes = {{"Z2", 5, 1}};
    lathe.spindles[1].assembly.position = 200;
    for (auto &op : d.operations) {
        // Each operation names spindle 2 through its SpindleID parameter, so all of them take the
        // shift.
        op.technology.parameters.push_back({0, "SpindleID", korven::Variant(int32_t{2})});
        op.fixedAxes = {{"Z2", 10}};
    }
    // A simulation has begun and not ended.
    s.host->document()->simulation()->sinks().raise([](auto &sink) { sink.OnBegin(); });
    ASSERT_TRUE(olvek::gSimuChangeFixture);
    EXPECT_EQ(d.operations[0].fixedAxes[0].second, 60);
    // The shift ran without the host recording an error.
    EXPECT_TRUE(s.host->core().errors().empty());
    s.disconnect();
    for (const auto &op : d.operations)
        EXPECT_EQ(op.fixedAxes[0].second, 10) << op.name;
    EXPECT_FALSE(olvek::gCollinear || olvek::gTraub || olvek::gIndexABC ||
                 olvek::gSimuChangeFixture);
}

// Without a connection, disconnect makes no host call and leaves loaded forms alone, but still
// drops the add-in's own globals such as gCollinear.
TEST(Disconnection, WithoutConnectionOnlyReleases) {
    AddinSession s;
    olvek::gCollinear = std::make_shared<olvek::clsCollinear>();
    auto sort = loadedForm(*s.host, "frmSort");
    s.host->core().clearCalls();

    EXPECT_NO_THROW(s.disconnect());

    EXPECT_TRUE(s.calls().empty()) << "no host call";
    EXPECT_TRUE(sort->Loaded());
    EXPECT_FALSE(olvek::gCollinear);
}

TEST(Disconnection, ObjectEndReleasesPaletteAndToolbox) {
    AddinSession s;
    s.connect();
    // Commands 17 and 18 open the palette and the toolbox, as the assertions below require.
    s.host->addInServices()->click(17);
    s.host->addInServices()->click(18);
    ASSERT_TRUE(olvek::gFrmIcon);
    ASSERT_TRUE(olvek::gFrmTools);
    s.disconnect();
    // Dropping the last reference ends the add-in object, and its end releases both globals.
    s.addin.reset();
    EXPECT_FALSE(olvek::gFrmIcon);
    EXPECT_FALSE(olvek::gFrmTools);
}
