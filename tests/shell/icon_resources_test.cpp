/*
 * Checks the icon bitmaps the add-in finds by name under the "CUSTOM" type. Each key in kIconKeys
 * must exist with the sizes 16 and 32 appended, each as a BMP whose header gives the matching
 * width and height, and no two bitmaps may be byte-identical. The second test shows that lookup
 * ignores the case of both name and type, and that unknown names or another type give an empty
 * result.
 */
#include "resources/icon_resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// Name prefixes; the size 16 or 32 is appended to form the resource name, e.g. "Symbol-" becomes
// "Symbol-16".
const char *const kIconKeys[] = {"Mask-",
                                 "SORTOP-",
                                 "STARTP-",
                                 "REVPORIENTATION-",
                                 "AKS-",
                                 "PLUNGEMILL-",
                                 "DYNMOVE-",
                                 "DYNMOVES-",
                                 "QZTOOLBAR-",
                                 "QZOFFSET-",
                                 "QZFXHOLE-",
                                 "DYNROT-",
                                 "ChangeFaceColor-",
                                 "S2F-",
                                 "FastStock-",
                                 "Symbol-",
                                 "Setting-",
                                 "TuFeaRecog-",
                                 "Freistich-",
                                 "PartTransfer-",
                                 "LayerOrg-",
                                 "Stock-",
                                 "Post-",
                                 "Welle-",
                                 "CAxis-",
                                 "CsMSetup-",
                                 "PartRebuild-"};

// Copies a 4-byte signed field with memcpy, avoiding an unaligned read, in the machine's own byte
// order. The caller must keep at + 4 within b.
int32_t readLong(std::span<const uint8_t> b, std::size_t at) {
    int32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

TEST(IconResources, EveryKeyHasTwoDistinctBitmapsOfTheRightSize) {
    std::set<std::vector<uint8_t>> seen;
    for (const char *key : kIconKeys) {
        for (int size : {16, 32}) {
            auto bytes =
                olvek::FindResourceBytes(std::string(key) + std::to_string(size), "CUSTOM");
            // A BMP needs 54 bytes for the 14-byte file header and the 40-byte info header. ASSERT
            // stops the test here, so readLong never reads past the end of a short result.
            ASSERT_GT(bytes.size(), 54u) << key << size;
            EXPECT_EQ(bytes[0], 'B');
            EXPECT_EQ(bytes[1], 'M');
            // Offsets 18 and 22 are the width and height fields of the info header, which starts
            // at offset 14.
            EXPECT_EQ(readLong(bytes, 18), size); // width
            EXPECT_EQ(readLong(bytes, 22), size); // height
            // seen keeps every bitmap read so far, so a failed insert means two names share
            // identical bytes.
            EXPECT_TRUE(seen.insert({bytes.begin(), bytes.end()}).second) << key << size;
        }
    }
}

TEST(IconResources, LookupIgnoresCaseAndWorkSheetHasNone) {
    EXPECT_FALSE(olvek::FindResourceBytes("symbol-16", "custom").empty());
    EXPECT_FALSE(olvek::FindResourceBytes("SYMBOL-32", "CUSTOM").empty());
    // WorkSheet is not among the keys and yields nothing. A known name asked for under "BITMAP"
    // instead of "CUSTOM" also yields nothing.
    EXPECT_TRUE(olvek::FindResourceBytes("WorkSheet-16", "CUSTOM").empty());
    EXPECT_TRUE(olvek::FindResourceBytes("Symbol-16", "BITMAP").empty());
}

} // namespace
