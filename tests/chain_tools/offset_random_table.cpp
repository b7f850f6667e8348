/*
 * Builds random offset runs from a seeded number stream and converts their elements to and from
 * host geometry. RandomTrial draws an open chain (walked heading by heading) or a closed chain
 * (around sorted star corners), redrawing until Simple accepts it. It then draws the picks, side,
 * distance, flags and both corners. Every draw takes numbers from the one shared Numbers, so the
 * order of calls fixes each seed's table. Placed turns and moves a finished run, and ToHost and
 * FromHost carry elements across to the host's segments and arcs.
 */
#include "tests/chain_tools/offset_random_table.h"

#include "tests/chain_tools/offset_fixture.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace offset_random {

using korven::query;
using offset_test::Xyz;
using offset_test::xyz;

namespace {

// Log-uniform between 0.005 and 0.5, so each factor of ten is equally likely; the median is about
// 0.05.
double ShortLength(Numbers &r) {
    return std::exp(r.uniform(std::log(0.005), std::log(0.5)));
}

// An open chain walked like a pen: each element turns from the one before, then runs straight
// or on an arc.
// In the wide table a sixth of the turns are shallow bends (1 to 12 degrees) and a sixth sharp
// (130 to 165 degrees, an acute corner).
std::vector<El> OpenChain(Numbers &r, bool wide) {
    std::vector<El> chain;
    V p{r.uniform(-50, 50), r.uniform(-50, 50)};
    double heading = r.uniform(0, 2 * kPi);
    const int count = r.between(4, 9);
    for (int i = 0; i < count; ++i) {
        // The narrow table draws no number here, so the same seed gives different chains in the
        // two tables.
        const double u = wide ? r.uniform(0, 1) : 1;
        if (i > 0 && u < 1.0 / 6)
            heading += (r.chance(0.5) ? 1 : -1) * r.uniform(1, 12) * kPi / 180;
        else if (i > 0 && u < 2.0 / 6)
            heading += (r.chance(0.5) ? 1 : -1) * r.uniform(130, 165) * kPi / 180;
        else if (i > 0 && !r.chance(0.15))
            heading += r.uniform(-150, 150) * kPi / 180;
        const double length = r.chance(1.0 / 3) ? ShortLength(r) : r.uniform(2, 15);
        if (r.chance(0.4)) {
            const double sweep = (r.chance(0.5) ? 1 : -1) * r.uniform(15, 150) * kPi / 180;
            // The radius makes the arc's length equal `length`: a length of 10 with a sweep of 90
            // degrees gives a radius of about 6.37.
            const double radius = length / std::abs(sweep);
            const double toCentre = heading + (sweep > 0 ? kPi / 2 : -kPi / 2);
            // The centre lies left of the heading for a positive sweep, so the arc leaves p along
            // the heading; its start angle points from the centre back to p.
            const V c = p + Dir(toCentre) * radius;
            chain.push_back(Arc(c, radius, toCentre + kPi, sweep));
            heading += sweep;
        } else {
            chain.push_back(Segment(p, p + Dir(heading) * length));
        }
        // The next element starts where this one ends.
        p = chain.back().b;
    }
    return chain;
}

// The arc from a to b whose sweep is given (counter-clockwise positive).
El ArcThrough(V a, V b, double sweep) {
    const double chord = Len(b - a);
    // For a chord of 2 and a sweep of 90 degrees, the radius is 2 / (2 sin 45°) ≈ 1.414 and the
    // height h is 1.
    const double radius = chord / (2 * std::sin(std::abs(sweep) / 2));
    const V m = (a + b) * 0.5;
    const V u = (b - a) * (1 / chord);
    const V left{-u.y, u.x};
    // The centre lies left of the chord for a counter-clockwise sweep under half a turn.
    const double h = std::sqrt(std::max(0.0, radius * radius - chord * chord / 4));
    const V c = m + left * (sweep > 0 ? h : -h);
    return Arc(c, radius, std::atan2(a.y - c.y, a.x - c.x), sweep);
}

// A closed chain round a star of corners; some sides bulge as arcs, and at some corners a short
// element (straight or bent) stands in front of the corner.
std::vector<El> ClosedChain(Numbers &r) {
    const V centre{r.uniform(-50, 50), r.uniform(-50, 50)};
    const int corners = r.between(4, 8);
    std::vector<double> angles;
    // Angles are drawn again until each lies more than 20 degrees from the rest; at most 8 corners
    // need at most 160 degrees, so the loop ends.
    while (static_cast<int>(angles.size()) < corners) {
        const double a = r.uniform(0, 2 * kPi);
        bool apart = true;
        for (const double b : angles) {
            const double d = std::abs(std::remainder(a - b, 2 * kPi));
            apart = apart && d > 20 * kPi / 180;
        }
        if (apart)
            angles.push_back(a);
    }
    std::sort(angles.begin(), angles.end());
    std::vector<V> points;
    for (const double a : angles) {
        const V p = centre + Dir(a) * r.uniform(6, 20);
        points.push_back(p);
        // A third of the corners get a short extra side leaving roughly across the radial
        // direction.
        if (r.chance(1.0 / 3)) {
            const V towards = Dir(a + kPi / 2 + r.uniform(-1.2, 1.2));
            points.push_back(p + towards * ShortLength(r));
        }
    }
    std::vector<El> chain;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const V a = points[i], b = points[(i + 1) % points.size()];
        // Sides shorter than 1 bulge as arcs less often.
        const bool isShort = Len(b - a) < 1;
        if (r.chance(isShort ? 0.2 : 0.35))
            chain.push_back(
                ArcThrough(a, b, (r.chance(0.5) ? 1 : -1) * r.uniform(20, 120) * kPi / 180));
        else
            chain.push_back(Segment(a, b));
    }
    // Reversing keeps the shape but runs it the other way. Each arc starts at its old end with its
    // sweep negated: a0 0 and sw π/2 become a0 π/2 and sw −π/2.
    if (r.chance(0.5)) {
        std::reverse(chain.begin(), chain.end());
        for (El &e : chain) {
            std::swap(e.a, e.b);
            if (e.arc) {
                e.a0 += e.sw;
                e.sw = -e.sw;
            }
        }
    }
    return chain;
}

