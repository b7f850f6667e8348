/*
 * Basic operations on pieces, each either a segment or an arc. An arc is a centre, a radius, two
 * in-plane axes u and v, and a start and end angle. Its point at angle t is centre + r (u cos t +
 * v sin t). The parameter of a piece runs from 0 at its start to 1 at its end, linear in distance
 * on a segment and in angle on an arc. Functions taking a Piece dispatch to the segment or arc
 * version. Parameters found from points are unclamped (project alone clamps), so values outside
 * 0..1 name points on the carrier beyond the piece.
 */
#include "host_sim/geometry/curve.h"

#include <algorithm>

namespace hostsim::geo {

double angleOf(const Arc &a, Point3 p) {
    const Vec3 d = p - a.centre;
    // atan2 of the components along u and v gives an angle in (-pi, pi]; any offset along the
    // arc's normal is ignored.
    return std::atan2(dot(d, a.v), dot(d, a.u));
}

double nearestTurn(double angle, double reference) {
    // std::remainder lies in [-pi, pi], so the result is `angle` shifted by whole turns to within
    // half a turn of reference: angle 0.1, reference 6.2 gives 6.2 + 0.183 = 6.383.
    return reference + std::remainder(angle - reference, kTwoPi);
}

namespace {

// p's angle as an offset from the arc's start: in [0, sweep] when on the arc, otherwise on
// the side (before the start or after the end) that is nearer along the circle.
double offsetFromStart(const Arc &a, Point3 p) {
    double d = std::fmod(angleOf(a, p) - a.startAngle, kTwoPi);
    if (d < 0)
        d += kTwoPi;
    const double sweep = arcSweep(a);
    // Past the end, choose the nearer gap. With sweep pi/2 and d = 5.5, the distance past the end
    // (3.93) exceeds the distance back to the start (0.78), so d becomes -0.78.
    if (d > sweep && d - sweep > kTwoPi - d)
        d -= kTwoPi;
    return d;
}

} // namespace

void Box3::add(Point3 p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
}

void Box3::add(const Box3 &b) {
    // An empty box has no points, so its min and max must not widen this one.
    if (b.isEmpty())
        return;
    add(b.min);
    add(b.max);
}

bool Box3::contains(Point3 p, double tol) const {
    return p.x >= min.x - tol && p.x <= max.x + tol && p.y >= min.y - tol && p.y <= max.y + tol &&
           p.z >= min.z - tol && p.z <= max.z + tol;
}

Arc circle(Point3 centre, double radius, Vec3 normal) {
    const Frame f = frameFromNormal(centre, normal);
    // The frame's x and y become u and v, so the circle starts and ends at centre + radius along
    // x.
    return {centre, radius, f.x, f.y, 0.0, kTwoPi};
}

std::optional<Arc> arcFromCentre(Point3 centre, Point3 start, Point3 end, Vec3 normal) {
    const Vec3 w = normalise(normal);
    const Vec3 r = start - centre;
    // The start is flattened into the plane through the centre, so the radius is measured in that
    // plane.
    const Vec3 radial = r - w * dot(r, w);
    if (w == Vec3{} || length(radial) < kLengthEps)
        return std::nullopt;
    Arc a{centre, length(radial), normalise(radial), Vec3{}, 0.0, 0.0};
    // u points at the start, so the start angle is 0; v = w x u makes angles grow
    // counter-clockwise about the normal.
    a.v = cross(w, a.u);
    double sweep = angleOf(a, end);
    // atan2 gives (-pi, pi]; small or negative angles are taken a turn later. An end at -pi/2
    // gives a sweep of 3pi/2, and an end at the start gives a full circle.
    if (sweep <= kAngleEps)
        sweep += kTwoPi;
    a.endAngle = sweep;
    return a;
}

std::optional<Arc> arcThrough(Point3 a, Point3 m, Point3 b) {
    const Vec3 ab = b - a, am = m - a;
    const Vec3 n = cross(am, ab);
    const double n2 = lengthSquared(n);
    // The collinearity test is relative to the points' spread, so it behaves the same at any
    // scale.
    if (std::sqrt(n2) < kLengthEps * std::max(length(ab), length(am)))
        return std::nullopt;
    // Circumcentre of the triangle a, m, b.
    const Vec3 toCentre =
        (cross(n, am) * lengthSquared(ab) + cross(ab, n) * lengthSquared(am)) / (2.0 * n2);
    const Point3 centre = a + toCentre;
    // Counter-clockwise about n runs a -> m -> b.
    return arcFromCentre(centre, a, b, n);
}

Point3 startPoint(const Segment &s) {
    return s.start;
}
Point3 startPoint(const Arc &a) {
    return arcPointAtAngle(a, a.startAngle);
}
Point3 startPoint(const Piece &p) {
    return std::visit([](const auto &c) { return startPoint(c); }, p);
}
Point3 endPoint(const Segment &s) {
    return s.end;
}
Point3 endPoint(const Arc &a) {
    return arcPointAtAngle(a, a.endAngle);
}
Point3 endPoint(const Piece &p) {
    return std::visit([](const auto &c) { return endPoint(c); }, p);
}

double length(const Segment &s) {
    return distance(s.start, s.end);
}
double length(const Arc &a) {
    return a.radius * arcSweep(a);
}
double length(const Piece &p) {
    return std::visit([](const auto &c) { return length(c); }, p);
}

Point3 pointAt(const Segment &s, double t) {
    return lerp(s.start, s.end, t);
}
Point3 pointAt(const Arc &a, double t) {
    return arcPointAtAngle(a, a.startAngle + t * arcSweep(a));
}
Point3 pointAt(const Piece &p, double t) {
    return std::visit([t](const auto &c) { return pointAt(c, t); }, p);
}

Point3 pointAtDistance(const Piece &p, double distance) {
    const double len = length(p);
    // A piece of no length answers its start rather than dividing by zero.
    return pointAt(p, len > 0 ? distance / len : 0.0);
}

Vec3 tangentAt(const Segment &s, double) {
    return normalise(s.end - s.start);
}
Vec3 tangentAt(const Arc &a, double t) {
    const double angle = a.startAngle + t * arcSweep(a);
    // This is the derivative of u cos + v sin, pointing the way the angle grows from start to end.
    return a.v * std::cos(angle) - a.u * std::sin(angle);
}
Vec3 tangentAt(const Piece &p, double t) {
    return std::visit([t](const auto &c) { return tangentAt(c, t); }, p);
}

Segment reversed(const Segment &s) {
    return {s.end, s.start};
}
Arc reversed(const Arc &a) {
    // With v negated and angles negated, angle -x gives the same point as x did: u cos(-x) - v
    // sin(-x) = u cos x + v sin x. So the new start, -endAngle, is the old end.
    return {a.centre, a.radius, a.u, -a.v, -a.endAngle, -a.startAngle};
}
Piece reversed(const Piece &p) {
    return std::visit([](const auto &c) { return Piece{reversed(c)}; }, p);
}

double parameterAt(const Piece &piece, Point3 p) {
    if (const auto *s = std::get_if<Segment>(&piece)) {
        const Vec3 d = s->end - s->start;
        const double len2 = lengthSquared(d);
        // Unclamped projection onto the line; a segment of no length answers 0.
        return len2 > 0 ? dot(p - s->start, d) / len2 : 0.0;
    }
    const Arc &a = std::get<Arc>(piece);
    // Signed, via offsetFromStart: below 0 before the start and above 1 after the end, on the side
    // nearer around the circle.
    return offsetFromStart(a, p) / arcSweep(a);
}

Projection project(const Piece &piece, Point3 p) {
    Projection r;
    r.t = std::clamp(parameterAt(piece, p), 0.0, 1.0);
    if (const auto *a = std::get_if<Arc>(&piece)) {
        const Vec3 d = p - a->centre;
        // A point on the arc's axis has no angle of its own, so the start is chosen.
        if (std::hypot(dot(d, a->u), dot(d, a->v)) < kLengthEps)
            r.t = 0.0;
    }
    r.point = pointAt(piece, r.t);
    r.distance = distance(p, r.point);
    return r;
}

Box3 boxOf(const Segment &s) {
    Box3 b;
    b.add(s.start);
    b.add(s.end);
    return b;
}

Box3 boxOf(const Arc &a) {
    Box3 b;
    b.add(startPoint(a));
    b.add(endPoint(a));
    // Coordinate k is centre_k + r (u_k cos t + v_k sin t): extreme where tan t = v_k / u_k,
    // at that angle and half a turn on.
    const double us[3] = {a.u.x, a.u.y, a.u.z};
    const double vs[3] = {a.v.x, a.v.y, a.v.z};
    for (int k = 0; k < 3; ++k) {
        // A coordinate that neither axis moves is constant on the arc, and its ends already bound
        // it.
        if (us[k] == 0.0 && vs[k] == 0.0)
            continue;
        const double base = std::atan2(vs[k], us[k]);
        for (double extreme : {base, base + kPi}) {
            double d = std::fmod(extreme - a.startAngle, kTwoPi);
            if (d < 0)
                d += kTwoPi;
            // Only extremes inside the sweep count; a full circle (sweep 2pi) takes all of them.
            if (d <= arcSweep(a))
                b.add(arcPointAtAngle(a, a.startAngle + d));
        }
    }
    return b;
}

Box3 boxOf(const Piece &p) {
    return std::visit([](const auto &c) { return boxOf(c); }, p);
}

std::optional<std::pair<Piece, Piece>> split(const Piece &piece, double t) {
    const double len = length(piece);
    // Refuses splits that leave either part shorter than kLengthEps.
    if (t * len < kLengthEps || (1.0 - t) * len < kLengthEps)
        return std::nullopt;
    if (const auto *s = std::get_if<Segment>(&piece)) {
        const Point3 m = pointAt(*s, t);
        return std::pair<Piece, Piece>{Segment{s->start, m}, Segment{m, s->end}};
    }
    const Arc &a = std::get<Arc>(piece);
    const double mid = a.startAngle + t * arcSweep(a);
    // Both halves share the angle mid exactly, so they join without rounding error.
    Arc first = a, second = a;
    first.endAngle = mid;
    second.startAngle = mid;
    return std::pair<Piece, Piece>{first, second};
}

std::optional<Piece> trimmed(const Piece &piece, double t0, double t1) {
    // t0 and t1 may lie outside 0..1, which extends the piece along its carrier. t1 below t0 gives
    // a negative length and so none.
    if ((t1 - t0) * length(piece) < kLengthEps)
        return std::nullopt;
    if (const auto *s = std::get_if<Segment>(&piece))
        return Segment{pointAt(*s, t0), pointAt(*s, t1)};
    Arc a = std::get<Arc>(piece);
    const double start = a.startAngle, sweep = arcSweep(a);
    // The arc's carrier is a circle, so a span longer than a full turn would overlap itself.
    if ((t1 - t0) * sweep > kTwoPi + kAngleEps)
        return std::nullopt;
    a.startAngle = start + t0 * sweep;
    a.endAngle = start + t1 * sweep;
    return a;
}

std::optional<Piece> extendTo(const Piece &piece, End which, Point3 p) {
    if (const auto *s = std::get_if<Segment>(&piece)) {
        const Vec3 d = s->end - s->start;
        const double len2 = lengthSquared(d);
        if (len2 == 0.0)
            return std::nullopt;
        const Point3 foot = s->start + d * (dot(p - s->start, d) / len2);
        const Segment r = which == End::Start ? Segment{foot, s->end} : Segment{s->start, foot};
        // Refused when the foot lies at or past the kept end, which would turn the segment round,
        // or leaves it shorter than kLengthEps. For (0,0)-(10,0) with End::End and p = (15,3), the
        // foot (15,0) gives (0,0)-(15,0).
        if (dot(r.end - r.start, d) <= 0 || length(r) < kLengthEps)
            return std::nullopt;
        return r;
    }
    Arc a = std::get<Arc>(piece);
    const double target = angleOf(a, p);
    if (isFullCircle(a)) {
        // A full circle has no nearer side: the moved end opens it, keeping the other end.
        const double ahead = std::fmod(std::fmod(target - a.startAngle, kTwoPi) + kTwoPi, kTwoPi);
        if (which == End::Start)
            a.startAngle = a.endAngle - kTwoPi + ahead;
        else
            a.endAngle = a.startAngle + ahead;
    } else if (const double ahead =
                   std::fmod(std::fmod(target - a.startAngle, kTwoPi) + kTwoPi, kTwoPi);
               ahead > kAngleEps && ahead < arcSweep(a) - kAngleEps) {
        // A foot on the arc trims it there, along the arc, however far round that is.
        if (which == End::Start)
            a.startAngle += ahead;
        else
            a.endAngle = a.startAngle + ahead;
    } else if (which == End::Start) {
        // A foot off the arc moves this end to the copy of its angle within half a turn of where
        // the end was, lengthening or shortening the arc whichever way is nearer.
        a.startAngle = nearestTurn(target, a.startAngle);
    } else {
        a.endAngle = nearestTurn(target, a.endAngle);
    }
    // The nearer-turn move can pass the other end or wrap past a full turn; both are refused.
    if (length(a) < kLengthEps || arcSweep(a) > kTwoPi + kAngleEps)
        return std::nullopt;
    return a;
}

Piece toFrame(const Frame &f, const Piece &p) {
    if (const auto *s = std::get_if<Segment>(&p))
        return Segment{toFrame(f, s->start), toFrame(f, s->end)};
    Arc a = std::get<Arc>(p);
    // Only the centre and axes are mapped; radius and angles stay as they are.
    a.centre = toFrame(f, a.centre);
    a.u = toFrame(f, a.u);
    a.v = toFrame(f, a.v);
    return a;
}

Piece fromFrame(const Frame &f, const Piece &p) {
    if (const auto *s = std::get_if<Segment>(&p))
        return Segment{fromFrame(f, s->start), fromFrame(f, s->end)};
    Arc a = std::get<Arc>(p);
    a.centre = fromFrame(f, a.centre);
    a.u = fromFrame(f, a.u);
    a.v = fromFrame(f, a.v);
    return a;
}

namespace {

// x modulo a full turn, in [0, 2 pi).
double turnOffset(double x) {
    double d = std::fmod(x, kTwoPi);
    if (d < 0)
        d += kTwoPi;
    // fmod of a tiny negative x plus 2pi can round to exactly 2pi, which is folded to 0.
    return d >= kTwoPi ? 0.0 : d;
}

} // namespace

std::optional<Piece> trimBetween(const Piece &piece, Point3 keep, Point3 a, Point3 b) {
    if (const auto *s = std::get_if<Segment>(&piece)) {
        const double len = length(*s);
        if (len < kLengthEps)
            return std::nullopt;
        const double ta = parameterAt(piece, a), tb = parameterAt(piece, b);
        const double lo = std::min(ta, tb), hi = std::max(ta, tb);
        // slack converts kLengthEps into parameter units. The parameters are unclamped, so the
        // result may reach past the segment's ends.
        const double tk = parameterAt(piece, keep), slack = kLengthEps / len;
        if ((hi - lo) * len < kLengthEps || tk < lo - slack || tk > hi + slack)
            return std::nullopt;
        return trimmed(piece, lo, hi);
    }
    const Arc &arc = std::get<Arc>(piece);
    // kLengthEps of arc length converted to an angle on this radius.
    const double slack = kLengthEps / arc.radius;
    // Angles from the arc's start, counter-clockwise about its normal.
    const double ra = turnOffset(angleOf(arc, a) - arc.startAngle);
    const double rb = turnOffset(angleOf(arc, b) - arc.startAngle);
    const double rk = turnOffset(angleOf(arc, keep) - arc.startAngle);
    const double ab = turnOffset(rb - ra);
    // a and b cut the circle into two arcs: from a counter-clockwise to b (span ab), and from b on
    // to a (2pi - ab). Points that coincide in angle leave nothing to choose.
    if (ab < slack || ab > kTwoPi - slack)
        return std::nullopt;
    auto inside = [&](double from, double span) {
        const double k = turnOffset(rk - from);
        return k > slack && k < span - slack;
    };
    Arc out = arc;
    // Keeps whichever of the two arcs holds `keep` strictly inside. It may run beyond the original
    // arc on its circle, and `keep` within slack of a or b gives none.
    if (inside(ra, ab)) {
        out.startAngle = arc.startAngle + ra;
        out.endAngle = out.startAngle + ab;
    } else if (inside(rb, kTwoPi - ab)) {
        out.startAngle = arc.startAngle + rb;
        out.endAngle = out.startAngle + (kTwoPi - ab);
    } else {
        return std::nullopt;
    }
    return out;
}

} // namespace hostsim::geo
