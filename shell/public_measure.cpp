#include "shell/public_measure.h"

#include "korven/constants.h"
#include "korven/host_classes.h"
#include "korven/host_error.h"
#include "korven/simulation_parts.h"
#include "korven/work_planes.h"
#include "shell/public_document.h"

#include <cmath>
#include <numbers>

namespace olvek {

using korven::Obj;
using korven::Ref;

namespace {

struct P3 {
    double x, y, z;
};

// A point of the host (IGeoPoint, IPoint) or a vector.
template <class T> P3 read(const Ref<T> &p) {
    T &object = korven::Obj(p);
    return {object.X(), object.Y(), object.Z()};
}

// X, Y and Z of a host point or vector, in that order.
template <class T> void setXyz(T &object, double x, double y, double z) {
    object.setX(x);
    object.setY(y);
    object.setZ(z);
}

double dot(P3 a, P3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The running box, kept in the two host points.
struct Extents {
    Ref<korven::IGeoPoint> minimum, maximum;

    void add(P3 p) {
        korven::IGeoPoint &lo = Obj(minimum), &hi = Obj(maximum);
        if (p.x < lo.X())
            lo.setX(p.x);
        if (p.y < lo.Y())
            lo.setY(p.y);
        if (p.z < lo.Z())
            lo.setZ(p.z);
        if (p.x > hi.X())
            hi.setX(p.x);
        if (p.y > hi.Y())
            hi.setY(p.y);
        if (p.z > hi.Z())
            hi.setZ(p.z);
    }

    // The points where the arc reaches furthest along X, Y and Z, in the arc's own plane:
    // p(t) = c + r (u cos t + v sin t) is extreme along an axis e where tan t = (v.e) / (u.e).
    void addArcExtremes(korven::IArc &arc) {
        const double r = arc.Radius();
        if (r <= 0)
            return;
        const P3 c = read(arc.CenterPoint());
        const P3 u{arc.Ux(), arc.Uy(), arc.Uz()};
        const P3 v{arc.Vx(), arc.Vy(), arc.Vz()};
        constexpr double twoPi = 2 * std::numbers::pi;
        const double from = arc.StartAngle();
        // The angles may come in any turn; an end at or before the start has gone round once.
        double sweep = std::fmod(arc.EndAngle() - from, twoPi);
        if (sweep <= 0)
            sweep += twoPi;
        for (const P3 axis : {P3{1, 0, 0}, P3{0, 1, 0}, P3{0, 0, 1}}) {
            const double ue = dot(u, axis), ve = dot(v, axis);
            if (ue == 0 && ve == 0)
                continue; // the axis is the arc's normal: the arc is flat along it
            for (double t = std::atan2(ve, ue), k = 0; k < 2; ++k, t += std::numbers::pi) {
                const double a = std::fmod(std::fmod(t - from, twoPi) + twoPi, twoPi);
                if (a > sweep)
                    continue;
                const double cs = std::cos(from + a), sn = std::sin(from + a);
                add({c.x + r * (u.x * cs + v.x * sn), c.y + r * (u.y * cs + v.y * sn),
                     c.z + r * (u.z * cs + v.z * sn)});
            }
        }
    }
};

} // namespace

double PointDistance(const Ref<korven::IGeoPoint> &p1, const Ref<korven::IGeoPoint> &p2) {
    const P3 a = read(p1), b = read(p2);
    const double dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The box is that of the chain measured, the offset copy when one is asked for: it feeds the
// stock dimensions, so every end point and the bulge of every arc counts.
void GetChainExtents(const Ref<korven::IGraphicObject> &object, Ref<korven::IGeoPoint> &minimum,
                     Ref<korven::IGeoPoint> &maximum, double offset, int32_t side) {
    Ref<korven::IChainGeometry> chain = Obj(object).ChainGeometry();
    if (offset > 0) {
        auto utility = korven::createObject<korven::IChainUtility>(korven::kClassChainUtility);
        chain = Obj(utility).Offset(chain, offset, side, 1, 1);
    }
    minimum = Obj(chain).ExtremityPoint(korven::krvCurveExtremityStart);
    maximum = chain->ExtremityPoint(korven::krvCurveExtremityStart);
    Extents box{minimum, maximum};
    const int32_t count = chain->Count();
    for (int32_t i = 1; i <= count; ++i) {
        Ref<korven::ICurve> curve = Obj(chain->Item(i)).Curve();
        Ref<korven::IGeoPoint> start, end;
        Obj(curve).GetExtremityPoints(start, end);
        box.add(read(start));
        box.add(read(end));
        if (auto arc = korven::query<korven::IArc>(curve))
            box.addArcExtremes(*arc);
    }
}

void GetSolidExtents(const Ref<korven::ISolid> &solid, Ref<korven::IGeoPoint> &minimum,
                     Ref<korven::IGeoPoint> &maximum) {
    // Held here: the reference must not outlive the only owner of a plane made just now.
    const korven::Ref<korven::IWorkPlane> planeRef = GetOrCreateWorkPlane("XYZ");
    korven::IWorkPlane &plane = Obj(planeRef);
    auto frameRef = korven::createObject<korven::ICoordinateFrame>(korven::kClassCoordinateFrame);
    korven::ICoordinateFrame &frame = Obj(frameRef);
    setXyz(Obj(frame.XAxis()), plane.Ux(), plane.Uy(), plane.Uz());
    setXyz(Obj(frame.YAxis()), plane.Vx(), plane.Vy(), plane.Vz());
    setXyz(Obj(frame.ZAxis()), plane.Wx(), plane.Wy(), plane.Wz());
    setXyz(Obj(frame.Origin()), plane.X(), plane.Y(), plane.Z());
    Obj(Obj(solid).Body()).GetBoundingBox(frameRef, minimum, maximum);
}

} // namespace olvek
