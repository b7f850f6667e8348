#include "turning/material_reach.h"

#include "korven/constants.h"
#include "turning/mod_tf_recog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace olvek {

using korven::Obj;
using korven::query;
using korven::Ref;

namespace {

// Directions alike to the sixth decimal, as the kernel's circles and planes give them.
constexpr double kNormalTolerance = 1e-6;

// A face's stretch along the axis, and the nearest and farthest its material can come to the
// axis.
struct FaceReach {
    double xmin = 0, xmax = 0, nearest = 0, farthest = 0;
    // The nearest and farthest within the stretch a solid is judged in, where the face tells it.
    std::optional<std::pair<double, double>> inStretch;
};

// A point or a direction in the document's frame.
struct Point3 {
    double x = 0, y = 0, z = 0;
};

// An edge that is a circle or an arc: its centre, radius, a point on it and its plane's normal.
struct EdgeCircle {
    Point3 centre, on, normal;
    double radius = 0;
    bool whole = false;
};

template <class Circle> EdgeCircle CircleOf(Circle &circle, bool whole) {
    const auto centreRef = circle.CenterPoint();
    const auto uRef = circle.UAxis();
    const auto vRef = circle.VAxis();
    auto &c = Obj(centreRef);
    auto &u = Obj(uRef);
    auto &v = Obj(vRef);
    const Point3 centre{c.X(), c.Y(), c.Z()}, a{u.X(), u.Y(), u.Z()}, b{v.X(), v.Y(), v.Z()};
    const double r = circle.Radius();
    return {centre,
            {centre.x + r * a.x, centre.y + r * a.y, centre.z + r * a.z},
            {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x},
            r,
            whole};
}

std::optional<EdgeCircle> CircleOfEdge(const Ref<korven::IGeometry> &geometry) {
    if (const auto circle = query<korven::IGeoCircle>(geometry))
        return CircleOf(*circle, true);
    if (const auto arc = query<korven::IGeoArc>(geometry))
        return CircleOf(*arc, false);
    return std::nullopt;
}

double FromTheAxis(const Point3 &p) {
    return std::hypot(p.y, p.z);
}

// Centred on the axis in a plane across it: a circle every face turned about the axis may have.
bool AboutTheAxis(const EdgeCircle &c) {
    return FromTheAxis(c.centre) <= kStockTolerance && std::abs(c.normal.y) <= kNormalTolerance &&
           std::abs(c.normal.z) <= kNormalTolerance;
}

// In a plane that holds the axis: the section of a ring turned about the axis.
bool ThroughTheAxis(const EdgeCircle &c) {
    return std::abs(c.normal.x) <= kNormalTolerance &&
           std::abs(c.normal.y * c.centre.y + c.normal.z * c.centre.z) <= kStockTolerance;
}

// What a face's edges tell of the surface it lies on.
struct FaceEdges {
    std::vector<EdgeCircle> about; // circles about the axis
    // The nearest and farthest a section of a ring about the axis comes to the axis.
    std::optional<double> sectionNearest, sectionFarthest;
    // For each loop: the farthest of its points known from the axis, and its radius when it is
    // one whole circle about the axis.
    std::vector<std::pair<double, std::optional<double>>> loops;
    bool circlesAlone = true;    // every edge is a circle about the axis
    std::optional<Point3> point; // a point of an edge
    // Every circle or arc; every straight edge's ends; whether an edge is neither.
    std::vector<EdgeCircle> circles;
    std::vector<std::pair<Point3, Point3>> segments;
    bool curved = false;
};

FaceEdges EdgesOf(korven::ISolidFace &face) {
    FaceEdges out;
    const auto loopsRef = face.Loops();
    auto &loops = Obj(loopsRef);
    const int32_t loopCount = loops.Count();
    for (int32_t i = 1; i <= loopCount; ++i) {
        const auto edgesRef = Obj(loops.Item(i)).Edges();
        auto &edges = Obj(edgesRef);
        const int32_t edgeCount = edges.Count();
        double farthest = 0;
        std::optional<double> alone;
        for (int32_t k = 1; k <= edgeCount; ++k) {
            const auto geometry = Obj(edges.Item(k)).Geometry();
            const auto circle = CircleOfEdge(geometry);
            const bool about = circle && AboutTheAxis(*circle);
            out.circlesAlone = out.circlesAlone && about;
            if (circle) {
                out.circles.push_back(*circle);
                out.point = out.point.value_or(circle->on);
                farthest = std::max(farthest, FromTheAxis(circle->on));
                if (about) {
                    out.about.push_back(*circle);
                    if (edgeCount == 1 && circle->whole)
                        alone = circle->radius;
                } else if (ThroughTheAxis(*circle)) {
                    const double centre = FromTheAxis(circle->centre);
                    out.sectionNearest =
                        std::min(out.sectionNearest.value_or(centre - circle->radius),
                                 centre - circle->radius);
                    out.sectionFarthest =
                        std::max(out.sectionFarthest.value_or(centre + circle->radius),
                                 centre + circle->radius);
                }
            } else if (const auto curve = query<korven::ICurve>(geometry)) {
                const auto start = curve->ExtremityPoint(korven::krvCurveExtremityStart);
                const Point3 p{Obj(start).X(), start->Y(), start->Z()};
                out.point = out.point.value_or(p);
                farthest = std::max(farthest, FromTheAxis(p));
                if (Obj(geometry).GeometryType() == korven::krvGeometryTypeSegment) {
                    const auto end = curve->ExtremityPoint(korven::krvCurveExtremityEnd);
                    out.segments.emplace_back(p, Point3{Obj(end).X(), end->Y(), end->Z()});
                } else {
                    out.curved = true;
                }
            } else {
                out.curved = true;
            }
        }
        out.loops.emplace_back(farthest, alone);
    }
    return out;
}

Point3 Minus(const Point3 &a, const Point3 &b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

double Dot(const Point3 &a, const Point3 &b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Point3 Cross(const Point3 &a, const Point3 &b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Point3 Unit(const Point3 &a) {
    const double n = std::sqrt(Dot(a, a));
    return {a.x / n, a.y / n, a.z / n};
}

// A face swept by a segment turning about a line of its own, whatever its place and slant to the
// axis: the band of a cylinder or cone between two circles about that line, or a plane ring or
// disc between two such circles in one plane. At the turn a the segment runs from the point at
// r0 from c0 to the one at r1 from c1, across the line along u and v.
struct Swept {
    Point3 c0, c1, u, v;
    double r0 = 0, r1 = 0;
};

// A swept face about a line along w, its turns counted from some direction across it.
Swept About(const Point3 &w) {
    Swept out;
    out.u = Unit(Cross(w, std::abs(w.x) < 0.9 ? Point3{1, 0, 0} : Point3{0, 1, 0}));
    out.v = Cross(w, out.u);
    return out;
}

// The face's circles all lie about one line, the segments along it: the band or ring they bound,
// from the first circle along the line to the last. Nothing for another face, or one with other
// edges.
std::optional<Swept> SweptOf(int32_t type, const FaceEdges &edges) {
    const bool band = type == korven::krvSurfaceTypeCylinder || type == korven::krvSurfaceTypeCone;
    if (edges.circles.empty() || edges.curved || (!band && type != korven::krvSurfaceTypePlane))
        return std::nullopt;
    const EdgeCircle &first = edges.circles.front();
    const Point3 w = Unit(first.normal);
    auto onTheLine = [&](const Point3 &p) {
        const Point3 off = Minus(p, first.centre);
        const Point3 across = Cross(off, w);
        return Dot(across, across) <= kStockTolerance * kStockTolerance;
    };
    const EdgeCircle *low = &first, *high = &first;
    for (const EdgeCircle &c : edges.circles) {
        if (std::abs(std::abs(Dot(Unit(c.normal), w)) - 1) > kNormalTolerance ||
            !onTheLine(c.centre))
            return std::nullopt;
        const double t = Dot(Minus(c.centre, first.centre), w);
        low = t < Dot(Minus(low->centre, first.centre), w) ? &c : low;
        high = t > Dot(Minus(high->centre, first.centre), w) ? &c : high;
    }
    const double length = Dot(Minus(high->centre, low->centre), w);
    Swept out = About(w);
    if (band) {
        // A seam runs along the band between its circles.
        if (length <= kStockTolerance)
            return std::nullopt;
        for (const auto &[a, b] : edges.segments)
            for (const Point3 &p : {a, b}) {
                const double t = Dot(Minus(p, low->centre), w);
                if (t < -kStockTolerance || t > length + kStockTolerance)
                    return std::nullopt;
            }
        out.c0 = low->centre;
        out.c1 = high->centre;
        out.r0 = low->radius;
        out.r1 = high->radius;
        return out;
    }
    // A plane across its line, bounded by whole circles about one centre: within the largest,
    // outside the smallest when there is a second.
    if (length > kStockTolerance || !edges.segments.empty())
        return std::nullopt;
    double smallest = first.radius, largest = first.radius;
    for (const EdgeCircle &c : edges.circles) {
        if (!c.whole)
            return std::nullopt;
        smallest = std::min(smallest, c.radius);
        largest = std::max(largest, c.radius);
    }
    out.c0 = out.c1 = first.centre;
    out.r0 = edges.circles.size() == 1 ? 0 : smallest;
    out.r1 = largest;
    return out;
}

// A round ring's face (a torus) about a line of its own: the circle its section's centre turns
// on, and the section's radius. Its edges are circles about that line and sections through it.
std::optional<std::pair<Swept, double>> TubeOf(int32_t type, const FaceEdges &edges) {
    if (type != korven::krvSurfaceTypeTorus || edges.curved || !edges.segments.empty())
        return std::nullopt;
    // The line: a circle's centre and normal; a section: a circle whose plane holds that line.
    for (const EdgeCircle &about : edges.circles) {
        const Point3 w = Unit(about.normal);
        const EdgeCircle *section = nullptr;
        bool all = true;
        for (const EdgeCircle &c : edges.circles) {
            const Point3 off = Minus(c.centre, about.centre), n = Unit(c.normal);
            const Point3 across = Cross(off, w);
            if (std::abs(std::abs(Dot(n, w)) - 1) <= kNormalTolerance &&
                Dot(across, across) <= kStockTolerance * kStockTolerance)
                continue; // about the same line
            if (std::abs(Dot(n, w)) <= kNormalTolerance &&
                std::abs(Dot(off, n)) <= kStockTolerance) {
                section = section ? section : &c;
                all = all && std::abs(c.radius - section->radius) <= kStockTolerance;
                continue;
            }
            all = false;
        }
        if (!all || !section)
            continue;
        const Point3 off = Minus(section->centre, about.centre);
        const double t = Dot(off, w);
        Swept out = About(w);
        out.c0 =
            out.c1 = {about.centre.x + t * w.x, about.centre.y + t * w.y, about.centre.z + t * w.z};
        const Point3 radial = Minus(section->centre, out.c0);
        out.r0 = out.r1 = std::sqrt(Dot(radial, radial));
        return std::pair{out, section->radius};
    }
    return std::nullopt;
}

// The nearest and farthest to the axis the swept segment at the turn a comes between zmin and
// zmax along the axis; nothing where none of it lies there.
std::optional<std::pair<double, double>> SegmentReach(const Swept &s, double a, double zmin,
                                                      double zmax) {
    const double cu = std::cos(a), sv = std::sin(a);
    auto at = [&](const Point3 &c, double r) {
        return Point3{c.x + r * (cu * s.u.x + sv * s.v.x), c.y + r * (cu * s.u.y + sv * s.v.y),
                      c.z + r * (cu * s.u.z + sv * s.v.z)};
    };
    const Point3 p = at(s.c0, s.r0), d = Minus(at(s.c1, s.r1), p);
    // The part of the segment (0 to 1) between zmin and zmax.
    double from = 0, to = 1;
    if (std::abs(d.x) > 1e-12) {
        const double e0 = (zmin - p.x) / d.x, e1 = (zmax - p.x) / d.x;
        from = std::max(from, std::min(e0, e1));
        to = std::min(to, std::max(e0, e1));
    } else if (p.x < zmin || p.x > zmax) {
        return std::nullopt;
    }
    if (from > to)
        return std::nullopt;
    auto distance = [&](double k) { return std::hypot(p.y + k * d.y, p.z + k * d.z); };
    const double across = d.y * d.y + d.z * d.z;
    const double foot = across > 0 ? std::clamp(-(p.y * d.y + p.z * d.z) / across, from, to) : from;
    return std::pair{distance(foot), std::max(distance(from), distance(to))};
}

// How near and how far the swept face comes to the axis between zmin and zmax; nothing when no
// turn of it was found there. Each turn's segment is solved exactly; over the turns the distance
// changes smoothly, so each least (most) of a round of turns is closed in on by golden section
// between the turns beside it.
std::optional<std::pair<double, double>> SweptReach(const Swept &s, double zmin, double zmax) {
    // A degree apart: a segment turning a degree moves by less than a fiftieth of its radius, so
    // no least or most of the distance lies between two turns without one of them beside it.
    constexpr int kTurns = 360;
    constexpr double kStep = 2 * std::numbers::pi / kTurns;
    constexpr double kNone = std::numeric_limits<double>::infinity();
    // The distance at the turn a, signed so that the least is sought: its least, or minus its most.
    auto value = [&](double a, double sign) {
        const auto reach = SegmentReach(s, a, zmin, zmax);
        if (!reach)
            return kNone;
        return sign > 0 ? reach->first : -reach->second;
    };
    auto least = [&](double sign) {
        std::array<double, kTurns> round{};
        for (int k = 0; k < kTurns; ++k)
            round[k] = value(k * kStep, sign);
        double out = kNone;
        for (int k = 0; k < kTurns; ++k) {
            const double before = round[(k + kTurns - 1) % kTurns], after = round[(k + 1) % kTurns];
            if (std::isinf(round[k]) || round[k] > before || round[k] > after)
                continue;
            // Golden section, down to far below the stock tolerance.
            const double ratio = (std::sqrt(5.0) - 1) / 2;
            double lo = (k - 1) * kStep, hi = (k + 1) * kStep;
            for (int i = 0; i < 60; ++i) {
                const double m0 = hi - ratio * (hi - lo), m1 = lo + ratio * (hi - lo);
                if (value(m0, sign) < value(m1, sign))
                    hi = m1;
                else
                    lo = m0;
            }
            out = std::min({out, round[k], value((lo + hi) / 2, sign)});
        }
        return out;
    };
    const double nearest = least(1);
    if (std::isinf(nearest))
        return std::nullopt;
    return std::pair{nearest, -least(-1)};
}

// How near and how far the face's material comes to the axis, never nearer nor farther than it
// truly does. A face with a circle about the axis among its edges is turned about the axis, and
// its surface tells its radius along the axis: a cylinder's is the circle's; a cone's runs
// straight and a sphere's on a circle between two such circles, so that it is least (a cone's
// also most) at an end of the face's stretch; a ring's lies within its section's. A plane with a
// loop that is one such circle and another loop beyond it is a ring across the axis, its
// material outside the circle; one bounded by such circles alone within the largest; one along
// the axis no nearer than its own distance from it. A band, plane ring or round ring about a line
// of its own, which its circles tell, comes as near and as far as the segment or section that
// sweeps it does, within the stretch zmin to zmax as well as anywhere. Any other face comes no
// nearer and no farther than its box.
FaceReach ReachOf(const Ref<korven::ISolidFace> &face, const Ref<korven::ICoordinateFrame> &frame,
                  double zmin, double zmax) {
    auto &f = Obj(face);
    Ref<korven::IGeoPoint> low, high;
    f.GetBoundingBox(frame, low, high);
    auto &l = Obj(low);
    auto &h = Obj(high);
    const double dy = std::max({l.Y(), -h.Y(), 0.0}), dz = std::max({l.Z(), -h.Z(), 0.0});
    FaceReach reach{l.X(), h.X(), std::hypot(dy, dz),
                    std::hypot(std::max(-l.Y(), h.Y()), std::max(-l.Z(), h.Z())), std::nullopt};
    const auto surfaceRef = f.Surface();
    auto &surface = Obj(surfaceRef);
    const int32_t type = surface.SurfaceType();
    if (type == korven::krvSurfaceTypeOther)
        return reach;
    const FaceEdges edges = EdgesOf(f);
    if (type == korven::krvSurfaceTypePlane && edges.point) {
        const auto normalRef = surface.Normal(0, 0);
        auto &n = Obj(normalRef);
        // A plane along the axis keeps its distance from it, as a nut's flat does.
        if (std::abs(n.X()) <= kNormalTolerance)
            reach.nearest =
                std::max(reach.nearest, std::abs(n.Y() * edges.point->y + n.Z() * edges.point->z));
    }
    if (edges.about.empty()) {
        // A band, ring or round ring about a line of its own, off the axis or aslant to it: a
        // round ring's material lies within its section's radius of the circle its section's
        // centre turns on.
        std::optional<Swept> swept = SweptOf(type, edges);
        double section = 0;
        if (const auto tube = TubeOf(type, edges)) {
            swept = tube->first;
            section = tube->second;
        }
        if (swept) {
            constexpr double kEverywhere = std::numeric_limits<double>::infinity();
            if (const auto whole = SweptReach(*swept, -kEverywhere, kEverywhere)) {
                reach.nearest = std::max(reach.nearest, whole->first - section);
                reach.farthest = std::min(reach.farthest, whole->second + section);
            }
            if (const auto in = SweptReach(*swept, zmin - section, zmax + section))
                reach.inStretch = std::pair{in->first - section, in->second + section};
        }
        return reach;
    }
    // Two circles about the axis apart along it, for a surface whose radius two tell.
    const EdgeCircle &a = edges.about.front();
    const auto apart = std::find_if(edges.about.begin(), edges.about.end(), [&](const auto &c) {
        return std::abs(c.centre.x - a.centre.x) > kStockTolerance;
    });
    double nearest = reach.nearest, farthest = reach.farthest;
    switch (type) {
    case korven::krvSurfaceTypeCylinder:
        nearest = farthest = a.radius;
        break;
    case korven::krvSurfaceTypeCone:
    case korven::krvSurfaceTypeSphere:
        if (apart != edges.about.end()) {
            const double x0 = a.centre.x, r0 = a.radius, x1 = apart->centre.x, r1 = apart->radius;
            // A sphere's centre on the axis is as far from the one circle as from the other.
            const double centre = (r1 * r1 - r0 * r0 + x1 * x1 - x0 * x0) / (2 * (x1 - x0));
            const double squared = r0 * r0 + (x0 - centre) * (x0 - centre);
            auto radiusAt = [&](double x) {
                if (type == korven::krvSurfaceTypeCone)
                    return r0 + (r1 - r0) * (x - x0) / (x1 - x0);
                return std::sqrt(std::max(0.0, squared - (x - centre) * (x - centre)));
            };
            nearest = std::min(radiusAt(reach.xmin), radiusAt(reach.xmax));
            farthest = std::max(radiusAt(reach.xmin), radiusAt(reach.xmax));
            if (type == korven::krvSurfaceTypeSphere && reach.xmin < centre && centre < reach.xmax)
                farthest = std::sqrt(squared);
        }
        break;
    case korven::krvSurfaceTypeTorus:
        nearest = edges.sectionNearest.value_or(nearest);
        farthest = edges.sectionFarthest.value_or(farthest);
        break;
    case korven::krvSurfaceTypePlane:
        for (std::size_t i = 0; i < edges.loops.size(); ++i)
            for (std::size_t j = 0; j < edges.loops.size(); ++j)
                if (const auto radius = edges.loops[i].second;
                    radius && j != i && edges.loops[j].first - *radius > kStockTolerance)
                    nearest = std::max(nearest, *radius);
        if (edges.circlesAlone) {
            farthest = 0;
            for (const EdgeCircle &c : edges.about)
                farthest = std::max(farthest, c.radius);
        }
        break;
    default:
        break;
    }
    reach.nearest = std::max(reach.nearest, nearest);
    reach.farthest = std::min(reach.farthest, farthest);
    return reach;
}

} // namespace

// The solid's material comes into the stretch along the axis from zmin to zmax between the radii
// inner and outer. One of its faces in the stretch must reach beyond inner, as the material's
// boundary there does; and one of them comes nearer than outer, or the solid holds a piece of the
// axis there, which its faces that reach the axis on either side of that piece tell.
bool ComesWithin(const Ref<korven::ISolidBody> &body, const Ref<korven::ICoordinateFrame> &frame,
                 double zmin, double zmax, double inner, double outer) {
    const auto facesRef = Obj(body).Faces();
    auto &faces = Obj(facesRef);
    const int32_t count = faces.Count();
    bool beyondInner = false, within = false, axisBefore = false, axisAfter = false;
    for (int32_t i = 1; i <= count; ++i) {
        const FaceReach f = ReachOf(faces.Item(i), frame, zmin, zmax);
        const bool along = std::min(zmax, f.xmax) - std::max(zmin, f.xmin) > kStockTolerance;
        // A plane across the axis has no length along it.
        const bool across = f.xmin > zmin + kStockTolerance && f.xmax < zmax - kStockTolerance;
        // An aslant face may come nearest the axis beyond the stretch.
        const double nearest = f.inStretch ? f.inStretch->first : f.nearest;
        const double farthest = f.inStretch ? f.inStretch->second : f.farthest;
        beyondInner = beyondInner || ((along || across) && farthest - inner > kStockTolerance);
        within = within || (along && outer - nearest > kStockTolerance);
        if (f.nearest <= kStockTolerance) {
            axisBefore = axisBefore || f.xmin < zmax - kStockTolerance;
            axisAfter = axisAfter || f.xmax > zmin + kStockTolerance;
        }
    }
    return beyondInner && (within || (axisBefore && axisAfter));
}
} // namespace olvek
