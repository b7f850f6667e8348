// Forms, controls, the person at the keyboard and the window functions of the stand-in.
#include "platform/clock.h"
#include "platform/ui/form.h"
#include "platform/ui/tooltip_window.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/user_actions.h"
#include "tests/support/scripted_ui_driver.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

using namespace platform;

// A small dialog in the shape the add-in's dialogs take.
class frmSample : public Form {
public:
    // Wires each handler to a recorder field (events, loads, unloads, unloadModes, accepted), so a
    // test can read back what fired and in which order.
    frmSample() : Form("frmSample") {
        onLoad = [this] { ++loads; };
        // Each query records its unload mode and cancels while keepOpen is set; FormLifeCycle sees
        // a close-box attempt as vbFormControlMenu and a coded Unload as vbFormCode.
        onQueryUnload = [this](bool &cancel, int16_t mode) {
            unloadModes.push_back(mode);
            cancel = keepOpen;
        };
        onUnload = [this](bool &) { ++unloads; };
        optA.onClick = [this] { events.push_back("optA"); };
        optB.onClick = [this] { events.push_back("optB"); };
        optC.onClick = [this] { events.push_back("optC"); };
        chk.onClick = [this] { events.push_back("chk=" + std::to_string(chk.Value())); };
        cb.onClick = [this] { events.push_back("cb=" + std::to_string(cb.ListIndex())); };
        lst.onClick = [this] { events.push_back("lst=" + std::to_string(lst.ListIndex())); };
        txtValue.onChange = [this] { events.push_back("change:" + txtValue.Text()); };
        // Decimal input: a comma becomes a point, letters are dropped.
        txtValue.onKeyPress = [](int16_t &key) {
            // Setting key to 0 drops the keystroke. Typing "1,5mm" yields '1', '.', '5' and two
            // dropped keys, so the text reads "1.5"; a second point is not refused, so ",25" typed
            // after it gives "1.5.25".
            if (key == ',')
                key = '.';
            else if (key != '.' && key != '-' && (key < '0' || key > '9'))
                key = 0;
        };
        // Refuses an empty text and a lone minus; the refusal keeps the focus in txtValue, so a
        // click on another control, cmdOK included, is not delivered.
        txtValue.onValidate = [this](bool &cancel) {
            cancel = txtValue.Text().empty() || txtValue.Text() == "-";
        };
        cmdOK.setDefault(true);
        cmdOK.onClick = [this] {
            accepted = txtValue.Text();
            // The form unloads itself from inside its own Click; it must stay alive until this
            // handler returns, which a later test checks.
            Unload();
        };
        cmdCancel.setCancel(true);
        // Without this, a failing Validate in txtValue would keep the focus there and block the
        // Cancel click.
        cmdCancel.CausesValidation = false;
        cmdCancel.onClick = [this] {
            accepted = "cancelled";
            Unload();
        };
        cb.AddItem("NONE");
        cb.AddItem("Before Posting");
    }

    // As the first control made, it holds the focus when the form is shown. Members are built in
    // declaration order, so each frame is declared before the controls that name it as their
    // container.
    TextBox txtValue{*this, "txtValue"};
    Frame fraA{*this, "fraA"};
    OptionButton optA{fraA, "optA"};
    OptionButton optB{fraA, "optB"};
    Frame fraB{*this, "fraB"};
    OptionButton optC{fraB, "optC"};
    Frame fraInner{fraB, "fraInner"};
    CheckBox chk{fraInner, "chk"};
    ComboBox cb{*this, "cb"};
    ListBox lst{*this, "lst"};
    CommandButton cmdOK{*this, "cmdOK"};
    CommandButton cmdCancel{*this, "cmdCancel"};
    Timer tmr{*this, "tmr"};

    int loads = 0, unloads = 0;
    bool keepOpen = false;
    std::vector<int16_t> unloadModes;
    std::vector<std::string> events;
    std::string accepted;
};

class UiTest : public ::testing::Test {
protected:
    support::TempMachine machine;
};

