// The extended settings dialog: what it loads from the machine setup, the checks of its
// description, what OK stores, and the unit buttons.
#include "custom_settings/frm_ems_settings.h"
#include "korven/constants.h"
#include "tests/custom_settings/definitions_fixture.h"
#include "tests/support/typed_numbers.h"

#include <cmath>
#include <map>

namespace cstest {
namespace {

using olvek::frm_EMSSettings;

// stored opens a fresh document whose mill setup holds the given custom-setting properties. dialog
// queues the scripted answer that drives the next frm_EMSSettings, and show then opens the form
// modally and unloads it. So each test queues its answers and expected messages before it calls
// show.
class EmsSettings : public DefinitionsTest {
protected:
    // Opens a document whose mill setup holds these stored settings (key, value).
    void stored(const std::vector<std::pair<std::string, korven::Variant>> &values) {
        support::DocumentBuilder b;
        // The Variant's type picks the property type: a string is stored as text and anything else
        // as a double, so 9.0 goes in as a double.
        for (const auto &[key, value] : values)
            b.property(0, olvek::kCustomSettingPropertyPrefix + key,
                       value.type() == korven::Variant::Type::String
                           ? korven::krvPropertyTypeString
                           : korven::krvPropertyTypeDouble,
                       value);
        openDocument(b);
    }
    const hostsim::PropertyData *property(const std::string &key) {
        // This returns null when no property of that key was stored, which is how the tests tell
        // that OK stored nothing.
        for (const auto &p : host->document()->data().machineSetup(1)->properties)
            if (p.name == olvek::kCustomSettingPropertyPrefix + key)
                return &p;
        return nullptr;
    }
    support::ScriptedUiDriver::FormAnswer &dialog() { return ui.expectForm("frm_EMSSettings"); }
    void show() {
        auto form = platform::makeForm<frm_EMSSettings>();
        form->Show(platform::vbModal);
        form->Unload();
    }
    // A dynamic_cast to a reference throws std::bad_cast if the form is of another class.
    static frm_EMSSettings &ems(platform::Form &f) { return dynamic_cast<frm_EMSSettings &>(f); }
    // This reads the setting held in memory, not the property in the document that property()
    // reads.
    static std::string value(const std::string &key) {
        return olvek::gCustomSettings->Item(key)->CSValue();
    }
};

TEST_F(EmsSettings, LoadShowsTheStoredValuesAndOnlyTheirs) {
    // CL4948 holds the description as pieces joined by " | ". Name, version, date and author fill
    // their boxes, and a fifth piece is not shown. CL4415 is not stored and shows "0".
    stored({{"CL4414", 2.5},
            {"CL4419", -1.0},
            {"CL4945", "first"},
            {"CL4948", "Mill | V3.01 | 20261214 | Anna | spare"},
            {"CL4450", 9.0}});
    ASSERT_TRUE(define("Lang1|x"));
    ASSERT_TRUE(define("Group1|0|G"));
    ASSERT_TRUE(define("CL4450|R|R|1|1|0"));
    olvek::gCustomSettings->Item("CL4450")->setCSValue("5"); // an edit not saved yet
    // CL4414 is set to 7 in memory before loading, yet after the dialog the value is the stored
    // 2.5 again. CL4450's unsaved 5 is left untouched.
    olvek::SetCustomSettingValue("CL4414", false, "7");
    dialog()
        .run([](platform::Form &f) {
            auto &d = ems(f);
            EXPECT_EQ(d.txt_4414.Text(), "2.5");
            EXPECT_EQ(d.txt_4415.Text(), "0");
            EXPECT_EQ(d.txt_4419.Text(), "-1");
            EXPECT_EQ(d.txt_Name.Text(), "Mill");
            EXPECT_EQ(d.txt_Version.Text(), "V3.01");
            EXPECT_EQ(d.txt_date.Text(), "20261214");
            EXPECT_EQ(d.txt_Author.Text(), "Anna");
            EXPECT_EQ(d.txt_4945.Text(), "first");
            EXPECT_EQ(d.txt_4946.Text(), "");
        })
        .click("btn_cancel");
    show();
    EXPECT_EQ(value("CL4450"), "5") << "an unsaved edit of another setting stays";
    EXPECT_EQ(value("CL4414"), "2.5");
}

TEST_F(EmsSettings, OkChecksTheDescription) {
    struct Case {
        const char *name, *version, *date, *author;
        const char *lines;
    };
    // A name needs 3 characters, a version and an author 4, and a date 8. A version not in the
    // "3.01" form gets its own line: "3010" fails only the format, "3.1" only the length, and an
    // empty version fails both.
    const Case cases[] = {
        {"", "", "", "",
         " Please Set Name (3)\r\n Please Set Version (4)\r\n Please Set Version to format "
         "3.01\r\n Please Set Date (8)\r\n Please Set Author (4)\r\n"},
        {"Mi", "3.01", "20261214", "Anna", " Please Set Name (3)\r\n"},
        {"Mill", "3010", "20261214", "Anna", " Please Set Version to format 3.01\r\n"},
        {"Mill", "3.1", "2026", "Ann",
         " Please Set Version (4)\r\n Please Set Date (8)\r\n Please Set Author (4)\r\n"},
        {"Mi|l", "3.01", "20261214", "Anna", " Please remove | \r\n"},
    };
    stored({});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        dialog()
            .run([&](platform::Form &f) {
                auto &d = ems(f);
                // The name is padded with spaces to show that OK trims it before the check and
                // writes the trimmed text back into the box.
                d.txt_Name.setText(std::string("  ") + c.name + " ");
                d.txt_Version.setText(c.version);
                d.txt_date.setText(c.date);
                d.txt_Author.setText(c.author);
            })
            .click("btn_ok")
            .run([&](platform::Form &f) {
                EXPECT_TRUE(f.Visible()) << "the dialog stays open";
                EXPECT_EQ(ems(f).txt_Name.Text(), c.name) << "trimmed";
            })
            .click("btn_cancel");
        // The refused OK shows a single message box, with the case's lines after a common first
        // line.
        ui.expectMsgBox(platform::vbOK, std::string("Please fill EMS Description\r\n") + c.lines);
        show();
        EXPECT_EQ(ui.messageBoxes().back().prompt,
                  std::string("Please fill EMS Description\r\n") + c.lines);
        EXPECT_FALSE(property("CL4948")) << "nothing stored";
    }
}

TEST_F(EmsSettings, OkStoresEveryClSettingAtOnce) {
    stored({{"CL4948", "Old | V1.00 | 20200101 | Bert"}});
    ASSERT_TRUE(define("Lang1|x"));
    ASSERT_TRUE(define("Group1|0|G"));
    ASSERT_TRUE(define("CL4450|R|R|1|1|0"));
    olvek::gCustomSettings->Item("CL4450")->setCSValue("5");
    // Typing filters each box. The bar is dropped from the name, the version keeps only digits
    // with its comma turned into a point, and the date keeps only digits. OK then stores the
    // description with a V put before the version.
    dialog()
        .set("txt_Name", "Mi|ll")
        .set("txt_Version", "V3,01x")
        .set("txt_date", "2026-12-14")
        .set("txt_Author", "Anna")
        .set("txt_4414", "12,5")
        .set("txt_4418", "0")
        .set("txt_4947", "note")
        .run([](platform::Form &f) {
            auto &d = ems(f);
            EXPECT_EQ(d.txt_Name.Text(), "Mill") << "the bar cannot be typed";
            EXPECT_EQ(d.txt_Version.Text(), "3.01") << "digits and the point only";
            EXPECT_EQ(d.txt_date.Text(), "20261214");
        })
        .click("btn_ok");
    show();
    ASSERT_TRUE(property("CL4948"));
    EXPECT_EQ(property("CL4948")->value.asText(), "Mill | V3.01 | 20261214 | Anna");
    ASSERT_TRUE(property("CL4414"));
    EXPECT_EQ(property("CL4414")->value.asDouble(), 12.5);
    EXPECT_EQ(property("CL4418")->value.asDouble(), 0);
    EXPECT_EQ(property("CL4947")->value.asText(), "note");
    // OK also writes the in-memory CL4450, with its unsaved value of 5.
    ASSERT_TRUE(property("CL4450")) << "with the other CL settings";
    EXPECT_EQ(property("CL4450")->value.asDouble(), 5);

    // Loaded again, a version that begins with V stays as it is.
    dialog()
        .run([](platform::Form &f) { EXPECT_EQ(ems(f).txt_Version.Text(), "V3.01"); })
        .click("btn_ok");
    show();
    EXPECT_EQ(property("CL4948")->value.asText(), "Mill | V3.01 | 20261214 | Anna");
}

// A number the machine setup could not hold is refused by its box, and nothing is stored.
TEST_F(EmsSettings, OkRefusesANumberThatIsNotFinite) {
    stored({});
    // Each number box in turn gets an overflowing, a not-a-number or an infinite text while the
    // description is valid, so that box alone decides the refusal.
    for (const char *box : {"txt_4414", "txt_4415", "txt_4416", "txt_4417", "txt_4418", "txt_4419"})
        for (const char *typed : {"1e400", "-1e400", "nan", "inf"}) {
            SCOPED_TRACE(std::string(box) + " = " + typed);
            // The version box still reads "3.01" after the refused OK, so no V is put into it when
            // OK refuses.
            dialog()
                .set("txt_Name", "Mill")
                .set("txt_Version", "3.01")
                .set("txt_date", "20261214")
                .set("txt_Author", "Anna")
                .set(box, typed)
                .click("btn_ok")
                .run([&](platform::Form &f) { EXPECT_EQ(ems(f).txt_Version.Text(), "3.01"); })
                .click("btn_cancel");
            // box + 4 skips "txt_", so "txt_4414" is reported as 4414 and looked up as the
            // property CL4414.
            ui.expectMsgBox(platform::vbOK, std::string("Invalid input: ") + (box + 4));
            show();
            EXPECT_FALSE(property("CL4948"));
            EXPECT_FALSE(property(std::string("CL") + (box + 4)));
        }
}

// Every number box takes a number within the range of the part and the machine, refuses
// anything else by its name with that range, and then nothing of the dialog is stored.
TEST_F(EmsSettings, EveryNumberBoxTakesANumberWithinItsRange) {
    // For every typed text, takenBy gives the number OK should take within kCoordinateRange, or
    // nothing. A refused text needs a cancel click and the range message; a taken one must be
    // stored as that number.
    for (const char *box : {"txt_4414", "txt_4415", "txt_4416", "txt_4417", "txt_4418", "txt_4419"})
        for (const auto &typed : support::typedNumbers()) {
            SCOPED_TRACE(std::string(box) + " \"" + typed.text.substr(0, 20) + "\"");
            // A fresh document is opened for each text, so a property stored in an earlier
            // iteration cannot satisfy the checks.
            stored({});
            const auto taken = support::takenBy(typed, support::kCoordinateRange);
            auto &form = dialog()
                             .set("txt_Name", "Mill")
                             .set("txt_Version", "3.01")
                             .set("txt_date", "20261214")
                             .set("txt_Author", "Anna")
                             .set(box, typed.text)
                             .click("btn_ok");
            if (!taken) {
                form.click("btn_cancel");
                ui.expectMsgBox(platform::vbOK, std::string("Invalid input: ") + (box + 4) +
                                                    ": a number from -1000000 to 1000000");
            }
            show();
            // allAnswered checks that every queued click and message was used. So OK neither
            // stopped where it should pass nor passed where it should stop.
            EXPECT_TRUE(ui.allAnswered());
            const auto *number = property(std::string("CL") + (box + 4));
            if (!taken) {
                EXPECT_FALSE(property("CL4948"));
                EXPECT_FALSE(number);
                continue;
            }
            ASSERT_TRUE(number);
            EXPECT_DOUBLE_EQ(number->value.asDouble(), *taken);
        }
}

TEST_F(EmsSettings, UnitButtonsConvertTheFirstThreeNumbers) {
    struct Case {
        const char *button, *typed, *shown;
    };
    // Inch to metric multiplies by 25.4 and metric to inch divides by it, rounded to four places.
    // For example, 1 / 25.4 is .03937… and shows as ".0394", and -2 / 25.4 is -.07874… and shows
    // as "-.0787". A positive result gets a leading blank and no zero before the point.
    const Case cases[] = {
        {"btn_ConvItoM", "1", " 25.4"},   {"btn_ConvItoM", "-0.01", "-.254"},
        {"btn_ConvMtoI", "25.4", " 1"},   {"btn_ConvMtoI", "1", " .0394"},
        {"btn_ConvMtoI", "-2", "-.0787"},
    };
    stored({});
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.typed);
        dialog()
            .set("txt_4414", c.typed)
            .set("txt_4416", c.typed)
            .set("txt_4417", c.typed)
            .click(c.button)
            .run([&](platform::Form &f) {
                EXPECT_EQ(ems(f).txt_4414.Text(), c.shown);
                // Nothing was typed into txt_4415, so its loaded 0 is converted too and shown as "
                // 0".
                EXPECT_EQ(ems(f).txt_4415.Text(), " 0");
                EXPECT_EQ(ems(f).txt_4416.Text(), c.shown);
                EXPECT_EQ(ems(f).txt_4417.Text(), c.typed) << "never converted";
            })
            .click("btn_cancel");
        show();
    }
}

