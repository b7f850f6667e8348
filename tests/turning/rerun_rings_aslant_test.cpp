// A shaft recognised, then made thinner, is recognised again beside a ring that lies off its axis
// or aslant to it: the profile the first run made is told as this shaft's changed copy exactly
// when the ring's material stays out of it, judged here from the ring's own construction.
#include "tests/turning/whole_run_fixture.h"

#include "host_sim/document.h"
#include "korven/features.h"
#include "korven/solids.h"
#include "tests/support/cross_features.h"
#include "turning/mod_tf_lathe_turning_profile.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace turntest {
namespace {

using hostsim::Xyz;

constexpr double kLength = 130; // of the shaft, along the axis
constexpr double kOldRadius = 20, kNewRadius = 17;

// A ring (a tube cut short) drawn in a frame where the shaft's axis is X: centred at x along the
// axis and off beside it along Y, its own axis tilted towards Y; then the whole turned about the
// shaft's axis.
struct Ring {
    double x = 0, off = 0, tilt = 0, turn = 0;
    double bore = 0, outside = 0, length = 0;
};

Xyz turned(Xyz p, double angle) { // about X
    return {p.x, p.y * std::cos(angle) - p.z * std::sin(angle),
            p.y * std::sin(angle) + p.z * std::cos(angle)};
}

Xyz ringAxis(const Ring &r) {
    return turned({std::cos(r.tilt), std::sin(r.tilt), 0}, r.turn);
}

Xyz ringCentre(const Ring &r) {
    return turned({r.x, r.off, 0}, r.turn);
}

// A point of the ring's material: t along its axis from the centre, at rho from its axis and
// angle a about it.
Xyz ringPoint(const Ring &r, double t, double rho, double a) {
    const Xyz across{-std::sin(r.tilt), std::cos(r.tilt), 0};
    const Xyz local{r.x + t * std::cos(r.tilt) + rho * std::cos(a) * across.x,
                    r.off + t * std::sin(r.tilt) + rho * std::cos(a) * across.y, rho * std::sin(a)};
    return turned(local, r.turn);
}

// The nearest the ring's material comes to the axis between from and to along it (a large value
// when none lies there), and the nearest its box does there. Sampled finely: the cases keep well
// clear of the shaft's old radius.
struct Reach {
    double nearest = 1e300, box = 1e300;
};
Reach reachWithin(const Ring &r, double from, double to) {
    double nearest = 1e300;
    Xyz lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
    constexpr int kAlong = 60, kAcross = 8, kRound = 720;
    for (int i = 0; i <= kAlong; ++i)
        for (int j = 0; j <= kAcross; ++j)
            for (int k = 0; k < kRound; ++k) {
                const double t = -r.length / 2 + r.length * i / kAlong;
                const double rho = r.bore + (r.outside - r.bore) * j / kAcross;
                const Xyz p = ringPoint(r, t, rho, 2 * std::numbers::pi * k / kRound);
                if (p.x >= from && p.x <= to)
                    nearest = std::min(nearest, std::hypot(p.y, p.z));
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            }
    const bool along = std::min(hi.x, to) > std::max(lo.x, from);
    return {nearest,
            along ? std::hypot(std::max({lo.y, -hi.y, 0.0}), std::max({lo.z, -hi.z, 0.0})) : 1e300};
}

support::detail::P3 p3(Xyz p) {
    return {p.x, p.y, p.z};
}

std::string ringJson(const Ring &r) {
    const Xyz d = ringAxis(r), c = ringCentre(r);
    auto cylinder = [&](double radius, double half) {
        return support::detail::cylinder(p3({c.x - half * d.x, c.y - half * d.y, c.z - half * d.z}),
                                         p3(d), radius, 2 * half);
    };
    return support::cutAway(cylinder(r.outside, r.length / 2),
                            {cylinder(r.bore, r.length / 2 + 1)});
}

struct RingCase {
    std::string label;
    int16_t orientation = 0;
    double shift = 0; // where the shaft's right end is drawn along the axis
    Ring ring;        // placed from the shaft's left end as it lies after the first run
};

std::ostream &operator<<(std::ostream &out, const RingCase &c) {
    return out << c.label;
}

class RingsBesideAChangedCopy : public WholeRunTest,
                                public ::testing::WithParamInterface<RingCase> {};

const std::string kChangedCopies = "These profiles that earlier runs made from a solid";

TEST_P(RingsBesideAChangedCopy, IsToldAsThisShaftsOnlyWhenTheRingStaysOutOfIt) {
    const RingCase &c = GetParam();
    layLathe(c.orientation);
    const int32_t part =
        b.data.addSolid("Shaft", solid(shaft(kOldRadius, c.shift - kLength, kLength)));
    open();
    run(part);
    const auto [from, to] = firstSolidStretch();
    ASSERT_NEAR(to - from, kLength, 1e-6);
    Ring ring = c.ring;
    ring.x += from;
    const double nearest = reachWithin(ring, from, from + kLength).nearest;
    // The cases are drawn clear of the old radius either way, so that sampling decides them.
    ASSERT_GT(std::abs(nearest - kOldRadius), 1.0) << nearest;
    reopen([&](hostsim::DocumentData &d) {
        d.findGraphic(part)->solid = solid(shaft(kNewRadius, from, kLength));
        d.addSolid("Ring", solid(ringJson(ring)));
    });
    const auto before = doc->data();
    EXPECT_EQ(told(run(part), kChangedCopies), nearest > kOldRadius)
        << "the ring comes within " << nearest << " of the axis";
    ASSERT_TRUE(doc->undo());
    EXPECT_TRUE(doc->data() == before) << "one undo gives back the document";
}

// Rings that reach near the old profile: beside it, round it off centre, aslant through it or
// across an end of it. Each is kept only when sampling tells clearly whether its material comes
// into the old profile, and when its box does (else the box alone rules it out).
std::vector<RingCase> ringCases() {
    std::vector<RingCase> out;
    std::mt19937 random(8817);
    auto uniform = [&](double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(random);
    };
    int in = 0, clear = 0;
    while (out.size() < 24) {
        RingCase c;
        c.orientation = out.size() % 2 == 0 ? 0 : 2;
        c.shift = std::round(uniform(-60, 60));
        Ring &r = c.ring;
        r.x = uniform(-20, kLength + 20);
        r.off = uniform(0, 35);
        r.tilt = out.size() % 3 == 0 ? 0 : uniform(-0.5, 0.5);
        r.turn = uniform(0, 2 * std::numbers::pi);
        r.bore = uniform(r.off + 5, r.off + 40);
        r.outside = r.bore + uniform(3, 15);
        r.length = uniform(8, 50);
        const Reach reach = reachWithin(r, 0, kLength);
        const double nearest = reach.nearest;
        if (std::abs(nearest - kOldRadius) < 1.5 || reach.box > kOldRadius - 1)
            continue;
        // Balanced, so that both answers are asked for.
        const bool comesIn = nearest < kOldRadius;
        if ((comesIn ? in : clear) >= 12)
            continue;
        ++(comesIn ? in : clear);
        std::ostringstream label;
        label << "o" << c.orientation << "_" << (comesIn ? "in" : "clear") << "_" << out.size()
              << (r.tilt == 0 ? "_parallel" : "_aslant");
        c.label = label.str();
        out.push_back(c);
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(Drawn, RingsBesideAChangedCopy, ::testing::ValuesIn(ringCases()),
                         [](const auto &name) { return name.param.label; });

} // namespace
} // namespace turntest

namespace turntest {
namespace {

// A ring of round section (a torus) about a line aslant to the shaft's axis, round the shaft, its
// box across the whole shaft: its tube's centre circle comes within major times the cosine of
// the slant of the axis, the tube minor nearer.
TEST_F(WholeRunTest, ToldAsThisShaftsBesideAnAslantRoundRingOnlyWhenClearOfIt) {
    const double tilt = 0.3, minor = 5;
    for (const double major : {45.0, 22.0}) {
        const bool clear = major * std::cos(tilt) - minor > kOldRadius;
        SCOPED_TRACE(clear ? "clear" : "reaching in");
        SetUp();
        layLathe(0);
        const int32_t part = b.data.addSolid("Shaft", solid(shaft(kOldRadius, -kLength, kLength)));
        open();
        run(part);
        const Xyz d{std::cos(tilt), std::sin(tilt), 0}, e{-std::sin(tilt), std::cos(tilt), 0};
        const Xyz c{-65 + major * e.x, major * e.y, 0};
        auto at = [&](double along) {
            return support::detail::point({c.x + along * d.x, c.y + along * d.y, 0});
        };
        const std::string centre = support::detail::point({c.x, c.y, 0});
        const std::string ring = R"({"revolution": {"profile": [{"arc": {"center": )" + centre +
                                 R"(, "start": )" + at(minor) + R"(, "end": )" + at(-minor) +
                                 R"(}}, {"arc": {"center": )" + centre + R"(, "start": )" +
                                 at(-minor) + R"(, "end": )" + at(minor) +
                                 R"(}}], "origin": [-65, 0, 0],
        "axis": )" + support::detail::point({d.x, d.y, d.z}) +
                                 "}}";
        reopen([&](hostsim::DocumentData &data) {
            data.findGraphic(part)->solid = solid(shaft(kNewRadius, -kLength, kLength));
            data.addSolid("Ring", solid(ring));
        });
        EXPECT_EQ(told(run(part), kChangedCopies), clear);
        TearDown();
    }
}

} // namespace
} // namespace turntest
