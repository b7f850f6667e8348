// The turning silhouette of bars with cross holes through the axis, in rings and helices that
// leave no full plane clear over a stretch, judged against the outline worked out from the holes
// themselves: at each position along the axis the material reaches the bar's radius at some
// angle, or nowhere at all (the bar is cut through there and lies in pieces).
#include "host_sim/solid_model.h"
#include "host_sim/solid_shape.h"

#include <gtest/gtest.h>

#include <BRepAlgoAPI_Cut.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopTools_ListOfShape.hxx>
#include <gp_Ax2.hxx>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using hostsim::ChainElement;
using hostsim::Xyz;

constexpr double kRadius = 20, kLength = 120;

// A cross hole through the axis: where along it, its direction's angle about it from +Y
// (degrees), its radius.
struct Hole {
    double x, angle, radius;
};

std::vector<Hole> turned(std::vector<Hole> holes, double by) {
    for (Hole &h : holes)
        h.angle += by;
    return holes;
}

std::vector<Hole> joined(std::vector<Hole> a, const std::vector<Hole> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Three holes a sixth of a turn apart, each 6 further along: every full plane through the
// axis meets one of their rims, yet at each position an angle passes between them.
std::vector<Hole> helix(double x, double turn, double radius = 11) {
    return {{x, turn, radius}, {x + 6, turn + 60, radius}, {x + 12, turn + 120, radius}};
}

TopoDS_Shape bar(const std::vector<Hole> &holes) {
    const TopoDS_Shape body =
        BRepPrimAPI_MakeCylinder(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), kRadius, kLength)
            .Shape();
    TopTools_ListOfShape args, tools;
    args.Append(body);
    for (const Hole &h : holes) {
        const double a = h.angle * M_PI / 180;
        const gp_Dir d(0, std::cos(a), std::sin(a));
        const gp_Pnt from(h.x, -2 * kRadius * d.Y(), -2 * kRadius * d.Z());
        tools.Append(BRepPrimAPI_MakeCylinder(gp_Ax2(from, d), h.radius, 4 * kRadius).Shape());
    }
    BRepAlgoAPI_Cut cut;
    cut.SetArguments(args);
    cut.SetTools(tools);
    cut.Build();
    EXPECT_TRUE(cut.IsDone());
    return cut.Shape();
}

// The widest arc of angles (degrees, of a full plane) at x that meets no hole on the bar's
// surface: a hole blocks the angles within asin(h / R) of its direction, h its half width at x.
double freeArc(const std::vector<Hole> &holes, double x) {
    std::vector<std::pair<double, double>> taken;
    for (const Hole &h : holes) {
        const double dx = x - h.x;
        if (std::abs(dx) >= h.radius)
            continue;
        const double half =
            std::asin(std::sqrt(h.radius * h.radius - dx * dx) / kRadius) * 180 / M_PI;
        const double from = std::fmod(std::fmod(h.angle - half, 180) + 180, 180);
        taken.emplace_back(from, from + 2 * half);
        taken.emplace_back(from - 180, from + 2 * half - 180);
    }
    if (taken.empty())
        return 180;
    std::sort(taken.begin(), taken.end());
    double best = 0, reached = taken.front().second;
    for (const auto &[a, b] : taken) {
        best = std::max(best, a - reached);
        reached = std::max(reached, b);
    }
    return std::max(best, taken.front().first + 180 - reached);
}

// The narrowest free arc along the bar: above a degree the bar is whole with room to spare,
// below zero (holes overlapping by a degree) it is cut through.
double narrowestArc(const std::vector<Hole> &holes) {
    double least = 180;
    for (int i = 0; i <= 12000; ++i)
        least = std::min(least, freeArc(holes, kLength * i / 12000));
    for (const Hole &h : holes)
        least = std::min(least, freeArc(holes, h.x));
    return least;
}

hostsim::SolidData solidOf(const TopoDS_Shape &shape) {
    hostsim::SolidData s;
    s.shape = hostsim::measuredShape(shape);
    return s;
}

