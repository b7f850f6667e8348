#pragma once

#include <initializer_list>
#include <string>

#include "host_sim/geometry/chain.h"

// Small shapes for the geometry tests. All lie in the XY plane unless a test moves them.
namespace hostsim::geo::testing {

inline const Vec3 kZ{0, 0, 1};

inline Point3 xy(double x, double y) {
    return {x, y, 0};
}

// Straight pieces through the points, in order; closed when the last point equals the first.
inline Chain polyline(std::initializer_list<Point3> points) {
    Chain c;
    const Point3 *prev = nullptr;
    for (const Point3 &p : points) {
        if (prev)
            c.pieces.push_back(Segment{*prev, p});
        prev = &p;
    }
    return c;
}

// Counter-clockwise w x h rectangle with its lower-left corner at the origin.
inline Chain rectangle(double w, double h) {
    return polyline({xy(0, 0), xy(w, 0), xy(w, h), xy(0, h), xy(0, 0)});
}

// Counter-clockwise arc around centre from angle a0 to a1 (degrees) in the XY plane.
inline Arc arcXY(Point3 centre, double radius, double a0, double a1) {
    return {centre, radius, {1, 0, 0}, {0, 1, 0}, a0 * kPi / 180, a1 * kPi / 180};
}

// Counter-clockwise rectangle w x h whose corners are rounded with radius r.
inline Chain roundedRectangle(double w, double h, double r) {
    return Chain{{Segment{xy(r, 0), xy(w - r, 0)}, arcXY(xy(w - r, r), r, -90, 0),
                  Segment{xy(w, r), xy(w, h - r)}, arcXY(xy(w - r, h - r), r, 0, 90),
                  Segment{xy(w - r, h), xy(r, h)}, arcXY(xy(r, h - r), r, 90, 180),
                  Segment{xy(0, h - r), xy(0, r)}, arcXY(xy(r, r), r, 180, 270)}};
}

// Names parameterised cases after their `name` member.
struct CaseName {
    template <class Info> std::string operator()(const Info &i) const { return i.param.name; }
};

// Distance from p to the nearest point of the chain.
inline double distanceTo(const Chain &c, Point3 p) {
    return nearestPiece(c, p)->projection.distance;
}

} // namespace hostsim::geo::testing
