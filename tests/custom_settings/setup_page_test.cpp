// The group tree and the setting rows of the custom machine-setup dialog: what a page shows, how
// a list choice or a typed value is stored, and which sub-groups their masters show.
#include "tests/custom_settings/setup_dialog_fixture.h"

#include "korven/constants.h"
#include "platform/number_format.h"
#include "tests/support/typed_numbers.h"

namespace cstest {
namespace {

using olvek::frm_CustMachineSetup;

// Texts 11 to 19 caption the settings, 21 to 23 are list entries A, B, C.
Texts withTexts(Texts blocks) {
    Texts all = {"Lang1|Group one", "Lang2|Group two", "Lang3|Group three", "Lang4|Group four",
                 "Lang11|Count",    "Lang12|Width",    "Lang13|Name",       "Lang14|Note",
                 "Lang15|Mode",     "Lang16|Depth",    "Lang17|Angle",      "Lang18|Tip",
                 "Lang21|A",        "Lang22|B",        "Lang23|C",          "Group1|0|Group one"};
    all.insert(all.end(), blocks.begin(), blocks.end());
    return all;
}

class SetupPage : public SetupDialogTest {
protected:
    void storedReal(const std::string &key, double value) {
        properties.push_back({key, korven::krvPropertyTypeDouble, korven::Variant(value)});
    }
    void storedText(const std::string &key, const std::string &value) {
        properties.push_back({key, korven::krvPropertyTypeString, korven::Variant(value)});
    }
    void open(const Texts &blocks) {
        builder = [this](support::DocumentBuilder &b) {
            for (const auto &p : properties)
                b.property(0, olvek::kCustomSettingPropertyPrefix + p.key, p.type, p.value);
        };
        post(withTexts(blocks));
    }
    struct Stored {
        std::string key;
        int32_t type;
        korven::Variant value;
    };
    std::vector<Stored> properties;
};

TEST_F(SetupPage, EachKindOfSettingInItsRow) {
    storedReal("CL4452", 20);
    open({"CL4444|I|I|1|11,18|7", "CL4445|RF|R|1|12|2.5", "CL4446|T|S|1|13|abc", "FT1|FT|S|1|14|",
          "CL4450|L|I|1|15|1|21,22,23", "CL4451|LF|S|1|16|2|21,22,23",
          "CL4452|LNV|R|1|17|0|21,22|10,20"});
    dialog([](frm_CustMachineSetup &d) {
        EXPECT_EQ(page(d), (Texts{"Count: 7", "Width: 2.5", "Name: abc", "Note", "Mode: [B]",
                                  "Depth: [C]", "Angle: [B]"}));
        EXPECT_EQ(d.frame_CustSet.Caption(), "Group one");
        EXPECT_EQ(d.CuSetName(1).ToolTipText(), "Tip");
        EXPECT_TRUE(d.CuSet_txt(1).Enabled());
        EXPECT_FALSE(d.CuSet_txt(2).Enabled()) << "a fixed number cannot be typed";
        EXPECT_EQ(d.CuSetName(4).Width(), 4000) << "a fixed text has the whole row";
        EXPECT_EQ(d.CuSetName(5).Width(), 2100);
        EXPECT_FALSE(d.cmb_CSet(6).Enabled()) << "a fixed list cannot be chosen";
        EXPECT_EQ(d.cmb_CSet(5).Tag(), "CL4450");
        EXPECT_FALSE(d.CuSetName(8).Visible());
    }).click("btn_cancel");
    olvek::ShowCustMachineSetup();
    // Showing a value stores it by the rule that selected it: nothing changed.
    EXPECT_EQ(value("CL4450"), "1");
    EXPECT_EQ(value("CL4452"), "20");
    EXPECT_EQ(value("CL4451"), "C") << "a fixed list takes its default entry";
}

// Each combination of key, CL type and value type stores a chosen entry by its own rule.
TEST_F(SetupPage, AChoiceIsStoredByKeyCodeTypeAndValueType) {
    struct Case {
        const char *line;
        const char *stored; // the value in the machine setup (a text property), or none
        const char *stored_after;
    };
    const Case cases[] = {
        {"MSS1|LNV|R|1|15|0|21,22|10,20", nullptr, "20"},
        {"MSS1|L|R|1|15|0|21,22", nullptr, "1"},
        {"MST1|LMS|S|1|15|0|21,22|x,y", nullptr, "y"},
        {"MST1|L|S|1|15|0|21,22", nullptr, "B"},
        {"MST1|L|I|1|15|0|21,22", nullptr, "1"},
        {"CL4450|LMS|S|1|15|0|21,22|x,y", nullptr, "y"},
        {"CL4450|L|S|1|15|0|21,22", nullptr, "B"},
        {"CL4450|LNV|I|1|15|0|21,22|10,20", nullptr, "20"},
        {"CL4450|L|I|1|15|0|21,22", nullptr, "1"},
        // A value list of texts is stored by its value, as it is shown: not by the caption.
        {"CL4450|LNV|S|1|15|0|21,22|x,y", "x", "y"},
        {"MST1|LNV|S|1|15|0|21,22|x,y", nullptr, "y"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        properties.clear();
        const std::string key = std::string(c.line).substr(0, std::string(c.line).find('|'));
        if (c.stored)
            storedText(key, c.stored);
        open({c.line});
        dialog([](frm_CustMachineSetup &) {}).set("cmb_CSet(1)", "B").click("btn_cancel");
        olvek::ShowCustMachineSetup();
        EXPECT_EQ(value(key), c.stored_after);
    }
}

// An untouched list shows the entry at its default's position and saves what that entry
// writes, whether or not the entries' values start at 0.
TEST_F(SetupPage, AnUntouchedListShowsItsDefaultEntryAndSavesItsValue) {
    struct Case {
        const char *line;
        const char *shown;
        korven::Variant saved;
    };
    const Case cases[] = {
        {"CL4460|LNV|I|1|15|0|21,22,23|9,8,88", "Mode: [A]", korven::Variant(int32_t{9})},
        {"CL4460|LNV|I|1|15|2|21,22,23|9,8,88", "Mode: [C]", korven::Variant(int32_t{88})},
        {"CL4460|LNV|I|1|15|1|21,22,23|0,1,2", "Mode: [B]", korven::Variant(int32_t{1})},
        {"CL4460|LNV|R|1|15|1|21,22,23|2.5,5,7.5", "Mode: [B]", korven::Variant(5.0)},
        {"CL4460|LMS|S|1|15|2|21,22,23|x,y,z", "Mode: [C]", korven::Variant("z")},
        {"CL4460|L|S|1|15|1|21,22,23", "Mode: [B]", korven::Variant("B")},
        {"CL4460|L|I|1|15|2|21,22,23", "Mode: [C]", korven::Variant(int32_t{2})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        open({c.line});
        dialog([&](frm_CustMachineSetup &d) {
            EXPECT_EQ(page(d), Texts{c.shown});
        }).click("btn_Ok");
        olvek::ShowCustMachineSetup();
        const hostsim::PropertyData *saved = nullptr;
        for (const auto &p : host->document()->data().millSetup.properties)
            if (p.name == "AdditionalCustomSetting_CL4460")
                saved = &p;
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->value, c.saved);
    }
}

TEST_F(SetupPage, ShowingAValueListOfTextsKeepsItsValue) {
    storedText("CL4450", "y");
    open({"CL4450|LNV|S|1|15|0|21,22|x,y"});
    dialog([](frm_CustMachineSetup &d) { EXPECT_EQ(page(d), Texts{"Mode: [B]"}); }).click("btn_Ok");
    olvek::ShowCustMachineSetup();
    EXPECT_EQ(value("CL4450"), "y");
}

TEST_F(SetupPage, AListLeftWithoutSelectionKeepsItsValue) {
    storedText("CL4450", "unknown");
    storedReal("CL4451", 7);
    open({"CL4450|L|S|1|15|0|21,22", "CL4451|L|I|1|16|0|21,22"});
    dialog([](frm_CustMachineSetup &d) {
        EXPECT_EQ(page(d), (Texts{"Mode: []", "Depth: []"}));
        // Into each list and out again: each is validated without a selection.
        d.cmb_CSet(1).SetFocus();
        d.cmb_CSet(2).SetFocus();
        d.btn_cancel.SetFocus();
        EXPECT_TRUE(d.cmb_CSet(1).DroppedDown()) << "a list opens when it gets the focus";
    }).click("btn_cancel");
    olvek::ShowCustMachineSetup();
    EXPECT_EQ(value("CL4450"), "unknown");
    EXPECT_EQ(value("CL4451"), "7");
}

TEST_F(SetupPage, TypedKeysPassByValueType) {
    open({"CL4444|R|R|1|11|0", "CL4445|I|I|1|12|0", "CL4446|T|S|1|13|"});
    dialog([](frm_CustMachineSetup &) {})
        .set("CuSet_txt(1)", "1,5")
        .set("CuSet_txt(2)", "1,5")
        .set("CuSet_txt(3)", "1,5")
        .run([](platform::Form &f) {
            auto &d = dynamic_cast<frm_CustMachineSetup &>(f);
            EXPECT_EQ(d.CuSet_txt(1).Text(), "1.5");
            EXPECT_EQ(d.CuSet_txt(2).Text(), "15");
            EXPECT_EQ(d.CuSet_txt(3).Text(), "1,5");
        })
        .set("CuSet_txt(1)", "-2x.5e")
        .set("CuSet_txt(2)", "+7a")
        .click("btn_Ok");
    // A key dropped is told by its box, so that "1e400" does not silently become 1400: the comma
    // in the whole-number box, then x and e, then a.
    ui.expectMsgBox(platform::vbOK, "Width: Only digits and a sign can be typed in this box");
    ui.expectMsgBox(platform::vbOK,
                    "Count: Only digits, a sign and a point can be typed in this box");
    ui.expectMsgBox(platform::vbOK,
                    "Count: Only digits, a sign and a point can be typed in this box");
    ui.expectMsgBox(platform::vbOK, "Width: Only digits and a sign can be typed in this box");
    olvek::ShowCustMachineSetup();
    // What passes the filter is stored as the number read, when the focus leaves the box; a text
    // as typed.
    EXPECT_EQ(value("CL4444"), "-2.5");
    EXPECT_EQ(value("CL4445"), "7");
    EXPECT_EQ(value("CL4446"), "1,5");
}

// A number taken is stored as the number it reads, however it was written.
TEST_F(SetupPage, ANumberTakenIsStoredAsTheNumberRead) {
    open({"CL4444|R|R|1|11|0", "CL4445|I|I|1|12|0"});
    const struct {
        int16_t row;
        const char *key, *typed, *stored;
    } cases[] = {
        {2, "CL4445", " 50 ", "50"},  {2, "CL4445", "+3", "3"},       {2, "CL4445", "010", "10"},
        {1, "CL4444", "1e-400", "0"}, {1, "CL4444", " +2.50", "2.5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        dialog([](frm_CustMachineSetup &) {})
            .run([&](platform::Form &f) {
                auto &d = dynamic_cast<frm_CustMachineSetup &>(f);
                d.CuSet_txt(c.row).SetFocus();
                d.CuSet_txt(c.row).setText(c.typed);
            })
            .click("btn_Ok");
        olvek::ShowCustMachineSetup();
        EXPECT_TRUE(ui.allAnswered());
        EXPECT_EQ(value(c.key), c.stored);
    }
}

// Save checks every number setting, on every page and not only the box with the focus: a value
// stored in the document that no box takes ("abc", or 12.5 for a whole-number setting) is named
// with its setting, Save stores nothing and the dialog stays open.
TEST_F(SetupPage, SaveChecksEverySettingOnEveryPage) {
    const struct {
        const char *what;
        bool real;
        const char *message;
    } cases[] = {
        {"text in a whole-number setting", false,
         "Width: a whole number from -2147483648 to 2147483647, please. (abc)"},
        {"a fraction in a whole-number setting", true,
         "Width: a whole number from -2147483648 to 2147483647, please. (12.5)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        properties.clear();
        if (c.real)
            storedReal("CL4445", 12.5);
        else
            storedText("CL4445", "abc");
        // Width is on the second page, which the dialog does not show first.
        open({"Group2|0|Group two", "CL4444|R|R|1|11|0", "CL4445|I|I|2|12|0"});
        std::string before;
        dialog([&](frm_CustMachineSetup &) { before = value("CL4445"); })
            .click("btn_Ok")
            .run([&](platform::Form &f) {
                EXPECT_TRUE(f.Visible());
                EXPECT_EQ(value("CL4445"), before);
            })
            .click("btn_cancel");
        ui.expectMsgBox(platform::vbOK, c.message);
        olvek::ShowCustMachineSetup();
        EXPECT_TRUE(ui.allAnswered());
    }
}

// A number setting's box takes a number within the setting's range (a whole one for a whole-number
// setting: "12.5" pasted is no count), and refuses anything else by the setting's name with its
// range: the focus stays, nothing is stored, and Cancel still closes the dialog.
TEST_F(SetupPage, EveryNumberBoxTakesANumberWithinItsRange) {
    open({"CL4444|R|R|1|11|0", "CL4445|I|I|1|12|0"});
    const struct {
        int16_t row;
        const char *key, *name;
        support::BoxRange range;
    } boxes[] = {
        {1, "CL4444", "Count: a number from -1000000 to 1000000", support::kCoordinateRange},
        {2,
         "CL4445",
         "Width: a whole number from -2147483648 to 2147483647",
         {-2147483648.0, 2147483647.0, true}}};
    for (const auto &box : boxes)
        for (const auto &typed : support::typedNumbers()) {
            SCOPED_TRACE(std::string(box.key) + " \"" + typed.text.substr(0, 20) + "\"");
            const auto taken = support::takenBy(typed, box.range);
            std::string before;
            auto &form = dialog([&](frm_CustMachineSetup &) { before = value(box.key); })
                             .run([&](platform::Form &f) {
                                 auto &d = dynamic_cast<frm_CustMachineSetup &>(f);
                                 d.CuSet_txt(box.row).SetFocus();
                                 d.CuSet_txt(box.row).setText(typed.text);
                             })
                             .click("btn_Ok");
            if (!taken) {
                form.run([&](platform::Form &f) {
                        EXPECT_TRUE(f.Visible());
                        EXPECT_EQ(value(box.key), before);
                    })
                    .click("btn_cancel");
                ui.expectMsgBox(platform::vbOK, box.name);
            }
            olvek::ShowCustMachineSetup();
            EXPECT_TRUE(ui.allAnswered());
            if (taken) {
                EXPECT_EQ(platform::parseFixedReal(value(box.key)), *taken);
            } else {
                EXPECT_EQ(value(box.key), before);
            }
        }
}

// A list naming sub-groups 5 and 6 (its master groups) shows the settings of the sub-group that
// its value selects; with one master group, every entry but the first shows it.
TEST_F(SetupPage, MastersShowTheirSubGroups) {
    struct Case {
        const char *master;
        const char *entry;
        Texts rows;
    };
    const Case cases[] = {
        {"CL4450|L,5|I|1|15|0|21,22,23", "A", {"Mode: [A]"}},
        {"CL4450|L,5|I|1|15|0|21,22,23", "B", {"Mode: [B]", "Count: 0"}},
        {"CL4450|L,5|I|1|15|0|21,22,23", "C", {"Mode: [C]", "Count: 0"}},
        {"CL4450|L,5,6|I|1|15|0|21,22,23", "A", {"Mode: [A]", "Count: 0"}},
        {"CL4450|L,5,6|I|1|15|0|21,22,23", "B", {"Mode: [B]", "Width: 0"}},
        {"CL4450|L,5,6|I|1|15|0|21,22,23", "C", {"Mode: [C]"}},
        {"CL4450|LNV,5,6|S|1|15|0|21,22,23|a,b,c", "B", {"Mode: [B]", "Width: 0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.master) + " " + c.entry);
        open({c.master, "CL4444|R|R|1,5|11|0", "CL4445|R|R|1,6|12|0"});
        dialog([](frm_CustMachineSetup &) {})
            .set("cmb_CSet(1)", c.entry)
            .run([&](platform::Form &f) {
                EXPECT_EQ(page(dynamic_cast<frm_CustMachineSetup &>(f)), c.rows);
            })
            .click("btn_cancel");
        olvek::ShowCustMachineSetup();
        EXPECT_TRUE(ui.allAnswered());
    }
}

TEST_F(SetupPage, AMasterInASubGroupNeedsItsOwnMaster) {
    open({"CL4450|L,5|I|1|15|0|21,22", "CL4451|L,6|I|1,5|16|1|21,22", "CL4444|R|R|1,6|11|0"});
    dialog([](frm_CustMachineSetup &d) { EXPECT_EQ(page(d), Texts{"Mode: [A]"}); })
        .set("cmb_CSet(1)", "B")
        .run([](platform::Form &f) {
            EXPECT_EQ(page(dynamic_cast<frm_CustMachineSetup &>(f)),
                      (Texts{"Mode: [B]", "Depth: [B]", "Count: 0"}));
        })
        .set("cmb_CSet(2)", "A")
        .run([](platform::Form &f) {
            EXPECT_EQ(page(dynamic_cast<frm_CustMachineSetup &>(f)),
                      (Texts{"Mode: [B]", "Depth: [A]"}));
        })
        .click("btn_cancel");
    olvek::ShowCustMachineSetup();
}

// Masters in each other's sub-groups would ask each other without end; such settings stay
// hidden. A stored value at the end of a list selects no entry, so it switches no sub-group.
TEST_F(SetupPage, MastersInACycleAndValuesBeyondTheListStayHidden) {
    storedReal("CL4452", 2);
    open({"CL4450|L,6|I|1,5|15|1|21,22", "CL4451|L,5|I|1,6|16|1|21,22",
          "CL4452|L,7,8,9|I|1|17|0|21,22", "CL4444|R|R|1,9|11|0", "CL4445|R|R|1,7|12|0"});
    dialog([](frm_CustMachineSetup &d) {
        EXPECT_EQ(page(d), (Texts{"Angle: []", "Width: 0"}));
        auto cycle = olvek::gCustomSettings->Item("CL4450");
        EXPECT_FALSE(olvek::CheckCSForOutput(*cycle));
        EXPECT_EQ(olvek::GetMaster(6), olvek::gCustomSettings->Item("CL4450"));
        EXPECT_EQ(olvek::GetMaster(4), nullptr);
        EXPECT_EQ(olvek::GetIndexOfMaster(*olvek::gCustomSettings->Item("CL4452")), 0);
    }).click("btn_cancel");
    olvek::ShowCustMachineSetup();
}

TEST_F(SetupPage, TwelveSettingsFillElevenRowsWithAMessage) {
    Texts blocks;
    for (int i = 0; i < 12; ++i)
        blocks.push_back("CL" + std::to_string(4444 + i) + "|R|R|1|11|" + std::to_string(i));
    open(blocks);
    ui.expectMsgBox(platform::vbOK, " Too many Settings for Group:Group one");
    dialog([](frm_CustMachineSetup &d) {
        const Texts rows = page(d);
        ASSERT_EQ(rows.size(), 11u);
        EXPECT_EQ(rows.back(), "Count: 10");
        EXPECT_EQ(d.CuSet_txt(11).Tag(), "CL4454");
    })
        .set("CuSet_txt(11)", "42")
        .click("btn_Ok");
    olvek::ShowCustMachineSetup();
    EXPECT_EQ(value("CL4454"), "42") << "the rows shown stay usable";
    EXPECT_EQ(ui.messageBoxes().size(), 1u);
}

// Children are placed under their parents whatever the order of the definitions; a group whose
// parent does not exist gets no node.
TEST_F(SetupPage, TheTreeOfGroupsAndTheirPages) {
    open({"Group4|3|Group four", "Group3|1|Group three", "Group2|0|Group two", "Group5|9|Orphan",
          "Lang5|Orphan", "CL4444|R|R|2|11|1", "CL4445|R|R|4|12|4", "CL4446|R|R|5|13|5"});
    dialog([](frm_CustMachineSetup &d) {
        const auto &tree = d.TViewGroup;
        EXPECT_EQ(tree.NodeCount(), 4);
        ASSERT_EQ(tree.Roots().size(), 2u);
        EXPECT_EQ(tree.Roots()[0]->Key, "G1");
        EXPECT_EQ(tree.Roots()[1]->Key, "G2");
        ASSERT_TRUE(tree.findNode("G4"));
        EXPECT_EQ(tree.findNode("G4")->Parent->Key, "G3");
        EXPECT_EQ(tree.findNode("G3")->Parent->Key, "G1");
        EXPECT_FALSE(tree.findNode("G5"));
        EXPECT_EQ(tree.SelectedItem()->Key, "G1");
        EXPECT_EQ(tree.Indentation(), 250);
        EXPECT_EQ(page(d), Texts{});
    })
        .set("TViewGroup", "G2")
        .run([](platform::Form &f) {
            auto &d = dynamic_cast<frm_CustMachineSetup &>(f);
            EXPECT_EQ(page(d), Texts{"Count: 1"});
            EXPECT_EQ(d.frame_CustSet.Caption(), "Group two");
        })
        .set("TViewGroup", "Group four")
        .run([](platform::Form &f) {
            auto &d = dynamic_cast<frm_CustMachineSetup &>(f);
            EXPECT_EQ(page(d), Texts{"Width: 4"});
        })
        .click("btn_cancel");
    olvek::ShowCustMachineSetup();
}

// A custom number listed by texts is shown by its text but stored by its position: building
// its row changes a master's value, and the page is built once more afterwards so that it
// matches the new value.
TEST_F(SetupPage, AMasterChangedWhileItsRowIsBuiltRebuildsThePageOnce) {
    builder = [](support::DocumentBuilder &b) { b.data.millSetup.mss[0] = 5; };
    post(withTexts({"Lang31|0", "Lang32|5", "MSS1|L,5|S|1|15|0|31,32", "CL4444|R|R|1,5|11|0"}));
    dialog([](frm_CustMachineSetup &d) {
        EXPECT_EQ(page(d), Texts{"Mode: []"});
    }).click("btn_cancel");
    olvek::ShowCustMachineSetup();
    EXPECT_EQ(value("MSS1"), "1");
}

} // namespace
} // namespace cstest
