// The settings toolbox: the stored switches, their controls, the write-back and the help button.
#include "tests/shell/addin_session.h"

#include "machine_sim/machine_sim.h"
#include "nc_output/nc_output.h"
#include "platform/registry.h"
#include "platform/ui/tooltip_window.h"
#include "platform/ui/user_actions.h"
#include "shell/feature_name_hi.h"
#include "shell/file_lock.h"
#include "shell/file_merge.h"
#include "shell/ini_file.h"
#include "shell/palette_toolbox.h"
#include "shell/print_black_optional.h"
#include "shell/registry_setting.h"
#include "tests/support/scripted_ui_driver.h"
#include "wcs_stock/auto_stock.h"
#include "wcs_stock/wcs_stock.h"

#include "tests/support/typed_numbers.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace shelltest;

namespace {

// Tests the settings toolbox that add-in command 18 opens. Each test builds an OpenToolbox, which
// seeds the settings file's [Allgemein] section, connects the add-in and clicks the command, then
// drives the controls through the platform's user-action helpers. Checks read three places: the
// global switches the controls set at once, the settings file that closing writes back, and the
// registry value "WCAutoRun" that holds the autorun mode. Failure paths register the expected
// message boxes and forms with a ScriptedUiDriver before the action that raises them, then ask
// whether every one was answered. The PlainSwitch and OffsetCase tables let one test loop over
// many boxes through member pointers.
constexpr const char *kDocumentPath = "C:\\Korven\\Parts\\part.json";
// The help button looks for its documents in this folder. The help tests write files under it and
// expect the opened path to be this folder with the file name appended.
constexpr const char *kHelpFolder = "C:\\Olvek Tools\\Documents\\";

// A connected add-in (the connection's hidden toolbox has put the stored switches in force)
// and the toolbox of command 18 open.
struct OpenToolbox {
    // Built by setup() in the member initialiser, so the host already has the document and version
    // before the constructor body writes the settings file and connects.
    AddinSession s;
    // Points at the global toolbox and is refreshed only by open(). After close() the global is
    // reset, so this pointer must not be used until open() runs again.
    olvek::frmTools *tools = nullptr;

    // The order matters: the settings text is written before connect(), because the connection
    // already puts the stored switches in force. The default version 1620 is the highest one at
    // which the file lock applies, and language 3 gives the English texts and help file.
    explicit OpenToolbox(const std::string &allgemein, int32_t version = 1620, int32_t language = 3)
        : s(setup(version, language)) {
        // The argument is raw key=value lines, each ending in "\n". An empty string leaves the
        // section without keys, so every default applies.
        s.writeIni("[Allgemein]\n" + allgemein);
        s.machine.write(kDocumentPath, support::millDocument({"Face"}));
        s.connect();
        open();
    }
    // The host's document and the file on the simulated machine share kDocumentPath, so both sides
    // name the same part.
    static support::HostSetup setup(int32_t version, int32_t language) {
        support::HostSetup h;
        h.version = version;
        h.language = language;
        h.document = support::millDocument({"Face"});
        h.documentName = kDocumentPath;
        return h;
    }
    // Several tests call this again after close() to reopen on the same session, once they have
    // changed the settings file or the registry in between.
    void open() {
        s.host->addInServices()->click(18);
        tools = olvek::gFrmTools.get();
    }
    // Every user action returns an outcome that the tests assert as ok() before they check its
    // effects.
    platform::UserActionOutcome click(platform::Control &c) {
        return platform::userClick(*tools, c);
    }
    platform::UserActionOutcome set(platform::Control &c, const std::string &v) {
        return platform::userSetValue(*tools, c, v);
    }
    platform::UserActionOutcome close() { return platform::userCloseBox(*tools); }
    // The section is set on each call because it is state held by the shared ini object.
    // "(missing)" separates a key that was never written from one that was written empty.
    static std::string stored(const std::string &key) {
        olvek::gIniFile->setSectionName("Allgemein");
        return olvek::gIniFile->GetString(key, "(missing)");
    }
    // True when the host's first menu holds an entry named "Setup Sheet".
    bool setUpSheetEntry() const {
        return static_cast<bool>(s.host->menus()->menus()[0]->find("Setup Sheet"));
    }
};

// The plain switch boxes: the key, the box and the switch it sets.
struct PlainSwitch {
    const char *key;
    // A member pointer, so each loop reaches the same box on whichever toolbox is open now.
    platform::CheckBox olvek::frmTools::*box;
    // The global flag that this box sets.
    bool *value;
};
// Eleven switches with no side effects beyond their flag. FileLock, WorkSheet and FeatureNameHI
// are tested on their own, because each also depends on the host version, the menu or the
// extension text.
const PlainSwitch kPlainSwitches[] = {
    {"FileMerge", &olvek::frmTools::chk_FileMerge, &olvek::gFileMerge},
    {"MSBlockform", &olvek::frmTools::checkBoxMSBlockform, &olvek::gMSBlockform},
    {"MSProgname", &olvek::frmTools::checkBoxMSProgramName, &olvek::gMSProgname},
    {"MSPostCode", &olvek::frmTools::chk_PostCode, &olvek::gMSPostCode},
    {"PrintBlack", &olvek::frmTools::CheckBoxPrintBlack, &olvek::gPrintBlack},
    {"SimuAxisLimit", &olvek::frmTools::CheckBoxSimuAxisLimit, &olvek::gSimuAxisLimit},
    {"AutoStock", &olvek::frmTools::chk_AutoStock, &olvek::gAutoStock},
    {"Rechuck", &olvek::frmTools::chk_Rechuck, &olvek::gRechuck},
    {"CheckSimulationSF", &olvek::frmTools::CheckSimulationSF, &olvek::gCheckSimulationSF},
    {"CheckNCFileSF", &olvek::frmTools::CheckNCFileSF, &olvek::gCheckNCFileSF},
    {"CheckMoveP0", &olvek::frmTools::CheckMoveP0, &olvek::gCheckMoveP0},
};

} // namespace