// A corner of the user's values; in the wide table half of them are the distance times up to 10.
Corner RandomCorner(Numbers &r, bool wide, double distance) {
    // The chance is drawn only in the wide table, since && stops early.
    const auto value = [&](std::initializer_list<double> small) {
        return wide && r.chance(0.5) ? distance * r.oneOf<double>({0.5, 1, 2, 5, 10})
                                     : r.oneOf<double>(small);
    };
    // Trim 40%, fillet 20%, chamfer by angle 20%, chamfer by distances 20%.
    const double u = r.uniform(0, 1);
    if (u < 0.4)
        return {Kind::Trim};
    if (u < 0.6)
        return {Kind::Fillet, value({0.2, 0.5, 1, 2})};
    if (u < 0.8)
        return {Kind::ChamferAngle, value({0.2, 0.5, 1}), r.oneOf<double>({30, 45, 60})};
    const double first = value({0.2, 0.5, 1});
    return {Kind::ChamferDistance, first, value({0.2, 0.5, 1})};
}

} // namespace

hostsim::ChainElement ToHost(const El &e) {
    if (!e.arc)
        return hostsim::segment({e.a.x, e.a.y, 0}, {e.b.x, e.b.y, 0});
    // The sign of the normal's z gives the arc's direction: positive for counter-clockwise.
    return hostsim::arc({e.c.x, e.c.y, 0}, {e.a.x, e.a.y, 0}, {e.b.x, e.b.y, 0},
                        {0, 0, e.sw > 0 ? 1.0 : -1.0});
}