// optB clears optA, its neighbour in fraA, but optC in fraB does not; Click runs on every
// setValue(true), the repeated one included.
TEST_F(UiTest, OptionButtonsAreExclusiveWithinTheirContainerAndClickOnEverySelection) {
    frmSample f;
    f.optA.setValue(true);
    f.optC.setValue(true); // another frame: optA stays
    f.optB.setValue(true);
    f.optB.setValue(true); // already selected: Click again
    EXPECT_FALSE(f.optA.Value());
    EXPECT_TRUE(f.optB.Value());
    EXPECT_TRUE(f.optC.Value());
    EXPECT_EQ(f.events, (std::vector<std::string>{"optA", "optC", "optB", "optB"}));
    f.optB.setValue(false); // clearing runs nothing
    EXPECT_EQ(f.events.size(), 4u);
}

// 0, 1 and 2 are accepted and 3 is refused; Click runs only when the stored value changes, so "1
// to 2" clicks, and a refused set neither clicks nor changes the value.
TEST_F(UiTest, CheckBoxClicksOnlyWhenItsStateChanges) {
    struct Case {
        const char *name;
        int16_t start, set;
        bool clicks, accepted;
    } cases[] = {
        {"0 to 1", 0, 1, true, true},  {"1 to 0", 1, 0, true, true},
        {"0 to 0", 0, 0, false, true}, {"1 to 1", 1, 1, false, true},
        {"1 to 2", 1, 2, true, true},  {"0 to 3 refused", 0, 3, false, false},
    };
    for (const Case &c : cases) {
        frmSample f;
        f.chk.setValue(c.start);
        f.events.clear();
        EXPECT_EQ(f.chk.setValue(c.set), c.accepted) << c.name;
        EXPECT_EQ(f.events.size(), c.clicks ? 1u : 0u) << c.name;
        EXPECT_EQ(f.chk.Value(), c.accepted ? c.set : c.start) << c.name;
    }
}

TEST_F(UiTest, SettingListIndexRunsClickAndRefusesIndexesOutOfRange) {
    frmSample f;
    f.lst.AddItem("a");
    f.lst.AddItem("b");
    // Selecting the index already selected still runs Click, so cb=1 is logged twice; the refused
    // indexes, 2 past cb's two items and -2, run nothing.
    EXPECT_TRUE(f.cb.setListIndex(1));
    EXPECT_TRUE(f.cb.setListIndex(1));
    EXPECT_TRUE(f.lst.setListIndex(0));
    EXPECT_FALSE(f.cb.setListIndex(2));
    EXPECT_FALSE(f.lst.setListIndex(-2));
    EXPECT_EQ(f.events, (std::vector<std::string>{"cb=1", "cb=1", "lst=0"}));
    EXPECT_EQ(f.cb.Text(), "Before Posting");
    // Translating an item in place keeps the selection.
    f.cb.setList(1, "Vor dem Posten");
    EXPECT_EQ(f.cb.Text(), "Vor dem Posten");
    EXPECT_EQ(f.cb.ListIndex(), 1);
}

TEST_F(UiTest, TextBoxChangesOnlyOnARealChange) {
    frmSample f;
    f.txtValue.setText("5");
    f.txtValue.setText("5");
    f.txtValue.setText("");
    EXPECT_EQ(f.events, (std::vector<std::string>{"change:5", "change:"}));
}

TEST_F(UiTest, KeyPressCanChangeOrDropTypedKeys) {
    frmSample f;
    f.Show();
    // Starts from "9" with events cleared, so only keystrokes are logged: the old text is typed
    // over, each kept key raises one change and the two dropped keys raise none.
    f.txtValue.setText("9");
    f.events.clear();
    // Set as a person: the old text is selected and typed over.
    ASSERT_TRUE(userSetValue(f, f.txtValue, "1,5mm").ok());
    EXPECT_EQ(f.txtValue.Text(), "1.5");
    EXPECT_EQ(f.events, (std::vector<std::string>{"change:1", "change:1.", "change:1.5"}));
    // userType adds to the end without selecting, and the key handler turns the comma into a
    // second point.
    ASSERT_TRUE(userType(f, f.txtValue, ",25").ok());
    EXPECT_EQ(f.txtValue.Text(), "1.5.25");
    // Every key dropped: the selected text stays.
    ASSERT_TRUE(userSetValue(f, f.txtValue, "abc").ok());
    EXPECT_EQ(f.txtValue.Text(), "1.5.25");
}

