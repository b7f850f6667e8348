#include <gtest/gtest.h>

#include <string>

#include "host_sim/geometry/corner.h"
#include "tests/host_sim/geometry_testing.h"

namespace hostsim::geo {
namespace {

using testing::arcXY;
using testing::xy;

struct CornerCase {
    const char *name;
    Piece first;
    Piece second;
    double size; // fillet radius; chamfer distance on both pieces
    bool firstUsedUp;
    bool secondUsedUp;
};

const CornerCase kFillets[] = {
    //  ----+
    //      |   right angle, turning right
    {"RightTurn", Segment{xy(0, 0), xy(5, 0)}, Segment{xy(5, 0), xy(5, -5)}, 1, false, false},
    //  ----+
    //     /    sharp left turn
    {"SharpLeft", Segment{xy(0, 0), xy(5, 0)}, Segment{xy(5, 0), xy(1, 2)}, 0.5, false, false},
    //    |
    //   _+   a line coming down onto the top of a circle, turning right onto it: the round
    //  /     lies outside the circle
    {"LineOntoArc", Segment{xy(0, 5), xy(0, 2)}, arcXY(xy(0, 0), 2, 90, 180), 0.5, false, false},
    //  an arc leaving onto a line at an angle
    {"ArcOntoLine", arcXY(xy(0, 0), 3, 180, 270), Segment{xy(0, -3), xy(3, -6)}, 1, false, false},
    //  the whole first side goes into the round: |first| = radius for a right angle
    {"FirstUsedUp", Segment{xy(4, 0), xy(5, 0)}, Segment{xy(5, 0), xy(5, 5)}, 1, true, false},
};

const CornerCase kChamfers[] = {
    {"RightTurn", Segment{xy(0, 0), xy(5, 0)}, Segment{xy(5, 0), xy(5, -5)}, 1, false, false},
    {"ArcAndLine", arcXY(xy(0, 0), 3, 180, 270), Segment{xy(0, -3), xy(3, -6)}, 1, false, false},
    {"SecondUsedUp", Segment{xy(0, 0), xy(5, 0)}, Segment{xy(5, 0), xy(5, 2)}, 2, false, true},
};

void expectReplacesTheCorner(const CornerCase &c, const CornerResult &r) {
    EXPECT_EQ(!r.first, c.firstUsedUp);
    EXPECT_EQ(!r.second, c.secondUsedUp);
    // The pieces still run from the old start to the old end, through the new corner.
    const Point3 from = r.first ? startPoint(*r.first) : startPoint(r.corner);
    const Point3 to = r.second ? endPoint(*r.second) : endPoint(r.corner);
    EXPECT_NEAR(distance(from, startPoint(c.first)), 0, 1e-9);
    EXPECT_NEAR(distance(to, endPoint(c.second)), 0, 1e-9);
    if (r.first) {
        EXPECT_NEAR(distance(endPoint(*r.first), startPoint(r.corner)), 0, 1e-9);
    }
    if (r.second) {
        EXPECT_NEAR(distance(endPoint(r.corner), startPoint(*r.second)), 0, 1e-9);
    }
}

class GeometryFillet : public ::testing::TestWithParam<CornerCase> {};

TEST_P(GeometryFillet, IsATangentRoundOfTheRadius) {
    const CornerCase &c = GetParam();
    const auto r = fillet(c.first, c.second, c.size);
    ASSERT_TRUE(r);
    expectReplacesTheCorner(c, *r);
    const auto *round = std::get_if<Arc>(&r->corner);
    ASSERT_TRUE(round);
    EXPECT_NEAR(round->radius, c.size, 1e-9);
    // On each piece where it meets it, and tangent to it there.
    const Projection on1 = project(c.first, startPoint(r->corner));
    const Projection on2 = project(c.second, endPoint(r->corner));
    EXPECT_NEAR(on1.distance, 0, 1e-9);
    EXPECT_NEAR(on2.distance, 0, 1e-9);
    EXPECT_NEAR(length(startTangent(r->corner) - tangentAt(c.first, on1.t)), 0, 1e-9);
    EXPECT_NEAR(length(endTangent(r->corner) - tangentAt(c.second, on2.t)), 0, 1e-9);
    EXPECT_LT(arcSweep(*round), kPi);
}

INSTANTIATE_TEST_SUITE_P(Cases, GeometryFillet, ::testing::ValuesIn(kFillets), testing::CaseName{});

class GeometryChamfer : public ::testing::TestWithParam<CornerCase> {};

TEST_P(GeometryChamfer, CutsTheDistanceOffEachPiece) {
    const CornerCase &c = GetParam();
    const auto r = chamfer(c.first, c.second, c.size, c.size);
    ASSERT_TRUE(r);
    expectReplacesTheCorner(c, *r);
    ASSERT_TRUE(std::holds_alternative<Segment>(r->corner));
    if (r->first) {
        EXPECT_NEAR(length(c.first) - length(*r->first), c.size, 1e-9);
    }
    if (r->second) {
        EXPECT_NEAR(length(c.second) - length(*r->second), c.size, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GeometryChamfer, ::testing::ValuesIn(kChamfers),
                         testing::CaseName{});

TEST(GeometryCorner, RefusesWhatCannotBeDone) {
    const Piece a = Segment{xy(0, 0), xy(2, 0)};
    const Piece up = Segment{xy(2, 0), xy(2, 2)};
    EXPECT_FALSE(fillet(a, up, 3));                              // radius too large
    EXPECT_FALSE(fillet(a, up, 0));                              // no radius
    EXPECT_FALSE(fillet(a, Segment{xy(2, 0), xy(4, 0)}, 1));     // straight on
    EXPECT_FALSE(fillet(a, Segment{xy(2, 0.1), xy(2, 2)}, 0.5)); // they do not meet
    EXPECT_TRUE(fillet(a, Segment{xy(2, 0), {2, 0, 2}}, 0.5));   // in XZ
    EXPECT_FALSE(chamfer(a, up, 2.5, 1));                        // longer than first
    EXPECT_FALSE(chamfer(a, up, 1, -1));
    //  inside a small arc there is no room for a larger round
    EXPECT_FALSE(fillet(Segment{xy(-4, 1), xy(0, 1)}, arcXY(xy(0, 0), 1, 90, 270), 2));
}

} // namespace
} // namespace hostsim::geo
