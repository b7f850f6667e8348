// The turning silhouette of parts with cross features (holes through the axis and beside it,
// slots, keyways, holes overlapping along the axis, tapers), each drawn turned at random about
// its axis, placed at random along it and traced into a half plane at random, judged against an
// outline worked out here ray by ray: at each position along the axis the farthest radius at
// which some angle about it finds material, and as many pieces as runs of positions that hold
// material at all.
#include "tests/host_sim/turned_outline_oracle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace turned_outline;

const std::vector<std::array<double, 2>> kBar{{-40, 20}, {40, 20}};

std::vector<Part> parts() {
    std::vector<Part> out;
    for (int k : {1, 2, 3, 4, 6})
        for (double gap : {1.0, 2.0, 3.0})
            out.push_back(
                {"bar k=" + std::to_string(k) + " gap " + std::to_string(static_cast<int>(gap)),
                 kBar, 0, spokes(k, 20, gap)});
    for (int k : {2, 3})
        out.push_back({"bar cut k=" + std::to_string(k), kBar, 0, spokes(k, 20, -1)});
    // The cases first seen refused: two 24 holes crossing, six of 6, four of 12, three of 16.
    out.push_back({"bar two 24", kBar, 0, {{true, 0, 0, 12}, {true, 0, M_PI / 2, 12}}});
    out.push_back({"bar six 6", kBar, 0, spokes(6, 20, 180.0 / 6 - 2 * std::asin(0.15) / kDeg)});
    // Tubes: the gap at the bore, and the bore wholly cut with a gap at the rim.
    for (int k : {2, 3, 4})
        for (double gap : {1.0, 3.0}) {
            out.push_back({"tube bore k=" + std::to_string(k) + " gap " +
                               std::to_string(static_cast<int>(gap)),
                           kBar, 12, spokes(k, 12, gap)});
            out.push_back({"tube rim k=" + std::to_string(k) + " gap " +
                               std::to_string(static_cast<int>(gap)),
                           kBar, 12, spokes(k, 20, gap)});
        }
    // Holes beside the axis, overlapping along it.
    out.push_back({"bar chords",
                   kBar,
                   0,
                   {{true, 0, 0, 4, 10},
                    {true, 5, 60 * kDeg, 4, 10},
                    {true, 10, 120 * kDeg, 4, 10},
                    {true, 2, 200 * kDeg, 6, -8}}});
    out.push_back(
        {"tube chords",
         kBar,
         12,
         {{true, 0, 0, 5, 14}, {true, 4, 90 * kDeg, 5, -14}, {true, 8, 45 * kDeg, 6, 9}}});
    // Slots through the axis crossing, 2 degrees left between them at the rim; keyways all round
    // with a hole through the axis between them.
    {
        const double w = 20 * std::sin(44 * kDeg);
        out.push_back({"bar crossing slots",
                       kBar,
                       0,
                       {{false, 0, 0, w, 0, -1e9, 6}, {false, 3, M_PI / 2, w, 0, -1e9, 6}}});
    }
    out.push_back({"bar keyways and hole",
                   kBar,
                   0,
                   {{false, 0, 0, 3, 0, 17, 15},
                    {false, 0, M_PI / 2, 3, 0, 17, 15},
                    {false, 0, M_PI, 3, 0, 17, 15},
                    {false, 0, 3 * M_PI / 2, 3, 0, 17, 15},
                    {true, 0, M_PI / 4, 5}}});
    // Holes through the axis at several positions overlapping along it, each turned between the
    // others, gaps of one to two degrees where they overlap.
    out.push_back(
        {"bar overlapping pair", kBar, 0, {{true, 0, 0, 13.5}, {true, 2, M_PI / 2, 13.5}}});
    out.push_back({"bar overlapping three",
                   kBar,
                   0,
                   {{true, 0, 0, 9.7}, {true, 2, M_PI / 3, 9.7}, {true, 4, 2 * M_PI / 3, 9.7}}});
    // A taper with holes through it, and a stepped shaft with holes on the step.
    const std::vector<std::array<double, 2>> taper{{-40, 20}, {-10, 20}, {10, 12}, {40, 12}};
    out.push_back({"taper two", taper, 0, {{true, 0, 0, 11}, {true, 0, M_PI / 2, 11}}});
    out.push_back({"taper three", taper, 0, spokes(3, 16, 2, 0)});
    const std::vector<std::array<double, 2>> stepped{{-40, 25}, {0, 25}, {0, 18}, {40, 18}};
    out.push_back({"stepped three 22", stepped, 0,
                   spokes(3, 25, 180.0 / 3 - 2 * std::asin(11.0 / 25) / kDeg, -20)});
    out.push_back({"stepped on the step", stepped, 0, spokes(2, 18, 2, 0)});
    // Many small holes, a bore with six holes a degree apart, a hole breaking out of an end face,
    // holes leaning along the axis, holes beside the axis all round a tube.
    out.push_back({"bar k=8 gap 1", kBar, 0, spokes(8, 20, 1)});
    out.push_back({"tube bore k=6 gap 1", kBar, 12, spokes(6, 12, 1)});
    out.push_back(
        {"bar end breakout", kBar, 0, {{true, 37, 0.3, 6}, {true, 37, 0.3 + M_PI / 2, 6}}});
    out.push_back({"bar leaning",
                   kBar,
                   0,
                   {{true, 0, 0, 8, 0, -1e9, 0, 25 * kDeg},
                    {true, 0, M_PI / 2, 8, 0, -1e9, 0, -25 * kDeg},
                    {true, 6, M_PI / 4, 5, 6, -1e9, 0, 15 * kDeg}}});
    out.push_back({"tube chords all round",
                   kBar,
                   8,
                   {{true, 0, 0, 5, 14},
                    {true, 0, M_PI / 2, 5, 14},
                    {true, 0, M_PI, 5, 14},
                    {true, 0, 3 * M_PI / 2, 5, 14}}});
    // Drills beside the axis that leave no angle whole at the rim, material below it.
    out.push_back({"bar tangent drills",
                   kBar,
                   0,
                   {{true, 0, 0, 5, 17},
                    {true, 0, M_PI / 2, 5, 17},
                    {true, 0, M_PI, 5, 17},
                    {true, 0, 3 * M_PI / 2, 5, 17}}});
    // The same, each drill of its own size and distance: where two meet lies off any half plane
    // through the axis.
    out.push_back({"bar uneven drills",
                   kBar,
                   0,
                   {{true, 0, 0, 5, 17},
                    {true, 0, M_PI / 2, 6, 16},
                    {true, 0, M_PI, 4.5, 17.5},
                    {true, 0, 3 * M_PI / 2, 5.5, 16.5}}});
    // Two rings of holes through the axis far apart, turned apart.
    {
        Part two{"bar two rings", kBar, 0, spokes(4, 20, 1, -20, 0.3)};
        for (const Cross &c : spokes(3, 20, 2, 20, 1.1))
            two.cross.push_back(c);
        out.push_back(two);
    }
    // A row of holes through the axis, each turned on from the one before: the gaps move round
    // along the axis, and no angle is clear over the whole row.
    {
        Part row{"bar turning row", kBar, 0, {}};
        for (int i = 0; i < 5; ++i)
            row.cross.push_back({true, 4.0 * i, 36 * kDeg * i, 9});
        out.push_back(row);
    }
    // A flat over a tube with holes through its wall beside it.
    out.push_back(
        {"tube flat and holes",
         kBar,
         10,
         {{false, 0, 0, 14, 0, 15, 12}, {true, 0, M_PI / 2, 8}, {true, 6, 150 * kDeg, 7}}});
    // Random parts: bars and tubes with up to six cross features near one another.
    std::mt19937 random(8802);
    std::uniform_real_distribution<double> u01(0, 1);
    for (int n = 0; n < 16; ++n) {
        const double radius = 12 + 18 * u01(random);
        const double bore = u01(random) < 0.4 ? radius * (0.3 + 0.4 * u01(random)) : 0;
        Part part{"random " + std::to_string(n), {{-40, radius}, {40, radius}}, bore, {}};
        const int count = 1 + static_cast<int>(6 * u01(random));
        for (int i = 0; i < count; ++i) {
            Cross c{u01(random) < 0.7, 16 * u01(random) - 8, 2 * M_PI * u01(random),
                    radius * (0.05 + 0.6 * u01(random))};
            if (u01(random) < 0.4)
                c.offset = radius * (1.4 * u01(random) - 0.7);
            if (c.round && u01(random) < 0.2)
                c.tilt = (60 * u01(random) - 30) * kDeg;
            if (!c.round) {
                c.halfWidth *= 0.6;
                c.halfLength = 2 + 8 * u01(random);
                if (u01(random) < 0.4)
                    c.from = radius * (0.6 + 0.3 * u01(random));
            }
            part.cross.push_back(c);
        }
        out.push_back(part);
    }
    return out;
}