// A person picks a node by its key or, failing that, by its text; code selecting a node clicks
// nothing.
TEST_F(UiTest, ATreeNodeIsChosenByKeyOrText) {
    Form f("frmTree");
    TreeView tree{f, "tree"};
    std::vector<std::string> clicked;
    tree.onNodeClick = [&](TreeView::Node &n) { clicked.push_back(n.Key); };
    // addNode takes the parent key, the relation, the new key and the text; node G1 shows the text
    // "G2", so the value "G2" matches one node's key and another node's text.
    tree.addNode("", TreeView::tvwLast, "G1", "G2");
    tree.addNode("G1", TreeView::tvwChild, "G2", "Second");
    tree.addNode("", TreeView::tvwLast, "", "Keyless");
    ASSERT_TRUE(tree.setSelectedItem("G2"));
    EXPECT_TRUE(clicked.empty());
    f.Show();
    struct Case {
        const char *value;
        const char *selected; // the text of the node then selected
    };
    const Case cases[] = {
        {"G2", "Second"}, {"G1", "G2"}, {"Second", "Second"}, {"Keyless", "Keyless"}};
    // Key wins over text: "G2" selects the node keyed G2, shown as "Second". "Second" and
    // "Keyless" match no key and fall back to text; each pick clicks and reports the node's key.
    for (const Case &c : cases) {
        ASSERT_TRUE(userSetValue(f, tree, c.value).ok()) << c.value;
        EXPECT_EQ(tree.SelectedItem()->Text, c.selected) << c.value;
    }
    EXPECT_EQ(clicked, (std::vector<std::string>{"G2", "G1", "G2", ""}));
    // Text matching is case-sensitive, since "second" fails, and an empty value finds nothing even
    // though one node has an empty key.
    for (const char *missing : {"G3", "second", ""})
        EXPECT_EQ(userSetValue(f, tree, missing).result, UserActionResult::BadValue) << missing;
    tree.setEnabled(false);
    EXPECT_EQ(userSetValue(f, tree, "G1").result, UserActionResult::Unavailable);
    EXPECT_EQ(clicked.size(), 4u);
}

TEST_F(UiTest, ValidateKeepsTheFocusAndTheClickIsNotDelivered) {
    support::ScriptedUiDriver ui;
    // The first OK click is refused while Validate holds the focus; the driver records that
    // refusal and goes on with its next step. "2,5" passes through the key handler as "2.5".
    ui.expectForm("frmSample")
        .set("txtValue", "-")
        .click("cmdOK") // refused: "-" is no value
        .set("txtValue", "2,5")
        .click("cmdOK");
    auto f = makeForm<frmSample>();
    f->Show(vbModal);
    EXPECT_EQ(f->accepted, "2.5");
    EXPECT_FALSE(f->Loaded());
    EXPECT_EQ(ui.refusals(),
              (std::vector<std::string>{"frmSample: click cmdOK: focus kept by txtValue"}));
}

