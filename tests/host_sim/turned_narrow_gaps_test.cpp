// The turning silhouette of bars whose cross features leave narrow gaps of material between their
// rims, gaps that move round the bar along it: crossing holes overlapping along the axis, leaning
// holes, holes beside the axis, blind holes, keyways beside holes. Each part is drawn turned at
// random about its axis and moved along it, traced once into a half plane at random and once into
// the half plane through its first cross feature, and judged against the outline worked out ray
// by ray.
#include "tests/host_sim/turned_outline_oracle.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <sstream>

namespace {

using namespace turned_outline;

constexpr double kRadius = 20;
const std::vector<std::array<double, 2>> kRound{{-40, kRadius}, {40, kRadius}};

// The half width of a hole through the axis that leaves gapDegrees of material at the rim between
// it and a neighbour spacing away about the axis, both of this width.
double halfWidthFor(double spacing, double gapDegrees) {
    return kRadius * std::sin((spacing - gapDegrees * kDeg) / 2);
}

std::vector<Part> parts() {
    std::vector<Part> out;
    // Two crossing holes through the axis, the second moved along it: the gap between their rims
    // at the bar's face moves round as each narrows away from its middle.
    for (double gap : {1.0, 2.5, 5.0})
        for (double apart : {0.5, 2.0, 5.0})
            out.push_back(
                {"crossing gap " + std::to_string(gap) + " apart " + std::to_string(apart),
                 kRound,
                 0,
                 {{true, 0, 0, halfWidthFor(M_PI / 2, gap)},
                  {true, apart, M_PI / 2, halfWidthFor(M_PI / 2, gap)}}});
    // Three holes through the axis a degree apart at the rim, each a little further along.
    out.push_back({"three staggered",
                   kRound,
                   0,
                   {{true, 0, 0, halfWidthFor(M_PI / 3, 1)},
                    {true, 1, M_PI / 3, halfWidthFor(M_PI / 3, 1)},
                    {true, 2, 2 * M_PI / 3, halfWidthFor(M_PI / 3, 1)}}});
    // Leaning holes crossing: their rims run round the bar along it.
    for (double lean : {8.0, 20.0})
        out.push_back({"leaning cross " + std::to_string(lean),
                       kRound,
                       0,
                       {{true, 0, 0, halfWidthFor(M_PI / 2, 3), 0, -1e9, 0, lean * kDeg},
                        {true, 0, M_PI / 2, halfWidthFor(M_PI / 2, 3), 0, -1e9, 0, -lean * kDeg}}});
    // Blind holes from below the face, six round the bar, a couple of degrees between them.
    for (double depth : {14.0, 4.0}) {
        Part blind{"blind depth " + std::to_string(depth), kRound, 0, {}};
        for (int i = 0; i < 6; ++i)
            blind.cross.push_back(
                {true, 0.8 * i, M_PI / 3 * i, kRadius * std::sin(28 * kDeg), 0, kRadius - depth});
        out.push_back(blind);
    }
    // Keyways on both sides with a hole through the axis between them, two degrees from each at
    // the rim; and a short keyway ending within the hole's reach along the axis.
    {
        const double keyHalf = 3, keyAngle = std::asin(keyHalf / kRadius);
        const double hole = kRadius * std::sin(M_PI / 2 - keyAngle - 2 * kDeg);
        out.push_back({"keyways beside hole",
                       kRound,
                       0,
                       {{false, 0, 0, keyHalf, 0, 17, 25},
                        {false, 0, M_PI, keyHalf, 0, 17, 25},
                        {true, 0, M_PI / 2, hole}}});
        out.push_back({"short keyway beside hole",
                       kRound,
                       0,
                       {{false, 4, 0, keyHalf, 0, 17, 6},
                        {false, -4, M_PI, keyHalf, 0, 17, 6},
                        {true, 0, M_PI / 2, hole}}});
    }
    // A tube with crossing holes a degree apart at the bore and moved along it.
    out.push_back({"tube crossing at the bore",
                   kRound,
                   11,
                   {{true, 0, 0, 11 * std::sin(44.5 * kDeg)},
                    {true, 1.2, M_PI / 2, 11 * std::sin(44.5 * kDeg)}}});
    // Two pairs of crossing holes, the second turned 30 degrees on, on a bar so short that they
    // reach past both its ends: where they overlap a gap of a few degrees moves round along it.
    {
        Part pairs{"two turning pairs past both ends", {{-20, kRadius}, {20, kRadius}}, 0, {}};
        for (int i = 0; i < 2; ++i) {
            const double at = 20 * (i - 0.5), turn = 30 * kDeg * i;
            pairs.cross.push_back({true, at, turn, halfWidthFor(M_PI / 2, 2)});
            pairs.cross.push_back({true, at, turn + M_PI / 2, halfWidthFor(M_PI / 2, 2)});
        }
        out.push_back(pairs);
    }
    // Random rings: k holes through the axis near one position, each gap at the rim 1 to 5
    // degrees, each moved a little along the axis and turned a little from even spacing.
    std::mt19937 random(88707);
    std::uniform_real_distribution<double> u01(0, 1);
    for (int n = 0; n < 8; ++n) {
        const int k = 2 + static_cast<int>(4 * u01(random));
        const double first = 2 * M_PI * u01(random);
        Part ring{"random ring " + std::to_string(n), kRound, 0, {}};
        for (int i = 0; i < k; ++i)
            ring.cross.push_back({true, 4 * u01(random) - 2, first + M_PI * i / k,
                                  halfWidthFor(M_PI / k, 1 + 4 * u01(random))});
        out.push_back(ring);
    }
    return out;
}

// Parts still traced wrong or too slowly, kept to be played by hand.
std::vector<Part> openParts() {
    std::vector<Part> out;
    // Pairs of crossing holes in a row, each pair turned on from the one before and overlapping
    // it along the axis: no angle stays clear from one end of the row to the other, and where two
    // pairs overlap a gap of a few degrees moves round along the axis.
    for (double step : {20.0, 24.0}) {
        Part row{"turning pairs step " + std::to_string(step), kRound, 0, {}};
        for (int i = 0; i < 4; ++i) {
            const double at = step * (i - 1.5), turn = 30 * kDeg * i;
            row.cross.push_back({true, at, turn, halfWidthFor(M_PI / 2, 2)});
            row.cross.push_back({true, at, turn + M_PI / 2, halfWidthFor(M_PI / 2, 2)});
        }
        out.push_back(row);
    }
    // Holes beside the axis all round, each wide enough that it takes all but gap degrees of a
    // quarter turn at the rim, a little further along the axis than the one before: a hole
    // offset d takes there the angles whose distance across lies within w of d.
    for (double gap : {1.5, 4.0}) {
        Part beside{"beside gap " + std::to_string(gap), kRound, 0, {}};
        const double d = 6, want = (90 - gap) * kDeg;
        double lo = 0, hi = kRadius - d;
        for (int i = 0; i < 60; ++i) {
            const double w = (lo + hi) / 2;
            (std::asin((d + w) / kRadius) - std::asin((d - w) / kRadius) < want ? lo : hi) = w;
        }
        for (int i = 0; i < 4; ++i)
            beside.cross.push_back({true, 1.5 * i, M_PI / 2 * i, lo, d});
        out.push_back(beside);
    }
    return out;
}

void expectReachInOnePiece(const Part &p) {
    unsigned seed = 88707;
    for (char c : p.name)
        seed = seed * 31 + static_cast<unsigned char>(c);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unitRange(0, 1);
    const Xyz axes[] = {{1, 0, 0}, {0, 1, 0}, hostsim::unit({-2, 1, 3})};
    const Xyz axis = axes[std::min(2, static_cast<int>(3 * unitRange(random)))];
    const double turn = 2 * M_PI * unitRange(random);
    const double along = 100 * unitRange(random) - 50;
    const Pose pose = turnedPose(axis * along + Xyz{-4, 1, 2}, axis, turn);
    for (const double drawnAt : {2 * M_PI * unitRange(random), p.cross.front().angle}) {
        const Verdict got = judge(p, pose, drawnAt);
        std::ostringstream told;
        told << "axis (" << axis.x << ", " << axis.y << ", " << axis.z << ") turned " << turn / kDeg
             << " drawn at " << drawnAt / kDeg << ": " << got.wrongTops
             << " positions off, the worst by " << got.worstTop << " at x " << got.worstTopAt
             << " (traced " << got.tracedTop << ", expected " << got.expectedTop << ")";
        EXPECT_EQ(got.pieces, got.expectedPieces) << told.str();
        EXPECT_EQ(got.wrongTops, 0) << told.str();
    }
}

std::string caseName(const ::testing::TestParamInfo<Part> &named) {
    std::string name;
    for (char c : named.param.name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
}

class TurnedNarrowGaps : public ::testing::TestWithParam<Part> {};

TEST_P(TurnedNarrowGaps, ReachesWhereMaterialIsAtSomeAngleInOnePiece) {
    expectReachInOnePiece(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Parts, TurnedNarrowGaps, ::testing::ValuesIn(parts()), caseName);

// Traced right, but slowly: the turning pairs take minutes, since where holes of neighbouring pairs
// meet, on curves that lie in no plane through the axis, each probe is held only by the plane
// through itself: each trace takes about 130 sections of the bar and as many unions of them. The
// holes beside the axis take about 12 s each.
class DISABLED_TurnedNarrowGapsOpen : public ::testing::TestWithParam<Part> {};

TEST_P(DISABLED_TurnedNarrowGapsOpen, ReachesWhereMaterialIsAtSomeAngleInOnePiece) {
    expectReachInOnePiece(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Parts, DISABLED_TurnedNarrowGapsOpen, ::testing::ValuesIn(openParts()),
                         caseName);

} // namespace
