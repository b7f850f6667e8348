// What turning sees of bars with cross holes, keyways and of solids beside the axis, judged
// against the radius material reaches at some angle, computed here from the cuts themselves,
// with the part laid along X, Y or Z, moved, turned about its axis and drawn in any half plane.
#include "host_sim/solid_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using hostsim::Json;
using hostsim::SolidData;
using hostsim::Xyz;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180;

// The bar: along local X from 0 to kLength, radius kRadius.
constexpr double kLength = 100, kRadius = 20;

// A cut across the axis in local coordinates, its direction at angle phi in the local YZ plane
// (from +Y towards +Z). A hole runs through at distance offset from the axis (a chord), all the
// way across; a blind hole or keyway comes in from outside down to floor from the axis; a
// keyway is width 2 * half wide and runs along the axis from x0 to x1.
struct Cut {
    enum Kind { Hole, Blind, Key } kind;
    double phi, at, radius; // at: centre along the axis (holes); radius: hole radius or half width
    double offset = 0;      // holes: distance of the hole's axis from the bar's, across phi
    double floor = 0;       // blind holes and keyways
    double x0 = 0, x1 = 0;  // keyways
};

std::string xyz(Xyz p) {
    std::ostringstream o;
    o.precision(17);
    o << "[" << p.x << ", " << p.y << ", " << p.z << "]";
    return o.str();
}

std::string cylinder(Xyz base, Xyz axis, double r, double h) {
    std::ostringstream o;
    o.precision(17);
    o << R"({"cylinder": {"base": )" << xyz(base) << R"(, "axis": )" << xyz(axis)
      << R"(, "radius": )" << r << R"(, "height": )" << h << "}}";
    return o.str();
}

std::string polygonPrism(const std::vector<Xyz> &corners, Xyz direction) {
    std::string s = R"({"extrusion": {"profile": [)";
    for (std::size_t i = 0; i < corners.size(); ++i) {
        s += std::string(i ? ", " : "") + R"({"line": [)" + xyz(corners[i]) + ", " +
             xyz(corners[(i + 1) % corners.size()]) + "]}";
    }
    return s + R"(], "direction": )" + xyz(direction) + "}}";
}