TEST_F(UiTest, CancelButtonNeedsNoValidationAndEnterAndEscReachDefaultAndCancel) {
    struct Case {
        const char *name;
        std::function<void(support::ScriptedUiDriver::FormAnswer &)> plan;
        std::string accepted;
    } cases[] = {
        {"click Cancel past a failing Validate",
         [](auto &a) { a.set("txtValue", "-").click("cmdCancel"); }, "cancelled"},
        {"Enter clicks the default button", [](auto &a) { a.set("txtValue", "7").pressEnter(); },
         "7"},
        {"Esc clicks the cancel button", [](auto &a) { a.set("txtValue", "7").pressEscape(); },
         "cancelled"},
    };
    for (const Case &c : cases) {
        support::ScriptedUiDriver ui;
        // A fresh driver and form for each case; the plan has to be registered before the modal
        // Show consumes it.
        c.plan(ui.expectForm("frmSample"));
        frmSample f;
        f.Show(vbModal);
        EXPECT_EQ(f.accepted, c.accepted) << c.name;
        EXPECT_TRUE(ui.refusals().empty()) << c.name;
    }
}

TEST_F(UiTest, FramesCarryEnabledAndVisibleToWhatTheyHold) {
    frmSample f;
    f.Show();
    // With a valid text the focus may leave txtValue; with an empty text Validate would refuse the
    // click on chk for another reason.
    f.txtValue.setText("1");
    f.fraB.setEnabled(false);
    // Disabling a frame leaves the child's own Enabled set; effectiveEnabled also takes every
    // container above into account.
    EXPECT_TRUE(f.chk.Enabled());
    EXPECT_FALSE(f.chk.effectiveEnabled()); // two frames deep
    EXPECT_FALSE(f.optC.effectiveEnabled());
    EXPECT_TRUE(f.optA.effectiveEnabled());
    EXPECT_EQ(userClick(f, f.chk).result, UserActionResult::Unavailable);
    EXPECT_EQ(f.chk.Value(), 0);
    f.fraB.setEnabled(true);
    f.fraInner.setVisible(false);
    EXPECT_FALSE(f.chk.effectiveVisible());
    EXPECT_TRUE(f.optC.effectiveVisible());
    // Hiding only fraInner hides chk but not optC beside it in fraB, and a user click is again
    // Unavailable.
    EXPECT_EQ(userClick(f, f.chk).result, UserActionResult::Unavailable);
    f.fraInner.setVisible(true);
    EXPECT_TRUE(userClick(f, f.chk).ok());
    EXPECT_EQ(f.chk.Value(), 1);
}

TEST_F(UiTest, TimersTickFromTheClockOnlyWhileTheFormIsLoadedAndTheTimerEnabled) {
    frmSample f;
    int ticks = 0;
    f.tmr.onTimer = [&] { ++ticks; };
    // With a 200 interval, 1000 while loaded gives 5 ticks and nothing while disabled; 400 after
    // re-enabling gives 2 more, 7 in all. Before Load and after Unload the clock gives none.
    f.tmr.setInterval(200);
    advance(1000);
    EXPECT_EQ(ticks, 0); // not loaded
    f.Load();
    advance(1000);
    EXPECT_EQ(ticks, 5);
    f.tmr.setEnabled(false);
    advance(1000);
    EXPECT_EQ(ticks, 5);
    f.tmr.setEnabled(true);
    advance(400);
    EXPECT_EQ(ticks, 7);
    f.Unload();
    advance(1000);
    EXPECT_EQ(ticks, 7);
}

TEST_F(UiTest, FormLifeCycle) {
    bool terminated = false;
    std::weak_ptr<frmSample> watch;
    {
        auto f = makeForm<frmSample>();
        watch = f;
        f->onTerminate = [&] { terminated = true; };
        // Load then Show loads only once, and Show after Hide does not load again, so loads stays
        // 1.
        f->Load();
        f->Show();
        EXPECT_EQ(f->loads, 1);
        EXPECT_TRUE(f->Visible());
        EXPECT_EQ(f->ActiveControl(), &f->txtValue); // the first control that takes the focus
        f->Hide();
        EXPECT_TRUE(f->Loaded());
        EXPECT_FALSE(f->Visible());
        f->Show();
        EXPECT_EQ(f->loads, 1);

        f->keepOpen = true;
        // keepOpen cancels both the close box and a coded Unload; each is recorded with its mode,
        // and the Unload event does not run.
        EXPECT_EQ(userCloseBox(*f).result, UserActionResult::Cancelled);
        EXPECT_FALSE(f->Unload());
        EXPECT_TRUE(f->Loaded());
        EXPECT_EQ(f->unloadModes, (std::vector<int16_t>{vbFormControlMenu, vbFormCode}));
        EXPECT_EQ(f->unloads, 0);
        f->keepOpen = false;
        // A loaded form outlives its last reference, in the loaded forms.
    }
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(findLoadedForm("frmSample"), watch.lock().get());
    EXPECT_FALSE(terminated);
    {
        auto f = watch.lock();
        EXPECT_TRUE(f->Unload());
        EXPECT_EQ(f->unloads, 1);
        EXPECT_FALSE(f->Loaded());
        f->Load(); // loads again
        EXPECT_EQ(f->loads, 2);
        EXPECT_TRUE(f->Unload());
    }
    // Once unloaded and with the block's pointer released, nothing holds the form: it is destroyed
    // and onTerminate runs.
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(terminated);
}