// With an empty section, every checkbox is unchecked, the stock is a block with offsets 5/1/1, and
// autorun sits at index 1. Closing then writes all nineteen keys plus the autorun mode.
TEST(Toolbox, NothingStoredGivesTheDefaultsAndWritesEveryKey) {
    OpenToolbox t("");
    olvek::frmTools &f = *t.tools;
    EXPECT_EQ(f.Caption(), "Show settings");
    EXPECT_TRUE(f.Topmost());
    // Only controls that cast to CheckBox are checked; every other control is skipped.
    for (platform::Control *c : f.Controls()) {
        if (auto *box = dynamic_cast<platform::CheckBox *>(c)) {
            EXPECT_EQ(box->Value(), 0) << box->Name();
        }
    }
    EXPECT_TRUE(f.optAutoStockBlock.Value());
    EXPECT_FALSE(f.optAutoStockExtrusion.Value());
    EXPECT_EQ(olvek::gAutoStockType, 1);
    EXPECT_EQ(f.txtAutoStockOffsetXY.Text(), "5");
    EXPECT_EQ(olvek::gAutoStockOffsetXY, 5);
    EXPECT_EQ(olvek::gAutoStockOffsetZ, 1);
    EXPECT_EQ(olvek::gAutoStockOffsetZminus, 1);
    EXPECT_EQ(f.txt_Extension.Text(), "(*****)");
    EXPECT_EQ(f.Autorun.ListIndex(), 1);
    EXPECT_EQ(f.Autorun.Text(), "Before Posting");
    // The blockform box and the caption manager button both load disabled under the default
    // settings.
    EXPECT_FALSE(f.checkBoxMSBlockform.Enabled());
    EXPECT_FALSE(f.btn_CaptionManagerOpen.Enabled());

    // Balloons for eleven boxes, in the load's order.
    auto balloons = platform::tooltipWindowsOwnedBy(f.hWnd());
    // One tooltip window owned by the toolbox carries every balloon.
    ASSERT_EQ(balloons.size(), 1u);
    const std::vector<std::pair<const platform::Control *, std::string>> tips = {
        {&f.CheckBoxFileLock, "KORVEN file cant be opened parallel"},
        {&f.CheckBoxPrintBlack, "print only with black/white"},
        {&f.CheckBoxSimuAxisLimit, "Notify if a given axislimit is exceeded"},
        {&f.CheckSimulationSF, "Warning if speed/feed =0"},
        {&f.CheckMoveP0, "Warn if operations are moved"},
        {&f.CheckBoxWorkSheet, "show/hide Setup Sheet"},
        {&f.chk_AutoStock, "Create stock for simulation"},
        {&f.checkBoxMSBlockform, "Set blockform for Heidenhain: Customsettings 1-6"},
        {&f.checkBoxMSProgramName, "Programname=Documentname"},
        {&f.chkBoxFeatureNameHI, "In graphics selected feature will be marked in the feature tab"},
        {&f.chk_FileMerge, "Merge override Filename"},
    };
    // The count must match before the loop indexes both lists, and the comparison is by position,
    // so the order in which the load adds the balloons matters.
    ASSERT_EQ(balloons[0]->tools.size(), tips.size());
    for (std::size_t i = 0; i < tips.size(); ++i) {
        EXPECT_EQ(balloons[0]->tools[i].owner, tips[i].first->hWnd()) << i;
        EXPECT_EQ(balloons[0]->tools[i].text, tips[i].second) << i;
    }

    // The handle is saved first because f refers to the toolbox that closing destroys.
    const platform::WindowHandle window = f.hWnd();
    ASSERT_TRUE(t.close().ok());
    EXPECT_FALSE(olvek::gFrmTools);
    // The tooltip window goes away together with the toolbox.
    EXPECT_TRUE(platform::tooltipWindowsOwnedBy(window).empty());
    const std::vector<std::pair<const char *, const char *>> written = {
        {"FileMerge", "0"},         {"FileLock", "0"},
        {"PrintBlack", "0"},        {"SimuAxisLimit", "0"},
        {"WorkSheet", "0"},         {"AutoStock", "0"},
        {"AutoStockType", "1"},     {"AutoStockOffsetXY", "5"},
        {"AutoStockOffsetZ", "1"},  {"AutoStockOffsetZminus", "1"},
        {"FeatureNameHI", "0"},     {"FeatureHIExtension", "(*****)"},
        {"MSBlockform", "0"},       {"MSProgname", "0"},
        {"MSPostCode", "0"},        {"Rechuck", "0"},
        {"CheckSimulationSF", "0"}, {"CheckNCFileSF", "0"},
        {"CheckMoveP0", "0"},
    };
    for (const auto &[key, value] : written)
        EXPECT_EQ(OpenToolbox::stored(key), value) << key;
    // The mode shown is put in force: the automatic runs read a missing value as none.
    EXPECT_EQ(olvek::GetRegSetting("WCAutoRun", "(missing)"), "1");
}

