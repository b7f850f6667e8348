/*
 * Checks the basic queries on segment and arc pieces, so other geometry code can rely on them. The
 * kPieces table feeds the GeometryPiece suite, which compares each piece's points with its ends,
 * length, tangents, reversal, projection, bounding box and split. The kExtends table feeds the
 * GeometryExtend suite. Plain tests cover building arcs from three points or from a centre,
 * parameters past an arc's ends, and moving pieces into and out of a frame.
 */
#include <gtest/gtest.h>

#include <string>

#include "host_sim/geometry/curve.h"
#include "tests/host_sim/geometry_testing.h"

namespace hostsim::geo {
namespace {

using testing::arcXY;
using testing::xy;

// An arc in a tilted plane, to show nothing assumes XY.
Arc tiltedArc() {
    // The frame is built from a normal that is not along Z, so the arc's plane is tilted and any
    // code that assumes XY fails here.
    const Frame f = frameFromNormal({1, 2, 3}, {1, -2, 0.5});
    return {f.origin, 2.5, f.x, f.y, 0.3, 4.0};
}

struct PieceCase {
    const char *name;
    Piece piece;
};

// The cases cover a segment off the origin, an arc that sweeps through angle 0, a full circle with
// coinciding ends, a tilted arc and a reversed arc, so each GeometryPiece test runs on all of
// them.
const PieceCase kPieces[] = {
    {"Segment", Segment{{1, 2, 3}, {4, -2, 3}}},
    //   quarter, counter-clockwise from +X to +Y
    {"QuarterArc", arcXY(xy(0, 0), 2, 0, 90)},
    {"ArcAcrossZero", arcXY(xy(1, 1), 1, -135, 135)},
    {"FullCircle", circle({0, 0, 1}, 3, {0, 0, 1})},
    {"TiltedArc", tiltedArc()},
    {"ReversedArc", reversed(Piece{arcXY(xy(0, 0), 2, 10, 200)})},
};

class GeometryPiece : public ::testing::TestWithParam<PieceCase> {};

TEST_P(GeometryPiece, EndsLengthAndTangentsAgreeWithPoints) {
    const Piece &p = GetParam().piece;
    // At t = 0 the point must equal the start exactly, while t = 1 is allowed 1e-12, since the end
    // can pick up rounding.
    EXPECT_EQ(pointAt(p, 0), startPoint(p));
    EXPECT_NEAR(distance(pointAt(p, 1), endPoint(p)), 0, 1e-12);
    // Length against a fine polyline; tangent against a finite difference.
    double poly = 0;
    // 4000 chords are enough: on the r = 3 full circle each chord spans 2π/4000 and the polyline
    // falls short by about L·θ²/24 ≈ 2e-6, which is under the 1e-5 allowed.
    const int n = 4000;
    for (int i = 0; i < n; ++i)
        poly += distance(pointAt(p, double(i) / n), pointAt(p, double(i + 1) / n));
    EXPECT_NEAR(length(p), poly, 1e-5);
    for (double t : {0.0, 0.4, 1.0}) {
        // This central difference samples 1e-7 outside [0, 1] at both ends, so pointAt must accept
        // parameters a little past the piece. tangentAt must also be a unit vector to match the
        // normalised difference.
        const Vec3 diff = normalise(pointAt(p, t + 1e-7) - pointAt(p, t - 1e-7));
        EXPECT_NEAR(length(tangentAt(p, t) - diff), 0, 1e-6) << "t=" << t;
    }
}

TEST_P(GeometryPiece, ReversedRunsBackOverTheSamePoints) {
    const Piece &p = GetParam().piece;
    const Piece r = reversed(p);
    EXPECT_NEAR(distance(startPoint(r), endPoint(p)), 0, 1e-12);
    EXPECT_NEAR(distance(endPoint(r), startPoint(p)), 0, 1e-12);
    EXPECT_NEAR(length(r), length(p), 1e-12);
    // Parameter 0.3 on the reversed piece must land on 0.7 of the original, so the parameter runs
    // in step along both. A reversed start tangent is the negated original end tangent.
    EXPECT_NEAR(distance(pointAt(r, 0.3), pointAt(p, 0.7)), 0, 1e-12);
    EXPECT_NEAR(length(startTangent(r) + endTangent(p)), 0, 1e-12);
}

TEST_P(GeometryPiece, ProjectionFindsTheParameterBack) {
    const Piece &p = GetParam().piece;
    for (double t : {0.0, 0.25, 0.9}) {
        const Projection pr = project(p, pointAt(p, t));
        EXPECT_NEAR(pr.t, t, 1e-9);
        EXPECT_NEAR(pr.distance, 0, 1e-9);
    }
    // A point off the piece projects onto it, no nearer sample exists.
    const Point3 off = pointAt(p, 0.6) + Vec3{0.3, 0.2, -0.1};
    // The offset (0.3, 0.2, -0.1) moves the point about 0.37 off the piece. None of the 201
    // samples may come nearer than the projection, within 1e-12.
    const Projection pr = project(p, off);
    for (int i = 0; i <= 200; ++i)
        EXPECT_GE(distance(off, pointAt(p, i / 200.0)), pr.distance - 1e-12);
}

TEST_P(GeometryPiece, BoxIsTightAroundEveryPoint) {
    const Piece &p = GetParam().piece;
    // The box must hold every sample and match the sampled extremes within 1e-6, so arc bulges
    // between the ends count, not only the endpoints. With 20000 steps a sample misses a circle's
    // extreme by about 4e-8 at r = 3.
    const Box3 box = boxOf(p);
    Box3 sampled;
    for (int i = 0; i <= 20000; ++i) {
        const Point3 q = pointAt(p, i / 20000.0);
        EXPECT_TRUE(box.contains(q)) << i;
        sampled.add(q);
    }
    EXPECT_NEAR(distance(sampled.min, box.min), 0, 1e-6);
    EXPECT_NEAR(distance(sampled.max, box.max), 0, 1e-6);
}

TEST_P(GeometryPiece, SplitHalvesMeetAndKeepTheLength) {
    const Piece &p = GetParam().piece;
    const auto halves = split(p, 0.3);
    ASSERT_TRUE(halves);
    EXPECT_NEAR(distance(endPoint(halves->first), startPoint(halves->second)), 0, 1e-12);
    EXPECT_NEAR(distance(endPoint(halves->first), pointAt(p, 0.3)), 0, 1e-12);
    EXPECT_NEAR(length(halves->first) + length(halves->second), length(p), 1e-12);
    // Splitting at either end is refused, because one half would have no length.
    EXPECT_FALSE(split(p, 0.0));
    EXPECT_FALSE(split(p, 1.0));
}

INSTANTIATE_TEST_SUITE_P(Cases, GeometryPiece, ::testing::ValuesIn(kPieces), testing::CaseName{});

TEST(GeometryArc, ThroughThreePointsPassesThroughThemInOrder) {
    // All three points lie on the radius-3 circle about (0, 0, 1) in the plane z = 1, with m
    // between a and b.
    const Point3 a{3, 0, 1}, m{0, 3, 1}, b{-3, 0, 1};
    const auto arc = arcThrough(a, m, b);
    ASSERT_TRUE(arc);
    EXPECT_NEAR(arc->radius, 3, 1e-12);
    EXPECT_NEAR(distance(startPoint(*arc), a), 0, 1e-12);
    EXPECT_NEAR(distance(endPoint(*arc), b), 0, 1e-12);
    EXPECT_NEAR(project(*arc, m).distance, 0, 1e-12);
    // Through the other side it runs the other way round.
    const auto other = arcThrough(a, {0, -3, 1}, b);
    ASSERT_TRUE(other);
    EXPECT_NEAR(dot(arcNormal(*other), arcNormal(*arc)), -1, 1e-12);
    // The point (1, 0, 1) lies on the line from a to b, and a repeated point gives no circle
    // either; both give no arc.
    EXPECT_FALSE(arcThrough(a, {1, 0, 1}, b)); // collinear
    EXPECT_FALSE(arcThrough(a, a, b));
}

TEST(GeometryArc, FromCentreGivesFullCircleWhenEndIsOnTheStartRay) {
    // The end point (5, 0) is not on the radius-2 circle; only its direction from the centre
    // counts here. Because it lies on the start ray, the result is a full circle.
    const auto full = arcFromCentre(xy(0, 0), xy(2, 0), xy(5, 0), {0, 0, 1});
    ASSERT_TRUE(full);
    EXPECT_TRUE(isFullCircle(*full));
    //  clockwise seen from +Z = counter-clockwise around -Z: a quarter from +X to -Y
    const auto cw = arcFromCentre(xy(0, 0), xy(2, 0), xy(0, -2), {0, 0, -1});
    ASSERT_TRUE(cw);
    EXPECT_NEAR(arcSweep(*cw), kPi / 2, 1e-12);
    // A start that equals the centre gives radius 0, and no arc is made.
    EXPECT_FALSE(arcFromCentre(xy(0, 0), xy(0, 0), xy(1, 0), {0, 0, 1}));
}

TEST(GeometryArc, ParameterOutsideTheArcIsOnTheNearerSide) {
    //   the arc runs from 0 to 90 degrees; 100 degrees is just past its end and
    //   -10 degrees just before its start
    const Piece quarter = arcXY(xy(0, 0), 1, 0, 90);
    // The parameter is measured in the arc's sweep. A point at 100 degrees on the 90-degree arc
    // gives 100/90 ≈ 1.11, not a value wrapped back into [0, 1].
    EXPECT_NEAR(parameterAt(quarter, pointAt(Piece{arcXY(xy(0, 0), 1, 100, 101)}, 0)), 100.0 / 90,
                1e-12);
    EXPECT_NEAR(parameterAt(quarter, xy(std::cos(-0.1), std::sin(-0.1))), -0.1 / (kPi / 2), 1e-12);
}

// Each case names which end of the piece moves, the target point, whether the move can be made,
// and the expected length after it.
struct ExtendCase {
    const char *name;
    Piece piece;
    End which;
    Point3 to;
    bool possible;
    double length;
};

//   segment (0,0)-(4,0); arc quarter r=2 from 0 to 90 degrees (length pi)
const ExtendCase kExtends[] = {
    {"SegmentEndOut", Segment{xy(0, 0), xy(4, 0)}, End::End, xy(6, 3), true, 6},
    {"SegmentEndIn", Segment{xy(0, 0), xy(4, 0)}, End::End, xy(1, -1), true, 1},
    {"SegmentStartOut", Segment{xy(0, 0), xy(4, 0)}, End::Start, xy(-2, 0), true, 6},
    {"SegmentPastTheOtherEnd", Segment{xy(0, 0), xy(4, 0)}, End::End, xy(-1, 0), false, 0},
    {"ArcEndOut", arcXY(xy(0, 0), 2, 0, 90), End::End, xy(-5, 0), true, 2 * kPi},
    {"ArcStartIn", arcXY(xy(0, 0), 2, 0, 90), End::Start, xy(1, 1), true, kPi / 2},
    {"ArcOntoItsOtherEnd", arcXY(xy(0, 0), 2, 0, 90), End::End, xy(3, 0), false, 0},
    //   three quarters r=2 from 0 to 270 degrees: a point on it near either end cuts it there,
    //   the long way round from the end that moves
    {"LongArcEndNearItsStart", arcXY(xy(0, 0), 2, 0, 270), End::End,
     xy(3 * std::cos(kPi / 9), 3 * std::sin(kPi / 9)), true, 2 * kPi / 9},
    {"LongArcStartNearItsEnd", arcXY(xy(0, 0), 2, 0, 270), End::Start,
     xy(3 * std::cos(25 * kPi / 18), 3 * std::sin(25 * kPi / 18)), true, 2 * kPi / 9},
    //   a full circle r=2 from 0 degrees opens at the point, whichever end moves
    {"FullCircleEndToAQuarter", arcXY(xy(0, 0), 2, 0, 360), End::End, xy(0, 3), true, kPi},
    {"FullCircleEndToThreeQuarters", arcXY(xy(0, 0), 2, 0, 360), End::End, xy(0, -3), true,
     3 * kPi},
    {"FullCircleStartToAQuarter", arcXY(xy(0, 0), 2, 0, 360), End::Start, xy(0, 3), true, 3 * kPi},
    {"FullCircleEndOntoItsStart", arcXY(xy(0, 0), 2, 0, 360), End::End, xy(3, 0), false, 0},
};

class GeometryExtend : public ::testing::TestWithParam<ExtendCase> {};

TEST_P(GeometryExtend, MovesOneEndAlongTheCarrier) {
    const ExtendCase &c = GetParam();
    const auto r = extendTo(c.piece, c.which, c.to);
    // Moving an end onto or past the other end gives no piece, as in SegmentPastTheOtherEnd and
    // FullCircleEndOntoItsStart.
    ASSERT_EQ(r.has_value(), c.possible);
    if (!r)
        return;
    // For example, SegmentEndOut moves the end to (6, 0), the foot of (6, 3), giving length 6.
    // ArcEndOut moves the end to 180 degrees, giving 2π at r = 2.
    EXPECT_NEAR(length(*r), c.length, 1e-12);
    // The other end stays; the moved end is the foot of the target on the carrier.
    const Point3 kept = c.which == End::End ? startPoint(*r) : endPoint(*r);
    const Point3 moved = c.which == End::End ? endPoint(*r) : startPoint(*r);
    // The unmoved end must be kept exactly, not recomputed.
    EXPECT_EQ(kept, c.which == End::End ? startPoint(c.piece) : endPoint(c.piece));
    // With a unit tangent, |w × t| equals |w| only when w is perpendicular to t, which shows the
    // moved end is the foot of the perpendicular from the target.
    EXPECT_NEAR(length(cross(c.to - moved, tangentAt(*r, c.which == End::End ? 1 : 0))),
                distance(c.to, moved), 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Cases, GeometryExtend, ::testing::ValuesIn(kExtends), testing::CaseName{});

TEST(GeometryPieceInFrame, TransformKeepsShape) {
    const Frame f = frameFromNormal({1, 1, 1}, {0, 1, 1});
    const Piece arc = arcXY(xy(1, 2), 3, 20, 160);
    // fromFrame takes frame-local coordinates to world coordinates. toFrame undoes it, so a round
    // trip must bring the end back and keep the length unchanged.
    const Piece placed = fromFrame(f, arc);
    EXPECT_NEAR(length(placed), length(arc), 1e-12);
    EXPECT_NEAR(distance(startPoint(placed), fromFrame(f, startPoint(arc))), 0, 1e-12);
    EXPECT_NEAR(distance(endPoint(toFrame(f, placed)), endPoint(arc)), 0, 1e-12);
}

} // namespace
} // namespace hostsim::geo