// A load that raises leaves no loaded form behind: nothing keeps it, its timers are still and
// it terminates with its last reference; its Unload event, for a load never finished, does not
// run. Shown modally, the error reaches the caller and no dialog comes up.
TEST_F(UiTest, AFormWhoseLoadRaisesIsNotLeftLoaded) {
    // The first pass loads directly and the second shows modally; the same checks follow both.
    for (bool modal : {false, true}) {
        support::ScriptedUiDriver ui; // any dialog shown would be a question nobody expects
        bool terminated = false;
        int ticks = 0;
        std::weak_ptr<frmSample> watch;
        {
            auto f = makeForm<frmSample>();
            watch = f;
            f->onTerminate = [&] { terminated = true; };
            f->tmr.onTimer = [&] { ++ticks; };
            f->tmr.setInterval(200);
            // Replaces the constructor's onLoad; it captures the local shared pointer by
            // reference, which lives through every Load below.
            f->onLoad = [&f] {
                ++f->loads;
                throw std::runtime_error("refused");
            };
            EXPECT_THROW(modal ? (void)f->Show(vbModal) : f->Load(), std::runtime_error);
            EXPECT_FALSE(f->Loaded());
            EXPECT_FALSE(f->Visible());
            EXPECT_EQ(findLoadedForm("frmSample"), nullptr);
            EXPECT_EQ(f->unloads, 0);
            // The timer's interval is set, yet 1000 on the clock gives no tick, since the form
            // never became loaded.
            advance(1000);
            EXPECT_EQ(ticks, 0);
            EXPECT_THROW(f->Load(), std::runtime_error);
            EXPECT_EQ(f->loads, 2) << "a second Load runs the load code again";
        }
        EXPECT_TRUE(watch.expired()) << modal;
        EXPECT_TRUE(terminated) << modal;
    }
}

TEST_F(UiTest, AFormUnloadingItselfFromItsOwnHandlerStaysAliveUntilTheHandlerEnds) {
    support::ScriptedUiDriver ui;
    ui.expectForm("frmSample").set("txtValue", "3").click("cmdOK");
    std::weak_ptr<frmSample> watch;
    {
        auto f = makeForm<frmSample>();
        watch = f;
        // Loaded, then released: after the block only the loaded forms keep the form.
        f->Load();
    }
    // A bare pointer taken from a temporary lock that is gone before Show runs, so no other
    // reference exists.
    Form *form = watch.lock().get();
    form->Show(vbModal); // only the loaded forms hold it while cmdOK unloads it
    // cmdOK's Unload dropped the last reference; the form was destroyed only after its handler and
    // the modal Show had returned.
    EXPECT_TRUE(watch.expired());
}

