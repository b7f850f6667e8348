/*
 * Checks how the platform layer reads text as a real number and writes a real as text. Several
 * readers of different strictness are compared on the same inputs. parseFixedReal always yields a
 * number from the longest readable prefix, parseUserReal and parseTypedReal return nothing when
 * they refuse, parseBoxReal accepts only one whole number, and a Variant's cdbl raises overflow.
 * The decimal and thousands separators set by setNumberFormat are shared state that the
 * user-facing readers and writers consult. Each fixture test gets a fresh TempMachine, which
 * resets them to point and comma; the one test outside the fixture resets them itself.
 */
#include "korven/host_error.h"
#include "korven/variant.h"
#include "platform/number_format.h"
#include "tests/support/temp_machine.h"
#include "tests/support/typed_numbers.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

// Holds only the machine. Because it is constructed anew for each test, the separators are back at
// their defaults before every test body runs.
class NumberFormatTest : public ::testing::Test {
protected:
    support::TempMachine machine_;
};

// Each text is read prefix-first: "1.2.3" reads 1.2 because a second point cannot continue the
// number, and "--1" reads 0 because a sign cannot follow a sign. "1d-2" takes D as an exponent
// letter, giving 1 times ten to the -2, that is 0.01. Out-of-range results are clamped rather than
// made infinite: 1e400 gives the largest double and 1e-400 gives 0.
TEST_F(NumberFormatTest, FixedReadingStopsAtTheFirstCharacterThatCannotContinue) {
    struct Case {
        const char *text;
        double expected;
    };
    const double max = std::numeric_limits<double>::max();
    const std::vector<Case> cases = {
        {"12.5", 12.5},
        {"12.5mm", 12.5},
        // Blanks, tabs and line feeds anywhere are skipped, a carriage return is not.
        {" 1 2 .\t5\n", 12.5},
        {"1\r2", 1},
        {"", 0},
        {"abc", 0},
        {"-.5", -0.5},
        {"+3", 3},
        {"--1", 0},
        {"1.2.3", 1.2},
        {"1E3", 1000},
        {"1d-2", 0.01},
        // An exponent without digits is not read.
        {"2e", 2},
        {"2e+x", 2},
        {"&H1F", 31},
        {"&o17", 15},
        {"&Hzz", 0},
        {"1e400", max},
        {"-1e400", -max},
        {"1e-400", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Exact equality is meant here. Each expected value is either exact in binary, like 12.5,
        // or written as the same literal the reader must round to, like 0.01.
        EXPECT_EQ(platform::parseFixedReal(c.text), c.expected);
    }
}

// "&H"/"&O" literals are the language's Integer or Long; longer ones overflow, and no reading gives
// an infinite value.
TEST_F(NumberFormatTest, RadixLiteralsAreTheLanguagesIntegersAndNothingIsInfinite) {
    // Each text is read three ways because the readings differ only past 32 bits: the fixed
    // reading falls back to 0, the user reading returns nothing, and the Variant conversion
    // throws.
    struct Case {
        std::string text;
        double fixed;                // parseFixedReal, which never fails
        std::optional<double> user;  // parseUserReal, CDbl
        std::optional<double> value; // a Variant's conversion; nothing: it raises overflow
    };
    const double max = std::numeric_limits<double>::max();
    // Three hundred digits, far past 32 bits, show that a huge radix literal is refused or read as
    // 0 but never becomes infinity.
    const std::string sevens(300, '7');
    // Width decides the type. "&HFFFF" fits 16 bits and as a signed Integer is -1, "&H10000" needs
    // 17 bits so it becomes the Long 65536, and "&H80000000" is the Long -2147483648. Leading
    // zeros do not count, so "&H0000000000001F" is 31, while "&H100000000" needs 33 bits and
    // overflows.
    const std::vector<Case> cases = {
        {"&H7FFF", 32767, 32767, 32767},
        {"&HFFFF", -1, -1, -1},
        {"&H8000", -32768, -32768, -32768},
        {"&o177777", -1, -1, -1},
        {"&H10000", 65536, 65536, 65536},
        {"&H80000000", -2147483648.0, -2147483648.0, -2147483648.0},
        {"&HFFFFFFFF", -1, -1, -1},
        {"&H0000000000001F", 31, 31, 31},
        {"&H100000000", 0, std::nullopt, std::nullopt},
        {"&HFFFFFFFFFFFFFFFFFFFFFFFF", 0, std::nullopt, std::nullopt},
        {"&o" + sevens, 0, std::nullopt, std::nullopt},
        {"&h" + std::string(300, 'F'), 0, std::nullopt, std::nullopt},
        {"1e400", max, std::nullopt, std::nullopt},
        {"-1e400", -max, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        // Only the first 40 characters are traced, so the 300-digit texts do not flood a failure
        // message.
        SCOPED_TRACE(c.text.substr(0, 40));
        EXPECT_EQ(platform::parseFixedReal(c.text), c.fixed);
        EXPECT_EQ(platform::parseUserReal(c.text), c.user);
        if (c.value) {
            EXPECT_EQ(korven::Variant(c.text).cdbl(), *c.value);
        } else {
            // The conversion must throw; reaching ADD_FAILURE means it returned a value. Only
            // HostError is caught, so any other exception escapes and fails the test on its own.
            try {
                korven::Variant(c.text).cdbl();
                ADD_FAILURE() << "converted";
            } catch (const korven::HostError &e) {
                EXPECT_EQ(e.number(), korven::kErrOverflow);
            }
        }
    }
}

// What a person types is taken only as a number a real can hold; the rest of the reading is the
// fixed one.
TEST_F(NumberFormatTest, TypedRealRefusesWhatIsNotFinite) {
    struct Case {
        const char *text;
        std::optional<double> expected;
    };
    // "1D999mm" is refused even though text follows the number, because the D exponent is still
    // read and the result is out of range. "info" is not taken as infinity and, like "abc", reads
    // as 0. 1e-400 underflows to 0, which is finite and so accepted.
    const std::vector<Case> cases = {
        {"1e400", std::nullopt},
        {"-1e400", std::nullopt},
        {"1D999mm", std::nullopt},
        {"nan", std::nullopt},
        {" -NaN ", std::nullopt},
        {"inf", std::nullopt},
        {"+Infinity", std::nullopt},
        {"1.7976931348623157e308", std::nullopt},
        {"1e308", 1e308},
        {"12.5mm", 12.5},
        {"abc", 0},
        {"info", 0},
        {"", 0},
        {"1e-400", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::parseTypedReal(c.text), c.expected);
    }
}

// A number box takes one number and nothing beside it; a comma is a decimal point.
TEST_F(NumberFormatTest, BoxRealTakesOneWholeNumber) {
    // The support list pairs each text with the value parseBoxReal must give, or nothing where it
    // must refuse.
    for (const auto &typed : support::typedNumbers()) {
        SCOPED_TRACE("\"" + typed.text.substr(0, 20) + "\"");
        EXPECT_EQ(platform::parseBoxReal(typed.text), typed.value);
    }
    // Where the user's decimal separator is the comma too, and as the dialogs write numbers.
    platform::setNumberFormat(",", ".");
    EXPECT_EQ(platform::parseBoxReal("12,5"), 12.5);
    EXPECT_EQ(platform::parseBoxReal("1.000,5"), std::nullopt);
    EXPECT_EQ(platform::parseBoxReal(" .5"), 0.5);
    EXPECT_EQ(platform::parseBoxReal("-.5"), -0.5);
    EXPECT_EQ(platform::parseBoxReal(" 1E-05"), 1e-5);
    EXPECT_EQ(platform::parseBoxReal("\t3,\t"), 3);
}

// Numbers written at random in the ways a person types them are read as written; the same text
// with one stray character before, inside or after the number is refused.
TEST_F(NumberFormatTest, BoxRealReadsGeneratedNumbersAndRefusesTheirTypos) {
    // A fixed seed makes the 2000 cases the same on every run, so a failing text can be reproduced
    // from its trace.
    std::mt19937 random(20261216);
    // Gives 0 to n-1 by remainder; the small bias this adds does not matter here.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Each stray, placed before, inside or after a number, turns it into text that is no longer
    // one whole number.
    const std::string strays[] = {"x", ",", ".", "e", "+", "-", "mm", " 1", "..", "E+"};
    for (int i = 0; i < 2000; ++i) {
        // Both parts come from to_string, so the fraction has no leading zeros: 7 becomes ".7",
        // never ".007".
        const std::string integer = std::to_string(random() % 100000);
        const std::string fraction = std::to_string(random() % 1000);
        // Exponents run from -30 to 30.
        const int exponent = pick(61) - 30;
        const bool negative = pick(2) == 1;
        // A minus sign half the time, otherwise a plus or no sign. The decimal separator is a
        // point or a comma at random, since a box takes both.
        std::string text = (negative  ? "-"
                            : pick(2) ? "+"
                                      : "") +
                           integer + (pick(2) ? "." : ",") + fraction;
        const bool withExponent = pick(2) == 1;
        if (withExponent)
            text += (pick(2) ? "e" : "E") + std::to_string(exponent);
        // The number as a C++ literal would spell it, with a point.
        const double expected = std::stod((negative ? "-" : "") + integer + "." + fraction + "e" +
                                          std::to_string(withExponent ? exponent : 0));
        // Zero to two blanks on each side must be ignored.
        const std::string blanks(static_cast<std::size_t>(pick(3)), ' ');
        SCOPED_TRACE(text);
        EXPECT_EQ(platform::parseBoxReal(blanks + text + blanks), expected);
        const std::string &stray = strays[pick(static_cast<int>(std::size(strays)))];
        std::string typo = text;
        // Case 0 puts an extra "x" after the stray, so a stray "-" before "12.5" cannot form the
        // valid "-12.5". Case 1 inserts before the decimal separator, which find_first_of always
        // finds because every text has one. The default appends the stray, turning a lone sign
        // into "+1" or "-1".
        switch (pick(3)) {
        case 0:
            typo = stray + "x" + typo;
            break;
        case 1:
            typo.insert(typo.find_first_of(".,"), stray);
            break;
        default:
            typo += stray == "+" || stray == "-" ? stray + "1" : stray;
            break;
        }
        SCOPED_TRACE(typo);
        EXPECT_EQ(platform::parseBoxReal(typo), std::nullopt);
    }
}

// Thousands separators are accepted between digits in any grouping, but not before the first digit
// or after the decimal separator. With point and comma, "12,5" is 125, while ",5" and "1.234,5"
// are refused. Unlike the fixed reading, an exponent letter with no digits ("1e") and an overflow
// ("1e400") are refused. A two-byte UTF-8 no-break space works as a separator.
TEST_F(NumberFormatTest, UserRealFollowsTheUsersSeparators) {
    struct Case {
        const char *decimal;
        const char *thousands;
        const char *text;
        std::optional<double> expected;
    };
    const std::vector<Case> cases = {
        {".", ",", "1,234.5", 1234.5},
        {".", ",", " -12.5 ", -12.5},
        {".", ",", "1,234,567", 1234567},
        {".", ",", "1.5E3", 1500},
        {".", ",", "&H10", 16},
        {".", ",", "1.234,5", std::nullopt}, // thousands after the decimal separator
        {".", ",", ",5", std::nullopt},      // nor before the first digit
        {".", ",", "12,5", 125},
        {",", ".", "1.234,5", 1234.5},
        {",", ".", "12,5", 12.5},
        {",", ".", "1,234.5", std::nullopt},
        {",", "\xC2\xA0",
         "1\xC2\xA0"
         "234,5",
         1234.5}, // a no-break space as thousands separator
        {".", ",", "", std::nullopt},
        {".", ",", "abc", std::nullopt},
        {".", ",", "1.5x", std::nullopt},
        {".", ",", "1e", std::nullopt},
        {".", ",", "1e400", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.decimal) + " " + c.thousands + " [" + c.text + "]");
        // Separators are set per case because the cases switch them; whatever the last case leaves
        // is reset by the next test's fresh machine.
        platform::setNumberFormat(c.decimal, c.thousands);
        EXPECT_EQ(platform::parseUserReal(c.text), c.expected);
    }
}

TEST_F(NumberFormatTest, RoundingSendsTheWrittenHalfToTheEvenNeighbour) {
    struct Case {
        double value;
        int decimals;
        double expected;
    };
    const std::vector<Case> cases = {
        {0.0625, 3, 0.062},  {0.0635, 3, 0.064},   {-0.0625, 3, -0.062},
        {1.23449, 3, 1.234}, {12.3456, 3, 12.346}, {0.03125, 4, 0.0312},
        {2.675, 2, 2.68}, // binary 2.67499999... but written 2.675
        {1.00005, 4, 1.0},   {0.5, 0, 0},          {1.5, 0, 2},
        {2.5, 0, 2},         {9.9995, 3, 10},      {0.0005, 3, 0},
        {0.0015, 3, 0.002},  {0.0006, 3, 0.001},   {1e-20, 3, 0},
        {0.1 + 0.2, 2, 0.3}, {1e20, 2, 1e20},      {123456.78905, 4, 123456.789},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " to " << c.decimals);
        EXPECT_EQ(platform::roundHalfEven(c.value, c.decimals), c.expected);
    }
}