// The unit buttons read their three boxes by the rule OK reads them by: a box it refuses is told
// by its name with its range and keeps its text, and then none of the three is converted (a typo
// would become a number that OK stores, and a box converted alone would stand in the other unit).
// So is one that the conversion would take out of the range OK takes.
TEST_F(EmsSettings, UnitButtonsConvertOnlyNumbersWithinTheRange) {
    stored({});
    const struct {
        const char *button;
        double factor; // what a number becomes, before its rounding to four places
    } buttons[] = {{"btn_ConvItoM", 25.4}, {"btn_ConvMtoI", 1 / 25.4}};
    const char *boxes[] = {"txt_4414", "txt_4415", "txt_4416"};
    // For each button, box and typed text, the other two boxes hold "2", so a refusal shows as all
    // three boxes keeping their text.
    for (const auto &button : buttons)
        for (const char *box : boxes)
            for (const auto &typed : support::typedNumbers()) {
                const std::string name = std::string(button.button) + " " + box + " \"" +
                                         typed.text.substr(0, 20) + "\"";
                const auto taken = support::takenBy(typed, support::kCoordinateRange);
                std::map<std::string, std::string> shown;
                dialog()
                    .set("txt_4414", "2")
                    .set("txt_4415", "2")
                    .set("txt_4416", "2")
                    .set(box, typed.text)
                    .click(button.button)
                    .run([&](platform::Form &f) {
                        for (const char *b : boxes)
                            shown[b] = dynamic_cast<platform::TextBox &>(*f.findControl(b)).Text();
                    })
                    .click("btn_cancel");
                // A number OK takes may leave the range once converted: OK would refuse it, so
                // none is converted.
                const bool convertible = taken && std::abs(*taken * button.factor) <= 1e6 + 0.5e-4;
                // convertible allows half of the fourth place beyond 1000000, since a product that
                // rounds back to the bound is still taken. For example, 1000000 converted to
                // metric gives 25400000 and is refused, while dividing by 25.4 never leaves the
                // range. A result out of range is reported with its own text after the box number.
                if (!taken)
                    ui.expectMsgBox(platform::vbOK, std::string("Invalid input: ") + (box + 4) +
                                                        ": a number from -1000000 to 1000000");
                else if (!convertible)
                    ui.expectMsgBox(platform::vbOK,
                                    std::string("Invalid input: ") + (box + 4) + " (");
                show();
                EXPECT_TRUE(ui.allAnswered()) << name;
                for (const char *b : boxes) {
                    const bool typedHere = std::string(b) == box;
                    if (!convertible) {
                        EXPECT_EQ(shown[b], typedHere ? typed.text : "2") << name << ", " << b;
                        continue;
                    }
                    const double want = (typedHere ? *taken : 2) * button.factor;
                    // The tolerance covers the rounding to four places, plus a relative 1e-12 for
                    // large results.
                    EXPECT_NEAR(std::stod(shown[b]), want, 0.5e-4 + 1e-12 * std::abs(want))
                        << name << ", " << b;
                }
            }
}

// A decimal comma reads as the other dialogs read it, on OK and in the unit buttons.
TEST_F(EmsSettings, NumbersWithADecimalCommaKeepTheirDecimals) {
    stored({});
    // "1,5" converted to metric becomes 38.1 and "25,4" becomes 645.16, while txt_4419 is not
    // converted and keeps 0.25.
    dialog()
        .set("txt_Name", "Mill")
        .set("txt_Version", "3.01")
        .set("txt_date", "20261214")
        .set("txt_Author", "Anna")
        .set("txt_4414", "1,5")
        .set("txt_4415", "25,4")
        .set("txt_4419", "0,25")
        .click("btn_ConvItoM")
        .run([](platform::Form &f) { EXPECT_EQ(ems(f).txt_4414.Text(), " 38.1"); })
        .click("btn_ok");
    show();
    ASSERT_TRUE(property("CL4414"));
    EXPECT_DOUBLE_EQ(property("CL4414")->value.asDouble(), 38.1);
    EXPECT_DOUBLE_EQ(property("CL4415")->value.asDouble(), 645.16);
    EXPECT_EQ(property("CL4419")->value.asDouble(), 0.25);
}

} // namespace
} // namespace cstest
