#pragma once

#include <optional>
#include <vector>

#include "host_sim/geometry/curve.h"

// Intersections of the carriers of pieces (infinite lines, full circles) and of pieces.
//
// Contract for all of them: a point counts when it is within kLengthEps of both curves, so
// touching (tangency, a shared end point) is one intersection, not none. Circles must be
// coplanar with each other; a line may cross a circle's plane (then at most one point).
// Overlaps (collinear lines, one circle twice) give no points: they have no single crossing.
namespace hostsim::geo {

struct Line {
    Point3 origin;
    Vec3 direction; // need not be unit; must not be null
};

struct Circle {
    Point3 centre;
    double radius = 0.0;
    Vec3 normal{0, 0, 1};
};

inline Line carrier(const Segment &s) {
    return {s.start, s.end - s.start};
}
inline Circle carrier(const Arc &a) {
    return {a.centre, a.radius, arcNormal(a)};
}

// The point where two lines meet; none when they are parallel within kAngleEps or pass each
// other further apart than kLengthEps (skew).
std::optional<Point3> intersect(const Line &a, const Line &b);

// Up to two points, ordered along the line's direction.
std::vector<Point3> intersect(const Line &l, const Circle &c);

// Up to two points of two coplanar circles (none when not coplanar within kLengthEps).
std::vector<Point3> intersect(const Circle &a, const Circle &b);

// The carriers' intersections of any two pieces. Two segments whose directions part by no more
// than kLengthEps over the shorter one's length have parallel lines: no point.
std::vector<Point3> intersectCarriers(const Piece &a, const Piece &b);

// A crossing of two pieces with its parameter on each.
struct Crossing {
    Point3 point;
    double t1 = 0.0;
    double t2 = 0.0;
};

// The crossings of two pieces: carrier intersections that lie on both pieces (within
// kLengthEps of their ends counts as on), ordered along the first piece. Parameters are
// clamped to [0, 1].
std::vector<Crossing> intersect(const Piece &a, const Piece &b);

} // namespace hostsim::geo
