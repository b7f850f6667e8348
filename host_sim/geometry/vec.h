#pragma once

#include <cmath>

#include "host_sim/geometry/tolerance.h"

// Plain value types of the kernel. A point is a place, a vector a displacement: the difference of
// two points is a vector, a point plus a vector is a point, and points do not add.
namespace hostsim::geo {

struct Vec3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    friend bool operator==(const Vec3 &, const Vec3 &) = default;
};

struct Point3 {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    friend bool operator==(const Point3 &, const Point3 &) = default;
};

inline Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3 operator-(Vec3 a) {
    return {-a.x, -a.y, -a.z};
}
inline Vec3 operator*(Vec3 a, double s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline Vec3 operator*(double s, Vec3 a) {
    return a * s;
}
inline Vec3 operator/(Vec3 a, double s) {
    return {a.x / s, a.y / s, a.z / s};
}
inline Vec3 &operator+=(Vec3 &a, Vec3 b) {
    return a = a + b;
}
inline Vec3 &operator-=(Vec3 &a, Vec3 b) {
    return a = a - b;
}
inline Vec3 &operator*=(Vec3 &a, double s) {
    return a = a * s;
}

inline Vec3 operator-(Point3 a, Point3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Point3 operator+(Point3 p, Vec3 v) {
    return {p.x + v.x, p.y + v.y, p.z + v.z};
}
inline Point3 operator-(Point3 p, Vec3 v) {
    return {p.x - v.x, p.y - v.y, p.z - v.z};
}
inline Point3 &operator+=(Point3 &p, Vec3 v) {
    return p = p + v;
}
inline Point3 &operator-=(Point3 &p, Vec3 v) {
    return p = p - v;
}

inline double dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double lengthSquared(Vec3 v) {
    return dot(v, v);
}
inline double length(Vec3 v) {
    return std::sqrt(dot(v, v));
}

// The unit vector along v; the zero vector when v is shorter than kLengthEps, so callers test
// for that instead of dividing by almost nothing.
inline Vec3 normalise(Vec3 v) {
    const double len = length(v);
    return len < kLengthEps ? Vec3{} : v / len;
}

inline Vec3 toVec(Point3 p) {
    return {p.x, p.y, p.z};
}
inline Point3 toPoint(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline double distance(Point3 a, Point3 b) {
    return length(b - a);
}
inline Point3 lerp(Point3 a, Point3 b, double t) {
    return a + (b - a) * t;
}
inline Point3 midpoint(Point3 a, Point3 b) {
    return lerp(a, b, 0.5);
}

// Same point within tol (kLengthEps unless the caller says otherwise).
inline bool samePoint(Point3 a, Point3 b, double tol = kLengthEps) {
    return lengthSquared(b - a) <= tol * tol;
}

// Unit directions a and b are parallel (same or opposite sense) within kAngleEps.
inline bool parallel(Vec3 a, Vec3 b) {
    return length(cross(a, b)) <= kAngleEps;
}

// A right-handed orthonormal frame: an origin and three unit axes (z = x cross y). Coordinates
// "in the frame" are the components along its axes, measured from its origin.
struct Frame {
    Point3 origin;
    Vec3 x{1, 0, 0};
    Vec3 y{0, 1, 0};
    Vec3 z{0, 0, 1};

    friend bool operator==(const Frame &, const Frame &) = default;
};

// The frame with this origin and normal as its z axis; x is the world axis least aligned with
// the normal, made orthogonal (so the result is stable and never degenerate). A normal shorter
// than kLengthEps gives the world axes.
Frame frameFromNormal(Point3 origin, Vec3 normal);

// The frame with x along u and y in the plane of u and v (v made orthogonal to u). u and v must
// not be parallel; if they are, the frame of u's normal plane is returned.
Frame frameFromAxes(Point3 origin, Vec3 u, Vec3 v);

// The frame turned about its own axes, by angle a about x, then b about the y it has then,
// then c about the z it has then (radians, right-handed). The origin stays. A half turn about
// x keeps x and reverses y and z.
Frame turned(const Frame &f, double a, double b, double c);

// World to frame coordinates and back. Vectors ignore the origin.
inline Point3 toFrame(const Frame &f, Point3 p) {
    const Vec3 d = p - f.origin;
    return {dot(d, f.x), dot(d, f.y), dot(d, f.z)};
}
inline Vec3 toFrame(const Frame &f, Vec3 v) {
    return {dot(v, f.x), dot(v, f.y), dot(v, f.z)};
}
inline Point3 fromFrame(const Frame &f, Point3 p) {
    return f.origin + f.x * p.x + f.y * p.y + f.z * p.z;
}
inline Vec3 fromFrame(const Frame &f, Vec3 v) {
    return f.x * v.x + f.y * v.y + f.z * v.z;
}

} // namespace hostsim::geo