// Every plain switch is stored as 1, and the flags are expected to be set already from the
// connection. Clicking an enabled box must clear its flag before the toolbox closes.
TEST(Toolbox, StoredSwitchesAreInForceFromTheConnectionAndChangeAtOnce) {
    std::string all;
    for (const PlainSwitch &p : kPlainSwitches)
        all += std::string(p.key) + "=1\n";
    OpenToolbox t(all);
    for (const PlainSwitch &p : kPlainSwitches) {
        EXPECT_TRUE(*p.value) << p.key;
        EXPECT_EQ((t.tools->*p.box).Value(), 1) << p.key;
    }
    // A click changes the switch before the toolbox closes; the disabled box cannot be clicked.
    for (const PlainSwitch &p : kPlainSwitches) {
        platform::CheckBox &box = t.tools->*p.box;
        if (!box.Enabled())
            continue;
        ASSERT_TRUE(t.click(box).ok()) << p.key;
        EXPECT_FALSE(*p.value) << p.key;
    }
    ASSERT_TRUE(t.close().ok());
    for (const PlainSwitch &p : kPlainSwitches)
        EXPECT_EQ(OpenToolbox::stored(p.key),
                  p.box == &olvek::frmTools::checkBoxMSBlockform ? "1" : "0")
            << p.key;
}

// Type 3 matches neither option: both options stay unselected, the global becomes 0 (block is 1,
// extrusion is 2), and closing writes back "0".
TEST(Toolbox, StockTypeAndOffsetsFollowTheStoredTexts) {
    OpenToolbox t("AutoStockType=3\nAutoStockOffsetXY=2\nAutoStockOffsetZ=0\n");
    EXPECT_FALSE(t.tools->optAutoStockBlock.Value());
    EXPECT_FALSE(t.tools->optAutoStockExtrusion.Value());
    EXPECT_EQ(olvek::gAutoStockType, 0);
    EXPECT_EQ(t.tools->txtAutoStockOffsetXY.Text(), "2");
    EXPECT_EQ(olvek::gAutoStockOffsetXY, 2);
    EXPECT_EQ(olvek::gAutoStockOffsetZ, 0);

    // A typed comma becomes a point; the box's text goes back as typed.
    ASSERT_TRUE(t.set(t.tools->txtAutoStockOffsetZ, "1,5").ok());
    EXPECT_EQ(t.tools->txtAutoStockOffsetZ.Text(), "1.5");
    EXPECT_EQ(olvek::gAutoStockOffsetZ, 1.5);
    // The text "2.50" is read as 2.5 but is stored back as "2.50".
    ASSERT_TRUE(t.set(t.tools->txtAutoStockOffsetXY, "2.50").ok());
    EXPECT_EQ(olvek::gAutoStockOffsetXY, 2.5);
    ASSERT_TRUE(t.close().ok());
    EXPECT_EQ(OpenToolbox::stored("AutoStockType"), "0");
    EXPECT_EQ(OpenToolbox::stored("AutoStockOffsetXY"), "2.50");
    EXPECT_EQ(OpenToolbox::stored("AutoStockOffsetZ"), "1.5");

    // The extrusion option sets its type at once.
    t.open();
    ASSERT_TRUE(t.click(t.tools->optAutoStockExtrusion).ok());
    EXPECT_EQ(olvek::gAutoStockType, 2);
}

