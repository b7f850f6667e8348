#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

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

//  +--+
//  |  +--+   L shape, 4 x 4 with a 2 x 2 bite
//  +-----+
const Chain kL = polyline({xy(0, 0), xy(4, 0), xy(4, 2), xy(2, 2), xy(2, 4), xy(0, 4), xy(0, 0)});

//  +-------+ +---------+
//  |       +-+         |   20 x 10 with a notch 2 wide and 1 deep in the top
//  +-------------------+
const Chain kNotched = polyline({xy(0, 0), xy(20, 0), xy(20, 10), xy(11, 10), xy(11, 9), xy(9, 9),
                                 xy(9, 10), xy(0, 10), xy(0, 0)});

//  ----+
//      |   open, a left turn
const Chain kOpenTurn = polyline({xy(0, 0), xy(5, 0), xy(5, 5)});

//  ----.
//       )  open, a line running on tangentially into a quarter arc
const Chain kOpenTangent = Chain{{Segment{xy(0, 0), xy(4, 0)}, arcXY(xy(4, 2), 2, -90, 0)}};

struct OffsetCase {
    const char *name;
    Chain chain;
    double distance;
    Side side;
    CornerJoin join;
    std::optional<double> area; // signed area seen from +Z; none for an open chain
    bool exact;                 // every point exactly at the distance (no extended corner)
};

const OffsetCase kCases[] = {
    {"RectangleOutExtend", rectangle(10, 4), 1, Side::Right, CornerJoin::Extend, 12 * 6, false},
    {"RectangleOutRound", rectangle(10, 4), 1, Side::Right, CornerJoin::Round, 40 + 28 + kPi, true},
    {"RectangleIn", rectangle(10, 4), 1, Side::Left, CornerJoin::Round, 8 * 2, true},
    {"ClockwiseRectangleLeftGrows", reversed(rectangle(10, 4)), 1, Side::Left, CornerJoin::Extend,
     -12 * 6, false},
    {"NegativeDistanceSwapsSides", rectangle(10, 4), -1, Side::Left, CornerJoin::Extend, 12 * 6,
     false},
    {"CircleIn", Chain{{circle(xy(0, 0), 2, kZ)}}, 0.5, Side::Left, CornerJoin::Extend,
     kPi * 1.5 * 1.5, true},
    {"CircleOut", Chain{{circle(xy(0, 0), 2, kZ)}}, 1, Side::Right, CornerJoin::Extend, kPi * 9,
     true},
    {"RoundedRectangleOut", roundedRectangle(10, 6, 1), 1, Side::Right, CornerJoin::Extend,
     96 - (16 - 4 * kPi), true},
    //  the corner arcs (r = 1) vanish: a sharp 6 x 2 rectangle is left
    {"RoundedRectangleInPastItsCorners", roundedRectangle(10, 6, 1), 2, Side::Left,
     CornerJoin::Extend, 6 * 2, true},
    {"LOut", kL, 1, Side::Right, CornerJoin::Extend, 6 * 6 - 2 * 2, false},
    {"LIn", kL, 0.5, Side::Left, CornerJoin::Extend, 3 * 3 - 2 * 2, false},
    //  grown by 2 the notch fills up: a plain 24 x 14 rectangle
    {"NotchFillsUp", kNotched, 2, Side::Right, CornerJoin::Extend, 24 * 14, false},
    {"OpenTurnInside", kOpenTurn, 1, Side::Left, CornerJoin::Extend, std::nullopt, true},
    {"OpenTurnOutside", kOpenTurn, 1, Side::Right, CornerJoin::Extend, std::nullopt, false},
    {"OpenTurnOutsideRound", kOpenTurn, 1, Side::Right, CornerJoin::Round, std::nullopt, true},
    {"OpenTangent", kOpenTangent, 1, Side::Right, CornerJoin::Extend, std::nullopt, true},
};

class GeometryOffset : public ::testing::TestWithParam<OffsetCase> {};

