#include <gtest/gtest.h>

#include <cmath>

#include "host_sim/geometry/intersect.h"
#include "host_sim/geometry/offset.h"
#include "tests/host_sim/geometry_testing.h"

namespace hostsim::geo {
namespace {

using testing::kZ;
using testing::xy;

struct CutCase {
    const char *name;
    Chain chain;
    double along;
    Point3 at; // the chain's point at that length
};

const CutCase kCuts[] = {
    //  +------+
    //  |      |    4 x 2 rectangle, cut 1 along its first side
    //  +-*----+
    {"InsideFirstPiece", testing::rectangle(4, 2), 1, xy(1, 0)},
    //  cut exactly at the first corner: no piece is split
    {"AtACorner", testing::rectangle(4, 2), 4, xy(4, 0)},
    //  cut in the third side: 4 + 2 + 1
    {"InsideThirdPiece", testing::rectangle(4, 2), 7, xy(3, 2)},
    //  a rounded rectangle cut inside its first round (straight 2, then a quarter of r = 1)
    {"InsideAnArc", testing::roundedRectangle(4, 3, 1), 2 + kPi / 4,
     xy(3 + std::sin(kPi / 4), 1 - std::cos(kPi / 4))},
};

class GeometryChainCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(GeometryChainCut, BothPartsAddUpAndMeetAtThePoint) {
    const CutCase &c = GetParam();
    const auto before = cutAtLength(c.chain, c.along, Keep::Start);
    const auto after = cutAtLength(c.chain, c.along, Keep::End);
    ASSERT_TRUE(before && after);
    EXPECT_NEAR(length(*before), c.along, 1e-9);
    EXPECT_NEAR(length(*before) + length(*after), length(c.chain), 1e-9);
    EXPECT_NEAR(distance(endPoint(*before), c.at), 0, 1e-9);
    EXPECT_NEAR(distance(startPoint(*after), c.at), 0, 1e-9);
    EXPECT_EQ(startPoint(*before), startPoint(c.chain));
    EXPECT_EQ(endPoint(*after), endPoint(c.chain));
    EXPECT_TRUE(isContinuous(*before) && isContinuous(*after));
    EXPECT_NEAR(distance(*pointAtChainLength(c.chain, c.along), c.at), 0, 1e-9);
    // The point's chain parameter is the length cut at.
    EXPECT_NEAR(*chainParameter(c.chain, c.at), c.along, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, GeometryChainCut, ::testing::ValuesIn(kCuts), testing::CaseName{});

TEST(GeometryChainCut, MeasuresToTheFootAndClampsToTheEnds) {
    const Chain c = testing::polyline({xy(0, 0), xy(4, 0), xy(4, 3)});
    EXPECT_NEAR(*chainParameter(c, xy(2, -5)), 2, 1e-12); // foot on the first piece
    EXPECT_NEAR(*chainParameter(c, xy(6, 1)), 5, 1e-12);  // foot on the second
    EXPECT_NEAR(*chainParameter(c, xy(-3, -3)), 0, 1e-12);
    EXPECT_EQ(*pointAtChainLength(c, -1), xy(0, 0));
    EXPECT_EQ(*pointAtChainLength(c, 100), xy(4, 3));
    EXPECT_FALSE(chainParameter(Chain{}, xy(0, 0)));
    EXPECT_FALSE(pointAtChainLength(Chain{}, 1));
    // Cuts that leave nothing of the kept part.
    EXPECT_FALSE(cutAtLength(c, 0, Keep::Start));
    EXPECT_FALSE(cutAtLength(c, 7, Keep::End));
    EXPECT_FALSE(cutAtLength(c, 9, Keep::End));
    EXPECT_EQ(cutAtLength(c, 7, Keep::Start), c);
    EXPECT_FALSE(cutAtLength(Chain{}, 1, Keep::Start));
}

// Crossings between pieces that do not follow each other.
int selfCrossings(const Chain &c) {
    int n = 0;
    const std::size_t m = c.pieces.size();
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = i + 2; j < m; ++j)
            if (!(i == 0 && j == m - 1 && isClosed(c)))
                n += static_cast<int>(intersect(c.pieces[i], c.pieces[j]).size());
    return n;
}

TEST(GeometryOffsetLoops, KeptOnlyWhenAsked) {
    //  +------------------+
    //  |    +--------+    |    two legs joined by a bar 1 high, offset inwards by 0.8: the raw
    //  |    |        |    |    offsets of the bar's two walls pass each other
    //  +----+        +----+
    const Chain slot = testing::polyline({xy(0, 0), xy(3, 0), xy(3, 4), xy(7, 4), xy(7, 0),
                                          xy(10, 0), xy(10, 5), xy(0, 5), xy(0, 0)});
    const auto removed = offsetChain(slot, 0.8, Side::Left, kZ, CornerJoin::Extend, Loops::Remove);
    const auto kept = offsetChain(slot, 0.8, Side::Left, kZ, CornerJoin::Extend, Loops::Keep);
    ASSERT_TRUE(removed && kept);
    EXPECT_EQ(selfCrossings(*removed), 0);
    EXPECT_GT(selfCrossings(*kept), 0);
    EXPECT_GT(length(*kept), length(*removed));
    // Without a crossing both give the same chain.
    const Chain box = testing::rectangle(4, 2);
    EXPECT_EQ(offsetChain(box, 0.5, Side::Right, kZ, CornerJoin::Round, Loops::Keep),
              offsetChain(box, 0.5, Side::Right, kZ, CornerJoin::Round, Loops::Remove));
}

TEST(GeometryFrameTurn, TurnsAboutItsOwnAxesInOrder) {
    const Frame world;
    const Frame half = turned(world, kPi, 0, 0);
    EXPECT_NEAR(length(half.x - Vec3{1, 0, 0}), 0, 1e-12);
    EXPECT_NEAR(length(half.y - Vec3{0, -1, 0}), 0, 1e-12);
    EXPECT_NEAR(length(half.z - Vec3{0, 0, -1}), 0, 1e-12);
    // A quarter about x takes y to z; the next quarter is about that new y (world z), which
    // takes x to world y. About the world's y it would have gone to -z instead.
    const Frame two = turned(world, kPi / 2, kPi / 2, 0);
    EXPECT_NEAR(length(two.x - Vec3{0, 1, 0}), 0, 1e-12);
    EXPECT_NEAR(length(cross(two.x, two.y) - two.z), 0, 1e-12);
    const Frame moved{{1, 2, 3}};
    EXPECT_EQ(turned(moved, 1, 2, 3).origin, (Point3{1, 2, 3}));
}

} // namespace
} // namespace hostsim::geo
