// The text of a fixture-change definition and the entries it gives.
#include "machine_sim/fixture_definition.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using olvek::FixtureSolidEntry;

namespace {

struct LineCase {
    const char *line;
    FixtureSolidEntry expected;
};

class DefinitionLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(DefinitionLine, GivesNameFlagsAndShift) {
    const LineCase &c = GetParam();
    const FixtureSolidEntry e = olvek::ParseSimulationSolidLine(c.line);
    EXPECT_EQ(e.Name, c.expected.Name);
    EXPECT_EQ(e.Enable, c.expected.Enable);
    EXPECT_EQ(e.Auto, c.expected.Auto);
    EXPECT_DOUBLE_EQ(e.X, c.expected.X);
    EXPECT_DOUBLE_EQ(e.Y, c.expected.Y);
    EXPECT_DOUBLE_EQ(e.Z, c.expected.Z);
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, DefinitionLine,
    ::testing::Values(
        // The full form.
        LineCase{"Clamp = 1A X=0 Y=12.5 Z=-40", {"Clamp", true, true, 0, 12.5, -40}},
        LineCase{"Vice2 = 1A X=10 Y=0 Z=-5,5", {"Vice2", true, true, 10, 0, -5.5}},
        // Without coordinates they are 0; without "=" only the name is given.
        LineCase{"Clamp = 1", {"Clamp", true, false, 0, 0, 0}},
        LineCase{"  Clamp  ", {"Clamp", false, false, 0, 0, 0}},
        // Enable is a leading "1"; Auto an upper-case A anywhere in the flags.
        LineCase{"Clamp = 1a", {"Clamp", true, false, 0, 0, 0}},
        LineCase{"Clamp = A1", {"Clamp", false, true, 0, 0, 0}},
        LineCase{"Clamp = 10", {"Clamp", true, false, 0, 0, 0}},
        LineCase{"Clamp = 0A", {"Clamp", false, true, 0, 0, 0}},
        LineCase{"Clamp =", {"Clamp", false, false, 0, 0, 0}},
        // Lower-case coordinates are ignored; blanks around "=" leave X without a number.
        LineCase{"Clamp = 1 x=5", {"Clamp", true, false, 0, 0, 0}},
        LineCase{"Clamp = 1 X = 5", {"Clamp", true, false, 0, 0, 0}},
        LineCase{"Clamp = 1 X=1,5", {"Clamp", true, false, 1.5, 0, 0}},
        LineCase{"Clamp = 1 X=abc", {"Clamp", true, false, 0, 0, 0}},
        LineCase{"Clamp = 1 X=3 X=4", {"Clamp", true, false, 4, 0, 0}},
        LineCase{"Clamp = 1 X10 Y=2", {"Clamp", true, false, 0, 2, 0}},
        // Several blanks in a row, an exponent, a number that stops early, other pieces.
        LineCase{"Clamp   =   1A    Z=2e1   Y=-3.25mm  W=7", {"Clamp", true, true, 0, -3.25, 20}},
        LineCase{"Clamp = 1 X=&H10", {"Clamp", true, false, 0, 0, 0}},
        // The name is what stands before the first "="; it may be empty.
        LineCase{"= 1 X=1", {"", true, false, 1, 0, 0}},
        LineCase{"A=B = 1", {"A", false, false, 0, 0, 0}},
        LineCase{"", {"", false, false, 0, 0, 0}}));

// A blank before the number slips past the decimal-only check; a literal too long for the
// language's integers still gives no infinite shift.
TEST(DefinitionText, LongLiteralsGiveFiniteShifts) {
    const auto e = olvek::ParseSimulationSolidLine("Clamp = 1 X=\t&o" + std::string(300, '7') +
                                                   " Y=\t&H10 Z=1e400");
    EXPECT_EQ(e.X, 0);
    EXPECT_EQ(e.Y, 16);
    EXPECT_EQ(e.Z, std::numeric_limits<double>::max());
}

TEST(DefinitionText, OneEntryPerLineEmptyLinesIncluded) {
    const auto entries =
        olvek::ParseSimulationSolidDefinition("Vice1 = 0\r\n\r\nVice2 = 1A X=10 Y=0 Z=-5,5\r\n");
    ASSERT_EQ(entries.size(), 3u); // the final line end adds no line
    EXPECT_EQ(entries[0].Name, "Vice1");
    EXPECT_FALSE(entries[0].Enable);
    EXPECT_EQ(entries[1].Name, "");
    EXPECT_FALSE(entries[1].Enable);
    EXPECT_EQ(entries[2].Name, "Vice2");
    EXPECT_DOUBLE_EQ(entries[2].Z, -5.5);
}

TEST(DefinitionText, OnlyCarriageReturnLineFeedEndsALine) {
    EXPECT_TRUE(olvek::ParseSimulationSolidDefinition("").empty());
    EXPECT_EQ(olvek::ParseSimulationSolidDefinition("A = 1").size(), 1u);
    EXPECT_EQ(olvek::ParseSimulationSolidDefinition("A = 1\r\n\r\n").size(), 2u);
    const auto lf = olvek::ParseSimulationSolidDefinition("A = 1\nB = 1");
    ASSERT_EQ(lf.size(), 1u);
    EXPECT_EQ(lf[0].Name, "A");
}

} // namespace