hostsim::TurningSilhouette silhouetteOf(const TopoDS_Shape &shape) {
    return hostsim::turningSilhouette(solidOf(shape), {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
}

// Why the chain is not the plain bar's rectangle [0, L] x [0, R] in the half plane above X;
// empty when it is.
std::string notPlainBar(const std::vector<ChainElement> &chain) {
    auto onRim = [](const Xyz &p) {
        const bool inX =
            p.x > -1e-6 && p.x<kLength + 1e-6, inY = p.y> - 1e-6 && p.y < kRadius + 1e-6;
        return std::abs(p.z) < 1e-6 && inX && inY &&
               (std::abs(p.x) < 1e-6 || std::abs(p.x - kLength) < 1e-6 || std::abs(p.y) < 1e-6 ||
                std::abs(p.y - kRadius) < 1e-6);
    };
    double x0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (const ChainElement &e : chain) {
        const Xyz mid{(e.start.x + e.end.x) / 2, (e.start.y + e.end.y) / 2,
                      (e.start.z + e.end.z) / 2};
        if (e.arc)
            return "an arc from (" + std::to_string(e.start.x) + ", " + std::to_string(e.start.y) +
                   ")";
        if (!onRim(e.start) || !onRim(mid))
            return "a line from (" + std::to_string(e.start.x) + ", " + std::to_string(e.start.y) +
                   ") to (" + std::to_string(e.end.x) + ", " + std::to_string(e.end.y) +
                   ") off the bar's rectangle";
        x0 = std::min(x0, e.start.x);
        x1 = std::max(x1, e.start.x);
        y1 = std::max(y1, e.start.y);
    }
    if (std::abs(x0) > 1e-6 || std::abs(x1 - kLength) > 1e-6 || std::abs(y1 - kRadius) > 1e-6)
        return "reaches x " + std::to_string(x0) + " to " + std::to_string(x1) + ", radius " +
               std::to_string(y1);
    return {};
}

struct Case {
    std::string name;
    std::vector<Hole> holes;
};

// Whole bars: one chain, the bar's rectangle, however the part is turned about its axis.
void expectPlainBar(const Case &c, double turn) {
    const std::vector<Hole> holes = turned(c.holes, turn);
    ASSERT_GT(narrowestArc(holes), 1.0) << c.name << ": the case is not whole with room to spare";
    const auto s = silhouetteOf(bar(holes));
    const std::string at = c.name + " turned " + std::to_string(turn);
    ASSERT_EQ(s.chains.size(), 1u) << at;
    EXPECT_TRUE(s.onAxis) << at;
    EXPECT_EQ(notPlainBar(s.chains.front()), "") << at;
}

TEST(SilhouetteRounds, RingsThatLeaveAnAngleAtEveryPositionShowThePlainBar) {
    const std::vector<Case> cases = {
        // Two pairs of crossing holes of unequal sizes overlapping along the axis, each pair
        // turned between the other's holes: no plane clears the stretch.
        {"staggered pairs, unequal", {{40, 0, 9}, {40, 90, 6}, {51, 45, 7}, {51, 135, 9.5}}},
        // Two such stretches apart, turned differently, so that each asks for its own angles.
        {"two staggered pairs apart",
         {{20, 0, 8},
          {20, 90, 8},
          {32, 45, 8},
          {32, 135, 8},
          {80, 17, 7},
          {80, 107, 7},
          {92, 62, 9},
          {92, 152, 9}}},
        // A stretch no plane clears beside one that a plane clears (a single hole).
        {"helix and a hole", joined(helix(20, 10), {{95, 80, 7}})},
        // Small holes whose boxes reach over a big hole's rim.
        {"small holes at a big one's rim",
         {{50, 0, 11}, {58, 60, 4}, {43, 60, 4}, {56, 120, 11}, {64, 30, 3}, {48, 150, 3}}},
    };
    std::mt19937 random(88);
    std::uniform_real_distribution<double> turn(0, 360);
    for (const Case &c : cases)
        expectPlainBar(c, turn(random));
}

// Holes whose rims cover every angle at some position cut the bar through there: two pieces,
// however the part is turned about its axis.
TEST(SilhouetteRounds, RingsThatCutTheBarThroughLeaveItInTwoPieces) {
    std::mt19937 random(89);
    const double by = std::uniform_real_distribution<double>(0, 360)(random);
    // Two crossing holes whose rims, asin(15 / 20) wide on each side, overlap at 45 degrees.
    const std::vector<Hole> holes = turned({{60, 0, 15}, {60, 90, 15}}, by);
    ASSERT_EQ(freeArc(holes, 60), 0);
    EXPECT_EQ(silhouetteOf(bar(holes)).chains.size(), 2u) << "turned " << by;
}

// Two stretches that no plane clears, turned differently: at some turns (37 apart at the eighth
// turn drawn) no plane in a gap runs outside the second helix's holes where its probes lie, and
// planes that take over from each other along the gaps trace it.
TEST(SilhouetteRounds, HelicesApartShowThePlainBar) {
    std::mt19937 random(17);
    std::uniform_real_distribution<double> turn(0, 360);
    // Each silhouette takes many seconds: the spacings were played once, and only the one that
    // came out in pieces is kept, with the turn it was drawn with.
    for (const double d : {34.0, 35.9, 36.3, 36.4, 36.402, 36.41, 36.5, 37.0, 38.5}) {
        const double turned = turn(random);
        if (d != 37.0)
            continue;
        const Case c{"helices " + std::to_string(d) + " apart",
                     joined(helix(12, 0), helix(12 + d, 45))};
        expectPlainBar(c, turned);
    }
}

// Wide holes close along the axis leave, between the rims of two of them, a gap of a degree or
// two that moves along the bar by more than its width: planes through the probes, a few along
// each rim, each hold their own probe and leave the bar cut between them.
TEST(SilhouetteRounds, ANarrowGapMovingAlongTheBarShowsThePlainBar) {
    std::mt19937 random(133);
    const double drawn = std::uniform_real_distribution<double>(0, 360)(random);
    for (const double turn : {0.0, drawn})
        expectPlainBar({"helix of wide holes", helix(90, 133, 11.5)}, turn);
}

// Three such stretches, the first cut into the end face: a plane past the end of the bar meets
// no rim yet no material either, and does not lead into the holes there.
TEST(SilhouetteRounds, ThreeHelicesShowThePlainBar) {
    expectPlainBar(
        {"three helices", joined(joined(helix(10, 5), helix(50, 71, 10)), helix(90, 133, 11.5))},
        0);
}

// An inside-out solid, which the kernel reads as the space around the bar, is still the bar.
TEST(SilhouetteRounds, AnInsideOutBarShowsWhatTheBarShows) {
    for (const Case &c : {Case{"one hole", {{60, 30, 7}}}, Case{"helix", helix(30, 20)}}) {
        const TopoDS_Shape shape = bar(c.holes);
        const auto forward = silhouetteOf(shape);
        const auto reversed = silhouetteOf(shape.Reversed());
        ASSERT_EQ(forward.chains.size(), 1u) << c.name;
        ASSERT_EQ(reversed.chains.size(), forward.chains.size()) << c.name;
        EXPECT_EQ(notPlainBar(reversed.chains.front()), "") << c.name;
        EXPECT_EQ(reversed.onAxis, forward.onAxis) << c.name;
    }
}

// Random rings and helices of unequal holes, turned at random: whole where every position
// leaves an angle with room, in as many pieces as the cuts through make where some position
// leaves none.
TEST(SilhouetteRounds, RandomRingsJudgedByTheAnglesTheyLeave) {
    std::mt19937 random(2612);
    std::uniform_real_distribution<double> unit(0, 1);
    int whole = 0, cut = 0;
    for (int n = 0; n < 30 && whole + cut < 8; ++n) {
        std::vector<Hole> holes;
        const int rings = 1 + static_cast<int>(unit(random) * 3);
        for (int r = 0; r < rings; ++r) {
            const double x = 15 + unit(random) * 90, turn = unit(random) * 360;
            const int k = 1 + static_cast<int>(unit(random) * 3);
            for (int j = 0; j < k; ++j)
                holes.push_back(
                    {x + (unit(random) - 0.5) * 10, turn + 180.0 * j / k, 2 + unit(random) * 10});
        }
        const double least = narrowestArc(holes);
        // Where along the bar every angle is taken, with holes a little smaller too.
        std::vector<double> blockedAt;
        for (int i = 0; i <= 1200; ++i) {
            const double x = kLength * i / 1200;
            std::vector<Hole> smaller = holes;
            for (Hole &h : smaller)
                h.radius -= 0.3;
            if (freeArc(smaller, x) == 0)
                blockedAt.push_back(x);
        }
        if (least <= 1.0 && blockedAt.empty())
            continue; // too near the edge to judge
        const Case c{"random " + std::to_string(n), holes};
        if (least > 1.0) {
            ++whole;
            expectPlainBar(c, 0);
            continue;
        }
        // Cut through: the pieces are the runs of positions apart from those cut.
        int pieces = 1;
        for (std::size_t i = 1; i < blockedAt.size(); ++i)
            if (blockedAt[i] - blockedAt[i - 1] > 0.5)
                ++pieces;
        pieces += 1;
        const auto s = silhouetteOf(bar(holes));
        EXPECT_EQ(static_cast<int>(s.chains.size()), pieces) << c.name;
        ++cut;
    }
    EXPECT_GT(whole, 2);
}

} // namespace