TEST_P(GeometryOffset, KeepsItsDistanceAndShape) {
    const OffsetCase &c = GetParam();
    const auto r = offsetChain(c.chain, c.distance, c.side, kZ, c.join);
    ASSERT_TRUE(r);
    const double d = std::abs(c.distance);
    EXPECT_TRUE(isContinuous(*r, 1e-9));
    EXPECT_EQ(isClosed(*r), isClosed(c.chain));
    if (c.area) {
        EXPECT_NEAR(signedArea(*r, kZ), *c.area, 1e-9);
    } else {
        // An open chain keeps the offsets of its ends.
        EXPECT_NEAR(distance(startPoint(*r), startPoint(c.chain)), d, 1e-9);
        EXPECT_NEAR(distance(endPoint(*r), endPoint(c.chain)), d, 1e-9);
    }
    for (const Piece &p : r->pieces) {
        for (int i = 0; i <= 20; ++i) {
            const double gap = distanceTo(c.chain, pointAt(p, i / 20.0));
            EXPECT_GE(gap, d - 1e-9);
            if (c.exact) {
                EXPECT_LE(gap, d + 1e-9);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GeometryOffset, ::testing::ValuesIn(kCases), testing::CaseName{});

TEST(GeometryOffset, ShrinkingPastItsSizeLeavesNothing) {
    EXPECT_FALSE(offsetChain(rectangle(10, 4), 2.5, Side::Left, kZ));
    EXPECT_FALSE(offsetChain(Chain{{circle(xy(0, 0), 2, kZ)}}, 2, Side::Left, kZ));
    EXPECT_FALSE(offsetChain(roundedRectangle(10, 6, 1), 3.5, Side::Left, kZ));
}

TEST(GeometryOffset, RefusesWhatIsNotOnePlanarRun) {
    EXPECT_FALSE(offsetChain(Chain{}, 1, Side::Left, kZ));
    EXPECT_FALSE(offsetChain(polyline({xy(0, 0), xy(1, 0), {1, 1, 1}}), 1, Side::Left, kZ));
    EXPECT_FALSE(offsetChain(Chain{{Segment{xy(0, 0), xy(1, 0)}, Segment{xy(2, 0), xy(3, 0)}}}, 1,
                             Side::Left, kZ));
    EXPECT_EQ(offsetChain(kL, 0, Side::Left, kZ), kL);
}

// Distance from p to the line or full circle a piece lies on.
double distanceToCarrier(const Piece &piece, Point3 p) {
    if (const auto *s = std::get_if<Segment>(&piece)) {
        const Vec3 d = normalise(s->end - s->start);
        return length(cross(d, p - s->start));
    }
    const Arc &a = std::get<Arc>(piece);
    return std::abs(distance(p, a.centre) - a.radius);
}

//  +------+
//  |      |         an L pocket: a leg 30 wide and 40 high, and a foot 10 high reaching x = 40
//  |      +---+
//  +----------+
const Chain kLPocket =
    polyline({xy(0, 0), xy(40, 0), xy(40, 10), xy(30, 10), xy(30, 40), xy(0, 40), xy(0, 0)});

//      .-.
//      | |     rise, a half-round top of radius 5 and fall: the bump of the example contour
//  ----' '---
const Chain kBump = Chain{{Segment{xy(10, 0), xy(10, 10)}, reversed(arcXY(xy(15, 10), 5, 0, 180)),
                           Segment{xy(20, 10), xy(20, 0)}}};
const Chain kBumpedLine = Chain{{Segment{xy(-10, 0), xy(10, 0)}, Segment{xy(10, 0), xy(10, 10)},
                                 reversed(arcXY(xy(15, 10), 5, 0, 180)),
                                 Segment{xy(20, 10), xy(20, 0)}, Segment{xy(20, 0), xy(40, 0)}}};

struct KeptCase {
    const char *name;
    Chain chain;
    double distance;
    Side side;
    std::optional<double> area;   // of a closed result
    std::optional<double> length; // of an open result; neither: no offset
};

const KeptCase kKeptCases[] = {
    //  the pocket's sides pass each other (6) or meet in a line (5): nothing is left
    {"PocketNarrowerThanTwiceTheDistance", rectangle(20, 10), 6, Side::Left, {}, {}},
    {"PocketJustTwiceTheDistance", rectangle(20, 10), 5, Side::Left, {}, {}},
    {"SlotNarrowerThanTwiceTheDistance", roundedRectangle(30, 10, 5), 6, Side::Left, {}, {}},
    //  the short leg vanishes, the long one keeps an 18 x 28 pocket
    {"LPocketLosesItsShortLeg", kLPocket, 6, Side::Left, 18 * 28, {}},
    //  into the bump: its walls pass each other
    {"IntoTheBump", kBump, 7, Side::Right, {}, {}},
    //  below the line the bump is out of reach: the straight line 7 below it is left
    {"UnderTheBump", kBumpedLine, 7, Side::Right, {}, 50},
};

class GeometryOffsetKeepingLoops : public ::testing::TestWithParam<KeptCase> {};

// Keeping loops adds nothing of its own: every piece of the result lies at the distance from the
// line or circle of a piece of the chain (or, rounding a corner, from the corner), and a chain
// that the offset swallows has no offset.
TEST_P(GeometryOffsetKeepingLoops, InventsNoPiece) {
    const KeptCase &c = GetParam();
    for (const CornerJoin join : {CornerJoin::Extend, CornerJoin::Round}) {
        SCOPED_TRACE(join == CornerJoin::Round ? "round" : "extended");
        const auto r = offsetChain(c.chain, c.distance, c.side, kZ, join, Loops::Keep);
        ASSERT_EQ(r.has_value(), c.area || c.length);
        if (!r)
            continue;
        EXPECT_TRUE(isContinuous(*r, 1e-9));
        if (c.area) {
            ASSERT_TRUE(isClosed(*r));
            EXPECT_NEAR(signedArea(*r, kZ), *c.area, 1e-9);
        } else {
            EXPECT_NEAR(length(*r), *c.length, 1e-9);
        }
        for (const Piece &p : r->pieces) {
            const Point3 m = pointAt(p, 0.5);
            EXPECT_TRUE(
                std::any_of(c.chain.pieces.begin(), c.chain.pieces.end(),
                            [&](const Piece &q) {
                                return std::abs(distanceToCarrier(q, m) - c.distance) < 1e-9 ||
                                       std::abs(distance(m, startPoint(q)) - c.distance) < 1e-9;
                            }))
                << "no piece of the chain lies at the distance from (" << m.x << ", " << m.y << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GeometryOffsetKeepingLoops, ::testing::ValuesIn(kKeptCases),
                         testing::CaseName{});

// Two lines that turn by less than a hundredth of a degree, offset into the turn: the offsets
// meet at their crossing, so the result is the two lines, each running the way its line runs;
// nothing, however short, runs back between them.
TEST(GeometryOffset, NearlyCollinearLinesMeetAtTheirCrossing) {
    const Chain lines = polyline({xy(11.676, -9.968), xy(7.218, -22.640), xy(2.980, -34.690)});
    for (const Loops loops : {Loops::Remove, Loops::Keep}) {
        for (const CornerJoin join : {CornerJoin::Extend, CornerJoin::Round}) {
            SCOPED_TRACE(std::string(loops == Loops::Remove ? "loops removed" : "loops kept") +
                         (join == CornerJoin::Round ? ", round" : ", extended"));
            const auto r = offsetChain(lines, 0.3, Side::Left, kZ, join, loops);
            ASSERT_TRUE(r);
            ASSERT_EQ(r->pieces.size(), 2u);
            EXPECT_TRUE(isContinuous(*r, 1e-9));
            for (std::size_t i = 0; i < 2; ++i) {
                const Segment &line = std::get<Segment>(lines.pieces[i]);
                const Segment &offset = std::get<Segment>(r->pieces[i]);
                EXPECT_GT(dot(offset.end - offset.start, line.end - line.start), 0);
                EXPECT_NEAR(distanceTo(lines, offset.start), 0.3, 1e-9);
                EXPECT_NEAR(distanceTo(lines, offset.end), 0.3, 1e-9);
            }
        }
    }
}

TEST(GeometryOffsetPiece, ArcRadiusFollowsTheSideAndVanishes) {
    //  counter-clockwise arc r = 2: left is towards the centre
    const Piece arc = arcXY(xy(0, 0), 2, 0, 90);
    EXPECT_NEAR(std::get<Arc>(*offsetPiece(arc, 0.5, Side::Left, kZ)).radius, 1.5, 1e-15);
    EXPECT_NEAR(std::get<Arc>(*offsetPiece(arc, 0.5, Side::Right, kZ)).radius, 2.5, 1e-15);
    EXPECT_NEAR(std::get<Arc>(*offsetPiece(arc, 0.5, Side::Left, -kZ)).radius, 2.5, 1e-15);
    EXPECT_FALSE(offsetPiece(arc, 2, Side::Left, kZ));
    EXPECT_FALSE(offsetPiece(arc, 1, Side::Left, {1, 0, 0})); // not in that plane
    //  a segment along +X moves to +Y on the left
    const auto left = offsetPiece(Segment{xy(0, 0), xy(3, 0)}, 1, Side::Left, kZ);
    EXPECT_EQ(startPoint(*left), xy(0, 1));
}

} // namespace
} // namespace hostsim::geo
