// Definition texts in several languages, post information and groups.
#include "tests/custom_settings/definitions_fixture.h"

namespace cstest {
namespace {

using olvek::clsLanguage;

// parse runs on a copy while showing expects the given messages.
class Language : public DefinitionsTest {
protected:
    clsLanguage parsed(const std::string &rest, const Texts &messages = {}) {
        clsLanguage text;
        std::string s = rest;
        showing(messages, [&] { text.parse(s); });
        return text;
    }
};

// Field n is the text for language code n, English being 0. An empty field falls back to English,
// and so does any host language without a field, here 4, 40 and -2; LangCountAv counts the three
// filled fields.
TEST_F(Language, FieldsFollowTheLanguageCodesWithEnglishAsFallback) {
    const clsLanguage text = parsed("Spindle|Broche||Spindel");
    EXPECT_EQ(text.LangStr(0), "Spindle");
    EXPECT_EQ(text.LangStr(1), "Broche");
    EXPECT_EQ(text.LangStr(2), "Spindle");
    EXPECT_EQ(text.LangStr(3), "Spindel");
    EXPECT_EQ(text.LangCountAv(), 3);

    struct Case {
        int32_t hostLanguage;
        const char *shown;
    };
    const Case cases[] = {{4, "Spindle"}, {1, "Broche"},   {2, "Spindle"}, {3, "Spindel"},
                          {0, "Spindle"}, {40, "Spindle"}, {-2, "Spindle"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hostLanguage);
        host->setLanguage(c.hostLanguage);
        EXPECT_EQ(text.CurLangStr(), c.shown);
    }
}

// A double slash is dropped with the character after it: "ab//cd" loses "//c" and keeps "abd".
TEST_F(Language, DoubleSlashTakesTheCharacterAfterIt) {
    struct Case {
        const char *rest;
        const char *english;
    };
    const Case cases[] = {
        {"Speed //fast", "Speed ast"},
        {"ab//cd", "abd"},
        {"Feed//", "Feed"},  // nothing after the pair: only the pair goes
        {"a//b//c", "a//c"}, // only the first pair
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rest);
        EXPECT_EQ(parsed(c.rest).LangStr(0), c.english);
    }
}

// Positions 0 to 14 take F1 to F15; F16 to F20 each land on position 15, so the last wins, and
// index 40 reads that same position.
TEST_F(Language, FieldsPastTheSixteenthOverwriteTheLastPosition) {
    std::string rest = "F1";
    for (int i = 2; i <= 20; ++i)
        rest += "|F" + std::to_string(i);
    const clsLanguage text = parsed(rest);
    EXPECT_EQ(text.LangStr(14), "F15");
    EXPECT_EQ(text.LangStr(15), "F20");
    EXPECT_EQ(text.LangStr(40), "F20");
    EXPECT_EQ(text.LangCountAv(), 15);
}

TEST_F(Language, BlankFieldsAndTheMissingEnglishText) {
    // A field of blanks between two bars is a copy of the first line; a last one is empty.
    const clsLanguage lines = parsed("Version 3|   |Line 3|  ");
    EXPECT_EQ(lines.LangStr(1), "Version 3");
    EXPECT_EQ(lines.LangStr(2), "Line 3");
    EXPECT_EQ(lines.LangStr(3), "");

    // A missing English text is reported, and a language without a field then shows the empty
    // English text.
    const clsLanguage noEnglish =
        parsed("|Broche", {"There is no text defined for the english language entry"});
    EXPECT_EQ(noEnglish.LangStr(0), "");
    EXPECT_EQ(noEnglish.LangStr(1), "Broche");
    host->setLanguage(4);
    EXPECT_EQ(noEnglish.CurLangStr(), "");
}

TEST_F(Language, LineBreaksInsideAFieldStay) {
    // The field is trimmed at both ends, but the line break inside it is kept.
    EXPECT_EQ(parsed(" two\r\nlines |x").LangStr(0), "two\r\nlines");
}

// setGroup builds the key "G" plus the number and the parent key defaults to "G0"; setLangStr
// clamps its index like LangStr.
TEST_F(Language, GroupKeys) {
    clsLanguage group;
    group.setGroup(12);
    EXPECT_EQ(group.GroupS(), "G12");
    EXPECT_EQ(group.ParentS(), "G0");
    group.setLangStr(40, "last");
    EXPECT_EQ(group.LangStr(15), "last");
}

} // namespace
} // namespace cstest