// The lock applies only up to host version 1620; with a later host the stored choice stays.
namespace {

// An offset box, the switch it sets, the name the refusal gives it and its default.
struct OffsetCase {
    // Member pointer to the offset's text box, so the same case works on each new toolbox.
    platform::TextBox olvek::frmTools::*box;
    double *value;
    // The settings key under [Allgemein].
    const char *key;
    // The name that begins the refusal message.
    const char *name;
    // The value in force when a stored offset is refused at load: 5 for XY and 1 for both Z
    // offsets.
    double fallback;
};
const OffsetCase kOffsets[] = {
    {&olvek::frmTools::txtAutoStockOffsetXY, &olvek::gAutoStockOffsetXY, "AutoStockOffsetXY",
     "XY offset", 5},
    {&olvek::frmTools::txtAutoStockOffsetZ, &olvek::gAutoStockOffsetZ, "AutoStockOffsetZ",
     "Z offset", 1},
    {&olvek::frmTools::txtAutoStockOffsetZminus, &olvek::gAutoStockOffsetZminus,
     "AutoStockOffsetZminus", "Z offset -", 1},
};
// A negative, an overflowing exponent, letters, an empty text, a value just over 1000, and a
// trailing unit. The first three are also paired, one each, with the three offsets in the
// stored-offsets test.
const char *const kRefusedOffsets[] = {"-3", "1e12", "abc", "", "1000.5", "5mm"};

// Example: o is XY, typed is "-3", kept is "2.5" gives `XY offset "-3": An offset must be a number
// from 0 to 1000. The previous value stays: 2.5`.
std::string refusal(const OffsetCase &o, const std::string &typed, const std::string &kept) {
    return std::string(o.name) + " \"" + typed +
           "\": An offset must be a number from 0 to 1000. The previous value stays: " + kept;
}

} // namespace

// A negative, unreadable or absurd offset never reaches the stock: leaving the box or closing
// the toolbox tells of it by the box's name, and the previous value stays in the box, in force
// and in the settings file.
TEST(Toolbox, AnOffsetThatMakesNoSoundStockIsRefusedByName) {
    // 3 offsets times 6 texts times 2 ways of leaving gives 36 fresh toolboxes, so no refusal
    // carries over into the next case.
    for (const OffsetCase &o : kOffsets)
        for (const char *typed : kRefusedOffsets)
            for (const bool byClosing : {false, true}) {
                SCOPED_TRACE(std::string(o.name) + " \"" + typed + "\"" +
                             (byClosing ? " closed" : " left"));
                // The values stored here differ from the defaults, so keeping the previous value
                // cannot be mistaken for falling back to a default.
                OpenToolbox t(
                    "AutoStockOffsetXY=2.5\nAutoStockOffsetZ=0\nAutoStockOffsetZminus=7\n");
                platform::TextBox &box = t.tools->*o.box;
                const std::string kept = box.Text();
                const double keptValue = *o.value;
                support::ScriptedUiDriver ui;
                ASSERT_TRUE(t.set(box, typed).ok());
                // Typing alone changes nothing in force. The refusal is expected only afterwards,
                // on leaving the box or closing the toolbox.
                EXPECT_EQ(*o.value, keptValue);
                ui.expectMsgBox(platform::vbOK, refusal(o, typed, kept));
                if (byClosing) {
                    ASSERT_TRUE(t.close().ok());
                } else {
                    // Clicking the block option moves focus out of the offset box; this is the
                    // "left" path.
                    ASSERT_TRUE(t.click(t.tools->optAutoStockBlock).ok());
                    EXPECT_EQ(box.Text(), kept);
                    ASSERT_TRUE(t.close().ok());
                }
                EXPECT_EQ(*o.value, keptValue);
                EXPECT_EQ(OpenToolbox::stored(o.key), kept);
                EXPECT_TRUE(ui.allAnswered());
                // Exactly one message, so closing after a refusal on leaving does not report the
                // same text again.
                EXPECT_EQ(ui.messageBoxes().size(), 1u);
            }
}

// From 0 to the limit an offset is taken as typed, without a word.
TEST(Toolbox, AnOffsetFromZeroToTheLimitIsTaken) {
    // Both ends of the range are included, along with one fraction.
    const std::pair<const char *, double> accepted[] = {{"0", 0}, {"1000", 1000}, {"2.5", 2.5}};
    for (const OffsetCase &o : kOffsets)
        for (const auto &[typed, value] : accepted) {
            SCOPED_TRACE(std::string(o.name) + " " + typed);
            OpenToolbox t("");
            support::ScriptedUiDriver ui;
            ASSERT_TRUE(t.set(t.tools->*o.box, typed).ok());
            // Leaves the box so that the typed text is checked and put in force.
            ASSERT_TRUE(t.click(t.tools->optAutoStockBlock).ok());
            EXPECT_EQ(*o.value, value);
            ASSERT_TRUE(t.close().ok());
            // The stored text is the typed text itself.
            EXPECT_EQ(OpenToolbox::stored(o.key), typed);
            EXPECT_TRUE(ui.messageBoxes().empty());
        }
}

