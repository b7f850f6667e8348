#pragma once
// The plane geometry the offset wizard's corners are judged with: segments and arcs read from the
// host once into the work plane, where two of them meet, and where lines and circles cross.
#include "korven/features.h"
#include "korven/geometry.h"
#include "platform/com.h"
#include "shell/public.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace olvek::offset_corner {

// A point lies on an element this near, and ends this near are joined.
constexpr double kOnElement = 1e-7;
constexpr double kJoined = 1e-6;
// A segment's direction is known no better than its ends are, this near, over its length.
constexpr double kDirectionKnown = 1e-9;

// A segment or arc in the work plane, read from the host once for the corner's checks.
struct PlaneCurve {
    bool arc = false;
    double ax = 0, ay = 0, bx = 0, by = 0; // its ends
    double cx = 0, cy = 0, r = 0, a0 = 0, sweep = 0;

    void at(double t, double &x, double &y) const {
        if (arc) {
            x = cx + r * std::cos(a0 + sweep * t);
            y = cy + r * std::sin(a0 + sweep * t);
        } else {
            x = ax + (bx - ax) * t;
            y = ay + (by - ay) * t;
        }
    }
    double size() const { return arc ? r : std::hypot(bx - ax, by - ay); }
    double length() const { return arc ? std::abs(sweep) * r : std::hypot(bx - ax, by - ay); }
    double distance(double x, double y) const {
        double px = 0, py = 0;
        nearest(x, y, px, py);
        return std::hypot(x - px, y - py);
    }
    // How far round from its start an arc turns, in its own way, to reach the angle of (x, y)
    // about its centre: from 0 up to a whole turn.
    double turn(double x, double y) const {
        double t = std::fmod((sweep > 0 ? 1 : -1) * (std::atan2(y - cy, x - cx) - a0), 2 * kPi);
        return t < 0 ? t + 2 * kPi : t;
    }
    // The point of the curve nearest (x, y).
    void nearest(double x, double y, double &px, double &py) const {
        if (!arc) {
            const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
            const double t =
                l2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / l2, 0.0, 1.0) : 0.0;
            px = ax + dx * t;
            py = ay + dy * t;
            return;
        }
        const double angle = std::atan2(y - cy, x - cx);
        if (turn(x, y) <= std::abs(sweep)) {
            px = cx + r * std::cos(angle);
            py = cy + r * std::sin(angle);
        } else if (std::hypot(x - ax, y - ay) <= std::hypot(x - bx, y - by)) {
            px = ax;
            py = ay;
        } else {
            px = bx;
            py = by;
        }
    }
};

// The plane the curves are read in: a point and two unit axes. The default is the world's XY,
// read without the points' Z.
struct PlaneFrame {
    bool world = true;
    double o[3] = {0, 0, 0};
    double u[3] = {1, 0, 0};
    double v[3] = {0, 1, 0};

    template <class Point> void read(const korven::Ref<Point> &p, double &x, double &y) const {
        if (world) {
            x = korven::Obj(p).X();
            y = p->Y();
            return;
        }
        const double d[3] = {korven::Obj(p).X() - o[0], p->Y() - o[1], p->Z() - o[2]};
        x = d[0] * u[0] + d[1] * u[1] + d[2] * u[2];
        y = d[0] * v[0] + d[1] * v[1] + d[2] * v[2];
    }
    void place(double x, double y, double (&p)[3]) const {
        for (int k = 0; k < 3; ++k)
            p[k] = o[k] + u[k] * x + v[k] * y;
    }
};

// The plane the corner being built is judged in: the work plane of the chains it joins, so that
// a corner comes out the same however that plane is turned in space (the same drawing); the
// world's XY outside a corner, or where the chains lie in no work plane that can be read.
extern PlaneFrame gCornerPlane;

// The work plane of the chain, where its elements lie parallel to it; else the world's XY.
PlaneFrame CornerPlaneOf(const korven::Ref<korven::IFeatureChain> &chain);

// While it lives, the corner's curves are read in the plane of the chain the corner joins.
class CornerPlaneScope {
public:
    explicit CornerPlaneScope(const korven::Ref<korven::IFeatureChain> &chain) {
        gCornerPlane = CornerPlaneOf(chain);
    }
    ~CornerPlaneScope() { gCornerPlane = PlaneFrame{}; }
    CornerPlaneScope(const CornerPlaneScope &) = delete;
    CornerPlaneScope &operator=(const CornerPlaneScope &) = delete;
};

PlaneCurve PlaneCurveOf(const korven::Ref<korven::IGeometry> &geometry,
                        const PlaneFrame &frame = gCornerPlane);

// How near (x, y) the nearest of the curves comes.
inline double NearestOf(const std::vector<PlaneCurve> &curves, double x, double y) {
    double nearest = HUGE_VAL;
    for (const PlaneCurve &c : curves)
        nearest = std::min(nearest, c.distance(x, y));
    return nearest;
}

// Where two curves meet: their crossings and touches, and the ends of either that lie on the
// other (so an overlap shows by its ends).
std::vector<std::pair<double, double>> MeetingPoints(korven::IGeometryUtility &utility,
                                                     const korven::Ref<korven::IGeometry> &a,
                                                     const PlaneCurve &curveA,
                                                     const korven::Ref<korven::IGeometry> &b,
                                                     const PlaneCurve &curveB);

// Whether c lies on the line or circle of carrier.
bool OnCarrier(const PlaneCurve &carrier, const PlaneCurve &c);

// Whether c lies on the line or circle of element offset by the distance: a parallel line that
// far from element's, or a circle about the same centre that much larger or smaller.
bool OffsetCarrier(const PlaneCurve &element, const PlaneCurve &c, double distance);

// Whether c runs along a stretch of element, not only touching it.
bool Overlaps(const PlaneCurve &element, const PlaneCurve &c);

// The plane of an arc among the two elements, about its centre; none where both are segments,
// whose lines cross once at most.
std::optional<PlaneFrame> ArcPlane(const korven::Ref<korven::IGeometry> &a,
                                   const korven::Ref<korven::IGeometry> &b);

// The two points where a line and a circle, or two circles, cross; none where they only touch
// or never meet.
std::vector<std::pair<double, double>> TwoCrossings(const PlaneCurve &p, const PlaneCurve &q);

// Where the lines or circles of two curves meet: crossings, and a touch.
std::vector<std::pair<double, double>> CarrierMeetings(const PlaneCurve &p, const PlaneCurve &q);

// Where a point of the curve's line or circle lies along the curve: 0 at its start, 1 at its
// end; a point off an arc counts from the nearer of its ends.
double ParameterAlong(const PlaneCurve &c, double x, double y);

} // namespace olvek::offset_corner
