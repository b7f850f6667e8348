#include <gtest/gtest.h>

#include <string>

#include "host_sim/geometry/chain.h"
#include "host_sim/geometry/offset.h"
#include "tests/host_sim/geometry_testing.h"

namespace hostsim::geo {
namespace {

using testing::arcXY;
using testing::distanceTo;
using testing::kZ;
using testing::polyline;
using testing::rectangle;
using testing::roundedRectangle;
using testing::xy;

struct AreaCase {
    const char *name;
    Chain chain;
    double area; // counter-clockwise seen from +Z
};

const AreaCase kAreas[] = {
    //  +----+
    //  |    |  10 x 4
    //  +----+
    {"Rectangle", rectangle(10, 4), 40},
    //  ( )  r = 2
    {"Circle", Chain{{circle(xy(1, 1), 2, kZ)}}, 4 * kPi},
    //   _
    //  / \   half disc r = 3 on a diameter
    //  ---
    {"HalfDisc", Chain{{Segment{xy(-3, 0), xy(3, 0)}, arcXY(xy(0, 0), 3, 0, 180)}}, 4.5 * kPi},
    //  (====)  slot: 6 long, radius 1
    {"Slot",
     Chain{{Segment{xy(0, -1), xy(6, -1)}, arcXY(xy(6, 0), 1, -90, 90), Segment{xy(6, 1), xy(0, 1)},
            arcXY(xy(0, 0), 1, 90, 270)}},
     12 + kPi},
    //  rounded rectangle 10 x 6, corners r = 1
    {"RoundedRectangle", roundedRectangle(10, 6, 1), 60 - (4 - kPi)},
    //  +--+
    //  |  +--+   L shape
    //  +-----+
    {"LShape", polyline({xy(0, 0), xy(4, 0), xy(4, 2), xy(2, 2), xy(2, 4), xy(0, 4), xy(0, 0)}),
     12},
};

class GeometryChainArea : public ::testing::TestWithParam<AreaCase> {};

TEST_P(GeometryChainArea, CountsArcsExactlyAndSignGivesDirection) {
    const Chain &c = GetParam().chain;
    ASSERT_TRUE(isClosed(c));
    EXPECT_NEAR(signedArea(c, kZ), GetParam().area, 1e-12);
    EXPECT_EQ(direction(c, kZ), Direction::CounterClockwise);
    EXPECT_EQ(direction(reversed(c), kZ), Direction::Clockwise);
    EXPECT_EQ(direction(c, -kZ), Direction::Clockwise);
    EXPECT_NEAR(area(reversed(c), kZ), GetParam().area, 1e-12);
    // Moved into a tilted plane, seen from that plane's normal.
    const Frame f = frameFromNormal({3, -1, 2}, {1, 2, 2});
    Chain placed;
    for (const Piece &p : c.pieces)
        placed.pieces.push_back(fromFrame(f, p));
    EXPECT_NEAR(signedArea(placed, f.z), GetParam().area, 1e-9);
    ASSERT_TRUE(planeNormal(placed));
    EXPECT_NEAR(length(cross(*planeNormal(placed), f.z)), 0, 1e-12);
}

TEST_P(GeometryChainArea, NewStartPointKeepsTheLoop) {
    const Chain &c = GetParam().chain;
    const Point3 near = pointAt(c.pieces.back(), 0.5) + Vec3{0.01, 0.02, 0};
    const auto moved = startAtPoint(c, near);
    ASSERT_TRUE(moved);
    EXPECT_TRUE(isClosed(*moved));
    // It starts at the foot of the given point.
    EXPECT_NEAR(distance(startPoint(*moved), near), distanceTo(c, near), 1e-12);
    EXPECT_NEAR(distanceTo(c, startPoint(*moved)), 0, 1e-12);
    EXPECT_NEAR(length(*moved), length(c), 1e-12);
    EXPECT_NEAR(signedArea(*moved, kZ), signedArea(c, kZ), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, GeometryChainArea, ::testing::ValuesIn(kAreas),
                         testing::CaseName{});

TEST(GeometryChain, ClosedAndContinuousWithinJoinTolerance) {
    Chain gap = rectangle(2, 2);
    std::get<Segment>(gap.pieces[2]).end.x += kJoinEps / 2;
    EXPECT_TRUE(isClosed(gap));
    std::get<Segment>(gap.pieces[2]).end.x += kJoinEps * 2;
    EXPECT_FALSE(isContinuous(gap));
    EXPECT_FALSE(isClosed(polyline({xy(0, 0), xy(1, 0), xy(1, 1)})));
    EXPECT_FALSE(isClosed(Chain{}));
    EXPECT_FALSE(direction(polyline({xy(0, 0), xy(1, 0), xy(1, 1)}), kZ));
    EXPECT_FALSE(startAtPoint(polyline({xy(0, 0), xy(1, 0)}), xy(0, 0)));
}

// A piece shorter than the join tolerance has its ends within it, but it is no loop: only a
// full circle closes by itself. Offset with either corner join, such a piece stays one short
// piece beside it, not a circle round it.
TEST(GeometryChain, OnePieceClosesOnlyAsAFullCircle) {
    const Chain shortSegment{{Segment{xy(0, 0), xy(5e-7, 0)}}};
    const Chain shortArc{{arcXY(xy(0, 0), 1e-5, 0, 3)}};
    EXPECT_FALSE(isClosed(shortSegment));
    EXPECT_FALSE(isClosed(shortArc));
    EXPECT_TRUE(isClosed(Chain{{circle(xy(0, 0), 1e-7, kZ)}}));
    EXPECT_TRUE(isClosed(Chain{{circle(xy(0, 0), 2, kZ)}}));
    for (const CornerJoin join : {CornerJoin::Extend, CornerJoin::Round}) {
        SCOPED_TRACE(join == CornerJoin::Extend ? "extend" : "round");
        const auto moved = offsetChain(shortSegment, 2, Side::Left, kZ, join);
        ASSERT_TRUE(moved);
        ASSERT_EQ(moved->pieces.size(), 1u);
        ASSERT_TRUE(std::holds_alternative<Segment>(moved->pieces[0]));
        EXPECT_NEAR(distance(startPoint(*moved), xy(0, 2)), 0, 1e-12);
        EXPECT_NEAR(distance(endPoint(*moved), xy(5e-7, 2)), 0, 1e-12);
        EXPECT_FALSE(isClosed(*moved));
    }
}

TEST(GeometryChain, StartAtACornerOnlyRotates) {
    const Chain c = rectangle(4, 2);
    const auto moved = startAtPoint(c, xy(4, 2.0 + 1e-12));
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->pieces.size(), 4u);
    EXPECT_EQ(startPoint(*moved), xy(4, 2));
    EXPECT_EQ(startAtPiece(c, 2), moved);
    EXPECT_FALSE(startAtPiece(c, 4));
}

TEST(GeometryChain, BoxHoldsTheArcsExtremes) {
    //   half disc r = 3 on (-3,0)-(3,0): the top of the arc (0,3) is no end point
    const Chain c = kAreas[2].chain;
    const Box3 b = boxOf(c);
    EXPECT_NEAR(b.max.y, 3, 1e-12);
    EXPECT_NEAR(b.min.y, 0, 1e-12);
    EXPECT_NEAR(b.max.x - b.min.x, 6, 1e-12);
    EXPECT_TRUE(boxOf(Chain{}).isEmpty());
}

TEST(GeometryChain, NearestPieceAndTies) {
    const Chain c = rectangle(10, 4);
    const auto near = nearestPiece(c, xy(9, 3.5));
    ASSERT_TRUE(near);
    EXPECT_EQ(near->index, 2u); // the top edge, 0.5 away (the right edge is 1 away)
    EXPECT_NEAR(near->projection.distance, 0.5, 1e-12);
    EXPECT_EQ(nearestPiece(c, xy(12, -2))->index, 0u); // the corner: the first piece wins
    EXPECT_FALSE(nearestPiece(Chain{}, xy(0, 0)));
}

TEST(GeometryChain, PlaneNormalNeedsAPlane) {
    EXPECT_EQ(planeNormal(rectangle(2, 1)), kZ);
    EXPECT_EQ(planeNormal(reversed(rectangle(2, 1))), kZ); // oriented, not by direction
    EXPECT_FALSE(planeNormal(polyline({xy(0, 0), xy(1, 0), xy(3, 0)})));
    EXPECT_FALSE(planeNormal(polyline({xy(0, 0), xy(1, 0), xy(1, 1), {1, 1, 1}})));
}

TEST(GeometryChain, JoinsLoosePiecesWhateverTheirOrderAndDirection) {
    //  a 10 x 4 rectangle given shuffled, two sides reversed, plus a separate stroke
    const Chain rect = rectangle(10, 4);
    const std::vector<Piece> loose = {rect.pieces[2], reversed(rect.pieces[0]),
                                      Segment{xy(20, 0), xy(25, 0)}, reversed(rect.pieces[3]),
                                      rect.pieces[1]};
    const auto chains = joinPieces(loose);
    ASSERT_EQ(chains.size(), 2u);
    EXPECT_TRUE(isClosed(chains[0]));
    EXPECT_EQ(chains[0].pieces.size(), 4u);
    EXPECT_NEAR(area(chains[0], kZ), 40, 1e-12);
    EXPECT_EQ(chains[1].pieces.size(), 1u);
    EXPECT_TRUE(joinPieces({}).empty());
}

TEST(GeometryChain, AtAForkTheFirstFittingPieceInTheGivenOrderWins) {
    //              (0,1)
    //                | c
    //   (-1,0) --a-- + --b-- (1,0)        n ends 2e-6 short of a's start
    const Piece a = Segment{xy(-1, 0), xy(0, 0)}, b = Segment{xy(0, 0), xy(1, 0)};
    const Piece c = Segment{xy(0, 1), xy(0, 0)}, n = Segment{xy(-2, 0), xy(-1 - 2e-6, 0)};
    const auto chains = joinPieces({a, n, c, b});
    ASSERT_EQ(chains.size(), 3u);
    ASSERT_EQ(chains[0].pieces.size(), 2u); // a, then c turned round; b is not taken
    EXPECT_TRUE(samePoint(endPoint(chains[0]), xy(0, 1)));
    EXPECT_TRUE(samePoint(startPoint(chains[1]), xy(-2, 0))); // beyond the join tolerance
    EXPECT_TRUE(samePoint(startPoint(chains[2]), xy(0, 0)));
}

} // namespace
} // namespace hostsim::geo