// Every offset box follows the rule of typed numbers within its range of 0 to 1000, a pasted
// comma being a decimal point: a number is in force at once; a typo or a number out of range is
// refused by the box's name when the box is left, and the previous value stays.
TEST(Toolbox, EveryOffsetBoxTakesANumberWithinItsRange) {
    // One toolbox serves every typed number. Each round reads kept afresh, so an accepted number
    // becomes the previous value for the next round.
    OpenToolbox t("AutoStockOffsetXY=2.5\nAutoStockOffsetZ=0\nAutoStockOffsetZminus=7\n");
    for (const OffsetCase &o : kOffsets)
        for (const auto &typed : support::typedNumbers()) {
            // The text is cut to 20 characters to keep the trace readable for long inputs.
            SCOPED_TRACE(std::string(o.name) + " \"" + typed.text.substr(0, 20) + "\"");
            platform::TextBox &box = t.tools->*o.box;
            const std::string kept = box.Text();
            const double keptValue = *o.value;
            // Used as an optional: it is empty when the text is refused within 0 to 1000, and
            // holds the number when it is taken.
            const auto taken = support::takenBy(typed, {0, 1000});
            support::ScriptedUiDriver ui;
            if (!taken)
                ui.expectMsgBox(platform::vbOK,
                                "An offset must be a number from 0 to 1000. The previous value "
                                "stays: " +
                                    kept);
            // Focus is given first and the text is then set directly, so the click on the option
            // counts as leaving the box.
            box.SetFocus();
            box.setText(typed.text);
            ASSERT_TRUE(t.click(t.tools->optAutoStockBlock).ok());
            EXPECT_EQ(*o.value, taken.value_or(keptValue));
            EXPECT_EQ(box.Text(), taken ? typed.text : kept);
            EXPECT_EQ(ui.messageBoxes().size(), taken ? 0u : 1u);
            EXPECT_TRUE(ui.allAnswered());
        }
}

// Offsets stored by hand that make no sound stock: the toolbox says so for each and opens with
// the defaults in force, which its closing writes back.
TEST(Toolbox, StoredOffsetsThatMakeNoSoundStockGiveWayToTheDefaults) {
    // The first open and close writes the default file. The bad values are then written straight
    // into it, behind the toolbox's back.
    OpenToolbox t("");
    ASSERT_TRUE(t.close().ok());
    olvek::gIniFile->setSectionName("Allgemein");
    for (std::size_t i = 0; i < std::size(kOffsets); ++i)
        olvek::gIniFile->PutString(kOffsets[i].key, kRefusedOffsets[i]);
    support::ScriptedUiDriver ui;
    for (std::size_t i = 0; i < std::size(kOffsets); ++i) {
        // The fallback number is turned into the text the message shows: 5 gives "5", and the Z
        // offsets give "1".
        const std::string fallback = kOffsets[i].fallback == 5 ? "5" : "1";
        ui.expectMsgBox(platform::vbOK, refusal(kOffsets[i], kRefusedOffsets[i], fallback));
    }
    // Reopening reads the bad values, so each refusal is raised while loading and names the
    // default as the value that stays.
    t.open();
    EXPECT_TRUE(ui.allAnswered());
    for (const OffsetCase &o : kOffsets)
        EXPECT_EQ(*o.value, o.fallback) << o.name;
    ASSERT_TRUE(t.close().ok());
    EXPECT_EQ(OpenToolbox::stored("AutoStockOffsetXY"), "5");
    EXPECT_EQ(OpenToolbox::stored("AutoStockOffsetZ"), "1");
    EXPECT_EQ(OpenToolbox::stored("AutoStockOffsetZminus"), "1");
}

TEST(Toolbox, FileLockFollowsTheHostVersion) {
    struct Case {
        int32_t version;
        bool locked;
        const char *storedAfterClose;
    };
    // At 1621 the stored lock is neither in force nor shown, and its box is disabled. Closing
    // still writes "1", so the stored choice outlives a later host.
    for (const Case &c : {Case{1620, true, "1"}, Case{1621, false, "1"}}) {
        OpenToolbox t("FileLock=1\n", c.version);
        EXPECT_EQ(olvek::gFileLock, c.locked) << c.version;
        // A lock number is held exactly when the lock is in force.
        EXPECT_EQ(olvek::gFileLockNumber != 0, c.locked) << c.version;
        EXPECT_EQ(t.tools->CheckBoxFileLock.Value(), c.locked ? 1 : 0) << c.version;
        EXPECT_EQ(t.tools->CheckBoxFileLock.Enabled(), c.locked) << c.version;
        ASSERT_TRUE(t.close().ok());
        EXPECT_EQ(OpenToolbox::stored("FileLock"), std::string(c.storedAfterClose)) << c.version;
    }
    // Unchecking releases the lock at once.
    OpenToolbox t("FileLock=1\n");
    ASSERT_TRUE(t.click(t.tools->CheckBoxFileLock).ok());
    EXPECT_FALSE(olvek::gFileLock);
    ASSERT_TRUE(t.close().ok());
    EXPECT_EQ(OpenToolbox::stored("FileLock"), "0");
}

