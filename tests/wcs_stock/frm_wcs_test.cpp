// The work coordinate settings dialog of command 5, worked through the scripted user.
#include "tests/wcs_stock/wcs_fixture.h"

#include "platform/number_format.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "shell/registry_setting.h"
#include "tests/support/typed_numbers.h"

namespace {

using namespace wcstest;

constexpr const char *kWcsIni = "C:\\Korven\\USER\\WCS.ini";

class FrmWcsTest : public WcsFixture {
protected:
    // A lathe document with the spindles' orientations, or a milling document.
    void openLathe(std::vector<int16_t> spindles, double partLength = 100) {
        DocBuilder b(1);
        b.plane("YZX", {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
        b.d.latheSetup.wcs.spindles = std::move(spindles);
        b.d.latheSetup.wcs.partLength = partLength;
        b.d.latheSetup.wcs.mst10 = "L5";
        b.d.latheSetup.wcs.rotaryClearance = 250;
        open(b);
    }
    void openMill() {
        DocBuilder b(2);
        b.d.millSetup.wcs.mst10 = "M5";
        b.d.millSetup.wcs.rotaryClearance = 300;
        open(b);
    }
    std::string ini(const std::string &key) {
        olvek::gIniFile->setSectionName("WCS_SETTINGS");
        return olvek::gIniFile->GetString(key, "<absent>");
    }
    static std::string text(platform::Form &f, const std::string &control) {
        auto *c = f.findControl(control);
        if (auto *box = dynamic_cast<platform::TextBox *>(c))
            return box->Text();
        if (auto *combo = dynamic_cast<platform::ComboBox *>(c))
            return combo->Text();
        if (auto *option = dynamic_cast<platform::OptionButton *>(c))
            return option->Caption();
        if (auto *check = dynamic_cast<platform::CheckBox *>(c))
            return check->Caption();
        return "<no control " + control + ">";
    }
    static bool enabled(platform::Form &f, const std::string &control) {
        return f.findControl(control)->effectiveEnabled();
    }
};

TEST_F(FrmWcsTest, ALatheDocumentShowsTheTurningValues) {
    openLathe({0}, 80);
    ui->expectForm("frmWCS")
        .run([](platform::Form &f) {
            EXPECT_EQ(f.Caption(), "Workcoordinates");
            EXPECT_EQ(text(f, "chk_OnlyPrimWCS"), "Search only WCS 'YZX'");
            EXPECT_EQ(text(f, "Autorun"), "Before Posting"); // no registry value
            EXPECT_EQ(text(f, "opt_Machine"), "L5 from machine");
            EXPECT_EQ(text(f, "WCName(0)"), "G54");
            EXPECT_EQ(text(f, "PrimaryWCNumber(1)"), "55");
            EXPECT_EQ(text(f, "ZOffset(1)"), "-80");
            EXPECT_EQ(text(f, "ReverseZ"), "No");
            // Mode 0: the machine setup's clearance, not editable.
            EXPECT_EQ(text(f, "txt_clearance"), " 250");
            EXPECT_FALSE(enabled(f, "txt_clearance"));
            EXPECT_TRUE(enabled(f, "chk_IgnoreTurn"));
            // One spindle: only the main spindle's fields can be edited.
            EXPECT_TRUE(enabled(f, "WCName(0)"));
            EXPECT_FALSE(enabled(f, "WCName(1)"));
            EXPECT_FALSE(enabled(f, "SpindleDirection(1)"));
        })
        .click("Cancel_Cmd");
    olvek::ShowWcsDialog();
}

TEST_F(FrmWcsTest, TheMachineSetIsSelectedButDisabledWithoutItsKey) {
    openMill();
    setting("WCS_Mode", "3");
    setting("NumberStandard", "57");
    ui->expectForm("frmWCS")
        .run([](platform::Form &f) {
            EXPECT_EQ(text(f, "chk_OnlyPrimWCS"), "Search only WCS 'XYZ'");
            EXPECT_TRUE(
                static_cast<platform::OptionButton *>(f.findControl("opt_Machine"))->Value());
            EXPECT_FALSE(enabled(f, "opt_Machine"));
            EXPECT_EQ(text(f, "txt_clearance"), " 400");
            EXPECT_EQ(text(f, "txt_Standard"), " 57");
            EXPECT_EQ(text(f, "txt_Additional"), " 1");
            EXPECT_EQ(text(f, "cmb_RotateType"), "Point and orientation");
            // A milling document: the turning part is forced off.
            EXPECT_FALSE(enabled(f, "frame_Turn"));
            EXPECT_FALSE(enabled(f, "chk_IgnoreTurn"));
        })
        .click("Cancel_Cmd");
    olvek::ShowWcsDialog();
}

TEST_F(FrmWcsTest, OkInTemplateModeStoresTheTypedValues) {
    openMill();
    setting("M5_RotateType", "2");
    ui->expectForm("frmWCS")
        .run([](platform::Form &f) { EXPECT_TRUE(f.findControl("opt_Machine")->Enabled()); })
        .click("opt_file")
        .run([](platform::Form &f) { EXPECT_EQ(text(f, "txt_clearance"), " 400"); })
        .set("txt_clearance", "12,5")
        .run([](platform::Form &f) { EXPECT_EQ(text(f, "txt_clearance"), "12.5"); })
        .set("txt_Standard", "58")
        .set("txt_Additional", "0")
        .set("cmb_RotateType", "Point only")
        .click("opt_NoChange")
        .set("cb_Force5X", "All")
        .set("Autorun", "NONE")
        .click("OK_Cmd");
    olvek::ShowWcsDialog();
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(ini("WCS_Mode"), "1");
    EXPECT_EQ(ini("RotaryClearance"), "12.5");
    EXPECT_EQ(ini("NumberStandard"), "58");
    EXPECT_EQ(ini("NumberAdditional"), "0");
    EXPECT_EQ(ini("RotateType"), "2");
    EXPECT_EQ(ini("UseNameofPlane"), "3");
    EXPECT_EQ(ini("ForceSimultanXYZ"), "2");
    EXPECT_EQ(olvek::GetRegSetting("WCAutoRun", "?"), "0");
    EXPECT_EQ(ini("M5_RotateType"), "2");
    // The forced box of a milling document is not the user's setting: not written, and no
    // turning system is made; the file of the turning values is written all the same.
    EXPECT_EQ(ini("IgnoreTurn"), "<absent>");
    EXPECT_EQ(wcsNames(), std::vector<std::string>{});
    EXPECT_NE(machine.read(kWcsIni).find("Standard=G54"), std::string::npos);
}

// The template's numbers are work offset numbers, kept as whole 16-bit numbers: each box takes a
// whole number within that range and refuses anything else by its name, keeping the focus, and
// nothing is stored.
TEST_F(FrmWcsTest, TemplateNumbersTakeWholeNumbersWithinTheirRange) {
    const support::BoxRange range{-32768, 32767, true};
    std::vector<support::TypedNumber> typedTexts = support::typedNumbers();
    typedTexts.insert(
        typedTexts.end(),
        {{"7.6", 7.6}, {"56.5", 56.5}, {"-32768", -32768}, {"32767", 32767}, {"32768", 32768}});
    const std::pair<const char *, const char *> boxes[] = {{"txt_Standard", "NumberStandard"},
                                                           {"txt_Additional", "NumberAdditional"}};
    for (const auto &[box, key] : boxes) {
        for (const auto &typed : typedTexts) {
            SCOPED_TRACE(std::string(box) + " \"" + typed.text.substr(0, 20) + "\"");
            olvek::gIniFile->setSectionName("WCS_SETTINGS");
            olvek::gIniFile->DeleteSection();
            openMill();
            const auto taken = support::takenBy(typed, range);
            auto &form =
                ui->expectForm("frmWCS").click("opt_file").set(box, typed.text).click("OK_Cmd");
            if (!taken) {
                form.run([&](platform::Form &f) {
                        EXPECT_TRUE(f.Visible());
                        EXPECT_EQ(f.ActiveControl(), f.findControl(box));
                    })
                    .closeBox();
                ui->expectMsgBox(
                    platform::vbOK,
                    std::string(box == std::string("txt_Standard") ? "Standard" : "Additional") +
                        ": a whole number from -32768 to 32767");
            }
            olvek::ShowWcsDialog();
            EXPECT_TRUE(ui->allAnswered());
            if (taken) {
                EXPECT_EQ(ini(key), std::to_string(static_cast<int>(*taken)));
                EXPECT_EQ(ini("WCS_Mode"), "1");
            } else {
                EXPECT_EQ(ini(key), "<absent>");
                EXPECT_EQ(ini("WCS_Mode"), "<absent>");
            }
        }
    }
}

TEST_F(FrmWcsTest, OkInALatheDocumentMakesTheSpindlesSystems) {
    setting("IgnoreTurn", "1"); // as an older dialog in a milling document left it
    openLathe({0, 2});
    ui->expectForm("frmWCS")
        // A lathe document keeps the turning fields open even while the box is checked.
        .run([](platform::Form &f) { EXPECT_TRUE(enabled(f, "WCName(0)")); })
        .click("chk_IgnoreTurn")
        .set("WCName(1)", "Sub")
        .set("PrimaryWCNumber(1)", "40000")
        .run([](platform::Form &f) {
            // Refused: the focus stays in the field until it holds a 16-bit number.
            EXPECT_EQ(f.ActiveControl(), f.findControl("PrimaryWCNumber(1)"));
        })
        .set("PrimaryWCNumber(1)", "58")
        .set("ZOffset(0)", "abc")
        .run([](platform::Form &f) { EXPECT_EQ(f.ActiveControl(), f.findControl("ZOffset(0)")); })
        .set("ZOffset(0)", "12.5")
        .set("ReverseZ", "Yes")
        .click("OK_Cmd");
    olvek::ShowWcsDialog();
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_EQ(ini("IgnoreTurn"), "0");
    EXPECT_EQ(wcsNames(), (std::vector<std::string>{"G54", "Sub"}));
    EXPECT_DOUBLE_EQ(wcsNamed("G54").matrix.originX, 12.5);
    EXPECT_EQ(wcsNamed("Sub").standardNumber, 58);
    EXPECT_DOUBLE_EQ(wcsNamed("Sub").matrix.originX, 100); // reversed and followed
    EXPECT_NE(machine.read(kWcsIni).find("ZOFF1=12.5\r\n"), std::string::npos);
}

// The turning boxes read a decimal comma as a point, as every number box does, and what no such
// reading gives is named by its box, which keeps the focus; Cancel leaves all the same.
TEST_F(FrmWcsTest, TurningBoxesTakeACommaAndNameWhatTheyRefuse) {
    openLathe({0, 2});
    ui->expectForm("frmWCS")
        .set("WCName(1)", "Sub")
        .set("ZOffset(0)", "2,5")
        .set("PrimaryWCNumber(1)", "58,0")
        .set("SecondaryWCNumber(1)", "1,000")
        .click("OK_Cmd");
    olvek::ShowWcsDialog();
    EXPECT_TRUE(ui->allAnswered());
    EXPECT_DOUBLE_EQ(wcsNamed("G54").matrix.originX, 2.5);
    EXPECT_EQ(wcsNamed("Sub").standardNumber, 58);
    EXPECT_EQ(wcsNamed("Sub").additionalNumber, 1);

    const std::string digits(400, '9');
    const struct {
        const char *box;
        std::string typed;
        const char *message;
    } cases[] = {
        {"ZOffset(0)", "nan", "Main Spindle, Z Offset: a number"},
        {"ZOffset(1)", "", "Sub Spindle, Z Offset: a number"},
        {"ZOffset(0)", digits, "Main Spindle, Z Offset: a number"},
        {"ZOffset(1)", "-inf", "Sub Spindle, Z Offset: a number"},
        {"PrimaryWCNumber(0)", "", "Main Spindle, WC Numbers: a whole number"},
        {"SecondaryWCNumber(1)", "nan", "Sub Spindle, WC Numbers: a whole number"},
        {"PrimaryWCNumber(1)", digits, "Sub Spindle, WC Numbers: a whole number"},
        {"ZOffset(0)", "2,5.3", "Main Spindle, Z Offset: a number"},
        {"ZOffset(1)", "5mm", "Sub Spindle, Z Offset: a number"},
        {"SecondaryWCNumber(0)", "abc", "Main Spindle, WC Numbers: a whole number"},
        // A work offset number is whole: none is rounded to the next one.
        {"PrimaryWCNumber(1)", "54,6", "Sub Spindle, WC Numbers: a whole number"},
        {"SecondaryWCNumber(0)", "0.5", "Main Spindle, WC Numbers: a whole number"},
        // The stated range holds before rounding.
        {"ZOffset(0)", "32767,4", "Main Spindle, Z Offset: a number from -32768 to 32767"},
        {"ZOffset(1)", "-32768.5", "Sub Spindle, Z Offset: a number from -32768 to 32767"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.box) + " '" + c.typed.substr(0, 10) + "'");
        std::filesystem::remove(machine.real(kWcsIni));
        openLathe({0, 2});
        ui->expectForm("frmWCS")
            .set(c.box, c.typed)
            .set("WCName(0)", "Moved")
            .run([&](platform::Form &f) { EXPECT_EQ(f.ActiveControl(), f.findControl(c.box)); })
            .click("Cancel_Cmd");
        ui->expectMsgBox(platform::vbOK, c.message);
        olvek::ShowWcsDialog();
        EXPECT_TRUE(ui->allAnswered());
        EXPECT_EQ(platform::findLoadedForm("frmWCS"), nullptr);
        EXPECT_FALSE(std::filesystem::exists(machine.real(kWcsIni)));
        EXPECT_EQ(wcsNames(), std::vector<std::string>{});
    }
}

TEST_F(FrmWcsTest, CancelStoresOnlyTheAutorunSetting) {
    openLathe({0, 0});
    ui->expectForm("frmWCS")
        .set("Autorun", "Before Simulation")
        .click("opt_Origin")
        .set("WCName(0)", "Changed")
        .click("Cancel_Cmd");
    olvek::ShowWcsDialog();
    EXPECT_EQ(olvek::GetRegSetting("WCAutoRun", "?"), "2");
    EXPECT_EQ(ini("WCS_Mode"), "<absent>");
    EXPECT_FALSE(std::filesystem::exists(machine.real(kWcsIni)));
    EXPECT_EQ(wcsNames(), std::vector<std::string>{});
}

// The dialog shows the stored autorun value as the toolbox does: rounded half to even, and a value
// no list index can hold leaves the box without a selection.
TEST_F(FrmWcsTest, TheAutorunBoxShowsTheStoredValueRounded) {
    const struct {
        const char *stored;
        const char *shown;
    } cases[] = {
        {"1.6", "Before Simulation"},
        {"2.5", "Before Simulation"},
        {"3.5", ""},
        {"x", "NONE"},
    };
    for (const auto &c : cases) {
        openMill();
        olvek::SaveRegSetting("WCAutoRun", c.stored);
        std::string shown = "(not shown)";
        ui->expectForm("frmWCS")
            .run([&](platform::Form &f) {
                shown = static_cast<platform::ComboBox *>(f.findControl("Autorun"))->Text();
            })
            .click("Cancel_Cmd");
        olvek::ShowWcsDialog();
        EXPECT_EQ(shown, c.shown) << c.stored;
    }
}

TEST_F(FrmWcsTest, AnErrorOnOkIsShownAndTheDialogStaysOpen) {
    openLathe({0});
    std::filesystem::remove_all(machine.real("C:\\Korven\\USER"));
    ui->expectForm("frmWCS")
        .click("OK_Cmd")
        .run([](platform::Form &f) { EXPECT_TRUE(f.Visible()); })
        .click("Cancel_Cmd");
    ui->expectMsgBox(platform::vbOK, "Path not found");
    olvek::ShowWcsDialog();
    EXPECT_TRUE(ui->allAnswered());
}

// The settings key locked by policy: OK tells of the refused autorun mode once, then stores the
// settings file and runs; a dialog kept open by another failure does not tell it again.
TEST_F(FrmWcsTest, ALockedSettingsKeyIsReportedOnceAndTheRunGoesOn) {
    for (bool settingsFileFails : {false, true}) {
        SCOPED_TRACE(settingsFileFails);
        DocBuilder b;
        const int32_t chain = b.feature(kChain, "Pocket", b.top());
        b.op("Pocket op", chain);
        open(b);
        olvek::SaveRegSetting("WCAutoRun", "0");
        ASSERT_TRUE(
            platform::setKeyReadOnly(platform::HKEY_CURRENT_USER, olvek::ToolboxSettingsKey, true));
        const std::string iniPath = machine.real(olvek::gIniFile->FullPath());
        if (settingsFileFails) {
            std::filesystem::remove(iniPath);
            std::filesystem::create_directory(iniPath);
        }
        auto &form =
            ui->expectForm("frmWCS").set("Autorun", "Before Simulation").click("opt_Origin");
        form.click("OK_Cmd");
        if (settingsFileFails)
            form.click("Cancel_Cmd");
        ui->expectMsgBox(platform::vbOK, "The autorun mode could not be stored in the registry: "
                                         "Failed to set registry value");
        if (settingsFileFails)
            ui->expectMsgBox(platform::vbOK, "");
        const std::size_t before = ui->messageBoxes().size();

        olvek::ShowWcsDialog();

        EXPECT_TRUE(ui->allAnswered());
        EXPECT_EQ(ui->messageBoxes().size() - before, settingsFileFails ? 2u : 1u);
        EXPECT_EQ(olvek::GetRegSetting("WCAutoRun", "?"), "0");
        if (!settingsFileFails) {
            EXPECT_EQ(ini("WCS_Mode"), "2");
            EXPECT_EQ(wcsOfFeature(chain), "Top");
        }
        ASSERT_TRUE(platform::setKeyReadOnly(platform::HKEY_CURRENT_USER, olvek::ToolboxSettingsKey,
                                             false));
        if (settingsFileFails)
            std::filesystem::remove(iniPath);
    }
}

// Two spindles on names equal but for case would share one plane and system, the sub-spindle's
// values overwriting the main spindle's: OK refuses them before anything is stored.
TEST_F(FrmWcsTest, TwoSpindlesNeedNamesOfTheirOwn) {
    const std::pair<const char *, const char *> cases[] = {{"G54", "Before Simulation"},
                                                           {"g54", "NONE"}};
    for (const auto &[second, autorun] : cases) {
        SCOPED_TRACE(second);
        std::filesystem::remove(machine.real(kWcsIni));
        const std::string modeBefore = ini("WCS_Mode");
        const std::string autorunBefore = olvek::GetRegSetting("WCAutoRun", "?");
        openLathe({0, 2});
        ui->expectForm("frmWCS")
            .set("Autorun", autorun)
            .click("opt_Origin")
            .set("WCName(1)", second)
            .click("OK_Cmd")
            .run([](platform::Form &f) {
                EXPECT_TRUE(f.Visible());
                EXPECT_EQ(f.ActiveControl(), f.findControl("WCName(1)"));
            })
            .run([&](platform::Form &) {
                EXPECT_FALSE(std::filesystem::exists(machine.real(kWcsIni)));
                EXPECT_EQ(ini("WCS_Mode"), modeBefore);
                EXPECT_EQ(olvek::GetRegSetting("WCAutoRun", "?"), autorunBefore);
                EXPECT_EQ(wcsNames(), std::vector<std::string>{});
            })
            .set("WCName(1)", "G55")
            .click("OK_Cmd");
        ui->expectMsgBox(platform::vbOK, "Each spindle needs a name of its own");
        olvek::ShowWcsDialog();
        EXPECT_TRUE(ui->allAnswered());
        EXPECT_EQ(wcsNames(), (std::vector<std::string>{"G54", "G55"}));
        EXPECT_DOUBLE_EQ(wcsNamed("G54").matrix.originX, 0);
        EXPECT_DOUBLE_EQ(wcsNamed("G55").matrix.originX, -100);
    }
}

// A field OK cannot store as it stands is named, keeps the focus, and nothing is written: no
// part of [WCS_SETTINGS], no autorun value, no turning file.
TEST_F(FrmWcsTest, EveryFieldIsCheckedBeforeAnythingIsWritten) {
    const struct {
        bool lathe;
        const char *field;
        const char *typed;
        const char *message;
    } cases[] = {
        {false, "txt_Standard", "70000", "Standard: a whole number from -32768 to 32767"},
        {false, "txt_Additional", "-32768.6", "Additional: a whole number"},
        {false, "txt_clearance", "abc", "Clearance: a number"},
        {false, "txt_clearance", "12.5mm", "Clearance: a number"},
        {true, "ZOffset(0)", "40000", "Main Spindle, Z Offset: a number from -32768 to 32767"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        std::filesystem::remove(machine.real(kWcsIni));
        if (c.lathe)
            openLathe({0});
        else
            openMill();
        auto &form = ui->expectForm("frmWCS");
        if (!c.lathe)
            form.click("opt_file");
        form.set("Autorun", "NONE")
            .set(c.field, c.typed)
            .click("OK_Cmd")
            .run([&](platform::Form &f) {
                EXPECT_TRUE(f.Visible());
                EXPECT_EQ(f.ActiveControl(), f.findControl(c.field));
                for (const char *key : {"WCS_Mode", "IgnoreSimultan", "NumberStandard",
                                        "RotaryClearance", "UseNameofPlane"})
                    EXPECT_EQ(ini(key), "<absent>") << key;
                EXPECT_EQ(olvek::GetRegSetting("WCAutoRun", "?"), "?");
                EXPECT_FALSE(std::filesystem::exists(machine.real(kWcsIni)));
            })
            .closeBox();
        ui->expectMsgBox(platform::vbOK, c.message);
        olvek::ShowWcsDialog();
        EXPECT_TRUE(ui->allAnswered());
    }
    // A clearance taken is stored as the number read, however it was written.
    for (const auto &[typed, stored] : std::vector<std::pair<std::string, std::string>>{
             {"+12.5", "12.5"}, {" 50 ", "50"}, {"010", "10"}, {"1e-400", "0"}, {"2,5", "2.5"}}) {
        SCOPED_TRACE(typed);
        openMill();
        ui->expectForm("frmWCS").click("opt_file").set("txt_clearance", typed).click("OK_Cmd");
        olvek::ShowWcsDialog();
        EXPECT_EQ(ini("RotaryClearance"), stored);
        EXPECT_TRUE(ui->allAnswered());
    }
}

// A turning or template box that cannot be stored is told by the number box rule's text, in the
// user's language.
TEST_F(FrmWcsTest, RefusedNumbersAreToldInTheUsersLanguage) {
    olvek::gLanguage = 1;
    const struct {
        bool lathe;
        const char *box;
        const char *message;
    } cases[] = {
        {true, "ZOffset(0)", ": bitte eine Zahl von -32768 bis 32767."},
        {true, "SecondaryWCNumber(1)", ": bitte eine ganze Zahl von -32768 bis 32767."},
        {false, "txt_Standard", ": bitte eine ganze Zahl von -32768 bis 32767."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.box);
        if (c.lathe)
            openLathe({0, 2});
        else
            openMill();
        auto &form = ui->expectForm("frmWCS");
        if (!c.lathe)
            form.click("opt_file");
        form.set(c.box, "abc")
            .click("OK_Cmd")
            .run([&](platform::Form &f) { EXPECT_EQ(f.ActiveControl(), f.findControl(c.box)); })
            .closeBox();
        ui->expectMsgBox(platform::vbOK, c.message);
        olvek::ShowWcsDialog();
        EXPECT_TRUE(ui->allAnswered());
    }
}

// The template's clearance takes a number within the model and refuses anything else by its
// name with that range: the focus stays in the box, and the clearance stored stays.
TEST_F(FrmWcsTest, TheTemplateClearanceTakesANumberWithinItsRange) {
    for (const auto &typed : support::typedNumbers()) {
        SCOPED_TRACE("\"" + typed.text.substr(0, 20) + "\"");
        std::filesystem::remove(machine.real(kWcsIni));
        openMill();
        const std::string before = ini("RotaryClearance");
        const auto taken = support::takenBy(typed, support::kCoordinateRange);
        auto &form = ui->expectForm("frmWCS")
                         .click("opt_file")
                         .set("Autorun", "NONE")
                         .set("txt_clearance", typed.text)
                         .click("OK_Cmd");
        if (!taken) {
            form.run([&](platform::Form &f) {
                    EXPECT_TRUE(f.Visible());
                    EXPECT_EQ(f.ActiveControl(), f.findControl("txt_clearance"));
                    EXPECT_EQ(ini("RotaryClearance"), before);
                })
                .closeBox();
            ui->expectMsgBox(platform::vbOK, "Clearance: a number from -1000000 to 1000000");
        }
        olvek::ShowWcsDialog();
        EXPECT_TRUE(ui->allAnswered());
        if (taken) {
            EXPECT_EQ(platform::parseFixedReal(ini("RotaryClearance")), *taken);
        } else {
            EXPECT_EQ(ini("RotaryClearance"), before);
        }
    }
}

} // namespace

// A spindle's name stored in the turning file is checked at OK like a typed one: the world
// plane "YZX" lies on the spindle axis with the spindle's axes, yet the turning step never made
// it, and the sub-spindle's run would carry it to the part's far end.
TEST_F(FrmWcsTest, AStoredSpindleNameNeverTakesTheWorldPlane) {
    for (const char *stored : {"YZX", "yzx"}) {
        SCOPED_TRACE(stored);
        machine.write(kWcsIni,
                      std::string("[Param_Turn]\r\nStandard=G54\r\nStandard2=") + stored + "\r\n");
        openLathe({0, 0});
        const DocumentData before = data();
        ui->expectForm("frmWCS")
            .click("OK_Cmd")
            .run([&](platform::Form &f) {
                EXPECT_TRUE(f.Visible());
                EXPECT_EQ(f.ActiveControl(), f.findControl("WCName(1)"));
                EXPECT_TRUE(data().workPlanes == before.workPlanes);
                EXPECT_TRUE(data().workCoordinates == before.workCoordinates);
            })
            .closeBox();
        ui->expectMsgBox(platform::vbOK, "\"" + std::string(stored) + "\" is the name");
        olvek::ShowWcsDialog();
        EXPECT_TRUE(ui->allAnswered());
        EXPECT_TRUE(data().workPlanes == before.workPlanes);
    }
}

// The main spindle's name on a lathe part that carries the user's plane "Side" (cross holes at
// X -40), "XYZ", "YZX" and a system "Holder", after an earlier OK made "G54" and "G55". A name
// the dialog takes gives the spindle a plane at X 0; one it refuses is named by its box, which
// keeps the focus, and nothing is written or moved.
TEST_F(FrmWcsTest, ASpindleNameNeverTakesAPlaneOrSystemOffTheSpindleAxis) {
    const std::string longest(31, 'T');
    const struct {
        std::string typed;
        const char *refusal;   // nullptr: taken
        bool usersG55 = false; // the sub-spindle's plane was turned by the user since
    } cases[] = {
        {"G54", nullptr},
        {"g54", nullptr},        // the same plane, found whatever the case
        {"G55", nullptr, false}, // swapped with the sub-spindle's, which takes "G54"
        {"T1", nullptr},
        {longest, nullptr},
        {"Side", "\"Side\" is the name of a work plane or work coordinate system"},
        {"SIDE", "\"SIDE\" is the name of a work plane or work coordinate system"},
        {"XYZ", "\"XYZ\" is the name"},
        {"YZX", "\"YZX\" is the name"},
        {"holder", "\"holder\" is the name"},
        {"G55", "\"G55\" is the name", true},
        {"", "Main Spindle, WC Name: a name of 1 to 31 characters, not ending in a blank"},
        {"   ", "Main Spindle, WC Name: a name of 1 to 31 characters"},
        {"G56 ", "Main Spindle, WC Name: a name of 1 to 31 characters"},
        {longest + "T", "Main Spindle, WC Name: a name of 1 to 31 characters"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("\"" + c.typed + "\"" + (c.usersG55 ? ", G55 turned" : ""));
        std::filesystem::remove(machine.real(kWcsIni));
        DocBuilder b(1);
        b.plane("YZX", {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
        const int32_t side = b.plane("Side", {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {-40, 0, 0});
        b.wcs("Holder", side);
        b.d.latheSetup.wcs.spindles = {0, 0};
        b.d.latheSetup.wcs.partLength = 100;
        open(b);
        olvek::ReadTurningWcSettings();
        olvek::CreateTurningWorkCoordinates(false);
        if (c.usersG55)
            for (auto &p : data().workPlanes)
                if (p.name == "G55")
                    p.w = {0, 0, 1};
        const DocumentData before = data();
        const std::string file = machine.read(kWcsIni);

        auto &form = ui->expectForm("frmWCS").set("WCName(0)", c.typed);
        if (c.typed == "G55")
            form.set("WCName(1)", "G54");
        form.click("OK_Cmd");
        if (c.refusal) {
            form.run([&](platform::Form &f) {
                    EXPECT_TRUE(f.Visible());
                    EXPECT_EQ(f.ActiveControl(), f.findControl("WCName(0)"));
                    EXPECT_EQ(machine.read(kWcsIni), file);
                    EXPECT_TRUE(data().workPlanes == before.workPlanes);
                    EXPECT_TRUE(data().workCoordinates == before.workCoordinates);
                })
                .closeBox();
            ui->expectMsgBox(platform::vbOK, c.refusal);
        }
        olvek::ShowWcsDialog();
        EXPECT_TRUE(ui->allAnswered());

        const auto *sidePlane = data().findWorkPlane(side);
        EXPECT_EQ(sidePlane->origin.x, -40);
        EXPECT_EQ(sidePlane->w.y, -1);
        if (!c.refusal) {
            int planes = 0;
            for (const auto &p : data().workPlanes)
                if (platform::equalNoCase(p.name, c.typed)) {
                    ++planes;
                    EXPECT_EQ(p.origin.x, 0);
                    EXPECT_EQ(p.w.x, 1);
                }
            EXPECT_EQ(planes, 1);
        }
    }
}

namespace {

// An earlier run of the turning step in the document, as OK makes it.
struct TurningRun {
    std::string main, sub;
    double offset = 0;
    bool ignored = false; // "Ignore Turning Op" ticked: only the file is written
};

} // namespace

// The main spindle's name (offset 7 typed) on a lathe part with a plane or system of that name
// drawn before, by an earlier run of the turning step or by the user, with or without the turning
// file. One on the spindle axis with W along it is the spindle's, wherever along the axis and in
// whatever case: OK sets it at the offset typed. One off the axis is refused by the name box,
// which says so, and nothing is written or moved.
TEST_F(FrmWcsTest, ASpindleNameTakesAPlaneOrSystemOnTheSpindleAxisWhereverItLies) {
    enum class Drawn { Nothing, Plane, System };
    const struct {
        const char *what;
        std::vector<TurningRun> runs;
        Drawn drawn;
        const char *drawnName;
        Xyz w, origin;
        bool taken;
    } cases[] = {
        {"a plane \"g54\" on the axis at X 5, no turning file",
         {},
         Drawn::Plane,
         "g54",
         {1, 0, 0},
         {5, 0, 0},
         true},
        {"the user's plane along the axis at X -40",
         {},
         Drawn::Plane,
         "G54",
         {1, 0, 0},
         {-40, 0, 0},
         true},
        {"the user's plane turned about U", {}, Drawn::Plane, "G54", {-1, 0, 0}, {-40, 0, 0}, true},
        {"a system on the axis", {}, Drawn::System, "G54", {1, 0, 0}, {-40, 0, 0}, true},
        {"the step's own plane after another offset and part length",
         {{"G54", "G55", 3}},
         Drawn::Nothing,
         "",
         {},
         {},
         true},
        {"the step's own plane after a run with other names",
         {{"G54", "G55"}, {"T1", "T2", 3}},
         Drawn::Nothing,
         "",
         {},
         {},
         true},
        {"a milling plane off the axis", {}, Drawn::Plane, "G54", {0, -1, 0}, {-40, 0, 0}, false},
        {"a plane beside the axis", {}, Drawn::Plane, "G54", {1, 0, 0}, {0, 10, 0}, false},
        {"a system off the axis", {}, Drawn::System, "g54", {0, 0, 1}, {0, 0, 0}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(machine.real(kWcsIni));
        openLathe({0, 0});
        olvek::ReadTurningWcSettings();
        for (const auto &run : c.runs) {
            olvek::gTurnWcName[1] = run.main;
            olvek::gTurnWcName[2] = run.sub;
            olvek::gTurnWcZOffset[1] = run.offset;
            olvek::CreateTurningWorkCoordinates(run.ignored);
        }
        auto &d = data();
        d.latheSetup.wcs.partLength = 80;
        // U stays along Y; V completes the frame.
        const Xyz u{0, 1, 0};
        const Xyz v{u.y * c.w.z - u.z * c.w.y, u.z * c.w.x - u.x * c.w.z,
                    u.x * c.w.y - u.y * c.w.x};
        int32_t drawn = 0;
        switch (c.drawn) {
        case Drawn::Plane:
            drawn = d.addWorkPlane(c.drawnName, u, {-v.x, -v.y, -v.z}, c.w, c.origin);
            break;
        case Drawn::System:
            hostsim::addWorkCoordinate(d, c.drawnName,
                                       d.addWorkPlane("Bar", u, {-v.x, -v.y, -v.z}, c.w, c.origin));
            break;
        case Drawn::Nothing:
            break;
        }
        const DocumentData before = data();
        const std::string file = machine.read(kWcsIni);

        auto &form = ui->expectForm("frmWCS")
                         .set("WCName(0)", "G54")
                         .set("WCName(1)", "G55")
                         .set("ZOffset(0)", "7")
                         .click("OK_Cmd");
        if (!c.taken) {
            form.run([&](platform::Form &f) {
                    EXPECT_EQ(f.ActiveControl(), f.findControl("WCName(0)"));
                    EXPECT_EQ(machine.read(kWcsIni), file);
                    EXPECT_TRUE(data().workPlanes == before.workPlanes);
                    EXPECT_TRUE(data().workCoordinates == before.workCoordinates);
                })
                .closeBox();
            ui->expectMsgBox(platform::vbOK,
                             "Main Spindle, WC Name: \"G54\" is the name of a work plane or work "
                             "coordinate system that lies off the spindle axis; another name, "
                             "please.");
        }
        olvek::ShowWcsDialog();
        EXPECT_TRUE(ui->allAnswered());
        if (!c.taken) {
            EXPECT_TRUE(data().workPlanes == before.workPlanes);
            continue;
        }
        int planes = 0;
        for (const auto &p : data().workPlanes)
            if (platform::equalNoCase(p.name, "G54")) {
                ++planes;
                EXPECT_EQ(p.origin, (Xyz{7, 0, 0}));
                EXPECT_EQ(p.w, (Xyz{1, 0, 0}));
            }
        EXPECT_EQ(planes, 1);
        if (drawn) {
            EXPECT_EQ(data().findWorkPlane(drawn)->origin.x, 7);
        }
        for (const auto &w : data().workCoordinates)
            if (platform::equalNoCase(w.name, "G54")) {
                EXPECT_EQ(w.matrix.originX, 7);
            }
    }
}

// The document cannot be read while the name box is checked: the box says so rather than that
// the name belongs to another plane, keeps the focus, and nothing is written.
TEST_F(FrmWcsTest, ANameThatCannotBeCheckedIsToldSo) {
    for (const char *failing : {"IWorkPlanes.Item", "IWorkCoordinates.Count", "IWorkPlane.Wx"}) {
        SCOPED_TRACE(failing);
        std::filesystem::remove(machine.real(kWcsIni));
        openLathe({0});
        data().addWorkPlane("G54", {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
        const DocumentData before = data();
        ui->expectForm("frmWCS")
            .run([&](platform::Form &) { host->core().failOn(failing); })
            .click("OK_Cmd")
            .run([&](platform::Form &f) {
                host->core().clearFailures();
                EXPECT_TRUE(f.Visible());
                EXPECT_EQ(f.ActiveControl(), f.findControl("WCName(0)"));
                EXPECT_FALSE(std::filesystem::exists(machine.real(kWcsIni)));
                EXPECT_TRUE(data().workPlanes == before.workPlanes);
            })
            .closeBox();
        ui->expectMsgBox(platform::vbOK,
                         "Main Spindle, WC Name: the work planes and work coordinate systems "
                         "named \"G54\" could not be read; please try again or give another name.");
        olvek::ShowWcsDialog();
        EXPECT_TRUE(ui->allAnswered());
    }
}
