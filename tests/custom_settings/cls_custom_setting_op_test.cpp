// One per-operation definition: its OPSET line, operation names and lists, and its value.
#include "tests/custom_settings/definitions_fixture.h"

namespace cstest {
namespace {

using olvek::clsCustomSettingOp;
using olvek::eTypOfOpSet;

// Registers texts 40 to 43, so captions and list items in that range resolve and 39 does not.
class CustomSettingOp : public DefinitionsTest {
protected:
    void SetUp() override {
        DefinitionsTest::SetUp();
        texts({40, 41, 42, 43});
    }
    // ok receives parse's result. messages are the texts showing expects during the parse. parse
    // works on a copy of the line.
    clsCustomSettingOp parsed(const std::string &line, bool &ok, const Texts &messages = {}) {
        clsCustomSettingOp op;
        std::string text = line;
        ok = showing(messages, [&] { return op.parse(text); });
        return op;
    }
    // For lines that must parse. A failure marks the test failed but still returns the object.
    clsCustomSettingOp parsed(const std::string &line, const Texts &messages = {}) {
        bool ok = false;
        clsCustomSettingOp op = parsed(line, ok, messages);
        EXPECT_TRUE(ok);
        return op;
    }
};

TEST_F(CustomSettingOp, TheExampleLineCaptionsAHostParameter) {
    define("OPLIST|mydrills|81 82");
    // The operation field is expanded with OPLIST names matched regardless of case. MYDRILLS
    // becomes 81 82 after the plain names 173 18.
    const clsCustomSettingOp op = parsed("Caption300|173 18 MYDRILLS|40|I|0|41,42,43");
    EXPECT_EQ(op.CustType(), eTypOfOpSet::eCaption);
    EXPECT_EQ(op.CustNum(), 300);
    EXPECT_EQ(op.OpNames(), (Texts{"173", "18", "81", "82"}));
    EXPECT_EQ(op.Caption(), 40);
    EXPECT_EQ(op.CaptionStr(), "Text 40");
    EXPECT_EQ(op.CLType(), korven::krvTechnologyCodeInteger);
    EXPECT_EQ(op.Default(), "0");
    EXPECT_EQ(op.ListCount(), 3);
    EXPECT_EQ(op.ListItem(2), 42);
    EXPECT_EQ(op.ListItemStr(3), "Text 43");
    EXPECT_EQ(op.CSValue(), ""); // parse sets no value
}

// Custom is always Real (2) and CustStr is always String (3), whatever the CL field says. Caption
// and AddCust take their type from the field. Kind words are case sensitive, and surrounding
// blanks are trimmed.
TEST_F(CustomSettingOp, KindWords) {
    struct Case {
        const char *kind, *clField;
        eTypOfOpSet type; // eUnknown: refused without a message
        int16_t number;
        int32_t clType;
    };
    const Case cases[] = {
        {"Custom3", "I", eTypOfOpSet::eCustom, 3, 2},       // always Real
        {"CustStr12", "I", eTypOfOpSet::eCustomstr, 12, 3}, // always String
        {"Custom", "S", eTypOfOpSet::eCustom, 0, 2},
        {"Caption7", "OO", eTypOfOpSet::eCaption, 7, 4},
        {"AddCust4450", "R", eTypOfOpSet::eAddCl, 4450, 2},
        {" Custom2,6 ", "I", eTypOfOpSet::eCustom, 2, 2},
        {"custom3", "I", eTypOfOpSet::eUnknown, 0, 0},
        {"Setting3", "I", eTypOfOpSet::eUnknown, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        bool ok = false;
        const clsCustomSettingOp op =
            parsed(std::string(c.kind) + "|101|40|" + c.clField + "|0", ok);
        EXPECT_EQ(ok, c.type != eTypOfOpSet::eUnknown);
        EXPECT_EQ(op.CustType(), c.type);
        EXPECT_EQ(op.CustNum(), c.number);
        EXPECT_EQ(op.CLType(), c.clType);
    }
}

// The code 4450 is already taken by the CL line defined before, so only 4451 is accepted.
TEST_F(CustomSettingOp, AddCustRefusesACodeOfAnEarlierClSetting) {
    define("Group1|0|Machine");
    ASSERT_TRUE(define("CL4450|I|I|1|40|0"));
    bool ok = true;
    parsed("AddCust4450|101|40|I|0", ok, {"CLcode already in use: AddCust4450"});
    EXPECT_FALSE(ok);
    parsed("AddCust4451|101|40|I|0", ok);
    EXPECT_TRUE(ok);
}

// Names are uppercased and duplicates dropped. At each level, plain names come before the items of
// lists. For example, OUTER 2 gives 2, then OUTER's own 5, then MILL's 1, with 2 already present.
TEST_F(CustomSettingOp, OperationNames) {
    define("OPLIST|Mill|1 2");
    define("OPLIST|OUTER|MILL 5");
    struct Case {
        const char *field;
        Texts names;
    };
    const Case cases[] = {
        {"101 drill TOOL", {"101", "DRILL", "TOOL"}},
        {"101 101", {"101"}},
        {"MILL 3", {"3", "1", "2"}},
        {"mill", {"1", "2"}},
        {"OUTER 2", {"2", "5", "1"}},
        {"MILL MILL 1", {"1", "2"}},
        {"173_2  ALL", {"173_2", "ALL"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        const clsCustomSettingOp op = parsed(std::string("Custom1|") + c.field + "|40|R|0");
        EXPECT_EQ(op.OpNames(), c.names);
        EXPECT_EQ(op.OpListCount(), static_cast<int16_t>(c.names.size()));
        EXPECT_TRUE(op.IsSingleOp());
    }
    const clsCustomSettingOp drill = parsed("Caption9|drill|40|R|0");
    // Names are stored uppercased, so only an uppercase query matches.
    EXPECT_FALSE(drill.IsInOpList("drill"));
    EXPECT_TRUE(drill.IsInOpList("DRILL"));

    bool ok = true;
    // An empty operation field is refused and leaves no single operation.
    const clsCustomSettingOp none = parsed("Caption9||40|R|0", ok, {"3 Group not defined "});
    EXPECT_FALSE(ok);
    EXPECT_FALSE(none.IsSingleOp());
}

// A list that reaches itself again reports the cycle once and stops expanding there. For example,
// A gives 3, then B gives 4, and B's A is dropped.
TEST_F(CustomSettingOp, AnOperationListThatNamesItselfIsExpandedOnce) {
    define("OPLIST|SELF|1 SELF 2");
    define("OPLIST|A|3 B");
    define("OPLIST|B|4 A");
    struct Case {
        const char *field;
        Texts messages;
        Texts names;
    };
    const Case cases[] = {
        {"SELF", {"OPLIST cycle: SELF"}, {"1", "2"}},
        {"A", {"OPLIST cycle: A"}, {"3", "4"}},
        {"B 9", {"OPLIST cycle: B"}, {"9", "4", "3"}},
        {"SELF SELF", {"OPLIST cycle: SELF"}, {"1", "2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        const clsCustomSettingOp op =
            parsed(std::string("Custom1|") + c.field + "|40|R|0", c.messages);
        EXPECT_EQ(op.OpNames(), c.names);
    }
}

// An undefined caption leaves Caption at -1. An unknown CL type is refused. Empty or undefined
// list items are skipped without failing. An out-of-range list number fails but keeps the items
// read before it. Asking ListItemStr past the end returns "-1".
TEST_F(CustomSettingOp, CaptionClTypeAndListProblems) {
    struct Case {
        const char *line;
        Texts messages;
        bool ok;
        int16_t caption;
        std::vector<int16_t> ids;
    };
    const Case cases[] = {
        {"Caption5|101|40,5|I|0", {}, true, 40, {}}, // 40.5 rounds to 40
        {"Caption5|101|39|I|0", {"3 Caption not defined: 39"}, false, -1, {}},
        {"Caption5|101|40|Bool|0", {"3 ClTyp not defined: 0"}, false, 40, {}},
        {"Caption5|101|40|I|0|41,,43",
         {" OPSET Type: 3Text:40 List not defined: "},
         true,
         40,
         {41, 43}},
        {"AddCust4460|101|41|I|0|41,44",
         {" OPSET Type: 4Text:41 List not defined: 44"},
         true,
         41,
         {41}},
        {"Caption5|101|40|I|0|41,99999", {"OPSET number out of range: 99999"}, false, 40, {41}},
        {"Caption70000|101|40|I|0", {"OPSET number out of range: 70000"}, false, 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        bool ok = false;
        const clsCustomSettingOp op = parsed(c.line, ok, c.messages);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(op.Caption(), c.caption);
        ASSERT_EQ(op.ListCount(), static_cast<int16_t>(c.ids.size()));
        for (std::size_t i = 0; i < c.ids.size(); ++i)
            EXPECT_EQ(op.ListItem(static_cast<int16_t>(i + 1)), c.ids[i]);
        EXPECT_EQ(op.ListItemStr(static_cast<int16_t>(c.ids.size() + 1)), "-1");
    }
}

// A field "metric:inch" gives separate defaults, and a single value serves both units. Comma and
// point both work as decimal marks. Integer rounds 2.5 to 2 and 3.5 to 4. OnOff maps -1 to 1 and
// text to 0. With unit 0, Default is empty.
TEST_F(CustomSettingOp, DefaultsByClTypeAndUnit) {
    struct Case {
        const char *cl, *field;
        const char *metric, *inch;
    };
    const Case cases[] = {
        {"O", "-1", "1", "1"},      {"O", "0", "0", "0"},       {"O", "abc", "0", "0"},
        {"O", "0,4:2", "0", "1"},   {"I", "", "0", "0"},        {"R", "", "0", "0"},
        {"O", "", "0", "0"},        {"S", "", "", ""},          {"R", "0.1:2,5", ".1", "2.5"},
        {"I", "2.5:3.5", "2", "4"}, {"S", " a : b ", "a", "b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.cl) + " " + c.field);
        const clsCustomSettingOp op =
            parsed(std::string("Caption5|101|40|") + c.cl + "|" + c.field);
        setUnit(korven::krvUnitMetric);
        EXPECT_EQ(op.Default(), c.metric);
        setUnit(korven::krvUnitInch);
        EXPECT_EQ(op.Default(), c.inch);
        setUnit(0);
        EXPECT_EQ(op.Default(), "");
    }
}

// Commas become points. Integer and Real keep blanks, while String and OnOff trim them. CSValueI
// rounds half to even (1.5 to 2, -7.5 to -8) and gives 0 when the value exceeds int16, as with
// 40000. A String value reads as 0 and false.
TEST_F(CustomSettingOp, StoredValues) {
    struct Case {
        const char *cl, *stored;
        const char *value;
        double d;
        int16_t i;
        bool b;
    };
    const Case cases[] = {
        {"I", " 1,5 ", " 1.5 ", 1.5, 2, true}, // blanks stay for Integer and Real
        {"R", "-7,5", "-7.5", -7.5, -8, true}, {"S", "  x y ", "x y", 0, 0, false},
        {"O", " 1 ", "1", 1, 1, true},         {"R", "40000", "40000", 40000, 0, true},
        {"R", "0.0", "0.0", 0, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.cl) + " " + c.stored);
        clsCustomSettingOp op = parsed(std::string("Caption5|101|40|") + c.cl + "|0");
        op.setCSValue(c.stored);
        EXPECT_EQ(op.CSValue(), c.value);
        EXPECT_DOUBLE_EQ(op.CSValueD(), c.d);
        EXPECT_EQ(op.CSValueI(), c.i);
        EXPECT_EQ(op.CSValueB(), c.b);
    }
    clsCustomSettingOp unset; // no CL type: the value is ignored
    unset.setCSValue("5");
    EXPECT_EQ(unset.CSValue(), "");
}

} // namespace
} // namespace cstest
