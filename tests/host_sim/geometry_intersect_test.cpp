#include <gtest/gtest.h>

#include <string>

#include "host_sim/geometry/intersect.h"
#include "tests/host_sim/geometry_testing.h"

namespace hostsim::geo {
namespace {

using testing::arcXY;
using testing::kZ;
using testing::xy;

struct CrossCase {
    const char *name;
    Piece a;
    Piece b;
    std::size_t carrierPoints; // where the lines and full circles meet
    std::size_t crossings;     // of those, on both pieces
};

const CrossCase kCases[] = {
    //  \ /
    //   X
    //  / \  .
    {"SegmentsCross", Segment{xy(0, 0), xy(2, 2)}, Segment{xy(0, 2), xy(2, 0)}, 1, 1},
    //  --   /   the lines meet, the pieces do not
    {"SegmentsApart", Segment{xy(0, 0), xy(1, 0)}, Segment{xy(3, 1), xy(4, 2)}, 1, 0},
    //  ===  parallel
    {"SegmentsParallel", Segment{xy(0, 0), xy(1, 0)}, Segment{xy(0, 1), xy(1, 1)}, 0, 0},
    //  a shared end point counts
    {"SegmentsShareAnEnd", Segment{xy(0, 0), xy(1, 0)}, Segment{xy(1, 0), xy(1, 1)}, 1, 1},
    //  two lines that turn by less than a hundredth of a degree still meet where they join
    {"SegmentsNearlyCollinear", Segment{xy(11.676, -9.968), xy(7.218, -22.640)},
     Segment{xy(7.218, -22.640), xy(2.980, -34.690)}, 1, 1},
    //  skew lines in space
    {"SegmentsSkew", Segment{{0, 0, 0}, {1, 0, 0}}, Segment{{0.5, -1, 1}, {0.5, 1, 1}}, 0, 0},
    //  -(-)-  through a circle
    {"LineThroughCircle", Segment{xy(-3, 0), xy(3, 0)}, circle(xy(0, 0), 1, kZ), 2, 2},
    //  line touching the top of a circle
    {"LineTangent", Segment{xy(-3, 1), xy(3, 1)}, circle(xy(0, 0), 1, kZ), 1, 1},
    {"LineMisses", Segment{xy(-3, 1.5), xy(3, 1.5)}, circle(xy(0, 0), 1, kZ), 0, 0},
    //  only the upper half of the circle is there
    {"LineThroughHalfArc", Segment{xy(-3, 0.5), xy(3, 0.5)}, arcXY(xy(0, 0), 1, 0, 180), 2, 2},
    {"LineBelowHalfArc", Segment{xy(-3, -0.5), xy(3, -0.5)}, arcXY(xy(0, 0), 1, 0, 180), 2, 0},
    //  a line piercing the circle's plane on the circle
    {"LinePiercesPlane", Segment{{1, 0, -1}, {1, 0, 1}}, circle(xy(0, 0), 1, kZ), 1, 1},
    //  (()) two circles overlapping
    {"CirclesCross", circle(xy(0, 0), 2, kZ), circle(xy(3, 0), 2, kZ), 2, 2},
    {"CirclesTouchOutside", circle(xy(0, 0), 1, kZ), circle(xy(3, 0), 2, kZ), 1, 1},
    {"CirclesTouchInside", circle(xy(0, 0), 3, kZ), circle(xy(1, 0), 2, kZ), 1, 1},
    {"CirclesApart", circle(xy(0, 0), 1, kZ), circle(xy(5, 0), 1, kZ), 0, 0},
    {"CirclesConcentric", circle(xy(0, 0), 1, kZ), circle(xy(0, 0), 2, kZ), 0, 0},
    {"CirclesNotCoplanar", circle(xy(0, 0), 2, kZ), circle({1, 0, 1}, 2, kZ), 0, 0},
    //  a reversed arc is on the same circle, whichever way it runs
    {"ArcsOppositeWays", arcXY(xy(0, 0), 2, -90, 90), reversed(Piece{arcXY(xy(3, 0), 2, 90, 270)}),
     2, 2},
};

class GeometryIntersect : public ::testing::TestWithParam<CrossCase> {};

TEST_P(GeometryIntersect, FindsThePointsOnBothCurves) {
    const CrossCase &c = GetParam();
    const auto points = intersectCarriers(c.a, c.b);
    EXPECT_EQ(points.size(), c.carrierPoints);
    const auto crossings = intersect(c.a, c.b);
    ASSERT_EQ(crossings.size(), c.crossings);
    for (const Crossing &x : crossings) {
        EXPECT_NEAR(distance(pointAt(c.a, x.t1), x.point), 0, 1e-9);
        EXPECT_NEAR(distance(pointAt(c.b, x.t2), x.point), 0, 1e-9);
    }
    if (crossings.size() == 2) {
        EXPECT_LT(crossings[0].t1, crossings[1].t1);
    }
    // Symmetric: the same points the other way round.
    EXPECT_EQ(intersect(c.b, c.a).size(), c.crossings);
}

INSTANTIATE_TEST_SUITE_P(Cases, GeometryIntersect, ::testing::ValuesIn(kCases),
                         testing::CaseName{});

} // namespace
} // namespace hostsim::geo