TEST(Toolbox, SetUpSheetEntryComesWithTheConnectionAndGoesAtOnce) {
    // WorkSheet=1 adds the menu entry at connection, and clicking the box removes it without
    // waiting for close.
    OpenToolbox t("WorkSheet=1\n");
    EXPECT_TRUE(t.setUpSheetEntry());
    ASSERT_TRUE(t.click(t.tools->CheckBoxWorkSheet).ok());
    EXPECT_FALSE(t.setUpSheetEntry());
    ASSERT_TRUE(t.close().ok());
    EXPECT_EQ(OpenToolbox::stored("WorkSheet"), "0");
}

TEST(Toolbox, FeatureMarkingStartsWithTheStoredExtension) {
    OpenToolbox t("FeatureNameHI=1\nFeatureHIExtension=(#)\n");
    EXPECT_TRUE(olvek::gFeatureNameHI);
    EXPECT_EQ(olvek::gFeatureHIExtension, "(#)");
    EXPECT_TRUE(olvek::gFeatureNameWatcher);
    // Typing alone changes nothing; the next click takes the text along.
    ASSERT_TRUE(t.set(t.tools->txt_Extension, "[x]").ok());
    EXPECT_EQ(olvek::gFeatureHIExtension, "(#)");
    ASSERT_TRUE(t.click(t.tools->chkBoxFeatureNameHI).ok());
    EXPECT_FALSE(olvek::gFeatureNameHI);
    EXPECT_EQ(olvek::gFeatureHIExtension, "[x]");
    EXPECT_FALSE(olvek::gFeatureNameWatcher);
    ASSERT_TRUE(t.close().ok());
    EXPECT_EQ(OpenToolbox::stored("FeatureHIExtension"), "[x]");
    EXPECT_EQ(OpenToolbox::stored("FeatureNameHI"), "0");
}

TEST(Toolbox, AutorunIndexComesFromTheRegistryAndGoesBack) {
    OpenToolbox t("");
    ASSERT_TRUE(t.close().ok());
    // Written with the toolbox closed, so the reopened list reads "3", which shows as "Before
    // Posting & Simulation".
    olvek::SaveRegSetting("WCAutoRun", "3");
    t.open();
    EXPECT_EQ(t.tools->Autorun.Text(), "Before Posting & Simulation");
    ASSERT_TRUE(t.set(t.tools->Autorun, "NONE").ok());
    ASSERT_TRUE(t.close().ok());
    // "NONE" is written back as index "0".
    EXPECT_EQ(olvek::GetRegSetting("WCAutoRun", ""), "0");
    // A half goes to the even neighbour.
    olvek::SaveRegSetting("WCAutoRun", "2.5");
    t.open();
    // "2.5" lands on index 2, not 3.
    EXPECT_EQ(t.tools->Autorun.ListIndex(), 2);
}

// The toolbox is often left open while command 5's dialog changes the autorun mode: it shows
// the new mode at once, and neither its closing nor the disconnection puts the old one back.
TEST(Toolbox, AnOpenToolboxNeverWritesBackAStaleAutorunMode) {
    // Runs once ending by close and once ending by disconnection. Each must leave the newer mode
    // in the registry.
    for (bool byDisconnection : {false, true}) {
        SCOPED_TRACE(byDisconnection);
        OpenToolbox t("");
        ASSERT_TRUE(t.close().ok());
        olvek::SaveRegSetting("WCAutoRun", "1");
        t.open();
        ASSERT_EQ(t.tools->Autorun.Text(), "Before Posting");
        support::ScriptedUiDriver ui;
        // The script answers the dialog that ShowWcsDialog opens: it picks the mode and then
        // clicks Cancel_Cmd.
        ui.expectForm("frmWCS").set("Autorun", "Before Posting & Simulation").click("Cancel_Cmd");
        olvek::ShowWcsDialog();
        EXPECT_EQ(t.tools->Autorun.Text(), "Before Posting & Simulation");
        if (byDisconnection)
            t.s.disconnect();
        else
            ASSERT_TRUE(t.close().ok());
        // "3" is the index of "Before Posting & Simulation", the mode chosen in the dialog, not
        // the "1" the toolbox opened with.
        EXPECT_EQ(olvek::GetRegSetting("WCAutoRun", ""), "3");
        // Shows that the write-back ran: FileMerge keeps its default of "0".
        EXPECT_EQ(OpenToolbox::stored("FileMerge"), "0"); // the toolbox's own keys are written
        EXPECT_TRUE(ui.allAnswered());
    }
}

