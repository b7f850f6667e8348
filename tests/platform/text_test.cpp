// Case and trimming as the system applies them to names held in UTF-8.
#include "platform/codepage.h"
#include "platform/text.h"

#include <gtest/gtest.h>

namespace {

TEST(TextCase, FoldsTheLettersOfTheCodePageAndKeepsEverythingElse) {
    const struct {
        const char *lower;
        const char *upper;
    } cases[] = {
        {"abc xyz", "ABC XYZ"},
        {"\xC3\xA4\xC3\xB6\xC3\xBC", "\xC3\x84\xC3\x96\xC3\x9C"}, // äöü
        {"\xC3\xB8", "\xC3\x98"},                                 // ø
        {"\xC5\xA1\xC5\x93\xC5\xBE", "\xC5\xA0\xC5\x92\xC5\xBD"}, // šœž
        {"\xC3\xBF", "\xC5\xB8"},                                 // ÿ and Ÿ
        {"\xC3\xB7\xC3\x97", "\xC3\xB7\xC3\x97"},                 // ÷ × are no letters
        {"\xC4\x85", "\xC4\x85"},                                 // ą: not in the code page
        {"\xCE\xB1", "\xCE\xB1"},                                 // α: not in the code page
    };
    for (const auto &c : cases) {
        EXPECT_EQ(platform::upperText(c.lower), c.upper) << c.lower;
        EXPECT_EQ(platform::lowerText(c.upper), c.lower) << c.upper;
    }
}

TEST(TextCase, ComparesWithoutRegardToCase) {
    EXPECT_TRUE(platform::equalNoCase("Layer \xC3\x84", "LAYER \xC3\xA4"));
    EXPECT_TRUE(platform::equalNoCase("", ""));
    EXPECT_FALSE(platform::equalNoCase("Layer", "Layers"));
    // Two characters outside the code page must not meet in a common replacement character.
    EXPECT_FALSE(platform::equalNoCase("\xC4\x85", "\xC4\x99")); // ą, ę
    EXPECT_FALSE(platform::equalNoCase("\xC4\x85", "?"));
}

TEST(TextCase, BytesThatAreNoUtf8PassUnchanged) {
    const std::string broken = "a\xC3"
                               "b\xFF";
    EXPECT_EQ(platform::upperText(broken), "A\xC3"
                                           "B\xFF");
}

TEST(TextTrim, RemovesOnlyTheGivenBlanksAtBothEnds) {
    const struct {
        const char *text;
        std::string_view blanks;
        const char *trimmed;
    } cases[] = {
        {"  a b  ", platform::kSpaces, "a b"},
        {"\t a \t", platform::kSpaces, "\t a \t"},
        {"\t a \r\n", platform::kWhiteSpace, "a"},
        {"   ", platform::kSpaces, ""},
        {"", platform::kSpaces, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::trimmed(c.text, c.blanks), c.trimmed) << c.text;
}

// The conversion to and from files keeps every byte, the five unassigned ones included.
TEST(CodePage, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(platform::utf8ToAnsi(platform::ansiToUtf8(all)), all);
}

// A lead byte cut off by the end of the text is one unknown character: the bytes after it stay,
// so that a stored text keeps its end.
TEST(CodePage, ALeadByteWithoutItsTailSpendsOnlyItself) {
    const struct {
        std::string utf8;
        std::string ansi;
    } cases[] = {
        {std::string("C:\\!\xF2`\0", 7), std::string("C:\\!?`\0", 7)},
        {std::string("-0\xF6"
                     "5\0",
                     5),
         std::string("-0?5\0", 5)},
        {"a\xE2\x82", "a??"},
        {"a\xC3", "a?"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::utf8ToAnsi(c.utf8), c.ansi) << c.utf8;
}

// Only the shortest form of a character is UTF-8: a longer one (C0 80 for NUL, C1 9C for a
// backslash) would carry into a name what a check of its bytes let pass. Surrogates and numbers
// beyond U+10FFFF are no characters either. Each is one unknown lead byte, its tail stray bytes.
TEST(CodePage, OnlyTheShortestFormOfACharacterDecodes) {
    const struct {
        const char *bytes;
        uint32_t cp; // kNoCodePoint: not a character
    } cases[] = {
        {"\xC2\x80", 0x80},                   // the least of two bytes
        {"\xC0\x80", platform::kNoCodePoint}, // NUL in two bytes
        {"\xC1\x9C", platform::kNoCodePoint}, // backslash in two bytes
        {"\xE0\xA0\x80", 0x800},              // the least of three bytes
        {"\xE0\x9F\xBF", platform::kNoCodePoint},
        {"\xE0\x80\xAF", platform::kNoCodePoint}, // slash in three bytes
        {"\xED\x9F\xBF", 0xD7FF},
        {"\xED\xA0\x80", platform::kNoCodePoint}, // the first surrogate
        {"\xED\xBF\xBF", platform::kNoCodePoint}, // the last surrogate
        {"\xEE\x80\x80", 0xE000},
        {"\xF0\x90\x80\x80", 0x10000}, // the least of four bytes
        {"\xF0\x8F\xBF\xBF", platform::kNoCodePoint},
        {"\xF4\x8F\xBF\xBF", 0x10FFFF}, // the last character
        {"\xF4\x90\x80\x80", platform::kNoCodePoint},
        {"\xF7\xBF\xBF\xBF", platform::kNoCodePoint},
    };
    for (const auto &c : cases) {
        const std::string bytes = c.bytes;
        uint32_t cp = 0;
        const std::size_t used = platform::nextCodePoint(bytes, 0, cp);
        EXPECT_EQ(cp, c.cp) << bytes;
        EXPECT_EQ(used, c.cp == platform::kNoCodePoint ? 1u : bytes.size()) << bytes;
        if (c.cp == platform::kNoCodePoint) {
            EXPECT_EQ(platform::utf8ToAnsi(bytes), std::string(bytes.size(), '?')) << bytes;
        }
    }
    EXPECT_EQ(platform::utf8ToAnsi("Xyz\xC0\x80"), "Xyz??");
    EXPECT_EQ(platform::utf8ToAnsi("Tool\xC1\x9C"
                                   "bar"),
              "Tool??bar");
}

} // namespace
