#include "host_sim/geometry/intersect.h"

#include <algorithm>

namespace hostsim::geo {

std::optional<Point3> intersect(const Line &a, const Line &b) {
    const Vec3 d1 = normalise(a.direction), d2 = normalise(b.direction);
    if (d1 == Vec3{} || d2 == Vec3{} || parallel(d1, d2))
        return std::nullopt;
    // Closest points of the two lines; they meet when those coincide. Through the cross product
    // of the directions, which stays precise for lines that are nearly parallel.
    const Vec3 normal = cross(d1, d2), w0 = b.origin - a.origin;
    const double denom = dot(normal, normal);
    const Point3 p1 = a.origin + d1 * (dot(cross(w0, d2), normal) / denom);
    const Point3 p2 = b.origin + d2 * (dot(cross(w0, d1), normal) / denom);
    if (!samePoint(p1, p2))
        return std::nullopt;
    return midpoint(p1, p2);
}

std::vector<Point3> intersect(const Line &l, const Circle &c) {
    const Vec3 d = normalise(l.direction), n = normalise(c.normal);
    if (d == Vec3{} || n == Vec3{})
        return {};
    const double across = dot(d, n);
    const double height = dot(l.origin - c.centre, n);
    if (std::abs(across) > kAngleEps) {
        // The line pierces the circle's plane once.
        const Point3 p = l.origin - d * (height / across);
        if (std::abs(distance(p, c.centre) - c.radius) <= kLengthEps)
            return {p};
        return {};
    }
    if (std::abs(height) > kLengthEps)
        return {};
    const Point3 foot = l.origin + d * dot(c.centre - l.origin, d);
    const double off = distance(foot, c.centre);
    if (off > c.radius + kLengthEps)
        return {};
    if (off >= c.radius - kLengthEps)
        return {foot};
    const double h = std::sqrt(c.radius * c.radius - off * off);
    return {foot - d * h, foot + d * h};
}

std::vector<Point3> intersect(const Circle &a, const Circle &b) {
    const Vec3 n = normalise(a.normal);
    if (n == Vec3{} || !parallel(n, normalise(b.normal)) ||
        std::abs(dot(b.centre - a.centre, n)) > kLengthEps)
        return {};
    const Vec3 between = b.centre - a.centre;
    const double d = length(between);
    if (d < kLengthEps)
        return {}; // concentric: no point or the whole circle
    if (d > a.radius + b.radius + kLengthEps || d < std::abs(a.radius - b.radius) - kLengthEps)
        return {};
    const Vec3 e = between / d;
    const double along = (a.radius * a.radius - b.radius * b.radius + d * d) / (2.0 * d);
    const Point3 base = a.centre + e * along;
    const double h2 = a.radius * a.radius - along * along;
    // Tangent within kLengthEps: h is tiny but not a second point.
    if (std::abs(d - (a.radius + b.radius)) <= kLengthEps ||
        std::abs(d - std::abs(a.radius - b.radius)) <= kLengthEps || h2 <= 0)
        return {base};
    const Vec3 across = cross(n, e) * std::sqrt(h2);
    return {base - across, base + across};
}

std::vector<Point3> intersectCarriers(const Piece &a, const Piece &b) {
    const auto *sa = std::get_if<Segment>(&a);
    const auto *sb = std::get_if<Segment>(&b);
    if (sa && sb) {
        // The lines of two segments whose directions part by no more than kLengthEps over the
        // shorter one are parallel: its ends, known within kLengthEps, tell its direction no
        // better. A direction read from a short segment's ends carries their rounding, which
        // grows with the distance from the origin, so kAngleEps alone would make a meeting of
        // nearly parallel pieces depend on where they are drawn.
        const Vec3 d1 = sa->end - sa->start, d2 = sb->end - sb->start;
        const double shorter = std::min(length(d1), length(d2));
        if (length(cross(normalise(d1), normalise(d2))) * shorter <= kLengthEps)
            return {};
        if (const auto p = intersect(carrier(*sa), carrier(*sb)))
            return {*p};
        return {};
    }
    if (sa)
        return intersect(carrier(*sa), carrier(std::get<Arc>(b)));
    if (sb)
        return intersect(carrier(*sb), carrier(std::get<Arc>(a)));
    return intersect(carrier(std::get<Arc>(a)), carrier(std::get<Arc>(b)));
}

namespace {

// p's parameter on the piece when it lies on it within kLengthEps of its ends.
std::optional<double> onPiece(const Piece &piece, Point3 p) {
    const double t = parameterAt(piece, p);
    const double len = length(piece);
    if (t * len < -kLengthEps || (t - 1.0) * len > kLengthEps)
        return std::nullopt;
    return std::clamp(t, 0.0, 1.0);
}

} // namespace

std::vector<Crossing> intersect(const Piece &a, const Piece &b) {
    std::vector<Crossing> result;
    for (const Point3 &p : intersectCarriers(a, b)) {
        const auto t1 = onPiece(a, p), t2 = onPiece(b, p);
        if (t1 && t2)
            result.push_back({p, *t1, *t2});
    }
    std::sort(result.begin(), result.end(),
              [](const Crossing &x, const Crossing &y) { return x.t1 < y.t1; });
    return result;
}

} // namespace hostsim::geo