// "WCAutoRun" written by another program as binary, none or link data: the toolbox opens on
// the default and writes a text value back.
TEST(Toolbox, AnAutorunValueThatIsNoTextIsReplacedByText) {
    // Three value types that are not text, under the key the toolbox uses.
    const std::pair<platform::DWORD, std::vector<uint8_t>> stored[] = {
        {platform::REG_BINARY, {'3', 0}}, {platform::REG_NONE, {}}, {6 /* link */, {'x', 0}}};
    for (const auto &[type, data] : stored) {
        SCOPED_TRACE(type);
        OpenToolbox t("");
        ASSERT_TRUE(t.close().ok());
        platform::HKEY key;
        // Creates or opens the toolbox's settings key under HKEY_CURRENT_USER with full access, so
        // the value can be replaced with its raw type.
        ASSERT_EQ(platform::RegCreateKeyExA(platform::HKEY_CURRENT_USER, olvek::ToolboxSettingsKey,
                                            0, "", 0, platform::KEY_ALL_ACCESS, nullptr, &key,
                                            nullptr),
                  0);
        ASSERT_EQ(platform::RegSetValueExA(key, "WCAutoRun", 0, type, data.data(),
                                           static_cast<platform::DWORD>(data.size())),
                  0);
        platform::RegCloseKey(key);
        t.open();
        // The toolbox must still load despite the unreadable value.
        ASSERT_TRUE(olvek::gFrmTools);
        EXPECT_EQ(t.tools->Autorun.Text(), "Before Posting");
        ASSERT_TRUE(t.close().ok());
        EXPECT_TRUE(olvek::RegSettingIsText("WCAutoRun"));
        // Index 1, "Before Posting", written back as text.
        EXPECT_EQ(olvek::GetRegSetting("WCAutoRun", ""), "1");
    }
}

// A settings key locked by policy: the refusal is told once, and the toolbox still closes with
// its switches in the settings file; the disconnection ends as well.
TEST(Toolbox, ALockedSettingsKeyIsReportedOnceAndTheRestIsWritten) {
    for (bool byDisconnection : {false, true}) {
        SCOPED_TRACE(byDisconnection);
        OpenToolbox t("");
        olvek::SaveRegSetting("WCAutoRun", "2");
        ASSERT_TRUE(
            platform::setKeyReadOnly(platform::HKEY_CURRENT_USER, olvek::ToolboxSettingsKey, true));
        ASSERT_TRUE(t.set(t.tools->Autorun, "NONE").ok());
        // A toolbox switch change, to show that the settings file is still written when the
        // registry write fails.
        ASSERT_TRUE(t.click(t.tools->chk_FileMerge).ok());
        support::ScriptedUiDriver ui;
        ui.expectMsgBox(platform::vbOK, "could not be stored in the registry");
        if (byDisconnection)
            EXPECT_NO_THROW(t.s.disconnect());
        else
            ASSERT_TRUE(t.close().ok());
        EXPECT_TRUE(ui.allAnswered());
        EXPECT_EQ(ui.messageBoxes().size(), 1u);
        // The toolbox is gone in both paths despite the failure.
        EXPECT_FALSE(olvek::gFrmTools);
        EXPECT_EQ(OpenToolbox::stored("FileMerge"), "1");
        EXPECT_EQ(olvek::GetRegSetting("WCAutoRun", ""), "2");
    }
}

// A settings file that cannot be written loses the switches: closing says so once, with its path.
TEST(Toolbox, AFailedSettingsWriteIsReportedOnceWithThePath) {
    OpenToolbox t("");
    support::ScriptedUiDriver ui;
    // A folder where the file should be: no write can succeed.
    std::filesystem::remove(t.s.machine.real(kIniPath));
    std::filesystem::create_directory(t.s.machine.real(kIniPath));
    ui.expectMsgBox(platform::vbOK, "C:\\Olvek Tools\\Olvektools.ini");
    ASSERT_TRUE(t.close().ok());
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_EQ(ui.messageBoxes().size(), 1u);
}

// Both failures of closing are told in the user's language, in one message.
TEST(Toolbox, AFailedCloseIsToldInTheUsersLanguage) {
    // Language 4 selects the German texts, as it selects the German help file.
    OpenToolbox t("", 1620, 4);
    olvek::SaveRegSetting("WCAutoRun", "2");
    // Both failures are arranged together: a read-only registry key, and a folder in place of the
    // settings file.
    ASSERT_TRUE(
        platform::setKeyReadOnly(platform::HKEY_CURRENT_USER, olvek::ToolboxSettingsKey, true));
    ASSERT_TRUE(t.set(t.tools->Autorun, "NONE").ok());
    std::filesystem::remove(t.s.machine.real(kIniPath));
    std::filesystem::create_directory(t.s.machine.real(kIniPath));
    support::ScriptedUiDriver ui;
    ui.expectMsgBox(platform::vbOK,
                    "Der Autorun-Modus konnte nicht in der Registry gespeichert werden: ");
    ASSERT_TRUE(t.close().ok());
    EXPECT_TRUE(ui.allAnswered());
    ASSERT_EQ(ui.messageBoxes().size(), 1u);
    // The settings file failure follows the registry failure in the same prompt, after a CRLF.
    EXPECT_NE(ui.messageBoxes()[0].prompt.find(
                  "\r\nDie Einstellungen konnten nicht in C:\\Olvek Tools\\Olvektools.ini "
                  "geschrieben werden"),
              std::string::npos)
        << ui.messageBoxes()[0].prompt;
}