TEST_F(UiTest, ControlsAreEnumeratedInTheOrderMadeWithArraysAndFramedControls) {
    class frmArray : public Form {
    public:
        frmArray() : Form("frmArray") {
            // Elements are added in the constructor body, after every member exists, so they
            // enumerate after tab; they keep the order added rather than index order, and each
            // sits in fra.
            for (int16_t i : {5, 1, 22})
                CheckIcon.add(i, fra);
            CheckIcon.onClick = [this](int16_t index) { clicked.push_back(index); };
        }
        Label lbl{*this, "lbl"};
        Frame fra{*this, "fra"};
        ControlArray<CheckBox> CheckIcon{*this, "CheckIcon"};
        SSTab tab{*this, "tab"};
        std::vector<int16_t> clicked;
    } f;
    std::vector<std::string> seen;
    for (Control *c : f.Controls())
        seen.push_back(std::string(c->TypeName()) + " " + c->fullName());
    EXPECT_EQ(seen, (std::vector<std::string>{"Label lbl", "Frame fra", "SSTab tab",
                                              "CheckBox CheckIcon(5)", "CheckBox CheckIcon(1)",
                                              "CheckBox CheckIcon(22)"}));
    EXPECT_EQ(f.findControl("CheckIcon(22)"), &f.CheckIcon(22));
    EXPECT_EQ(f.findControl("CheckIcon(13)"), nullptr);
    f.CheckIcon(22).setValue(1);
    f.CheckIcon(5).setValue(1);
    EXPECT_EQ(f.clicked, (std::vector<int16_t>{22, 5}));
    // Windowless controls have no handle; every other handle is unique.
    EXPECT_EQ(f.lbl.hWnd(), 0);
    EXPECT_NE(f.fra.hWnd(), 0);
    EXPECT_NE(f.fra.hWnd(), f.hWnd());
    EXPECT_NE(f.CheckIcon(5).hWnd(), f.CheckIcon(1).hWnd());
}

TEST_F(UiTest, WindowFunctionsAreLoggedAndActOnTheForm) {
    frmSample f;
    f.Show();
    f.txtValue.setText("1"); // valid, so the focus may leave it
    // Empties the request log so that only the calls below are compared.
    clearWindowRequests();
    // SWP_NOSIZE keeps the size; the position 40, 40 reads back as 600 from Left and Top, fifteen
    // times the value given.
    EXPECT_TRUE(setWindowPos(f.hWnd(), HWND_TOPMOST, 40, 40, 0, 0, SWP_NOSIZE));
    EXPECT_TRUE(f.Topmost());
    EXPECT_EQ(f.Left(), 600);
    EXPECT_EQ(f.Top(), 600);
    EXPECT_TRUE(setForegroundWindow(f.hWnd()));
    EXPECT_EQ(foregroundWindow(), f.hWnd());
    // The focus moves to cb, so the later SendKeys is logged against cb's handle.
    setFocus(f.cb.hWnd());
    EXPECT_EQ(f.ActiveControl(), &f.cb);
    EXPECT_FALSE(setForegroundWindow(12345)); // no such window: logged all the same
    sendKeys("^m");
    EXPECT_EQ(windowRequests(),
              (std::vector<WindowRequest>{
                  {"SetWindowPos", f.hWnd(), {HWND_TOPMOST, 40, 40, 0, 0, SWP_NOSIZE}, {}},
                  {"SetForegroundWindow", f.hWnd(), {}, {}},
                  {"SetFocus", f.cb.hWnd(), {}, {}},
                  {"SetForegroundWindow", 12345, {}, {}},
                  {"SendKeys", f.cb.hWnd(), {0}, "^m"},
              }));
}