El FromHost(const korven::Ref<korven::IGeometry> &geometry) {
    auto curve = query<korven::ICurve>(geometry);
    const auto point = [&](int32_t which) {
        const Xyz p = xyz(curve->ExtremityPoint(which));
        return V{p.x, p.y};
    };
    const V a = point(korven::krvCurveExtremityStart), b = point(korven::krvCurveExtremityEnd);
    auto arc = query<korven::IGeoArc>(geometry);
    if (!arc)
        return Segment(a, b);
    const V m = point(korven::krvCurveExtremityMiddle);
    const Xyz c3 = xyz(arc->CenterPoint());
    const V c{c3.x, c3.y};
    const double a0 = std::atan2(a.y - c.y, a.x - c.x);
    // The counter-clockwise sweep from start to end, brought into (0, 2π].
    double ccw = std::atan2(b.y - c.y, b.x - c.x) - a0;
    while (ccw <= 0)
        ccw += 2 * kPi;
    El e = Arc(c, arc->Radius(), a0, ccw);
    // If the middle point is off that sweep, the arc runs clockwise the other way round.
    if (!e.onSweep(std::atan2(m.y - c.y, m.x - c.x)))
        e = Arc(c, arc->Radius(), a0, ccw - 2 * kPi);
    // The host's own endpoints replace those computed from the centre and angles.
    e.a = a;
    e.b = b;
    return e;
}

std::vector<El> FromHost(const korven::Ref<korven::IFeatureChain> &chain) {
    std::vector<El> out;
    // The host numbers elements from 1; a null chain gives an empty list.
    for (int32_t i = 1; chain && i <= chain->Count(); ++i)
        out.push_back(FromHost(chain->ElementGeometry(i)));
    return out;
}

std::string Text(const Corner &c) {
    switch (c.kind) {
    case Kind::Trim:
        return "trim";
    case Kind::Fillet:
        return "fillet " + num(c.value1);
    case Kind::ChamferAngle:
        return "chamfer " + num(c.value1) + " at " + num(c.value2) + " degrees";
    // Covers ChamferDistance.
    default:
        return "chamfer " + num(c.value1) + " by " + num(c.value2);
    }
}

// Rotation about the origin, then translation; radii and sweeps are unchanged, and only the start
// angle turns.
Trial Placed(Trial run, double degrees, V by) {
    const double turn = degrees * kPi / 180;
    const auto place = [&](V p) {
        return V{p.x * std::cos(turn) - p.y * std::sin(turn),
                 p.x * std::sin(turn) + p.y * std::cos(turn)} +
               by;
    };
    for (El &e : run.chain) {
        e.a = place(e.a);
        e.b = place(e.b);
        e.c = place(e.c);
        e.a0 += turn;
    }
    return run;
}

Trial RandomTrial(Numbers &r, bool wide) {
    Trial run;
    run.closed = r.chance(0.5);
    do
        run.chain = run.closed ? ClosedChain(r) : OpenChain(r, wide);
    while (!Simple(run.chain, run.closed, kPi - kSharpestMeeting));
    const int n = static_cast<int>(run.chain.size());
    if (run.closed) {
        // Two or more elements outside the area, now and then one (which the area step splits).
        const int size = r.chance(0.1) ? n - 1 : r.between(1, n - 2);
        run.first = r.between(1, n);
        // Wraps to 1..n: with n 6, first 5 and size 3, last is 1, so the area is 5, 6, 1.
        run.last = (run.first + size - 2) % n + 1;
    } else {
        // With n at least 4, both ranges are non-empty and last is never before first.
        run.first = r.chance(0.1) ? 1 : r.between(2, n - 1);
        run.last = r.chance(0.1) ? n : r.between(std::max(run.first, 2), n - 1);
    }
    run.left = r.chance(0.5);
    run.distance = r.oneOf<double>({0.3, 0.7, 1.5, 3, 5, 8});
    run.blend = r.chance(0.5);
    run.lookAhead = r.chance(0.5);
    // The start corner is drawn before the end, which keeps each seed's stream fixed.
    run.start = RandomCorner(r, wide, run.distance);
    run.end = RandomCorner(r, wide, run.distance);
    return run;
}

} // namespace offset_random