class TurnedCrossOutline : public ::testing::TestWithParam<Part> {};

// Each part drawn about one of three axes, turned about it, placed along it and traced into a
// half plane, at random.
TEST_P(TurnedCrossOutline, ReachesWhereMaterialIsAtSomeAngleHoweverTurned) {
    const Part &p = GetParam();
    unsigned seed = 88123;
    for (char c : p.name)
        seed = seed * 31 + static_cast<unsigned char>(c);
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unitRange(0, 1);
    const Xyz axes[] = {{1, 0, 0}, {0, 0, 1}, hostsim::unit({1, 2, 3})};
    const Xyz axis = axes[std::min(2, static_cast<int>(3 * unitRange(random)))];
    const double turn = 2 * M_PI * unitRange(random);
    const double along = 100 * unitRange(random) - 50;
    const double drawnAt = 2 * M_PI * unitRange(random);
    const Verdict got = judge(p, turnedPose(axis * along + Xyz{3, -2, 1}, axis, turn), drawnAt);
    std::ostringstream told;
    told << "axis (" << axis.x << ", " << axis.y << ", " << axis.z << ") turned " << turn / kDeg
         << " drawn at " << drawnAt / kDeg << ": " << got.wrongTops
         << " positions off, the worst by " << got.worstTop << " at x " << got.worstTopAt
         << " (traced " << got.tracedTop << ", expected " << got.expectedTop << ")";
    EXPECT_EQ(got.pieces, got.expectedPieces) << told.str();
    EXPECT_EQ(got.wrongTops, 0) << told.str();
}

INSTANTIATE_TEST_SUITE_P(Parts, TurnedCrossOutline, ::testing::ValuesIn(parts()),
                         [](const ::testing::TestParamInfo<Part> &named) {
                             std::string name;
                             for (char c : named.param.name)
                                 if (std::isalnum(static_cast<unsigned char>(c)))
                                     name += c;
                             return name;
                         });

} // namespace