TEST_F(UiTest, TheScriptedDriverAnswersInOrderAndRecordsWhatWasAsked) {
    support::ScriptedUiDriver ui;
    // Answers are queued: the message box gets vbNo, then ShowOpen, ShowSave and ShowColor take
    // the file, the cancel and the colour in the order queued.
    ui.expectMsgBox(vbNo, "Overwrite");
    ui.expectFile("C:\\data\\part.krv");
    ui.expectFileCancel();
    ui.expectColor(0x00FF00);
    EXPECT_EQ(MsgBox("Overwrite the file?", vbYesNoCancel | vbQuestion, "Olvek"), vbNo);
    frmSample f;
    CommonDialog dlg{f, "dlg"};
    dlg.InitDir = "C:\\data";
    dlg.FileName = "old.krv";
    EXPECT_TRUE(dlg.ShowOpen());
    EXPECT_EQ(dlg.FileName, "C:\\data\\part.krv");
    EXPECT_FALSE(dlg.ShowSave());
    EXPECT_EQ(dlg.FileName, "C:\\data\\part.krv"); // cancel keeps it
    EXPECT_TRUE(dlg.ShowColor());
    EXPECT_EQ(dlg.Color, 0x00FF00u);
    ASSERT_EQ(ui.fileDialogs().size(), 2u);
    EXPECT_TRUE(ui.fileDialogs()[1].save);
    EXPECT_EQ(ui.messageBoxes().at(0).icon(), vbQuestion);
    ui.setKeyDown(VK_SHIFT, true);
    // A key held down reads as a negative state, and a key not held reads as 0.
    EXPECT_LT(getAsyncKeyState(VK_SHIFT), 0);
    EXPECT_EQ(getAsyncKeyState(VK_CONTROL), 0);
    EXPECT_TRUE(openInFileBrowser("C:\\Olvek Tools\\Documents\\Toolbox_EN.pdf"));
    EXPECT_EQ(ui.openedDocuments(),
              (std::vector<std::string>{"C:\\Olvek Tools\\Documents\\Toolbox_EN.pdf"}));
}

TEST_F(UiTest, TheScriptedDriverFailsOnWhatItWasNotToldToExpect) {
    // Each block must raise a nonfatal failure whose message contains the given text; the driver
    // reports it and still answers, so the code in the block can go on.
    EXPECT_NONFATAL_FAILURE(
        {
            support::ScriptedUiDriver ui;
            ui.expectMsgBox(vbOK);
            EXPECT_EQ(MsgBox("Delete?", vbYesNo), vbNo); // vbOK is no answer here: No
        },
        "offers no OK");
    EXPECT_NONFATAL_FAILURE(
        {
            support::ScriptedUiDriver ui;
            EXPECT_EQ(MsgBox("Save?", vbYesNoCancel), vbCancel);
        },
        "unexpected message box \"Save?\"");
    EXPECT_NONFATAL_FAILURE(
        {
            support::ScriptedUiDriver ui;
            frmSample f;
            f.Show(vbModal); // closed by the close box, and the test fails
            EXPECT_FALSE(f.Loaded());
        },
        "unexpected form frmSample");
    // An expectation never used is reported when the driver is destroyed at the end of its block.
    EXPECT_NONFATAL_FAILURE(
        {
            support::ScriptedUiDriver ui;
            ui.expectFile("C:\\x");
        },
        "never came");
    EXPECT_NONFATAL_FAILURE(
        {
            support::ScriptedUiDriver ui;
            ui.expectForm("frmSample").set("txtValue", "1"); // no click: still open
            frmSample f;
            f.Show(vbModal);
        },
        "still open after its planned steps");
}

TEST_F(UiTest, NobodyAnswersWithoutADriver) {
    // Without a driver, a message box or a modal form has no one to answer and throws logic_error,
    // and the refused form is not left visible.
    EXPECT_THROW(MsgBox("Anybody?"), std::logic_error);
    frmSample f;
    EXPECT_THROW(f.Show(vbModal), std::logic_error);
    EXPECT_FALSE(f.Visible());
}

TEST_F(UiTest, MachineResetDropsLoadedFormsWithoutTheirEvents) {
    bool terminated = false;
    std::weak_ptr<frmSample> watch;
    {
        auto f = makeForm<frmSample>();
        f->onTerminate = [&] { terminated = true; };
        f->Show();
        watch = f;
    }
    // A new machine discards the loaded forms: the form is destroyed without onTerminate running,
    // and none stays loaded.
    support::TempMachine fresh;
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(terminated);
    EXPECT_TRUE(loadedForms().empty());
}

} // namespace
