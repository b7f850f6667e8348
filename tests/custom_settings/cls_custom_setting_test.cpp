// One custom setting: its setting line, defaults by unit, lists and the value it holds.
#include "tests/custom_settings/definitions_fixture.h"

namespace cstest {
namespace {

using olvek::clsCustomSetting;
using olvek::eTypOfValue;

// Every test parses against the same definitions: texts 5, 7, 8, 9, 21 and 30 to 32, the
// two-language text 20, and groups 1 and 3. So ids such as 4, 6 and 19 and group 4 are the
// undefined ones the cases use to provoke messages.
class CustomSetting : public DefinitionsTest {
protected:
    void SetUp() override {
        DefinitionsTest::SetUp();
        // These texts read back as "Text n", as TooltipStr for 21 and ListItemStr for 30 show in
        // the first test.
        texts({5, 7, 8, 9, 21, 30, 31, 32});
        // Text 20 gets a second language so the first test can switch the host language and see
        // the caption follow.
        define("Lang20|Coolant|Arrosage");
        groups({1, 3});
    }
    // The setting MSS1 after parsing line; ok receives what parse reported.
    clsCustomSetting parsed(const std::string &line, bool &ok, const Texts &messages = {},
                            const std::string &key = "MSS1") {
        clsCustomSetting s;
        // The key is set before parsing because every message parse reports starts with it, such
        // as "MSS1 Group not defined: 4". The first test passes " MST2 " and reads back "MST2", so
        // the key is trimmed.
        s.setCustType(key);
        // parse works on a local copy, so the caller's line can be taken by const reference and
        // stays as given.
        std::string text = line;
        // showing runs parse with messages as the reports expected while it runs; ok gets what
        // parse returns, also when it refuses the line.
        ok = showing(messages, [&] { return s.parse(text); });
        return s;
    }
    // For lines that must parse: a refused line fails the test here.
    clsCustomSetting parsed(const std::string &line, const Texts &messages = {}) {
        bool ok = false;
        clsCustomSetting s = parsed(line, ok, messages);
        EXPECT_TRUE(ok);
        return s;
    }
};

// Fields by bar: value type, CL type, group, caption and tooltip ids, default, list ids, entry
// values. The default 1 counts entries from zero, so it picks the second of 30,31,32 and its value
// MIST, while ListItem and ListNVItemStr count from one.
TEST_F(CustomSetting, TheExampleLineDefinesAListWithEntryValues) {
    bool ok = false;
    const clsCustomSetting s =
        parsed("LNV|String|3|20,21|1|30,31,32|FLOOD,MIST,OFF", ok, {}, " MST2 ");
    ASSERT_TRUE(ok);
    EXPECT_EQ(s.CustType(), "MST2");
    EXPECT_EQ(s.ValueType(), eTypOfValue::eListnv);
    EXPECT_EQ(s.CLType(), korven::krvTechnologyCodeString);
    EXPECT_EQ(s.Group(), "3");
    EXPECT_FALSE(s.hasSubGroup());
    EXPECT_EQ(s.Caption(), 20);
    EXPECT_EQ(s.CaptionStr(), "Coolant");
    EXPECT_EQ(s.Tooltip(), 21);
    EXPECT_EQ(s.TooltipStr(), "Text 21");
    EXPECT_EQ(s.MetricDefault(), "1");
    EXPECT_EQ(s.InchDefault(), "1");
    EXPECT_EQ(s.CSValue(), "MIST") << "the value of the default's entry";
    EXPECT_EQ(s.ListCount(), 3);
    EXPECT_EQ(s.ListItem(3), 32);
    EXPECT_EQ(s.ListItemStr(1), "Text 30");
    EXPECT_EQ(s.ListNVCount(), 3);
    EXPECT_EQ(s.ListNVItemStr(2), "MIST");
    EXPECT_FALSE(s.isFixed());
    // The caption text is looked up when asked for, so switching the host to language 1 changes it
    // without parsing again.
    host->setLanguage(1);
    EXPECT_EQ(s.CaptionStr(), "Arrosage");
}

// The first field takes a digit code, the enum's name or a letter code; a trailing F marks the
// setting fixed, and list types may carry master group numbers after commas. Traced: "12" is a
// fixed eReal and "14" a fixed eList; "L, 2,,3 " skips the blank and empty parts and keeps 2 and
// 3; "I,2,3" is accepted but keeps no masters; "eint" is refused because names match
// case-sensitively; LMS has no fixed form.
TEST_F(CustomSetting, ValueTypeCodes) {
    struct Case {
        const char *field;
        eTypOfValue type; // eUnknown: the code is refused
        bool fixed;
        std::vector<int16_t> masters;
    };
    const Case cases[] = {
        {"1", eTypOfValue::eInt, false, {}},
        {"eInt", eTypOfValue::eInt, false, {}},
        {"IF", eTypOfValue::eInt, true, {}},
        {"12", eTypOfValue::eReal, true, {}},
        {"T", eTypOfValue::eText, false, {}},
        {"eTextF", eTypOfValue::eText, true, {}},
        {"L,2,3", eTypOfValue::eList, false, {2, 3}},
        {"L, 2,,3 ", eTypOfValue::eList, false, {2, 3}},
        {"LF", eTypOfValue::eList, true, {}},
        {"14", eTypOfValue::eList, true, {}},
        {"FT", eTypOfValue::eFixedText, false, {}},
        {"FTF", eTypOfValue::eFixedText, true, {}},
        {"eListNV,4", eTypOfValue::eListnv, false, {4}},
        {"LNVF", eTypOfValue::eListnv, true, {}},
        {"LMS", eTypOfValue::eListms, false, {}},
        {"7", eTypOfValue::eListms, false, {}},
        {"I,2,3", eTypOfValue::eInt, false, {}}, // master groups only for lists
        {"eint", eTypOfValue::eUnknown, false, {}},
        {"17", eTypOfValue::eUnknown, false, {}},
        {"LMSF", eTypOfValue::eUnknown, false, {}},
        {"", eTypOfValue::eUnknown, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        const bool refused = c.type == eTypOfValue::eUnknown;
        bool ok = false;
        // The rest of the line is valid for every type, so only the first field decides the
        // outcome.
        const clsCustomSetting s =
            parsed(std::string(c.field) + "|I|1|5|0|7,8|A,B", ok,
                   refused ? Texts{"MSS1 SetupTyp not defined: 0"} : Texts{});
        EXPECT_EQ(ok, !refused);
        EXPECT_EQ(s.ValueType(), c.type);
        EXPECT_EQ(s.isFixed(), c.fixed);
        ASSERT_EQ(s.MasterGroupCount(), static_cast<int16_t>(c.masters.size()));
        for (std::size_t i = 0; i < c.masters.size(); ++i)
            EXPECT_EQ(s.GetMasterGroup(static_cast<int16_t>(i + 1)), c.masters[i]);
        // One past the last master group, and so index 1 for a setting without any, reads -1.
        EXPECT_EQ(s.GetMasterGroup(static_cast<int16_t>(c.masters.size() + 1)), -1);
    }
}

// Each CL type has a digit, a name and an initial, and On/Off also takes "OO"; matching is
// case-sensitive, and a refused code leaves CLType at 0.
TEST_F(CustomSetting, ClTypeCodes) {
    struct Case {
        const char *code;
        int32_t clType; // 0: refused
    };
    const Case cases[] = {{"1", 1},    {"Integer", 1}, {"I", 1},       {"2", 2},
                          {"Real", 2}, {"R", 2},       {"3", 3},       {"String", 3},
                          {"S", 3},    {"4", 4},       {"OnOff", 4},   {"O", 4},
                          {"OO", 4},   {"Bool", 0},    {"integer", 0}, {"", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        bool ok = false;
        const clsCustomSetting s = parsed(std::string("I|") + c.code + "|1|5|0", ok,
                                          c.clType ? Texts{} : Texts{"MSS1 ClTyp not defined: 0"});
        EXPECT_EQ(ok, c.clType != 0);
        EXPECT_EQ(s.CLType(), c.clType);
    }
}

// The group field is "group,subgroup" and the caption field "caption,tooltip". An undefined group
// shows as "-1" and 70000 does not fit and shows as "0"; a missing caption or tooltip reads -1
// while the other is kept. A third caption member is reported, yet parse succeeds and ignores it.
TEST_F(CustomSetting, GroupCaptionAndTooltip) {
    struct Case {
        const char *name;
        const char *group, *caption;
        Texts messages;
        bool ok;
        const char *groupShown;
        int16_t subgroup, captionId, tooltip;
    };
    const Case cases[] = {
        {"group and subgroup", "3,2", "5", {}, true, "3", 2, 5, 0},
        {"group not defined", "4", "5", {"MSS1 Group not defined: 4"}, false, "-1", 0, 0, 0},
        {"caption and tooltip", "1", "5,9", {}, true, "1", 0, 5, 9},
        {"three caption members",
         "1",
         "5,6,7",
         {"Error, too many Caption member in :MSS1"},
         true,
         "1",
         0,
         5,
         0},
        {"tooltip missing", "1", "5,19", {"MSS1 ToolTip not defined: 19"}, false, "1", 0, 5, -1},
        {"caption missing", "1", "4,9", {"MSS1 Caption not defined: 4"}, false, "1", 0, -1, 9},
        {"both missing",
         "1",
         "4,19",
         {"MSS1 Caption not defined: 4", "MSS1 ToolTip not defined: 19"},
         false,
         "1",
         0,
         -1,
         -1},
        {"group out of range",
         "70000",
         "5",
         {"MSS1 number out of range: 70000"},
         false,
         "0",
         0,
         0,
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = false;
        // The line stops at the default, so these int settings need no list.
        const clsCustomSetting s =
            parsed(std::string("I|I|") + c.group + "|" + c.caption + "|0", ok, c.messages);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(s.Group(), c.groupShown);
        EXPECT_EQ(s.CSsubgroup(), c.subgroup);
        EXPECT_EQ(s.hasSubGroup(), c.subgroup != 0);
        EXPECT_EQ(s.Caption(), c.captionId);
        EXPECT_EQ(s.Tooltip(), c.tooltip);
    }
}

// The default field is "metric:inch"; one part serves both units and an empty metric part takes
// the inch one (":7"). Integers round halves to even: "3.5:2,5" holds 4 and 2, the comma read as a
// decimal point. Non-numbers hold 0 and a third part is ignored. Reals drop the leading zero
// ("0.1" holds ".1"), text is trimmed, and the list default "0,6" rounds to 1.
TEST_F(CustomSetting, DefaultsByValueTypeAndUnit) {
    struct Case {
        const char *type, *field;
        const char *metric, *inch; // as held
    };
    const Case cases[] = {
        {"I", "10", "10", "10"},  {"I", ":7", "7", "7"},          {"I", "10:1", "10", "1"},
        {"I", "2.5", "2", "2"},   {"I", "3.5:2,5", "4", "2"},     {"I", "", "0", "0"},
        {"I", "abc", "0", "0"},   {"I", "1:2:3", "1", "2"},       {"R", "2,5", "2.5", "2.5"},
        {"R", "0.1", ".1", ".1"}, {"R", "-0.25:1", "-.25", "1"},  {"R", "", "0", "0"},
        {"T", "", "", ""},        {"T", " a b : c ", "a b", "c"}, {"FT", "", "", ""},
        {"L", "1:0", "1", "0"},   {"L", "0,6", "1", "1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.field);
        // The setting is parsed in a metric document, then Default is read again after each change
        // of the document's unit.
        setUnit(korven::krvUnitMetric);
        const clsCustomSetting s = parsed(std::string(c.type) + "|I|1|5|" + c.field + "|7,8");
        EXPECT_EQ(s.MetricDefault(), c.metric);
        EXPECT_EQ(s.InchDefault(), c.inch);
        EXPECT_EQ(s.Default(), c.metric);
        EXPECT_EQ(s.CSValue(), c.metric); // the value after parsing in a metric document
        setUnit(korven::krvUnitInch);
        EXPECT_EQ(s.Default(), c.inch);
        // A unit that is neither metric nor inch gives an empty default.
        setUnit(0);
        EXPECT_EQ(s.Default(), "");
    }
}

TEST_F(CustomSetting, TheValueAfterParsingIsTheDefaultOfTheDocumentsUnit) {
    setUnit(korven::krvUnitInch);
    // The inch part of "10:1" becomes the value when the document is in inches.
    EXPECT_EQ(parsed("I|I|1|5|10:1").CSValue(), "1");
}

// A list default needs a number in both parts; the message shows the two parts with a blank
// between, so an empty default ends in two blanks. 40000 does not fit an integer setting.
TEST_F(CustomSetting, RefusedDefaults) {
    struct Case {
        const char *line;
        const char *message;
    };
    const Case cases[] = {
        {"L|I|1|5||7,8", "MSS1 Default of list has to be a number:  "},
        {"L|I|1|5|a:1|7,8", "MSS1 Default of list has to be a number: a 1"},
        {"LNV|S|1|5|1:x|7,8|A,B", "MSS1 Default of list has to be a number: 1 x"},
        {"I|I|1|5|40000", "MSS1 number out of range: 40000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        bool ok = true;
        parsed(c.line, ok, {c.message});
        EXPECT_FALSE(ok);
    }
}

// List ids split at commas as well as bars. An undefined or empty id is reported and dropped, yet
// parse succeeds; a default outside 0 to count minus one fails parse but keeps the list, and with
// no list even 0 is out of range. Only the metric part is checked, so "1:5" passes with two
// entries.
TEST_F(CustomSetting, ListEntries) {
    struct Case {
        const char *line;
        Texts messages;
        bool ok;
        std::vector<int16_t> ids;
    };
    const Case cases[] = {
        {"L|I|1|5|0|7,8,9", {}, true, {7, 8, 9}},
        {"L|I|1|5|0|7|8|9", {}, true, {7, 8, 9}},
        {"L|I|1|5|0|7,,9", {"MSS1 List not defined: "}, true, {7, 9}},
        {"L|I|1|5|0|7,6,9", {"MSS1 List not defined: 6"}, true, {7, 9}},
        {"L|I|1|5|2|7,8", {"MSS1 List out of range: 2"}, false, {7, 8}},
        {"L|I|1|5|-1|7,8", {"MSS1 List out of range: -1"}, false, {7, 8}},
        {"L|I|1|5|1:5|7,8", {}, true, {7, 8}}, // only the metric default is checked
        {"L|I|1|5|0", {"MSS1 List out of range: 0"}, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        bool ok = false;
        const clsCustomSetting s = parsed(c.line, ok, c.messages);
        EXPECT_EQ(ok, c.ok);
        ASSERT_EQ(s.ListCount(), static_cast<int16_t>(c.ids.size()));
        for (std::size_t i = 0; i < c.ids.size(); ++i)
            EXPECT_EQ(s.ListItem(static_cast<int16_t>(i + 1)), c.ids[i]);
        // Index 0 and one past the last entry read -1, and "-1" as text.
        EXPECT_EQ(s.ListItem(0), -1);
        EXPECT_EQ(s.ListItemStr(0), "-1");
        EXPECT_EQ(s.ListItemStr(static_cast<int16_t>(c.ids.size() + 1)), "-1");
    }
}

// Entry values pair with list ids by position: values past the third id are reported and dropped,
// and an empty value is reported and skipped, so "A,,B" keeps two.
TEST_F(CustomSetting, EntryValues) {
    struct Case {
        const char *values;
        Texts messages;
        Texts kept;
    };
    const Case cases[] = {
        {"A,B,C", {}, {"A", "B", "C"}},
        {"A,B,C,D", {"MSS1 List not defined for value: D"}, {"A", "B", "C"}},
        {"A, B, C", {}, {"A", "B", " C"}},
        {"A,,B", {"MSS1 List not defined for value: "}, {"A", "B"}},
        {"A", {}, {"A"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.values);
        const clsCustomSetting s = parsed(std::string("LNV|S|1|5|0|7,8,9|") + c.values, c.messages);
        ASSERT_EQ(s.ListNVCount(), static_cast<int16_t>(c.kept.size()));
        for (std::size_t i = 0; i < c.kept.size(); ++i)
            EXPECT_EQ(s.ListNVItemStr(static_cast<int16_t>(i + 1)), c.kept[i]);
        // Past the last kept value the text is empty.
        EXPECT_EQ(s.ListNVItemStr(static_cast<int16_t>(c.kept.size() + 1)), "");
    }
}

// SetClassForEMS(true) makes a text setting, so the value is held as written and only the readers
// convert it. CSValueD reads the leading number (" 12 mm" gives 12, "abc" 0); CSValueI rounds
// halves to even (2.5 to 2, 3.5 to 4, -7.5 to -8) and gives 0 for 40000; CSValueB is true for any
// non-zero number.
TEST_F(CustomSetting, ValueAsNumbers) {
    struct Case {
        const char *value;
        double d;
        int16_t i;
        bool b;
    };
    const Case cases[] = {
        {"40000", 40000, 0, true},
        {"-7.5", -7.5, -8, true},
        {"2.5", 2.5, 2, true},
        {"3.5", 3.5, 4, true},
        {"-32768", -32768, 0, true},
        {"32767.6", 32767.6, 32767, true},
        {"-32767.5", -32767.5, -32768, true},
        {"0.0", 0, 0, false},
        {"abc", 0, 0, false},
        {" 12 mm", 12, 12, true},
        {".1", 0.1, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        clsCustomSetting s;
        s.SetClassForEMS(true);
        s.setCSValue(c.value);
        EXPECT_DOUBLE_EQ(s.CSValueD(), c.d);
        EXPECT_EQ(s.CSValueI(), c.i);
        EXPECT_EQ(s.CSValueB(), c.b);
    }
}

// SetClassForEMS returns false in both calls; false makes a real setting, true a text one.
TEST_F(CustomSetting, StoringAValueFollowsTheClType) {
    clsCustomSetting real;
    EXPECT_FALSE(real.SetClassForEMS(false));
    EXPECT_EQ(real.ValueType(), eTypOfValue::eReal);
    EXPECT_EQ(real.CLType(), korven::krvTechnologyCodeReal);
    // A real value is trimmed and its decimal comma becomes a point; a text value is only trimmed.
    real.setCSValue(" 1,5 ");
    EXPECT_EQ(real.CSValue(), "1.5");
    EXPECT_DOUBLE_EQ(real.CSValueD(), 1.5);

    clsCustomSetting text;
    EXPECT_FALSE(text.SetClassForEMS(true));
    EXPECT_EQ(text.ValueType(), eTypOfValue::eText);
    text.setCSValue("  a,b  ");
    EXPECT_EQ(text.CSValue(), "a,b");

    // In EMS mode the default is the value itself, in any document.
    setUnit(0);
    // Unit 0 otherwise gives an empty Default, yet here Default still answers: the real one as "
    // 1.5 " with its blanks, the text one as stored.
    EXPECT_EQ(real.Default(), " 1.5 ");
    EXPECT_EQ(text.Default(), "a,b");

    clsCustomSetting unset; // CL type 0 ignores new values
    unset.setCSValue("5");
    EXPECT_EQ(unset.CSValue(), "");
}

// SetCSValueFromList looks for the entry values in a free text. Matching ignores case ("coolant
// mist" gives MIST), a value standing as a word of its own is taken over one found only inside a
// word ("1 G10" gives 1), and when nothing occurs the value from parsing, entry 0's, stays.
TEST_F(CustomSetting, ValueFromAListText) {
    struct Case {
        const char *values; // the entry values
        const char *text;
        const char *value; // after SetCSValueFromList; "0" is the value after parsing
    };
    const Case cases[] = {
        {"1,10", "G10", "10"}, // both occur, the later wins
        {"1,10", " 10", "10"}, // 10 stands as a word of its own, 1 only inside it
        {"10,1", " 10", "10"},
        {"1,10", "1 G10", "1"},
        {"1,10", "X", "1"}, // nothing occurs: the value (the default entry's) stays
        {"FLOOD,MIST,OFF", "coolant mist", "MIST"},
        {"FLOOD,MIST,OFF", "MIST OFF", "OFF"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.values) + " / " + c.text);
        // The list needs one id per value, since values past the last id are dropped: one comma
        // means two values and ids 7,8, otherwise three.
        const std::string ids =
            std::string(c.values).find(',') == std::string(c.values).rfind(',') ? "7,8" : "7,8,9";
        clsCustomSetting s = parsed(std::string("LNV|S|1|5|0|") + ids + "|" + c.values);
        s.SetCSValueFromList(c.text);
        EXPECT_EQ(s.CSValue(), c.value);
    }
}

} // namespace
} // namespace cstest
