#pragma once

#include <optional>
#include <utility>
#include <variant>

#include "host_sim/geometry/vec.h"

// The two kinds of piece a chain is made of, and what can be asked of one piece.
//
// Parameter: every piece runs from t = 0 at its start to t = 1 at its end, proportional to the
// length along it (for an arc, proportional to the angle). Functions that take a parameter
// clamp nothing unless they say so.
namespace hostsim::geo {

struct Segment {
    Point3 start;
    Point3 end;

    friend bool operator==(const Segment &, const Segment &) = default;
};

// An arc lies in the plane spanned by its unit axes u and v (orthogonal) through the centre and
// runs counter-clockwise around w = u x v from startAngle to endAngle, measured from u towards
// v: the point at angle a is centre + radius * (u cos a + v sin a). The sweep,
// endAngle - startAngle, is in (0, 2*pi]; a sweep of 2*pi is a full circle. A clockwise arc in
// some plane is a counter-clockwise arc around the opposite normal (v negated).
struct Arc {
    Point3 centre;
    double radius = 0.0;
    Vec3 u{1, 0, 0};
    Vec3 v{0, 1, 0};
    double startAngle = 0.0;
    double endAngle = kTwoPi;

    friend bool operator==(const Arc &, const Arc &) = default;
};

using Piece = std::variant<Segment, Arc>;

// Axis-aligned box; empty until something is added.
struct Box3 {
    Point3 min{1e300, 1e300, 1e300};
    Point3 max{-1e300, -1e300, -1e300};

    bool isEmpty() const { return min.x > max.x; }
    void add(Point3 p);
    void add(const Box3 &b);
    // p inside or on the box, with tol of slack on every side.
    bool contains(Point3 p, double tol = kLengthEps) const;
};

// ---- construction of arcs -------------------------------------------------------------------

// The full circle around normal (its u axis chosen as frameFromNormal does).
Arc circle(Point3 centre, double radius, Vec3 normal);

// The arc around centre, counter-clockwise about normal, from start to the ray through end (the
// radius is start's distance). end on the start ray gives the full circle. None when start is
// within kLengthEps of the centre or normal is null.
std::optional<Arc> arcFromCentre(Point3 centre, Point3 start, Point3 end, Vec3 normal);

// The arc from a through m to b. None when the three are collinear within kLengthEps or two of
// them coincide.
std::optional<Arc> arcThrough(Point3 a, Point3 m, Point3 b);

// ---- questions of one piece -----------------------------------------------------------------

inline Vec3 arcNormal(const Arc &a) {
    return cross(a.u, a.v);
}
inline double arcSweep(const Arc &a) {
    return a.endAngle - a.startAngle;
}
inline bool isFullCircle(const Arc &a) {
    return arcSweep(a) >= kTwoPi - kAngleEps;
}
// The angle of p around the arc's centre, from u towards v, in (-pi, pi].
double angleOf(const Arc &a, Point3 p);
// The angle equal to `angle` modulo 2*pi that is nearest to `reference`.
double nearestTurn(double angle, double reference);
inline Point3 arcPointAtAngle(const Arc &a, double angle) {
    return a.centre + (a.u * std::cos(angle) + a.v * std::sin(angle)) * a.radius;
}

Point3 startPoint(const Segment &s);
Point3 startPoint(const Arc &a);
Point3 startPoint(const Piece &p);
Point3 endPoint(const Segment &s);
Point3 endPoint(const Arc &a);
Point3 endPoint(const Piece &p);

double length(const Segment &s);
double length(const Arc &a);
double length(const Piece &p);

Point3 pointAt(const Segment &s, double t);
Point3 pointAt(const Arc &a, double t);
Point3 pointAt(const Piece &p, double t);

// The point at this distance from the start along the piece (distance / length as parameter).
Point3 pointAtDistance(const Piece &p, double distance);

// Unit tangent in the piece's direction of travel; the zero vector for a degenerate segment.
Vec3 tangentAt(const Segment &s, double t);
Vec3 tangentAt(const Arc &a, double t);
Vec3 tangentAt(const Piece &p, double t);
inline Vec3 startTangent(const Piece &p) {
    return tangentAt(p, 0.0);
}
inline Vec3 endTangent(const Piece &p) {
    return tangentAt(p, 1.0);
}

// The same points travelled the other way. A reversed arc keeps u, negates v and its angles.
Segment reversed(const Segment &s);
Arc reversed(const Arc &a);
Piece reversed(const Piece &p);

// The point of the piece nearest to p: its parameter in [0, 1], the point and the distance.
// For an arc, p is first dropped onto the arc's plane; a point on the axis projects to the start.
struct Projection {
    double t = 0.0;
    Point3 point;
    double distance = 0.0;
};
Projection project(const Piece &piece, Point3 p);

// The parameter of p's foot on the piece's carrier (the infinite line, the full circle), not
// clamped: below 0 before the start, above 1 after the end. On a circle the foot's angle is
// taken on the side of the arc it is nearer to (below 0 or above 1, never a second turn).
double parameterAt(const Piece &piece, Point3 p);

// Exact bounds: for an arc in any plane, its end points and every extreme of x, y and z that
// the arc passes through.
Box3 boxOf(const Segment &s);
Box3 boxOf(const Arc &a);
Box3 boxOf(const Piece &p);

// ---- editing one piece ----------------------------------------------------------------------

// The piece cut at parameter t into the part before and the part after. None when either part
// would be shorter than kLengthEps (t at or beyond an end). A full circle cut at t gives two
// arcs meeting at its start and at the point at t.
std::optional<std::pair<Piece, Piece>> split(const Piece &piece, double t);

// The stretch of the piece's carrier from parameter t0 to t1 (either may lie beyond [0, 1] to
// extend the piece). None when t1 - t0 leaves less than kLengthEps or, for an arc, more than a
// full circle.
std::optional<Piece> trimmed(const Piece &piece, double t0, double t1);

// The part of the piece's carrier between the feet of a and b that holds the foot of keep,
// running in the piece's direction. On a line: the stretch between the feet, keep's foot within
// kLengthEps of it. On a circle: of the two arcs between the feet, the one whose inside (more
// than kLengthEps from either foot) holds keep's foot. None when the feet are within kLengthEps
// of each other or keep lies on neither part.
std::optional<Piece> trimBetween(const Piece &piece, Point3 keep, Point3 a, Point3 b);

enum class End { Start, End };

// The piece with the given end moved along its carrier (line or circle) to the foot of p:
// extended when the foot lies beyond that end, trimmed when it lies inside. None when the
// result would be shorter than kLengthEps, would run backwards or (an arc) would pass a full
// circle. A foot on an arc trims it there, along the arc; a foot off it moves the end the short
// way round from where it was (extending it); a full circle is opened at the foot, its other end
// staying.
std::optional<Piece> extendTo(const Piece &piece, End which, Point3 p);

// The piece placed in a frame's coordinates and back (for curves read in a work plane).
Piece toFrame(const Frame &f, const Piece &p);
Piece fromFrame(const Frame &f, const Piece &p);

} // namespace hostsim::geo
