#include "shell/public_measure.h"

#include "korven/constants.h"
#include "korven/host_classes.h"
#include "korven/host_error.h"
#include "korven/work_planes.h"
#include "shell/public_document.h"

#include <cmath>
#include <numbers>

namespace olvek {

using korven::Ref;

namespace {

struct P3 {
    double x, y, z;
};

P3 read(const Ref<korven::IGeoPoint> &p) {
    return {p->X(), p->Y(), p->Z()};
}

P3 read(const Ref<korven::IVector> &v) {
    return {v->X(), v->Y(), v->Z()};
}

double dot(P3 a, P3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The running box, kept in the two host points.
struct Extents {
    Ref<korven::IGeoPoint> minimum, maximum;

    void add(P3 p) {
        if (p.x < minimum->X())
            minimum->setX(p.x);
        if (p.y < minimum->Y())
            minimum->setY(p.y);
        if (p.z < minimum->Z())
            minimum->setZ(p.z);
        if (p.x > maximum->X())
            maximum->setX(p.x);
        if (p.y > maximum->Y())
            maximum->setY(p.y);
        if (p.z > maximum->Z())
            maximum->setZ(p.z);
    }

    // The points where the arc reaches furthest along X, Y and Z, in the arc's own plane:
    // p(t) = c + r (u cos t + v sin t) is extreme along an axis e where tan t = (v.e) / (u.e).
    void addArcExtremes(korven::IArc &arc, P3 start) {
        const P3 c = read(arc.Center());
        const P3 n = read(arc.Normal());
        const double r = arc.Radius();
        const double sweep = arc.SweepAngle();
        if (r <= 0)
            return;
        const P3 u{(start.x - c.x) / r, (start.y - c.y) / r, (start.z - c.z) / r};
        const P3 v{n.y * u.z - n.z * u.y, n.z * u.x - n.x * u.z, n.x * u.y - n.y * u.x};
        constexpr double twoPi = 2 * std::numbers::pi;
        for (const P3 axis : {P3{1, 0, 0}, P3{0, 1, 0}, P3{0, 0, 1}}) {
            const double ue = dot(u, axis), ve = dot(v, axis);
            if (ue == 0 && ve == 0)
                continue; // the axis is the arc's normal: the arc is flat along it
            for (double t = std::atan2(ve, ue), k = 0; k < 2; ++k, t += std::numbers::pi) {
                const double a = std::fmod(std::fmod(t, twoPi) + twoPi, twoPi);
                if (a > sweep)
                    continue;
                const double cs = std::cos(a), sn = std::sin(a);
                add({c.x + r * (u.x * cs + v.x * sn), c.y + r * (u.y * cs + v.y * sn),
                     c.z + r * (u.z * cs + v.z * sn)});
            }
        }
    }
};

} // namespace

double PointDistance(const Ref<korven::IGeoPoint> &p1, const Ref<korven::IGeoPoint> &p2) {
    const double dx = p2->X() - p1->X();
    const double dy = p2->Y() - p1->Y();
    const double dz = p2->Z() - p1->Z();
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// The box is that of the chain measured, the offset copy when one is asked for: it feeds the
// stock dimensions, so every end point and the bulge of every arc counts.
void GetChainExtents(const Ref<korven::IGraphicObject> &object, Ref<korven::IGeoPoint> &minimum,
                     Ref<korven::IGeoPoint> &maximum, double offset, int32_t side) {
    if (!object)
        korven::raiseError(91, korven::kRuntimeSource,
                           "Object variable or With block variable not set");
    Ref<korven::IChainGeometry> chain = object->ChainGeometry();
    if (offset > 0) {
        auto utility = korven::createObject<korven::IChainUtility>(korven::kClassChainUtility);
        chain = utility->Offset(chain, offset, side, 1, 1);
    }
    minimum = chain->ExtremityPoint(korven::krvCurveExtremityStart);
    maximum = chain->ExtremityPoint(korven::krvCurveExtremityStart);
    Extents box{minimum, maximum};
    const int32_t count = chain->Count();
    for (int32_t i = 1; i <= count; ++i) {
        auto curve = chain->Item(i)->Curve();
        Ref<korven::IGeoPoint> start, end;
        curve->GetExtremityPoints(start, end);
        const P3 s = read(start);
        box.add(s);
        box.add(read(end));
        if (auto arc = korven::query<korven::IArc>(curve))
            box.addArcExtremes(*arc, s);
    }
}

void GetSolidExtents(const Ref<korven::ISolid> &solid, Ref<korven::IGeoPoint> &minimum,
                     Ref<korven::IGeoPoint> &maximum) {
    auto plane = GetOrCreateWorkPlane("XYZ");
    auto frame = korven::createObject<korven::ICoordinateFrame>(korven::kClassCoordinateFrame);
    auto x = frame->XAxis();
    x->setX(plane->Ux());
    x->setY(plane->Uy());
    x->setZ(plane->Uz());
    auto y = frame->YAxis();
    y->setX(plane->Vx());
    y->setY(plane->Vy());
    y->setZ(plane->Vz());
    auto z = frame->ZAxis();
    z->setX(plane->Wx());
    z->setY(plane->Wy());
    z->setZ(plane->Wz());
    auto origin = frame->Origin();
    origin->setX(plane->X());
    origin->setY(plane->Y());
    origin->setZ(plane->Z());
    if (!solid)
        korven::raiseError(91, korven::kRuntimeSource,
                           "Object variable or With block variable not set");
    solid->Body()->GetBoundingBox(frame, minimum, maximum);
}

} // namespace olvek