// Texts carry at most 15 significant digits, so 1/3 shows fifteen 3s and 0.1 + 0.2 shows "0.3".
// Below 0.0001, and from 1e15 up, the exponent form appears with a sign and at least two digits,
// as in "1E-05"; a 15-digit integer stays plain.
TEST_F(NumberFormatTest, RealsAsTextInShortestForm) {
    struct Case {
        double value;
        const char *point;
        const char *comma;
    };
    const std::vector<Case> cases = {
        {0, "0", "0"},
        {2, "2", "2"},
        {100, "100", "100"},
        {12.346, "12.346", "12,346"},
        {-1.5, "-1.5", "-1,5"},
        {0.1 + 0.2, "0.3", "0,3"},
        {1.0 / 3, "0.333333333333333", "0,333333333333333"},
        {0.0001, "0.0001", "0,0001"},
        {0.00001, "1E-05", "1E-05"},
        {1.5e-7, "1.5E-07", "1,5E-07"},
        {123456789012345, "123456789012345", "123456789012345"},
        {1e15, "1E+15", "1E+15"},
        {-2.5e100, "-2.5E+100", "-2,5E+100"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.point);
        EXPECT_EQ(platform::realToPointText(c.value), c.point);
        // Inside each case the order matters. The point text must ignore the comma setting, the
        // user text must follow it, and after resetNumberFormat the user text must equal the point
        // text again.
        platform::setNumberFormat(",", ".");
        EXPECT_EQ(platform::realToUserText(c.value), c.comma);
        EXPECT_EQ(platform::realToPointText(c.value), c.point);
        platform::resetNumberFormat();
        EXPECT_EQ(platform::realToUserText(c.value), c.point);
    }
}

TEST_F(NumberFormatTest, FreshMachineHasPointAndComma) {
    // The comma is set first, so the check shows that building a TempMachine resets the
    // separators, not merely that the defaults were never changed.
    platform::setNumberFormat(",", ".");
    support::TempMachine fresh;
    EXPECT_EQ(platform::decimalSeparator(), ".");
    EXPECT_EQ(platform::thousandsSeparator(), ",");
}

} // namespace

TEST(NumberFormat, StrTextHasSignBlankAndNoLeadingZero) {
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {15, " 15"},        {0.5, " .5"},         {-0.5, "-.5"},      {0, " 0"},
        {-15.25, "-15.25"}, {1.5e-7, " 1.5E-07"}, {0.0001, " .0001"}, {1e15, " 1E+15"},
    };
    // The comma decimal is set deliberately: the expected texts use a point, which shows that
    // realToStrText does not follow the user's separator.
    platform::setNumberFormat(",", ".");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(platform::realToStrText(c.value), c.text);
    }
    // EXPECT failures do not leave the test early, so this reset runs even when a case fails.
    platform::resetNumberFormat();
}
