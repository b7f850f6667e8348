#include "host_sim/geometry/corner_pick.h"

#include <algorithm>
#include <cmath>

#include "host_sim/geometry/intersect.h"

namespace hostsim::geo {

namespace {

// The stretch of the piece's carrier between parameters a and b, running from a to b.
std::optional<Piece> stretch(const Piece &piece, double a, double b) {
    if (a <= b)
        return trimmed(piece, a, b);
    const auto r = trimmed(piece, b, a);
    if (!r)
        return std::nullopt;
    return reversed(*r);
}

Piece noSize(Point3 p) {
    return Segment{p, p};
}

CornerPieces fromResult(const CornerResult &r) {
    return {r.first ? *r.first : noSize(startPoint(r.corner)),
            r.second ? *r.second : noSize(endPoint(r.corner)), r.corner};
}

} // namespace

std::optional<MeetingPieces> meetAtCorner(const Piece &f, Point3 pickF, const Piece &s,
                                          Point3 pickS) {
    const Point3 fEnd = endPoint(f), sStart = startPoint(s);
    // Of two meeting points the one that changes the pieces less, and between equally good ones
    // the nearer to F's end and S's start. A piece changes by the length it is extended by, an
    // arc's the more the farther round it turns (by 1 + the angle in radians), as it turns away
    // from where it was heading; and for a point before F's start (after S's end) by all of its
    // length as well, which the corner would run back over.
    const auto change = [](const Piece &piece, double t, bool farAtStart) {
        const bool beyondFar = farAtStart ? t < 0.0 : t > 1.0;
        const double extension = t < 0.0 ? -t : std::max(0.0, t - 1.0);
        double weight = 1.0;
        if (const auto *arc = std::get_if<Arc>(&piece))
            weight += extension * std::abs(arcSweep(*arc));
        return length(piece) * ((beyondFar ? 1.0 : 0.0) + extension * weight);
    };
    const auto changeAt = [&](Point3 p) {
        return change(f, parameterAt(f, p), true) + change(s, parameterAt(s, p), false);
    };
    const auto nearness = [&](Point3 p) { return distance(p, fEnd) + distance(p, sStart); };
    // Sums that differ by less than kLengthEps are equal: a rounding error must not choose, or
    // where the part is drawn would. Of two equal in both, the first of the carriers' crossings.
    const auto better = [&](Point3 p, Point3 q) {
        const double a = changeAt(p), b = changeAt(q);
        if (std::abs(a - b) > kLengthEps)
            return a < b;
        const double nearP = nearness(p), nearQ = nearness(q);
        return nearQ - nearP > kLengthEps;
    };
    std::optional<Point3> c;
    for (const Point3 &p : intersectCarriers(f, s))
        if (!c || better(p, *c))
            c = p;
    if (!c)
        return std::nullopt;
    const double cf = parameterAt(f, *c), pf = parameterAt(f, pickF);
    const double cs = parameterAt(s, *c), ps = parameterAt(s, pickS);
    // A pick counts as lying on one side of C only when it lies more than kLengthEps from C, so a
    // pick at F's start with C there (or beyond it) keeps F from its end, as one beyond C would.
    const bool keepFStart = (cf - pf) * length(f) > kLengthEps;
    const bool keepSEnd = (ps - cs) * length(s) > kLengthEps;
    auto first = stretch(f, keepFStart ? 0.0 : 1.0, cf);
    auto second = stretch(s, cs, keepSEnd ? 1.0 : 0.0);
    if (!first || !second)
        return std::nullopt;
    // The pieces end exactly at C, not at C's rounded image on each carrier.
    if (auto *seg = std::get_if<Segment>(&*first))
        seg->end = *c;
    if (auto *seg = std::get_if<Segment>(&*second))
        seg->start = *c;
    return MeetingPieces{*first, *second, *c};
}

std::optional<CornerPieces> trimCorner(const Piece &f, Point3 pickF, const Piece &s, Point3 pickS) {
    const auto m = meetAtCorner(f, pickF, s, pickS);
    if (!m)
        return std::nullopt;
    return CornerPieces{m->first, m->second, noSize(m->corner)};
}

std::optional<CornerPieces> filletCorner(const Piece &f, Point3 pickF, const Piece &s, Point3 pickS,
                                         double radius) {
    if (radius == 0.0)
        return trimCorner(f, pickF, s, pickS);
    const auto m = meetAtCorner(f, pickF, s, pickS);
    if (!m)
        return std::nullopt;
    const auto r = fillet(m->first, m->second, radius);
    if (!r)
        return std::nullopt;
    return fromResult(*r);
}

std::optional<CornerPieces> chamferCorner(const Piece &f, Point3 pickF, const Piece &s,
                                          Point3 pickS, double d1, double d2) {
    const auto m = meetAtCorner(f, pickF, s, pickS);
    if (!m)
        return std::nullopt;
    const auto r = chamfer(m->first, m->second, d1, d2);
    if (!r)
        return std::nullopt;
    return fromResult(*r);
}

std::optional<CornerPieces> chamferAngleCorner(const Piece &f, Point3 pickF, const Piece &s,
                                               Point3 pickS, double d, double degrees) {
    if (!(degrees > 0.0 && degrees < 180.0) || !(d > 0.0))
        return std::nullopt;
    const auto m = meetAtCorner(f, pickF, s, pickS);
    if (!m)
        return std::nullopt;
    const double lenF = length(m->first);
    if (d > lenF + kLengthEps)
        return std::nullopt;
    const double tA = std::max(0.0, 1.0 - d / lenF);
    const Point3 a = pointAt(m->first, tA);
    const Vec3 along = tangentAt(m->first, tA);
    const Vec3 bend = cross(endTangent(m->first), startTangent(m->second));
    if (length(bend) <= kAngleEps)
        return std::nullopt;
    const Vec3 n = normalise(bend);
    const double rad = degrees * kPi / 180.0;
    const Vec3 dir = along * std::cos(rad) + cross(n, along) * std::sin(rad);
    // The first crossing ahead of A of the cut's line with S'.
    const Segment probe{a, a + dir};
    std::optional<Point3> hit;
    double hitAt = 0.0;
    const auto consider = [&](Point3 p) {
        const double ahead = dot(p - a, dir);
        const double t = parameterAt(m->second, p);
        const double len = length(m->second);
        if (ahead <= kLengthEps || t * len < -kLengthEps || (t - 1.0) * len > kLengthEps)
            return;
        if (!hit || ahead < hitAt) {
            hit = p;
            hitAt = ahead;
        }
    };
    if (std::holds_alternative<Segment>(m->second)) {
        if (auto p = intersect(carrier(probe), carrier(std::get<Segment>(m->second))))
            consider(*p);
    } else {
        for (const Point3 &p : intersect(carrier(probe), carrier(std::get<Arc>(m->second))))
            consider(p);
    }
    if (!hit)
        return std::nullopt;
    const double tS = std::clamp(parameterAt(m->second, *hit), 0.0, 1.0);
    const auto first = trimmed(m->first, 0.0, tA);
    const auto second = trimmed(m->second, tS, 1.0);
    const Segment cut{a, *hit};
    return CornerPieces{first ? *first : noSize(a), second ? *second : noSize(*hit), cut};
}

std::optional<Segment> lineAtAngle(Point3 p, double angle, double length, const Frame &frame) {
    if (!(length > kLengthEps))
        return std::nullopt;
    const Vec3 dir = frame.x * std::cos(angle) + frame.y * std::sin(angle);
    return Segment{p, p + dir * length};
}

} // namespace hostsim::geo
