// A short bar drilled through by two pairs of crossing holes, the pairs turned apart about the
// bar's axis and set apart along it so that the angles left whole between them narrow to a gap
// that moves round from one end to the other. Wherever some angle passes between the holes the
// bar reaches its full radius there, so its turning silhouette reaches that radius all along the
// bar, in one piece, however the bar is turned, moved and traced; where the holes stop short of
// both end faces, what they leave empty around the axis is a hole of the silhouette, filled, and
// the silhouette is the bar's whole rectangle.
#include "host_sim/solid_model.h"
#include "tests/support/cross_features.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using hostsim::Xyz;

constexpr double kRadius = 20;

struct Hole {
    double x = 0;     // where it crosses the axis
    double angle = 0; // its direction about the axis, from Y
    double radius = 0;
};

struct Bar {
    const char *label;
    double half = 0; // half its length
    std::vector<Hole> holes;
};

std::ostream &operator<<(std::ostream &out, const Bar &b) {
    return out << b.label;
}

// Two holes crossing square at x, the first at angle about the axis.
std::vector<Hole> crossingPair(double x, double angle, double radius) {
    return {{x, angle, radius}, {x, angle + std::numbers::pi / 2, radius}};
}

std::vector<Hole> twoPairs(double apart, double turn, double radius) {
    auto holes = crossingPair(-apart / 2, 0, radius);
    const auto other = crossingPair(apart / 2, turn, radius);
    holes.insert(holes.end(), other.begin(), other.end());
    return holes;
}

// The widest run of angles about the axis, in degrees, at which the bar's rim at x (in the bar's
// own frame) is whole: a point at the rim's radius lies outside every hole. Checked at a tenth of
// a degree, finer than the gaps the cases leave.
double widestGapAt(const Bar &bar, double x) {
    int run = 0, best = 0;
    for (int k = 0; k < 2 * 3600; ++k) {
        const double a = 2 * std::numbers::pi * k / 3600;
        const bool clear = std::all_of(bar.holes.begin(), bar.holes.end(), [&](const Hole &h) {
            return std::hypot(x - h.x, kRadius * std::sin(a - h.angle)) > h.radius;
        });
        run = clear ? run + 1 : 0;
        best = std::max(best, std::min(run, 3600));
    }
    return best / 10.0;
}

Xyz turned(Xyz p, double angle) { // about X
    return {p.x, p.y * std::cos(angle) - p.z * std::sin(angle),
            p.y * std::sin(angle) + p.z * std::cos(angle)};
}

Xyz plus(Xyz a, Xyz b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

double dot(Xyz a, Xyz b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

support::detail::P3 p3(Xyz p) {
    return {p.x, p.y, p.z};
}

// The bar turned by turn about its axis and moved by shift, as the kernel builds it.
hostsim::SolidData barSolid(const Bar &bar, double turn, Xyz shift) {
    std::vector<std::string> holes;
    for (const Hole &h : bar.holes) {
        const Xyz way = turned({0, 1, 0}, h.angle + turn);
        const double reach = 2 * kRadius;
        holes.push_back(support::detail::cylinder(
            p3(plus({h.x, -reach * way.y, -reach * way.z}, shift)), p3(way), h.radius, 2 * reach));
    }
    const std::string json =
        support::cutAway(support::detail::cylinder(p3(plus({-bar.half, 0, 0}, shift)), {1, 0, 0},
                                                   kRadius, 2 * bar.half),
                         holes);
    int32_t keys = 0;
    return hostsim::solidFromJson(hostsim::Json::parse(json), "bar", keys, "");
}

class ShortBarBetweenCrossingHoles : public ::testing::TestWithParam<Bar> {};

TEST_P(ShortBarBetweenCrossingHoles, IsTracedWholeWhereverTurnedAndTraced) {
    const Bar &bar = GetParam();
    // The rim is whole at some angle all along the bar, through a narrow gap somewhere.
    double narrowest = 360;
    for (double x = -bar.half; x <= bar.half; x += 0.05) {
        narrowest = std::min(narrowest, widestGapAt(bar, x));
        ASSERT_GT(narrowest, 0) << "x " << x;
    }
    ASSERT_LT(narrowest, 10.0);
    std::mt19937 random(61);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    for (int draw = 0; draw < 2; ++draw) {
        const double turn = uniform(0, 2 * std::numbers::pi);
        const Xyz shift{uniform(-80, 80), uniform(-30, 30), uniform(-30, 30)};
        const double way = draw % 2 == 0 ? 1 : -1;
        const Xyz axis{way, 0, 0};
        const Xyz side = turned({0, 1, 0}, uniform(0, 2 * std::numbers::pi));
        std::ostringstream drawn;
        drawn << "turn " << turn << " shift " << support::detail::point(p3(shift)) << " axis "
              << way << " side " << support::detail::point(p3(side));
        SCOPED_TRACE(drawn.str());
        const auto traced =
            hostsim::turningSilhouette(barSolid(bar, turn, shift), shift, axis, side);
        EXPECT_TRUE(traced.onAxis);
        ASSERT_EQ(traced.chains.size(), 1u);
        // Along the axis from the origin, and out from it towards side.
        double area = 0;
        std::vector<std::pair<double, double>> rim; // stretches traced at the bar's radius
        for (const auto &e : traced.chains.front()) {
            EXPECT_FALSE(e.arc);
            const Xyz s{e.start.x - shift.x, e.start.y - shift.y, e.start.z - shift.z};
            const Xyz t{e.end.x - shift.x, e.end.y - shift.y, e.end.z - shift.z};
            const double u0 = dot(s, axis), v0 = dot(s, side), u1 = dot(t, axis), v1 = dot(t, side);
            EXPECT_GE(v0, -1e-6);
            EXPECT_LE(v0, kRadius + 1e-6);
            EXPECT_LE(std::abs(u0), bar.half + 1e-6);
            if (std::abs(v0 - kRadius) <= 1e-6 && std::abs(v1 - kRadius) <= 1e-6)
                rim.emplace_back(std::min(u0, u1), std::max(u0, u1));
            area += u0 * v1 - u1 * v0;
        }
        // The rim is traced all along the bar.
        std::sort(rim.begin(), rim.end());
        double reached = -bar.half;
        for (const auto &[from, to] : rim)
            if (from <= reached + 1e-6)
                reached = std::max(reached, to);
        EXPECT_NEAR(reached, bar.half, 1e-6);
        // The axis holds material at both ends: what the holes leave empty round it between them
        // is a hole of the silhouette, filled, and the whole rectangle is traced.
        EXPECT_NEAR(std::abs(area) / 2, 2 * bar.half * kRadius, 1e-4);
    }
}

// Holes of radius 8 at ±3 turned 45 degrees apart, 1.5 degrees left at the middle, on a bar just
// longer than the holes reach. (Bars the holes cut both end faces of, where the turned holes
// leave a core round the axis empty all along, trace alike but take tens of seconds each.)
INSTANTIATE_TEST_SUITE_P(Drawn, ShortBarBetweenCrossingHoles,
                         ::testing::Values(Bar{"pairs45", 11.5,
                                               twoPairs(6, std::numbers::pi / 4, 8)}),
                         [](const auto &name) { return std::string(name.param.label); });

} // namespace
