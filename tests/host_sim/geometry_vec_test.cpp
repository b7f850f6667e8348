/*
 * Checks the vector, point and frame primitives of the geometry layer: cross and dot products,
 * point and vector arithmetic, normalisation and point comparison against the kLengthEps
 * tolerance, and frames built from a normal or from two axes. One parameterised suite runs every
 * frame case through the same checks, so a new way of building a frame needs only one more case.
 */
#include <gtest/gtest.h>

#include "host_sim/geometry/vec.h"
#include "tests/host_sim/geometry_testing.h"

namespace hostsim::geo {
namespace {

TEST(GeometryVec, CrossIsRightHandedAndOrthogonal) {
    EXPECT_EQ(cross({1, 0, 0}, {0, 1, 0}), (Vec3{0, 0, 1}));
    const Vec3 a{1, 2, 3}, b{-4, 0.5, 2};
    const Vec3 c = cross(a, b);
    EXPECT_NEAR(dot(c, a), 0, 1e-12);
    EXPECT_NEAR(dot(c, b), 0, 1e-12);
    // Lagrange's identity: for a=(1,2,3) and b=(-4,0.5,2) it gives 14*20.25-3*3 = 274.5, the
    // squared length of c=(2.5,-14,8.5).
    EXPECT_NEAR(length(c) * length(c), lengthSquared(a) * lengthSquared(b) - dot(a, b) * dot(a, b),
                1e-9);
}

TEST(GeometryVec, PointsAndVectorsCombine) {
    const Point3 p{1, 2, 3}, q{4, 6, 3};
    EXPECT_EQ(p + (q - p), q);
    // q - p is (3, 4, 0), a 3-4-5 triangle.
    EXPECT_DOUBLE_EQ(distance(p, q), 5);
    EXPECT_EQ(midpoint(p, q), (Point3{2.5, 4, 3}));
}

TEST(GeometryVec, NormaliseGivesUnitOrNullBelowTolerance) {
    EXPECT_NEAR(length(normalise({3, -4, 12})), 1, 1e-15);
    // A vector shorter than kLengthEps gives the zero vector instead of a unit vector.
    EXPECT_EQ(normalise({kLengthEps / 2, 0, 0}), Vec3{});
    // samePoint accepts a distance of half the tolerance and rejects twice it.
    EXPECT_TRUE(samePoint({0, 0, 0}, {kLengthEps / 2, 0, 0}));
    EXPECT_FALSE(samePoint({0, 0, 0}, {2 * kLengthEps, 0, 0}));
}

struct FrameCase {
    const char *name;
    Frame frame;
};

class GeometryFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(GeometryFrame, IsOrthonormalRightHandedAndRoundTrips) {
    const Frame &f = GetParam().frame;
    for (const Vec3 &axis : {f.x, f.y, f.z})
        EXPECT_NEAR(length(axis), 1, 1e-12);
    EXPECT_NEAR(dot(f.x, f.y), 0, 1e-12);
    // Comparing x × y with z, rather than only checking that z is perpendicular, rejects
    // left-handed frames.
    EXPECT_NEAR(length(cross(f.x, f.y) - f.z), 0, 1e-12);

    const Point3 p{3.5, -2, 7};
    const Point3 back = fromFrame(f, toFrame(f, p));
    EXPECT_NEAR(distance(back, p), 0, 1e-12);
    // The frame's own origin and axes read as the local origin and unit axes.
    EXPECT_NEAR(distance(toFrame(f, f.origin), Point3{}), 0, 1e-12);
    EXPECT_NEAR(length(toFrame(f, f.z) - Vec3{0, 0, 1}), 0, 1e-12);
    // Vectors ignore the origin.
    EXPECT_NEAR(length(fromFrame(f, Vec3{1, 0, 0}) - f.x), 0, 1e-12);
}

// Even the ParallelAxes case, whose two axes are parallel, has to yield an orthonormal frame.
INSTANTIATE_TEST_SUITE_P(
    Cases, GeometryFrame,
    ::testing::Values(FrameCase{"World", Frame{}},
                      FrameCase{"NormalZ", frameFromNormal({1, 2, 3}, {0, 0, 5})},
                      FrameCase{"NormalMinusX", frameFromNormal({0, 0, 0}, {-1, 0, 0})},
                      FrameCase{"NormalSkew", frameFromNormal({-4, 1, 0}, {1, 1, 1})},
                      FrameCase{"AxesYZ", frameFromAxes({5, 5, 5}, {0, 1, 0}, {0, 1, 1})},
                      FrameCase{"ParallelAxes", frameFromAxes({}, {1, 1, 0}, {2, 2, 0})}),
    testing::CaseName{});

TEST(GeometryFrameFromNormal, AlongZKeepsWorldAxes) {
    const Frame f = frameFromNormal({0, 0, 2}, {0, 0, 1});
    // Exact equality: with a normal already along +Z, X and Y must be the world axes themselves,
    // not merely near them.
    EXPECT_EQ(f.x, (Vec3{1, 0, 0}));
    EXPECT_EQ(f.y, (Vec3{0, 1, 0}));
}

} // namespace
} // namespace hostsim::geo
