// Number and text rules of definition lines, and the keyed collection that holds definitions.
#include "custom_settings/definition_fields.h"
#include "custom_settings/keyed_collection.h"
#include "korven/host_error.h"
#include "shell/public.h"

#include <gtest/gtest.h>

namespace cstest {
namespace {

TEST(RealToDefinitionText, NoZeroBeforeThePointBetweenMinusOneAndOne) {
    struct Case {
        double value;
        const char *text;
    };
    const Case cases[] = {
        {0.1, ".1"},
        {-0.25, "-.25"},
        {0, "0"},
        {2.5, "2.5"},
        {-1, "-1"},
        {1, "1"},
        {0.999, ".999"},
        {-0.5, "-.5"},
        {12.75, "12.75"},
        {-10.5, "-10.5"},
        {0.001, ".001"},
        {1.0 / 3, ".333333333333333"}, // 15 significant digits
        {123456.789, "123456.789"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(olvek::RealToDefinitionText(c.value), c.text);
    }
}

// Every piece but the last loses its spaces, so " C" keeps its leading blank. Two separators in a
// row give an empty piece. An empty input gives no pieces rather than one empty piece.
TEST(SplitPieces, EachPieceButTheLastTrimmed) {
    EXPECT_EQ(olvek::SplitPieces("A, B, C", ","), (std::vector<std::string>{"A", "B", " C"}));
    EXPECT_EQ(olvek::SplitPieces("41,,43", ","), (std::vector<std::string>{"41", "", "43"}));
    EXPECT_TRUE(olvek::SplitPieces("", ",").empty());
}

TEST(KeyedCollection, KeepsOrderAndFindsKeysWithoutRegardToCase) {
    olvek::KeyedCollection<std::string> c;
    c.Add("first", "MSS3");
    c.Add("unkeyed");
    c.Add("third", "cl4450");
    EXPECT_EQ(c.Count(), 3);
    // Item takes either a position counted from 1 or a key matched without regard to case; the
    // unkeyed entry can be reached only by its position.
    EXPECT_EQ(c.Item(1), "first");
    EXPECT_EQ(c.Item(2), "unkeyed");
    EXPECT_EQ(c.Item("mss3"), "first");
    EXPECT_EQ(c.Item("CL4450"), "third");
    EXPECT_TRUE(olvek::CollectionHasKey(c, std::string("Mss3")));
    EXPECT_FALSE(olvek::CollectionHasKey(c, std::string("MSS4")));
    EXPECT_FALSE(olvek::CollectionHasKey(c, 4));
    // A key that differs from an existing one only in case counts as a duplicate, so Add throws
    // HostError and adds nothing.
    EXPECT_THROW(c.Add("again", "Mss3"), korven::HostError);
    EXPECT_EQ(c.Count(), 3);
}

} // namespace
} // namespace cstest