TEST(Toolbox, HelpOpensTheDocumentOfTheLanguage) {
    struct Case {
        int32_t language;
        const char *file;
    };
    // Only language 4 gives the German file; languages 1, 2 and 3 all get the English one.
    const Case cases[] = {
        {4, "Toolbox_DE.pdf"}, {3, "Toolbox_EN.pdf"}, {1, "Toolbox_EN.pdf"}, {2, "Toolbox_EN.pdf"}};
    for (const Case &c : cases) {
        OpenToolbox t("", 1620, c.language);
        // Both files exist, so only the language decides which one opens.
        t.s.machine.write(std::string(kHelpFolder) + "Toolbox_DE.pdf", "%PDF");
        t.s.machine.write(std::string(kHelpFolder) + "Toolbox_EN.pdf", "%PDF");
        support::ScriptedUiDriver ui;
        // Clears earlier requests, so the one counted comes from this help click.
        platform::clearWindowRequests();
        ASSERT_TRUE(t.click(t.tools->btn_help).ok());
        const std::string path = std::string(kHelpFolder) + c.file;
        EXPECT_EQ(ui.openedDocuments(), std::vector<std::string>{path}) << c.language;
        // The path, blank and all, is the launcher's one argument.
        ASSERT_EQ(platform::windowRequests().size(), 1u);
        EXPECT_EQ(platform::windowRequests()[0].function, "OpenInFileBrowser");
        EXPECT_EQ(platform::windowRequests()[0].text, path);
    }
}

TEST(Toolbox, HelpNamesAMissingFolderOrFile) {
    {
        OpenToolbox t("");
        support::ScriptedUiDriver ui;
        ui.expectMsgBox(platform::vbOK,
                        "Path not found. Please check:C:\\Olvek Tools\\Documents\\");
        ASSERT_TRUE(t.click(t.tools->btn_help).ok());
        EXPECT_TRUE(ui.openedDocuments().empty());
    }
    {
        // Only the German file exists while language 3 wants the English one, so the message names
        // the full missing path.
        OpenToolbox t("");
        t.s.machine.write(std::string(kHelpFolder) + "Toolbox_DE.pdf", "%PDF");
        support::ScriptedUiDriver ui;
        ui.expectMsgBox(platform::vbOK, "File not found. Please check:C:\\Olvek Tools\\Documents\\"
                                        "Toolbox_EN.pdf");
        ASSERT_TRUE(t.click(t.tools->btn_help).ok());
        EXPECT_TRUE(ui.openedDocuments().empty());
        ASSERT_EQ(ui.messageBoxes().size(), 1u);
        EXPECT_EQ(ui.messageBoxes()[0].buttonSet(), platform::vbOKOnly);
    }
}

TEST(Toolbox, CaptionManagerButtonClosesTheToolboxAfterTheDialog) {
    OpenToolbox t("CheckMoveP0=1\n");
    t.tools->btn_CaptionManagerOpen.setEnabled(true);
    support::ScriptedUiDriver ui;
    ui.expectForm("frmCaptionManager").click("CancelButton"); // nothing to export: it closes
    // Setting the value presses the button. The scripted dialog is cancelled, and the toolbox then
    // closes itself.
    t.tools->btn_CaptionManagerOpen.setValue(true);
    EXPECT_TRUE(ui.allAnswered());
    EXPECT_FALSE(olvek::gFrmTools);
    // Closing by this button still writes the switches back.
    EXPECT_EQ(OpenToolbox::stored("CheckMoveP0"), "1");
    EXPECT_EQ(platform::findLoadedForm("frmCaptionManager"), nullptr);
}

TEST(Toolbox, FormEnableReachesEveryControl) {
    OpenToolbox t("");
    // FormEnable(false) must reach every control, including those nested in frames.
    t.tools->FormEnable(false);
    for (platform::Control *c : t.tools->Controls())
        EXPECT_FALSE(c->Enabled()) << c->fullName();
    t.tools->FormEnable(true);
    // Enabling the form turns on even the blockform box, which a normal load leaves disabled.
    EXPECT_TRUE(t.tools->checkBoxMSBlockform.Enabled());
}
