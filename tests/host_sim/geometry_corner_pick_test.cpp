#include <gtest/gtest.h>

#include <cmath>

#include "host_sim/geometry/corner_pick.h"
#include "host_sim/geometry/intersect.h"
#include "tests/host_sim/geometry_testing.h"

namespace hostsim::geo {
namespace {

using testing::arcXY;
using testing::xy;

// Distance from p to the piece's carrier (its infinite line or full circle).
double offCarrier(const Piece &piece, Point3 p) {
    if (const auto *s = std::get_if<Segment>(&piece)) {
        const Vec3 d = normalise(s->end - s->start);
        return length(cross(p - s->start, d));
    }
    const Arc &a = std::get<Arc>(piece);
    return std::abs(distance(p, a.centre) - a.radius);
}

struct MeetCase {
    const char *name;
    Piece f;
    Point3 pickF;
    Piece s;
    Point3 pickS;
    Point3 corner; // where the carriers meet
    Point3 farF;   // where F' starts
    Point3 farS;   // where S' ends
};

const Point3 kTinyArcEnd =
    xy(2 + 5 * std::cos(kPi * 200 / 180), -3 + 5 * std::sin(kPi * 200 / 180));

const MeetCase kMeets[] = {
    //            S
    //            |
    //  F ----  . +      F stops short of S's line and S short of F's: both are extended
    {"GapBothExtended", Segment{xy(0, 0), xy(4, 0)}, xy(2, 0), Segment{xy(5, 1), xy(5, 5)},
     xy(5, 3), xy(5, 0), xy(0, 0), xy(5, 5)},
    //            |S
    //  F --------+--    F runs past S and S starts below F: both are cut back to C
    {"CrossingCutBack", Segment{xy(0, 0), xy(6, 0)}, xy(2, 0), Segment{xy(5, -1), xy(5, 5)},
     xy(5, 3), xy(5, 0), xy(0, 0), xy(5, 5)},
    //            |S
    //  F --------+-*    the pick on F lies beyond C: F' runs from F's far end back to C
    {"PickBeyondCorner", Segment{xy(0, 0), xy(6, 0)}, xy(5.5, 0), Segment{xy(5, -1), xy(5, 5)},
     xy(5, 3), xy(5, 0), xy(6, 0), xy(5, 5)},
    //            |S
    //  F --------+      the pick on S lies below F: S' runs from C down to S's start
    //            *
    {"PickBelowCorner", Segment{xy(0, 0), xy(6, 0)}, xy(2, 0), Segment{xy(5, -2), xy(5, 5)},
     xy(5, -1), xy(5, 0), xy(0, 0), xy(5, -2)},
    //        .-.
    //  F -- (   )       F's line meets S's circle twice; the near crossing (-2, 0) is C, and S'
    //        '-'        runs from it down the left half of the circle to S's end
    {"LineMeetsCircleTwice", Segment{xy(-5, 0), xy(-3, 0)}, xy(-4, 0), arcXY(xy(0, 0), 2, 90, 270),
     xy(-std::sqrt(2.0), -std::sqrt(2.0)), xy(-2, 0), xy(-5, 0), xy(0, -2)},
    //   (         an arc that stops short of a line crossing its circle: the arc is extended
    //    \_ ___   round to the line, the line back to the arc
    {"ArcExtendedToLine", arcXY(xy(0, 0), 2, 180, 200), xy(-2, 0),
     Segment{xy(0, -1.5), xy(3, -1.5)}, xy(2, -1.5), xy(-std::sqrt(1.75), -1.5), xy(-2, 0),
     xy(3, -1.5)},
    //   (         an arc that runs past the line: cut back to it
    //    \_+__    (the arc goes on below the line)
    {"ArcCutBackToLine", arcXY(xy(0, 0), 2, 180, 260), xy(-2, 0), Segment{xy(0, -1.5), xy(3, -1.5)},
     xy(2, -1.5), xy(-std::sqrt(1.75), -1.5), xy(-2, 0), xy(3, -1.5)},
    //   S|            the line crosses F's circle above and below; the crossing above is
    //    |            nearer to both near ends, but it lies before F's start: the corner is
    //  F(+___)        the one below, on F, and S is extended down to it
    {"OfTwoCrossingsTheOneOnF", arcXY(xy(4, 0), 4, 180, 360), xy(0, 0),
     Segment{xy(4 - std::sqrt(8.0), 2), xy(4 - std::sqrt(8.0), 10)}, xy(4 - std::sqrt(8.0), 10),
     xy(4 - std::sqrt(8.0), -std::sqrt(8.0)), xy(0, 0), xy(4 - std::sqrt(8.0), 10)},
    // A tiny F (0.01 long) whose line meets S's circle at (-2, 0), on S but behind F's start,
    // and at (6, 0), off S and 600 times F's length beyond its end: C is the crossing on S, and
    // F' runs from F's end back over F to it (the add-in reads that as a corner beyond F)
    {"TinyFBehindItsStartOnS", Segment{xy(-0.01, 0), xy(0, 0)}, xy(-0.01, 0),
     arcXY(xy(2, -3), 5, 120, 200), kTinyArcEnd, xy(-2, 0), xy(0, 0), kTinyArcEnd},
    //            _/   F's line meets S's circle on S, at 10 + sqrt(21), and off both, nearer to
    //  F ----- -+     F's end but round the back of the circle: C is the one on S
    {"OfTwoCrossingsTheOneOnS", Segment{xy(-20, 0), xy(0, 0)}, xy(-20, 0),
     arcXY(xy(10, 2), 5, -80, 0), xy(15, 2), xy(10 + std::sqrt(21.0), 0), xy(-20, 0), xy(15, 2)},
    // S's circle crosses F's line at (8, 10), a little before S's start, and at (8, 4), on F but
    // a quarter turn round before S's start: an arc extended far round turns away from where it
    // was heading, so C is (8, 10)
    {"ArcExtendedALittleRatherThanFarRound", Segment{xy(8, 0), xy(8, 8)}, xy(8, 0),
     reversed(arcXY(xy(12, 7), 5, 90, 180 - std::atan2(4.0, 3.0) * 180 / kPi)), xy(12, 12),
     xy(8, 10), xy(8, 0), xy(12, 12)},
};

class GeometryMeetAtCorner : public ::testing::TestWithParam<MeetCase> {};

TEST_P(GeometryMeetAtCorner, BringsThePiecesToTheCornerAlongTheirCarriers) {
    const MeetCase &c = GetParam();
    const auto m = meetAtCorner(c.f, c.pickF, c.s, c.pickS);
    ASSERT_TRUE(m);
    EXPECT_NEAR(distance(m->corner, c.corner), 0, 1e-9);
    EXPECT_NEAR(distance(endPoint(m->first), c.corner), 0, 1e-9);
    EXPECT_NEAR(distance(startPoint(m->second), c.corner), 0, 1e-9);
    EXPECT_NEAR(distance(startPoint(m->first), c.farF), 0, 1e-9);
    EXPECT_NEAR(distance(endPoint(m->second), c.farS), 0, 1e-9);
    EXPECT_EQ(m->first.index(), c.f.index());
    EXPECT_EQ(m->second.index(), c.s.index());
    for (double t : {0.0, 0.3, 0.7, 1.0}) {
        EXPECT_NEAR(offCarrier(c.f, pointAt(m->first, t)), 0, 1e-9);
        EXPECT_NEAR(offCarrier(c.s, pointAt(m->second, t)), 0, 1e-9);
    }
    // The trim adds only a piece of no size at C.
    const auto trim = trimCorner(c.f, c.pickF, c.s, c.pickS);
    ASSERT_TRUE(trim);
    EXPECT_NEAR(length(trim->middle), 0, 1e-12);
    EXPECT_NEAR(distance(startPoint(trim->middle), c.corner), 0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, GeometryMeetAtCorner, ::testing::ValuesIn(kMeets),
                         testing::CaseName{});

// The add-in gives F's start and S's end. Where the corner lies at or beyond that end, all of the
// piece lies on the point's side: F' runs from F's end back over F to C, and S' from C back over
// S to its start, also where C lies a rounding error before that end.
TEST(GeometryMeetAtCornerBeyond, APointAtTheEndWithTheCornerThereKeepsTheOtherEnd) {
    for (const double past : {0.0, 1e-12, -1e-12, 1.0}) {
        SCOPED_TRACE(past);
        // F rises from (0,0) to (1,1); S stands upright at x = -past.
        const Piece f = Segment{xy(0, 0), xy(1, 1)};
        const Piece s = Segment{xy(-past, 2), xy(-past, 5)};
        const auto m = meetAtCorner(f, xy(0, 0), s, xy(-past, 5));
        ASSERT_TRUE(m);
        EXPECT_NEAR(distance(startPoint(m->first), xy(1, 1)), 0, 1e-9);
        EXPECT_NEAR(distance(endPoint(m->first), xy(-past, -past)), 0, 1e-9);
        // F comes down on x = 1 + past onto S, which rises from (0,0) to (1,1).
        const Piece f2 = Segment{xy(1 + past, 5), xy(1 + past, 2)};
        const auto m2 = meetAtCorner(f2, xy(1 + past, 5), f, xy(1, 1));
        ASSERT_TRUE(m2);
        EXPECT_NEAR(distance(startPoint(m2->second), xy(1 + past, 1 + past)), 0, 1e-9);
        EXPECT_NEAR(distance(endPoint(m2->second), xy(0, 0)), 0, 1e-9);
    }
}

// A short S whose circle crosses F's line just past S's end and far back before its start: the
// crossing past the end costs S's little length, so it is taken, and S' runs from it back over
// S to its start (the add-in reads that as a corner beyond S). Given S taken on back to the
// other crossing, that one lies on S and costs S nothing: it is taken, and S' keeps its end.
TEST(GeometryMeetAtCornerShortArc, TakesTheCrossingPastItsEndUnlessTakenOnToTheOther) {
    const Piece f = Segment{xy(-10, 0.5), xy(-3, 0.5)};
    const Point3 past = xy(-std::sqrt(0.75), 0.5), back = xy(std::sqrt(0.75), 0.5);
    const Point3 sStart = xy(std::cos(kPi * 100 / 180), std::sin(kPi * 100 / 180));
    const Point3 sEnd = xy(std::cos(kPi * 110 / 180), std::sin(kPi * 110 / 180));
    struct Row {
        const char *name;
        Piece s;
        Point3 corner, farS;
    };
    const Row rows[] = {{"short", arcXY(xy(0, 0), 1, 100, 110), past, sStart},
                        {"taken on", arcXY(xy(0, 0), 1, 30, 110), back, sEnd}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto m = meetAtCorner(f, xy(-10, 0.5), row.s, sEnd);
        ASSERT_TRUE(m);
        EXPECT_NEAR(distance(m->corner, row.corner), 0, 1e-9);
        EXPECT_NEAR(distance(startPoint(m->first), xy(-10, 0.5)), 0, 1e-9);
        EXPECT_NEAR(distance(endPoint(m->second), row.farS), 0, 1e-9);
    }
}

// The part turned about the origin by `degrees`, then moved by `by`.
struct Placement {
    double degrees;
    Vec3 by;
};

Point3 placed(Point3 p, const Placement &at) {
    const double a = at.degrees * kPi / 180, c = std::cos(a), s = std::sin(a);
    return Point3{p.x * c - p.y * s, p.x * s + p.y * c, p.z} + at.by;
}

Piece placed(const Piece &piece, const Placement &at) {
    if (const auto *seg = std::get_if<Segment>(&piece))
        return Segment{placed(seg->start, at), placed(seg->end, at)};
    Arc arc = std::get<Arc>(piece);
    const Point3 o = placed(xy(0, 0), at);
    arc.centre = placed(arc.centre, at);
    arc.u = placed(toPoint(arc.u), at) - o;
    arc.v = placed(toPoint(arc.v), at) - o;
    return arc;
}

std::vector<Placement> Placements() {
    std::vector<Placement> out;
    for (const double degrees : {0.0, 37.0, -71.0, 123.4, 200.0})
        for (const Vec3 by :
             {Vec3{0, 0, 0}, Vec3{100.25, -25, 0}, Vec3{1000.25, -250, 0}, Vec3{-4321.5, 2718.3, 0},
              Vec3{12345.67, -9876.5, 0}, Vec3{0.3, 0.7, 0}})
            out.push_back({degrees, by});
    return out;
}

// Where a corner lies does not depend on where the part is drawn: lengths a rounding error apart
// are equal, and a short segment's direction, read from its ends, is as exact as they are.
TEST(GeometryMeetAtCornerWhereDrawn, ChoosesTheSameCornerWhereverThePartLies) {
    // S starts on F at (4, 0) and crosses it again at (8, 0): both crossings lie on both pieces
    // and are equally near F's end and S's start; the first along F is taken.
    const Piece f = Segment{xy(0, 0), xy(10, 0)};
    const double toStart = std::atan2(-1.0, -2.0) * 180 / kPi + 360;
    const Piece s = arcXY(xy(6, 1), std::sqrt(5.0), toStart, 350);
    const Point3 sEnd = endPoint(s);
    // F and a short S that runs along F's line 3 apart: their lines never meet.
    const Piece high = Segment{xy(0, 3), xy(2.44, 3)};
    const Piece shortS = Segment{xy(2.5, 0), xy(2.53, 0)};
    for (const Placement &at : Placements()) {
        SCOPED_TRACE(::testing::Message()
                     << at.degrees << " degrees, moved by " << at.by.x << ", " << at.by.y);
        const auto m =
            meetAtCorner(placed(f, at), placed(xy(0, 0), at), placed(s, at), placed(sEnd, at));
        ASSERT_TRUE(m);
        EXPECT_NEAR(distance(m->corner, placed(xy(4, 0), at)), 0, 1e-9);
        EXPECT_NEAR(distance(endPoint(m->second), placed(sEnd, at)), 0, 1e-9);
        EXPECT_TRUE(intersectCarriers(placed(high, at), placed(shortS, at)).empty());
        EXPECT_FALSE(meetAtCorner(placed(high, at), placed(xy(0, 3), at), placed(shortS, at),
                                  placed(xy(2.53, 0), at)));
    }
}

class GeometryFilletCorner : public ::testing::TestWithParam<MeetCase> {};

TEST_P(GeometryFilletCorner, RoundsTheCornerTangentially) {
    const MeetCase &c = GetParam();
    const double radius = 0.5;
    const auto r = filletCorner(c.f, c.pickF, c.s, c.pickS, radius);
    ASSERT_TRUE(r);
    const auto *round = std::get_if<Arc>(&r->middle);
    ASSERT_TRUE(round);
    EXPECT_NEAR(round->radius, radius, 1e-9);
    EXPECT_NEAR(distance(endPoint(r->first), startPoint(r->middle)), 0, 1e-9);
    EXPECT_NEAR(distance(endPoint(r->middle), startPoint(r->second)), 0, 1e-9);
    EXPECT_NEAR(length(endTangent(r->first) - startTangent(r->middle)), 0, 1e-9);
    EXPECT_NEAR(length(endTangent(r->middle) - startTangent(r->second)), 0, 1e-9);
    EXPECT_NEAR(distance(startPoint(r->first), c.farF), 0, 1e-9);
    EXPECT_NEAR(distance(endPoint(r->second), c.farS), 0, 1e-9);
    // Radius 0 is the trim.
    const auto trim = filletCorner(c.f, c.pickF, c.s, c.pickS, 0);
    ASSERT_TRUE(trim);
    EXPECT_NEAR(length(trim->middle), 0, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Cases, GeometryFilletCorner, ::testing::ValuesIn(kMeets),
                         testing::CaseName{});

// The right-angle gap of kMeets[0]: C at (5, 0), F along +X, S along +Y.
const Piece kF = Segment{xy(0, 0), xy(4, 0)};
const Piece kS = Segment{xy(5, 1), xy(5, 5)};
const Point3 kPickF = xy(2, 0), kPickS = xy(5, 3), kC = xy(5, 0);

TEST(GeometryChamferCorner, CutsEachDistanceFromTheCorner) {
    struct Row {
        double d1, d2;
    };
    for (const Row row : {Row{1, 1}, Row{2, 0.5}, Row{0.5, 3}}) {
        const auto r = chamferCorner(kF, kPickF, kS, kPickS, row.d1, row.d2);
        ASSERT_TRUE(r);
        ASSERT_TRUE(std::holds_alternative<Segment>(r->middle));
        EXPECT_NEAR(distance(startPoint(r->middle), kC), row.d1, 1e-9);
        EXPECT_NEAR(distance(endPoint(r->middle), kC), row.d2, 1e-9);
        EXPECT_NEAR(distance(endPoint(r->first), startPoint(r->middle)), 0, 1e-9);
        EXPECT_NEAR(distance(startPoint(r->second), endPoint(r->middle)), 0, 1e-9);
    }
}

// A chamfer that takes all of S' (here an arc) leaves it as a segment of no length at S's far end,
// whatever S's kind: the add-in reads that as the element used up.
TEST(GeometryChamferCorner, APieceUsedUpIsASegmentOfNoLengthAtItsFarEnd) {
    const Piece arc = reversed(arcXY(xy(12, 7), 5, 90, 180 - std::atan2(4.0, 3.0) * 180 / kPi));
    const auto r = chamferCorner(Segment{xy(8, 0), xy(8, 8)}, xy(8, 0), arc, xy(12, 12), 1,
                                 5 * std::atan(4.0 / 3.0));
    ASSERT_TRUE(r);
    ASSERT_TRUE(std::holds_alternative<Segment>(r->second));
    EXPECT_NEAR(distance(startPoint(r->second), xy(12, 12)), 0, 1e-9);
    EXPECT_NEAR(distance(endPoint(r->second), xy(12, 12)), 0, 1e-9);
    EXPECT_NEAR(distance(endPoint(r->middle), xy(12, 12)), 0, 1e-9);
}

TEST(GeometryChamferCorner, ByAngleLeavesFAtTheAngleTowardsS) {
    // Right angle, d = 1 back along F from C: the cut meets S at tan(angle) from C.
    //      S|
    //       |  /   cut at `degrees` from +X
    //  F ---A-+
    struct Row {
        const char *name;
        double degrees;
        double alongS; // distance of the cut's end from C
    };
    const Row rows[] = {
        {"Half", 45, 1}, {"Steep", 60, std::sqrt(3.0)}, {"Flat", 30, 1 / std::sqrt(3.0)}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto r = chamferAngleCorner(kF, kPickF, kS, kPickS, 1, row.degrees);
        ASSERT_TRUE(r);
        const Segment cut = std::get<Segment>(r->middle);
        EXPECT_NEAR(distance(cut.start, kC), 1, 1e-9);
        EXPECT_NEAR(distance(cut.end, kC), row.alongS, 1e-9);
        const Vec3 dir = normalise(cut.end - cut.start);
        EXPECT_NEAR(std::acos(dot(dir, Vec3{1, 0, 0})) * 180 / kPi, row.degrees, 1e-9);
        EXPECT_NEAR(distance(endPoint(r->first), cut.start), 0, 1e-9);
        EXPECT_NEAR(distance(startPoint(r->second), cut.end), 0, 1e-9);
        EXPECT_NEAR(distance(endPoint(r->second), xy(5, 5)), 0, 1e-9);
    }
}

TEST(GeometryCornerPick, GivesNothingWhereNoCornerCanBeMade) {
    const Piece parallel = Segment{xy(0, 1), xy(4, 1)};
    const Piece farCircle = arcXY(xy(20, 0), 1, 0, 90);
    const Piece farCircle2 = arcXY(xy(0, 0), 1, 0, 90);
    const Piece shortS = Segment{xy(5, 0.5), xy(5, 1.5)};
    EXPECT_FALSE(meetAtCorner(kF, kPickF, parallel, xy(2, 1)));             // parallel lines
    EXPECT_FALSE(meetAtCorner(farCircle2, xy(1, 0), farCircle, xy(21, 0))); // circles apart
    // A pick on the corner itself leaves F' no length.
    EXPECT_FALSE(meetAtCorner(Segment{xy(0, 0), xy(5, 0)}, xy(5, 0), kS, kPickS));
    EXPECT_FALSE(filletCorner(kF, kPickF, kS, kPickS, 10));    // round does not fit on S'
    EXPECT_FALSE(chamferCorner(kF, kPickF, kS, kPickS, 6, 1)); // longer than F'
    for (double degrees : {0.0, 180.0, -10.0, 200.0})
        EXPECT_FALSE(chamferAngleCorner(kF, kPickF, kS, kPickS, 1, degrees)) << degrees;
    EXPECT_FALSE(chamferAngleCorner(kF, kPickF, kS, kPickS, 0, 45));
    // Turning away from S the cut never reaches it; a short S' is missed by a steep cut.
    EXPECT_FALSE(chamferAngleCorner(kF, kPickF, kS, kPickS, 1, 135 + 44));
    EXPECT_FALSE(chamferAngleCorner(kF, kPickF, shortS, xy(5, 1), 1, 60));
    EXPECT_TRUE(chamferAngleCorner(kF, kPickF, shortS, xy(5, 1), 1, 45));
}

TEST(GeometryCornerPick, LineAtAngleRunsFromThePointInTheFramesPlane) {
    Frame xz{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    const auto l = lineAtAngle({1, 2, 3}, kPi / 2, 1000, xz);
    ASSERT_TRUE(l);
    EXPECT_EQ(l->start, (Point3{1, 2, 3}));
    EXPECT_NEAR(distance(l->end, Point3{1, 2, 1003}), 0, 1e-9);
    EXPECT_FALSE(lineAtAngle({}, 0, 0, Frame{}));
}

} // namespace
} // namespace hostsim::geo