Xyz across(double phi) {
    return {0, std::cos(phi), std::sin(phi)};
}
Xyz add(Xyz a, Xyz b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Xyz scaled(Xyz a, double k) {
    return {a.x * k, a.y * k, a.z * k};
}
double dot(Xyz a, Xyz b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

std::string cutSolid(const Cut &c) {
    const Xyz d = across(c.phi), side = across(c.phi + kPi / 2);
    if (c.kind == Cut::Hole)
        return cylinder(add({c.at, 0, 0}, add(scaled(side, c.offset), scaled(d, -kRadius - 5))), d,
                        c.radius, 2 * kRadius + 10);
    if (c.kind == Cut::Blind)
        return cylinder(add({c.at, 0, 0}, scaled(d, c.floor)), d, c.radius, kRadius + 5 - c.floor);
    // A keyway: a box across d from floor outward, half wide across side.
    const auto p = [&](double along, double out) {
        return add({c.x0, 0, 0}, add(scaled(d, out), scaled(side, along)));
    };
    return polygonPrism({p(-c.radius, c.floor), p(c.radius, c.floor), p(c.radius, kRadius + 5),
                         p(-c.radius, kRadius + 5)},
                        {c.x1 - c.x0, 0, 0});
}

std::string barWithCuts(const std::vector<Cut> &cuts) {
    std::string s = R"({"cut": [)" + cylinder({0, 0, 0}, {1, 0, 0}, kRadius, kLength);
    for (const Cut &c : cuts)
        s += ", " + cutSolid(c);
    return s + "]}";
}

SolidData solid(const std::string &json) {
    int32_t keys = 0;
    return hostsim::solidFromJson(Json::parse(json), "solid", keys, {});
}

// The radius material reaches at x at the angle psi: the bar's radius less what the cuts take
// along that ray, each cut taking an open interval of radii.
double reachAt(const std::vector<Cut> &cuts, double x, double psi) {
    if (x < 0 || x > kLength)
        return -1;
    struct Gap {
        double lo, hi;
    };
    std::vector<Gap> gaps;
    for (const Cut &c : cuts) {
        const double cs = std::cos(psi - c.phi), sn = std::sin(psi - c.phi);
        if (c.kind == Cut::Key) {
            if (x <= c.x0 || x >= c.x1 || cs <= 0)
                continue;
            gaps.push_back({c.floor / cs, std::abs(sn) < 1e-15 ? 1e9 : c.radius / std::abs(sn)});
            continue;
        }
        const double dx = x - c.at;
        if (std::abs(dx) >= c.radius)
            continue;
        const double w = std::sqrt(c.radius * c.radius - dx * dx);
        if (c.kind == Cut::Blind) {
            if (cs <= 0)
                continue;
            gaps.push_back({c.floor / cs, std::abs(sn) < 1e-15 ? 1e9 : w / std::abs(sn)});
            continue;
        }
        // Distance of the point at radius rho from the hole's axis, across it: |rho sn - offset|
        // (the hole runs along d, lies offset along side).
        // The hole takes the radii whose point lies within w of its axis across it: the point's
        // distance along side, rho * a, within w of offset.
        const double a = sn;
        if (std::abs(a) < 1e-15) {
            if (std::abs(c.offset) < w)
                gaps.push_back({-1, 1e9});
            continue;
        }
        double lo = (c.offset - w) / a, hi = (c.offset + w) / a;
        if (lo > hi)
            std::swap(lo, hi);
        gaps.push_back({lo, hi});
    }
    double rho = kRadius;
    for (bool moved = true; moved && rho >= 0;) {
        moved = false;
        for (const Gap &g : gaps)
            if (rho > g.lo && rho < g.hi) {
                rho = g.lo;
                moved = true;
            }
    }
    return rho;
}

double outlineAt(const std::vector<Cut> &cuts, double x) {
    double best = -1;
    for (int i = 0; i < 72000; ++i)
        best = std::max(best, reachAt(cuts, x, 2 * kPi * i / 72000));
    return best;
}

// The chain as points (along the axis, across it) in the half plane.
std::vector<std::pair<double, double>> inPlane(const std::vector<hostsim::ChainElement> &chain,
                                               Xyz origin, Xyz axis, Xyz side) {
    std::vector<std::pair<double, double>> out;
    const auto put = [&](Xyz p) {
        const Xyz v{p.x - origin.x, p.y - origin.y, p.z - origin.z};
        out.emplace_back(dot(v, axis), dot(v, side));
    };
    for (const auto &e : chain) {
        if (!e.arc) {
            put(e.start);
            continue;
        }
        // Arcs in the plane: points along them.
        const Xyz a{e.start.x - e.center.x, e.start.y - e.center.y, e.start.z - e.center.z};
        const Xyz n = e.normal;
        const Xyz b{n.y * a.z - n.z * a.y, n.z * a.x - n.x * a.z, n.x * a.y - n.y * a.x};
        const Xyz q{e.end.x - e.center.x, e.end.y - e.center.y, e.end.z - e.center.z};
        double sweep = std::atan2(dot(q, b), dot(q, a));
        if (sweep <= 1e-12)
            sweep += 2 * kPi;
        for (int k = 0; k < 256; ++k) {
            const double t = sweep * k / 256;
            put(add(e.center, add(scaled(a, std::cos(t)), scaled(b, std::sin(t)))));
        }
    }
    return out;
}

// The largest radius of the closed polygon at x, -1 where it does not reach.
double topAt(const std::vector<std::pair<double, double>> &poly, double x) {
    double best = -1;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        const auto [x0, y0] = poly[i];
        const auto [x1, y1] = poly[(i + 1) % poly.size()];
        if ((x < std::min(x0, x1) - 1e-9) || (x > std::max(x0, x1) + 1e-9))
            continue;
        if (std::abs(x1 - x0) < 1e-9)
            best = std::max({best, y0, y1});
        else
            best = std::max(best, y0 + (y1 - y0) * (x - x0) / (x1 - x0));
    }
    return best;
}

struct Placement {
    Xyz origin, axis, side;
};

// Lays the part built along local X at the origin along X, Y or Z, turned about its axis by
// turn, moved to origin; the half plane drawn at angle draw about the axis.
Placement place(SolidData &s, int axisIndex, double turn, Xyz origin, double draw) {
    using hostsim::Similarity;
    Xyz axis{1, 0, 0};
    hostsim::transformSolid(s, Similarity::rotation({0, 0, 0}, {1, 0, 0}, turn));
    Similarity lay = Similarity::rotation({0, 0, 0}, {0, 0, 1}, 0);
    if (axisIndex == 1)
        lay = Similarity::rotation({0, 0, 0}, {0, 0, 1}, kPi / 2);
    if (axisIndex == 2)
        lay = Similarity::rotation({0, 0, 0}, {0, 1, 0}, -kPi / 2);
    hostsim::transformSolid(s, lay);
    hostsim::moveSolid(s, origin);
    axis = lay.vector(axis);
    const Xyz side = lay.vector(across(draw));
    return {origin, axis, side};
}

struct Probe {
    std::string name;
    std::vector<Cut> cuts;
    int pieces; // the pieces the bar is cut into
};

// Holes through the axis at one position, k of them 180/k degrees apart, their angular half
// width at the bar's radius just below or just above 90/k degrees.
Probe starOfHoles(int k, double aside, double first) {
    const double r = kRadius * std::sin((90.0 / k + aside) * kDeg);
    Probe p{"k" + std::to_string(k) + (aside < 0 ? "_gap" : "_cut"), {}, aside < 0 ? 1 : 2};
    for (int i = 0; i < k; ++i)
        p.cuts.push_back({Cut::Hole, first + i * kPi / k, 50, r});
    return p;
}

std::vector<Probe> probes() {
    std::vector<Probe> out;
    out.push_back(starOfHoles(2, 1.5, 0));
    for (double aside : {-3.0, -6.0}) {
        out.push_back(starOfHoles(2, aside, 0.3));
        out.back().name += std::to_string(static_cast<int>(-aside));
    }
    // Two holes whose gap at the rim (3 degrees) is narrower than a chord between points taken
    // along their rims turns about the axis.
    out.push_back(starOfHoles(2, -1.5, 0));
    for (int k : {3, 4, 5, 6})
        for (double aside : {-1.5, 1.5})
            out.push_back(starOfHoles(k, aside, 0));
    // Two positions overlapping along the axis, the second turned between the first's: where
    // both are open no plane clear of them runs to an end of the stretch.
    {
        Probe p{"overlapping", {}, 1};
        // Where both pairs are open, each takes less than 22.5 degrees of the rim.
        const double r = 10;
        p.cuts = {{Cut::Hole, 0, 50, r},
                  {Cut::Hole, kPi / 2, 50, r},
                  {Cut::Hole, kPi / 4, 50 + 1.5 * r, r},
                  {Cut::Hole, 3 * kPi / 4, 50 + 1.5 * r, r}};
        out.push_back(p);
    }
    // Chords beside the axis: three at 120 degrees, and six crowding the rim.
    {
        Probe p{"chords3", {}, 1};
        for (int i = 0; i < 3; ++i)
            p.cuts.push_back({Cut::Hole, i * 2 * kPi / 3, 40, 6, 11});
        out.push_back(p);
        // Six chords whose walls meet, and there alone reach farthest, at angles of their own.
        Probe q{"chords6", {}, 1};
        for (int i = 0; i < 6; ++i)
            q.cuts.push_back({Cut::Hole, i * kPi / 3, 60, 5, 14});
        out.push_back(q);
    }
    // Blind radial holes and keyways all round, closer than their widths at the rim.
    {
        Probe p{"blind12", {}, 1};
        for (int i = 0; i < 12; ++i)
            p.cuts.push_back({Cut::Blind, i * kPi / 6, 30, 6, 0, 14});
        out.push_back(p);
        Probe q{"keys12", {}, 1};
        for (int i = 0; i < 12; ++i)
            q.cuts.push_back({Cut::Key, i * kPi / 6, 0, 6, 0, 17, 20, 70});
        out.push_back(q);
        Probe b{"blindOne", {{Cut::Blind, 0, 30, 6, 0, 12}}, 1};
        out.push_back(b);
        Probe k{"keyOne", {{Cut::Key, 0, 0, 4, 0, 16, 10, 90}}, 1};
        out.push_back(k);
    }
    return out;
}

void judge(const Probe &p) {
    std::mt19937 rng(8800 + static_cast<unsigned>(p.name.size() * 31 + p.cuts.size()));
    std::uniform_real_distribution<double> angle(0, 2 * kPi), at(-200, 200);
    // Where the outline is judged: away from the ends, and at each cut's own positions.
    std::vector<double> xs{3, 25, 97};
    for (const Cut &c : p.cuts)
        for (double d : {-0.9, -0.5, 0.0, 0.5, 0.9})
            xs.push_back(c.kind == Cut::Key ? (c.x0 + c.x1) / 2 + d * (c.x1 - c.x0) / 2
                                            : c.at + d * c.radius);
    std::vector<double> expected;
    for (double x : xs)
        expected.push_back(outlineAt(p.cuts, x));
    for (int run = 0; run < 3; ++run) {
        SolidData s = solid(barWithCuts(p.cuts));
        const double turn = run == 0 ? 0 : angle(rng), draw = run == 0 ? 0 : angle(rng);
        const int axisIndex = run;
        const Placement pl = place(s, axisIndex, turn, {at(rng), at(rng), at(rng)}, draw);
        // The cuts are turned with the bar; the outline is the same at every turn.
        const auto sil = hostsim::turningSilhouette(s, pl.origin, pl.axis, pl.side);
        SCOPED_TRACE(p.name + " run " + std::to_string(run) + " turn " + std::to_string(turn) +
                     " draw " + std::to_string(draw));
        ASSERT_EQ(sil.chains.size(), static_cast<std::size_t>(p.pieces));
        EXPECT_TRUE(sil.onAxis);
        if (p.pieces != 1)
            continue;
        const auto poly = inPlane(sil.chains.front(), pl.origin, pl.axis, pl.side);
        for (std::size_t i = 0; i < xs.size(); ++i)
            EXPECT_NEAR(topAt(poly, xs[i]), expected[i], 2e-3) << "at x " << xs[i];
    }
}

class CutBar : public ::testing::TestWithParam<Probe> {};

TEST_P(CutBar, OutlineIsWhereMaterialReachesAtSomeAngle) {
    judge(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cuts, CutBar, ::testing::ValuesIn(probes()),
                         [](const auto &param) { return param.param.name; });

// Solids beside the axis, and bars on it drawn a little off or tilted.
struct Beside {
    std::string name, json;
    bool onAxis;
    double top; // the outline's largest radius, < 0 where not judged
};

std::string fan(double from, double to, double r, double length) {
    // A prism along X over the angles from..to at radius r, its apex on the axis.
    std::vector<Xyz> corners{{0, 0, 0}};
    const int n = std::max(2, static_cast<int>(std::ceil((to - from) / (30 * kDeg))));
    for (int i = 0; i <= n; ++i) {
        const double a = from + (to - from) * i / n;
        corners.push_back({0, r * std::cos(a) / std::cos((to - from) / n / 2),
                           r * std::sin(a) / std::cos((to - from) / n / 2)});
    }
    return polygonPrism(corners, {length, 0, 0});
}

std::string tubeSector(double degrees) {
    return R"({"common": [{"cut": [)" + cylinder({0, 0, 0}, {1, 0, 0}, 25, 60) + ", " +
           cylinder({-1, 0, 0}, {1, 0, 0}, 20, 62) + "]}, " +
           fan(10 * kDeg, (10 + degrees) * kDeg, 40, 60) + "]}";
}

std::string hexBar(double tilt, double circum) {
    std::vector<Xyz> corners;
    for (int i = 0; i < 6; ++i) {
        const double a = i * kPi / 3 + 0.1;
        corners.push_back({0, circum * std::cos(a), circum * std::sin(a)});
    }
    // Tilted about Z by tilt: the far end's corners off the axis by length * tilt.
    return polygonPrism(corners, {60 * std::cos(tilt), 60 * std::sin(tilt), 0});
}

std::vector<Beside> besides() {
    std::vector<Beside> out;
    const auto r10 = [](double deg) {
        return Xyz{0, 10 * std::cos(deg * kDeg), 10 * std::sin(deg * kDeg)};
    };
    out.push_back({"triangle", polygonPrism({r10(0), r10(20), r10(40)}, {60, 0, 0}), false, -1});
    out.push_back(
        {"triangleAtY", polygonPrism({r10(80), r10(100), r10(120)}, {60, 0, 0}), false, -1});
    out.push_back({"wedge90", fan(0, kPi / 2, 20, 60), false, -1});
    out.push_back({"wedge179", fan(0, 179 * kDeg, 20, 60), false, -1});
    for (double deg : {90.0, 170.0, 178.0})
        out.push_back(
            {"sector" + std::to_string(static_cast<int>(deg)), tubeSector(deg), false, -1});
    for (double deg : {182.0, 190.0, 270.0})
        out.push_back(
            {"sector" + std::to_string(static_cast<int>(deg)), tubeSector(deg), true, 25});
    out.push_back({"tube",
                   R"({"cut": [)" + cylinder({0, 0, 0}, {1, 0, 0}, 25, 60) + ", " +
                       cylinder({-1, 0, 0}, {1, 0, 0}, 20, 62) + "]}",
                   true, 25});
    out.push_back({"barOff1e-5", cylinder({0, 1e-5, 0}, {1, 0, 0}, 20, 60), true, 20 + 1e-5});
    for (double tilt : {1e-9, 1e-8, 1e-7, 5e-7})
        out.push_back({"hexTilt" + std::to_string(static_cast<int>(-std::log10(tilt) + 0.5)),
                       hexBar(tilt, 12), true, 12});
    out.push_back(
        {"square",
         polygonPrism({{0, 10, 10}, {0, -10, 10}, {0, -10, -10}, {0, 10, -10}}, {60, 0, 0}), true,
         10 * std::sqrt(2.0)});
    return out;
}

class BesideAxis : public ::testing::TestWithParam<Beside> {};

TEST_P(BesideAxis, OnTheAxisOnlyWhereMaterialSurroundsIt) {
    const Beside &b = GetParam();
    std::mt19937 rng(4242 + static_cast<unsigned>(b.name.size()));
    std::uniform_real_distribution<double> angle(0, 2 * kPi), at(-200, 200);
    for (int run = 0; run < 3; ++run) {
        SolidData s = solid(b.json);
        const double turn = run == 0 ? 0 : angle(rng), draw = run == 0 ? 0 : angle(rng);
        const Placement pl = place(s, run, turn, {at(rng), at(rng), at(rng)}, draw);
        const auto sil = hostsim::turningSilhouette(s, pl.origin, pl.axis, pl.side);
        SCOPED_TRACE(b.name + " run " + std::to_string(run));
        EXPECT_EQ(sil.onAxis, b.onAxis);
        if (b.top < 0)
            continue;
        ASSERT_EQ(sil.chains.size(), 1u);
        const auto poly = inPlane(sil.chains.front(), pl.origin, pl.axis, pl.side);
        for (double x : {1.0, 30.0, 59.0})
            EXPECT_NEAR(topAt(poly, x), b.top, 1e-3) << "at x " << x;
    }
}

INSTANTIATE_TEST_SUITE_P(Solids, BesideAxis, ::testing::ValuesIn(besides()), [](const auto &param) {
    std::string n = param.param.name;
    std::replace(n.begin(), n.end(), '-', '_');
    return n;
});

} // namespace
