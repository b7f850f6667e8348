// Turning and scaling solids on the kernel, and the description that keeps the result.
#include "host_sim/doc_geometry.h"
#include "host_sim/solid_model.h"
#include "host_sim/solid_shape.h"

#include <BRepBuilderAPI_Transform.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

#include <cmath>

namespace hostsim {

// Builds similarity transforms, either a turn about an axis through a point or a uniform scaling
// about a point, and applies them to solids. A Similarity maps p to factor·R·(p − fixed) + fixed +
// shift. trsfOf turns it into a kernel gp_Trsf. transformSolid moves the kernel shape, then keeps
// the solid's description in step with it. A solid with no primitive has its stored edges and
// faces moved point by point. A primitive solid instead has the move folded into its 3 x 4
// "transform" list, which the Json helpers read and write row by row.
Similarity Similarity::rotation(Xyz point, Xyz direction, double angle) {
    // The rows are the axis-angle (Rodrigues) matrix for the unit axis, with c, s and t = 1 − c
    // shared by every entry. A positive angle turns by the right-hand rule about the direction.
    const Xyz a = unit(direction);
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    Similarity m;
    const double rows[3][3] = {
        {t * a.x * a.x + c, t * a.x * a.y - s * a.z, t * a.x * a.z + s * a.y},
        {t * a.x * a.y + s * a.z, t * a.y * a.y + c, t * a.y * a.z - s * a.x},
        {t * a.x * a.z - s * a.y, t * a.y * a.z + s * a.x, t * a.z * a.z + c}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.r[i][j] = rows[i][j];
    // The axis passes through point: point() subtracts fixed before turning and adds it back
    // after, so point itself stays put.
    m.fixed = point;
    return m;
}

Similarity Similarity::scaling(Xyz point, double factor) {
    Similarity m;
    m.factor = factor;
    m.fixed = point;
    return m;
}

// Applies R alone, with no factor or offset, which is what direction vectors such as normals need.
Xyz Similarity::turned(Xyz v) const {
    return {r[0][0] * v.x + r[0][1] * v.y + r[0][2] * v.z,
            r[1][0] * v.x + r[1][1] * v.y + r[1][2] * v.z,
            r[2][0] * v.x + r[2][1] * v.y + r[2][2] * v.z};
}

Xyz Similarity::vector(Xyz v) const {
    return turned(v) * factor;
}

// With shift zero, scaling about (1,0,0) by 2 sends (2,0,0) to 2·(1,0,0) + (1,0,0) = (3,0,0).
Xyz Similarity::point(Xyz p) const {
    return vector(p - fixed) + fixed + shift;
}

namespace {

gp_Trsf trsfOf(const Similarity &t) {
    // p -> factor R p + (fixed + shift - factor R fixed)
    const Xyz o = t.point(Xyz{});
    gp_Trsf g;
    g.SetValues(t.factor * t.r[0][0], t.factor * t.r[0][1], t.factor * t.r[0][2], o.x,
                t.factor * t.r[1][0], t.factor * t.r[1][1], t.factor * t.r[1][2], o.y,
                t.factor * t.r[2][0], t.factor * t.r[2][1], t.factor * t.r[2][2], o.z);
    return g;
}

// The 3 x 4 matrix of a primitive's "transform", applied after its "move".
gp_Trsf trsfOfJson(const Json &j) {
    gp_Trsf g;
    // Anything but a 12-number array yields the default gp_Trsf, which is the identity.
    if (!j.is_array() || j.size() != 12)
        return g;
    double v[12];
    for (int i = 0; i < 12; ++i)
        v[i] = j[static_cast<std::size_t>(i)].get<double>();
    g.SetValues(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11]);
    return g;
}

Json jsonOfTrsf(const gp_Trsf &g) {
    Json j = Json::array();
    // Writes in row-major order with gp_Trsf's 1-based indices, the order SetValues reads, so
    // trsfOfJson reads this list back as the same matrix.
    for (int row = 1; row <= 3; ++row)
        for (int col = 1; col <= 4; ++col)
            j.push_back(g.Value(row, col));
    return j;
}

} // namespace

TopoDS_Shape transformedByDescription(const TopoDS_Shape &shape, const Json &transform) {
    // The true flag has the kernel copy the geometry rather than only relocate it.
    return BRepBuilderAPI_Transform(shape, trsfOfJson(transform), true).Shape();
}

void transformSolid(SolidData &s, const Similarity &t) {
    if (!s.shape)
        return;
    const gp_Trsf g = trsfOf(t);
    s.shape = measuredShape(BRepBuilderAPI_Transform(s.shape->shape, g, true).Shape());
    if (s.primitive.is_null()) {
        auto moved = [&](ChainElement &e) {
            e.start = t.point(e.start);
            e.end = t.point(e.end);
            e.center = t.point(e.center);
            // Normals are only turned. They are not scaled or shifted.
            e.normal = t.turned(e.normal);
        };
        for (auto &e : s.edges) {
            moved(e.curve);
            if (e.whole)
                moveWholeCurve(*e.whole, [&](Xyz p) { return t.point(p); });
        }
        for (auto &f : s.faces) {
            f.origin = t.point(f.origin);
            f.normal = t.turned(f.normal);
            // A radius is a length, so it scales by the size of the factor and is never made
            // negative by a negative factor.
            f.radius *= std::abs(t.factor);
        }
        return;
    }
    gp_Trsf before;
    if (s.primitive.contains("transform"))
        before = trsfOfJson(s.primitive.at("transform"));
    // g.Multiplied(before) is g·before, so the stored move applies first and this one after it.
    s.primitive["transform"] = jsonOfTrsf(g.Multiplied(before));
    rereadTopology(s);
}

} // namespace hostsim
