// The turning silhouette of a solid: what a turning tool sees of it about an axis, traced
// where it is turned by its half section and over the stretches its cross features reach at
// every angle.
#include "host_sim/doc_geometry.h"
#include "host_sim/solid_model.h"
#include "host_sim/solid_shape.h"
#include "host_sim/solid_tracing.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepClass_FaceExplorer.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <ElSLib.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <algorithm>
#include <cmath>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>
#include <memory>
#include <vector>

namespace hostsim {

using namespace tracing;

namespace {

// Half planes through the axis, evenly spread: a cross hole, a keyway or a flat leaves most of
// them whole, so at each position along the axis one of them meets the turned radii.
constexpr int kSilhouetteHalfPlanes = 12;
// The sections of the solid turned about the axis differ from the unturned one by rounding.
constexpr double kSilhouetteFuzz = 1e-7;
// More corners than this (a knurl, a spline, a part with many cross features) keep to the even
// half planes alone, so the cost stays bounded.
constexpr std::size_t kSilhouetteCornerPlanes = 24;
// Points taken along each edge of a cross feature, less one, to tell when its stretch is traced.
constexpr int kProbesPerEdge = 8;
// Where along a piece of an outline it is checked against the turned faces.
constexpr double kBaySamples[] = {0.25, 0.5, 0.75};
// A face is turned about the turning axis when its own axis lies this close to it.
constexpr double kTurnedAxisTolerance = 1e-4;
constexpr double kTurnedAxisAngle = 1e-6;
// An edge runs along the axis, and lies on a half plane already traced, within this angle
// (radians); corners of one bar closer than it about the axis are one corner.
constexpr double kCornerAngle = 1e-9;
// A stretch that cross features reach is widened on each side by this share of the solid's
// length and this much more, so that its sections begin and end where the solid is turned and
// do not cut the cross features' own edges.
constexpr double kStretchWidening = 0.01;
constexpr double kStretchPadding = 1e-3;
// Traced coordinates lie on a grid of 1e-9, this many steps a unit: what the kernel's booleans
// add below it is noise, not a size anybody drew (a part 60 long is not 59.999999999999986
// long).
constexpr double kTraceGridSteps = 1e9;

double onGrid(double v) {
    return std::round(v * kTraceGridSteps) / kTraceGridSteps + 0.0;
}

// The axis a face is turned about: that of a cylinder, cone, torus or surface of revolution;
// a sphere is turned about every line through its centre, here the one along direction.
std::optional<gp_Ax1> turnedAxis(const TopoDS_Face &face, const gp_Dir &direction) {
    BRepAdaptor_Surface surface(face, false);
    switch (surface.GetType()) {
    case GeomAbs_Cylinder:
        return surface.Cylinder().Axis();
    case GeomAbs_Cone:
        return surface.Cone().Axis();
    case GeomAbs_Torus:
        return surface.Torus().Axis();
    case GeomAbs_SurfaceOfRevolution:
        return surface.AxeOfRevolution();
    case GeomAbs_Sphere:
        return gp_Ax1(surface.Sphere().Location(), direction);
    default:
        return std::nullopt;
    }
}

bool turnedAbout(const TopoDS_Face &face, const gp_Ax1 &axis) {
    const auto own = turnedAxis(face, axis.Direction());
    return own && own->Direction().IsParallel(axis.Direction(), kTurnedAxisAngle) &&
           gp_Lin(axis).Distance(own->Location()) <= kTurnedAxisTolerance;
}

// A plane across the axis (an end face, a shoulder) is the same at every angle about it.
bool sameAtEveryAngle(const TopoDS_Face &face, const gp_Ax1 &axis) {
    BRepAdaptor_Surface surface(face, false);
    if (surface.GetType() == GeomAbs_Plane)
        return surface.Plane().Axis().Direction().IsParallel(axis.Direction(), kTurnedAxisAngle);
    return turnedAbout(face, axis);
}

// True when the solid lies on the axis: a face of it turned about the axis shows in the
// silhouette (one of its corners, carried about the axis into the plane, lies on an outline), or
// three edges along the axis at different angles about it show at one distance from it (a
// hexagon or square bar: the axis is the centre of the circle through its corners).
bool liesOnAxis(const SolidShape &shape, const gp_Ax1 &axis, const geo::Frame &plane,
                const std::vector<std::vector<ChainElement>> &outlines) {
    std::vector<geo::Chain> chains;
    for (const auto &o : outlines)
        chains.push_back(toChain(o));
    // The point carried about the axis into the plane, and its distance from the axis, when
    // it lies on an outline.
    auto shownAt = [&](const gp_Pnt &world) -> std::optional<double> {
        const geo::Point3 p = geo::toFrame(plane, toPoint(toXyz(world)));
        const double radius = std::hypot(p.y, p.z);
        const geo::Point3 in = geo::fromFrame(plane, geo::Point3{p.x, radius, 0});
        for (const auto &c : chains)
            if (auto n = geo::nearestPiece(c, in);
                n && n->projection.distance <= kTurnedAxisTolerance)
                return radius;
        return std::nullopt;
    };
    for (const TopoDS_Face &face : shape.faces) {
        if (!turnedAbout(face, axis))
            continue;
        for (TopExp_Explorer x(face, TopAbs_VERTEX); x.More(); x.Next())
            if (shownAt(BRep_Tool::Pnt(TopoDS::Vertex(x.Current()))))
                return true;
    }
    // The edges along the axis that show, as their distance from it and their angle about it.
    const gp_Vec sideY = toGpVec(toXyz(plane.y)), sideZ = toGpVec(toXyz(plane.z));
    std::vector<std::pair<double, double>> shown;
    for (const TopoDS_Face &face : shape.faces)
        for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next()) {
            const BRepAdaptor_Curve curve(TopoDS::Edge(e.Current()));
            if (curve.GetType() != GeomAbs_Line ||
                !curve.Line().Direction().IsParallel(axis.Direction(), kTurnedAxisAngle))
                continue;
            const gp_Pnt at = curve.Value(curve.FirstParameter());
            const auto radius = shownAt(at);
            if (!radius || *radius <= kTurnedAxisTolerance)
                continue;
            const gp_Vec v(axis.Location(), at);
            shown.emplace_back(*radius, std::atan2(v.Dot(sideZ), v.Dot(sideY)));
        }
    std::sort(shown.begin(), shown.end());
    for (std::size_t i = 0; i < shown.size();) {
        std::size_t j = i;
        std::vector<double> angles;
        for (; j < shown.size() && shown[j].first - shown[i].first <= kTurnedAxisTolerance; ++j)
            if (std::none_of(angles.begin(), angles.end(), [&](double a) {
                    return std::abs(std::remainder(a - shown[j].second, 2 * M_PI)) <=
                           kTurnedAxisAngle;
                }))
                angles.push_back(shown[j].second);
        if (angles.size() >= 3)
            return true;
        i = j;
    }
    return false;
}

// True when the piece of an outline lies on a face the same at every angle about the axis (a
// turned face, a plane across it): a turning tool made it.
bool turnedMade(const geo::Piece &piece, const SolidShape &shape, const gp_Ax1 &axis) {
    return std::any_of(shape.faces.begin(), shape.faces.end(), [&](const TopoDS_Face &face) {
        if (!sameAtEveryAngle(face, axis))
            return false;
        const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
        return std::all_of(std::begin(kBaySamples), std::end(kBaySamples), [&](double t) {
            GeomAPI_ProjectPointOnSurf on(toGp(toXyz(geo::pointAt(piece, t))), surface);
            return on.NbPoints() > 0 && on.LowerDistance() <= kTurnedAxisTolerance;
        });
    });
}

// A cross hole that cuts into an end face around the axis leaves a bay there at every angle,
// which no turning tool made: where the outline reaches the axis, an end face that stops above
// it, followed by pieces none of which a turning tool made and then the axis, is run down to
// the axis instead.
void closeEndBays(std::vector<ChainElement> &chain, const SolidShape &shape, const gp_Ax1 &axis,
                  const geo::Frame &plane) {
    auto at = [&](Xyz p) { return geo::toFrame(plane, toPoint(p)); };
    auto onAxis = [&](const ChainElement &e) {
        return !e.arc && std::abs(at(e.start).y) <= kTurnedAxisTolerance &&
               std::abs(at(e.end).y) <= kTurnedAxisTolerance;
    };
    if (std::none_of(chain.begin(), chain.end(), onAxis))
        return;
    double left = 1e300, right = -1e300;
    for (const auto &e : chain) {
        left = std::min(left, at(e.start).x);
        right = std::max(right, at(e.start).x);
    }
    // Clockwise with the material on the right, the outline runs down the right end face and
    // up the left one.
    for (const bool rightEnd : {true, false}) {
        const double end = rightEnd ? right : left;
        auto onEnd = [&](Xyz p) { return std::abs(at(p).x - end) <= kTurnedAxisTolerance; };
        const std::size_t n = chain.size();
        std::size_t face = n;
        for (std::size_t i = 0; i < n && face == n; ++i) {
            const ChainElement &e = chain[i];
            const Xyz above = rightEnd ? e.end : e.start;
            if (!e.arc && onEnd(e.start) && onEnd(e.end) && at(above).y > kTurnedAxisTolerance)
                face = i;
        }
        if (face == n)
            continue;
        std::vector<std::size_t> bay;
        std::size_t k = face;
        for (;;) {
            k = rightEnd ? (k + 1) % n : (k + n - 1) % n;
            if (k == face || onAxis(chain[k]))
                break;
            bay.push_back(k);
        }
        if (k == face || bay.empty() || std::any_of(bay.begin(), bay.end(), [&](std::size_t b) {
                return turnedMade(toPiece(chain[b]), shape, axis);
            }))
            continue;
        const Xyz foot = toXyz(geo::fromFrame(plane, geo::Point3{end, 0, 0}));
        (rightEnd ? chain[face].end : chain[face].start) = foot;
        (rightEnd ? chain[k].start : chain[k].end) = foot;
        std::sort(bay.rbegin(), bay.rend());
        for (std::size_t b : bay)
            chain.erase(chain.begin() + static_cast<std::ptrdiff_t>(b));
    }
    startAtLowestCorner(chain, plane);
}

// From where to where along the axis (x of the plane) the face reaches; none for an empty face.
std::optional<std::pair<double, double>> alongAxis(const TopoDS_Face &face,
                                                   const geo::Frame &plane) {
    gp_Trsf toFrame;
    toFrame.SetTransformation(axesOf(plane));
    Bnd_Box b;
    BRepBndLib::Add(face.Moved(TopLoc_Location(toFrame)), b, false);
    if (b.IsVoid())
        return std::nullopt;
    double x0, y0, z0, x1, y1, z1;
    b.Get(x0, y0, z0, x1, y1, z1);
    return std::pair{x0, x1};
}

// The stretches along the axis (x of the plane) that the faces reach which differ from angle to
// angle about it (a cross hole, a keyway, a flat), widened by widen and merged where they
// overlap. Outside them the solid is one of revolution about the axis.
std::vector<std::pair<double, double>> crossStretches(const SolidShape &shape, const gp_Ax1 &axis,
                                                      const geo::Frame &plane, double widen) {
    std::vector<std::pair<double, double>> found;
    for (const TopoDS_Face &face : shape.faces) {
        if (sameAtEveryAngle(face, axis))
            continue;
        if (const auto x = alongAxis(face, plane))
            found.emplace_back(x->first - widen, x->second + widen);
    }
    std::sort(found.begin(), found.end());
    std::vector<std::pair<double, double>> out;
    for (const auto &f : found)
        if (!out.empty() && f.first <= out.back().second)
            out.back().second = std::max(out.back().second, f.second);
        else
            out.push_back(f);
    return out;
}

// How many of the shape's faces reach into the stretches.
std::size_t facesWithin(const SolidShape &shape, const geo::Frame &plane,
                        const std::vector<std::pair<double, double>> &stretches) {
    return static_cast<std::size_t>(
        std::count_if(shape.faces.begin(), shape.faces.end(), [&](const TopoDS_Face &face) {
            const auto x = alongAxis(face, plane);
            return x && std::any_of(stretches.begin(), stretches.end(), [&](const auto &st) {
                       return x->first <= st.second && x->second >= st.first;
                   });
        }));
}

// True when one of the wire's edges is among the edges.
bool meetsAny(const TopoDS_Shape &wire, const TopTools_IndexedMapOfShape &edges) {
    for (TopExp_Explorer e(wire, TopAbs_EDGE); e.More(); e.Next())
        if (edges.Contains(e.Current()))
            return true;
    return false;
}

// The shape with its cross features taken out: the faces not the same at every angle about the
// axis go, and so do the wires of the others that they meet (a cross hole's rim on a turned
// face) and the planes across the axis whose outer boundary they meet (a keyway's ends). Outside
// the stretches that cross features reach it is the shape itself, and far cheaper to section there,
// since its faces no longer carry every cross feature's edges. The shape itself when the faces kept
// do not close (a cross feature reaching a face's outer boundary, an end face) or it has no solid.
TopoDS_Shape withoutCrossFeatures(const TopoDS_Shape &shape, const gp_Ax1 &axis) {
    TopTools_IndexedMapOfShape dropped;
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next())
        if (!sameAtEveryAngle(TopoDS::Face(f.Current()), axis))
            TopExp::MapShapes(f.Current(), TopAbs_EDGE, dropped);
    if (dropped.IsEmpty())
        return shape;
    BRep_Builder builder;
    TopoDS_Compound out;
    builder.MakeCompound(out);
    bool anySolid = false;
    for (TopExp_Explorer so(shape, TopAbs_SOLID); so.More(); so.Next()) {
        TopoDS_Solid solid;
        builder.MakeSolid(solid);
        for (TopExp_Explorer sh(so.Current(), TopAbs_SHELL); sh.More(); sh.Next()) {
            TopoDS_Shell shell;
            builder.MakeShell(shell);
            for (TopExp_Explorer f(sh.Current(), TopAbs_FACE); f.More(); f.Next()) {
                const TopoDS_Face &face = TopoDS::Face(f.Current());
                if (!sameAtEveryAngle(face, axis))
                    continue;
                const TopoDS_Face forward = TopoDS::Face(face.Oriented(TopAbs_FORWARD));
                bool meets = false;
                for (TopExp_Explorer w(forward, TopAbs_WIRE); w.More() && !meets; w.Next())
                    meets = meetsAny(w.Current(), dropped);
                if (!meets) {
                    builder.Add(shell, face);
                    continue;
                }
                // A face whose outer boundary a cross feature meets is a wall of that feature when
                // it is a plane across the axis (a keyway's end): it lies within the stretch and
                // goes. Any other such face would leave the shape changed beyond the stretch.
                if (meetsAny(BRepTools::OuterWire(forward), dropped)) {
                    if (BRepAdaptor_Surface(face, false).GetType() != GeomAbs_Plane)
                        return shape;
                    continue;
                }
                TopoDS_Face kept = TopoDS::Face(forward.EmptyCopied());
                for (TopExp_Explorer w(forward, TopAbs_WIRE); w.More(); w.Next())
                    if (!meetsAny(w.Current(), dropped))
                        builder.Add(kept, w.Current());
                builder.Add(shell, kept.Oriented(face.Orientation()));
            }
            // Closed: each edge bounds two faces, or one face twice (a seam); and not empty (a
            // prism along the axis, all of whose faces go).
            TopTools_IndexedDataMapOfShapeListOfShape faces;
            TopExp::MapShapesAndAncestors(shell, TopAbs_EDGE, TopAbs_FACE, faces);
            if (faces.IsEmpty())
                return shape;
            for (int i = 1; i <= faces.Extent(); ++i)
                if (!BRep_Tool::Degenerated(TopoDS::Edge(faces.FindKey(i))) &&
                    faces(i).Extent() != 2)
                    return shape;
            shell.Closed(true);
            builder.Add(solid, shell);
        }
        builder.Add(out, solid);
        anySolid = true;
    }
    return anySolid ? TopoDS_Shape(out) : shape;
}

// What the shape has in common with the tools, which do not overlap each other; none when the
// kernel fails.
std::optional<TopoDS_Shape> commonOf(const TopoDS_Shape &shape, const TopTools_ListOfShape &tools) {
    TopTools_ListOfShape arguments;
    arguments.Append(shape);
    BRepAlgoAPI_Common common;
    common.SetArguments(arguments);
    common.SetTools(tools);
    common.Build();
    if (!common.IsDone())
        return std::nullopt;
    return common.Shape();
}

// A stretch along the axis that cross features reach: the full plane over it, and points of
// its cross features' edges carried about the axis into the half plane, which the silhouette
// must hold.
struct Stretch {
    TopoDS_Face across;
    std::vector<gp_Pnt> probes;
    bool traced = false;
};

// The stretches of the shape with their probes: the points along each edge of a face that is
// not the same at every angle, carried about the axis into the plane.
std::vector<Stretch> stretchesOf(const SolidShape &shape, const gp_Ax1 &axis,
                                 const geo::Frame &plane, const gp_Pln &pln, double reach,
                                 const std::vector<std::pair<double, double>> &spans) {
    std::vector<Stretch> out;
    for (const auto &[a, b] : spans)
        out.push_back({BRepBuilderAPI_MakeFace(pln, a, b, -reach, reach).Face(), {}});
    // Each edge once: a seam and an edge between two such faces give the same points again.
    TopTools_IndexedMapOfShape edges;
    for (const TopoDS_Face &face : shape.faces)
        if (!sameAtEveryAngle(face, axis))
            TopExp::MapShapes(face, TopAbs_EDGE, edges);
    for (int n = 1; n <= edges.Extent(); ++n) {
        const TopoDS_Edge &edge = TopoDS::Edge(edges(n));
        if (BRep_Tool::Degenerated(edge))
            continue;
        const BRepAdaptor_Curve curve(edge);
        for (int k = 0; k <= kProbesPerEdge; ++k) {
            const double t = curve.FirstParameter() +
                             (curve.LastParameter() - curve.FirstParameter()) * k / kProbesPerEdge;
            const geo::Point3 p = geo::toFrame(plane, toPoint(toXyz(curve.Value(t))));
            const gp_Pnt probe =
                toGp(toXyz(geo::fromFrame(plane, geo::Point3{p.x, std::hypot(p.y, p.z), 0})));
            for (std::size_t i = 0; i < spans.size(); ++i)
                if (p.x >= spans[i].first && p.x <= spans[i].second)
                    out[i].probes.push_back(probe);
        }
    }
    return out;
}

// Points taken along each edge of a cross feature to find the angles about the axis it takes:
// a rim turns once about its hole at most, so between two of them it stays near the chord.
constexpr int kAngleSamplesPerEdge = 48;
// A full plane through the axis is taken as clear of a stretch's cross features only where it
// lies this far (radians) from every angle they take.
constexpr double kClearAngle = 1e-6;

// The edges that the cross features leave: those of the faces not the same at every angle about
// the axis (their seams aside, which lie within such a face), and those of the planes across the
// axis whose outer boundary they meet (a keyway's ends).
TopTools_IndexedMapOfShape crossFeatureEdges(const SolidShape &shape, const gp_Ax1 &axis) {
    TopTools_IndexedMapOfShape edges, walls;
    for (const TopoDS_Face &face : shape.faces) {
        if (sameAtEveryAngle(face, axis))
            continue;
        for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next())
            if (!BRep_Tool::IsClosed(TopoDS::Edge(e.Current()), face))
                edges.Add(e.Current());
    }
    for (const TopoDS_Face &face : shape.faces) {
        if (!sameAtEveryAngle(face, axis) ||
            BRepAdaptor_Surface(face, false).GetType() != GeomAbs_Plane)
            continue;
        if (meetsAny(BRepTools::OuterWire(face), edges))
            TopExp::MapShapes(face, TopAbs_EDGE, walls);
    }
    for (int n = 1; n <= walls.Extent(); ++n)
        edges.Add(walls(n));
    return edges;
}

// For each stretch (sorted, apart), whether a full plane through the axis crosses none of the
// edges its cross features leave. Such a plane meets their faces, if at all, in closed curves
// within them, and its section is that of the solid without them but for holes, which the
// silhouette fills: a cross hole through the axis, seen from the side, or a keyway from behind.
std::vector<bool> clearPlaneIn(const SolidShape &shape, const gp_Ax1 &axis, const geo::Frame &plane,
                               const std::vector<std::pair<double, double>> &spans) {
    // The angles of a full plane, from 0 to a half turn, that each stretch's edges take.
    std::vector<std::vector<std::pair<double, double>>> taken(spans.size());
    std::vector<bool> everyAngle(spans.size(), false);
    auto block = [&](double a, double b, double x0, double x1) {
        auto first = std::lower_bound(spans.begin(), spans.end(), x0,
                                      [](const auto &span, double x) { return span.second < x; });
        for (auto it = first; it != spans.end() && it->first <= x1; ++it) {
            const auto i = static_cast<std::size_t>(it - spans.begin());
            if (b - a >= M_PI) {
                everyAngle[i] = true;
                continue;
            }
            const double from = a - M_PI * std::floor(a / M_PI), to = from + (b - a);
            taken[i].emplace_back(from, std::min(to, M_PI));
            if (to > M_PI)
                taken[i].emplace_back(0.0, to - M_PI);
        }
    };
    const TopTools_IndexedMapOfShape edges = crossFeatureEdges(shape, axis);
    for (int n = 1; n <= edges.Extent(); ++n) {
        const TopoDS_Edge &edge = TopoDS::Edge(edges(n));
        if (BRep_Tool::Degenerated(edge))
            continue;
        const BRepAdaptor_Curve curve(edge);
        geo::Point3 last{};
        for (int k = 0; k <= kAngleSamplesPerEdge; ++k) {
            const double t =
                curve.FirstParameter() +
                (curve.LastParameter() - curve.FirstParameter()) * k / kAngleSamplesPerEdge;
            const geo::Point3 p = geo::toFrame(plane, toPoint(toXyz(curve.Value(t))));
            if (k > 0) {
                // The edge between the two points lies within a chord of them, so it takes no
                // angle beyond theirs by more than the chord seen from its nearest radius.
                const double chord = std::hypot(p.x - last.x, p.y - last.y, p.z - last.z);
                const double near =
                    std::min(std::hypot(p.y, p.z), std::hypot(last.y, last.z)) - chord;
                const double x0 = std::min(p.x, last.x) - chord, x1 = std::max(p.x, last.x) + chord;
                if (near <= chord) {
                    block(0, M_PI, x0, x1);
                } else {
                    const double a = std::atan2(last.z, last.y);
                    const double turn = std::remainder(std::atan2(p.z, p.y) - a, M_PI);
                    const double margin = std::asin(chord / near) + kClearAngle;
                    block(a + std::min(0.0, turn) - margin, a + std::max(0.0, turn) + margin, x0,
                          x1);
                }
            }
            last = p;
        }
    }
    std::vector<bool> clear(spans.size(), false);
    for (std::size_t i = 0; i < spans.size(); ++i) {
        if (everyAngle[i])
            continue;
        auto &t = taken[i];
        std::sort(t.begin(), t.end());
        double reached = 0;
        for (const auto &[a, b] : t) {
            if (a > reached)
                break;
            reached = std::max(reached, b);
        }
        clear[i] = reached < M_PI;
    }
    return clear;
}

// True when every probe lies in or on one of the faces, which are planar. A face is classified
// against only for probes within its box (with a stretch per cross feature, most faces lie far
// from a probe), and its boundary is read once for all probes rather than once a probe; a
// probe is laid into a face's plane by the plane's own parameters, which is what projecting it
// onto the plane gives.
bool holdsAll(const TopTools_ListOfShape &faces, const std::vector<gp_Pnt> &probes) {
    struct Boxed {
        Bnd_Box box;
        gp_Pln plane;
        std::unique_ptr<BRepClass_FaceExplorer> boundary;
    };
    std::vector<Boxed> boxed;
    for (const TopoDS_Shape &f : faces) {
        const TopoDS_Face &face = TopoDS::Face(f);
        BRepAdaptor_Surface surface(face, false);
        if (surface.GetType() != GeomAbs_Plane)
            return false;
        Boxed b{{}, surface.Plane(), std::make_unique<BRepClass_FaceExplorer>(face)};
        BRepBndLib::Add(face, b.box, false);
        b.box.Enlarge(kTurnedAxisTolerance);
        boxed.push_back(std::move(b));
    }
    return std::all_of(probes.begin(), probes.end(), [&](const gp_Pnt &p) {
        return std::any_of(boxed.begin(), boxed.end(), [&](Boxed &f) {
            if (f.box.IsOut(p))
                return false;
            double u = 0, v = 0;
            ElSLib::Parameters(f.plane, p, u, v);
            BRepClass_FaceClassifier in(*f.boundary, gp_Pnt2d(u, v), kTurnedAxisTolerance);
            return in.State() == TopAbs_IN || in.State() == TopAbs_ON;
        });
    });
}

// The silhouette of the shape over the stretches in the full plane through the axis, its holes
// filled: the union of its sections by that plane, the shape turned about the axis by each
// angle, and of their mirror images across the axis. A stretch is traced once the union holds
// all its probes: another angle could only add what its cross features leave, which lies
// inside already.
TopTools_ListOfShape filledSilhouette(const TopoDS_Shape &shape, const gp_Ax1 &turning,
                                      const geo::Frame &plane, std::vector<Stretch> &stretches) {
    // The full plane at each angle holds two half planes; a half turn lays each section's
    // other side over its first, so that every half plane lies on both sides of the axis.
    gp_Trsf halfTurn;
    halfTurn.SetRotation(turning, M_PI);
    // A face that is not turned (a hexagon, a square, a flat) lies farthest from the axis on
    // its edges along the axis, which the planes through them trace exactly; they come first.
    const gp_Vec sideY = toGpVec(toXyz(plane.y)), sideZ = toGpVec(toXyz(plane.z));
    std::vector<double> corners;
    for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next()) {
        const BRepAdaptor_Curve curve(TopoDS::Edge(e.Current()));
        if (curve.GetType() != GeomAbs_Line ||
            !curve.Line().Direction().IsParallel(turning.Direction(), kCornerAngle))
            continue;
        const gp_Vec v(turning.Location(), curve.Value(curve.FirstParameter()));
        const double across_ = v.Dot(sideY), up = v.Dot(sideZ);
        if (std::hypot(across_, up) < kSilhouetteFuzz)
            continue;
        const double angle = std::fmod(std::atan2(up, across_) + 2 * M_PI, M_PI);
        // An edge on one of the even half planes is traced there already.
        const double step = 2 * M_PI / kSilhouetteHalfPlanes;
        const double offPlane = std::fmod(angle, step);
        if (offPlane < kCornerAngle || step - offPlane < kCornerAngle)
            continue;
        if (std::none_of(corners.begin(), corners.end(),
                         [&](double a) { return std::abs(a - angle) < kCornerAngle; }))
            corners.push_back(angle);
    }
    std::vector<double> turns;
    if (corners.size() <= kSilhouetteCornerPlanes)
        for (double a : corners)
            turns.push_back(-a);
    // The even planes, each next one as far as can be from those before: a cross feature that
    // one of them meets, the next misses.
    for (int k : {0, 3, 1, 4, 2, 5})
        turns.push_back(-2 * M_PI * k / kSilhouetteHalfPlanes);
    // A hole of a section (a cross hole through the axis, a closed cavity) is reached by no
    // turning tool. Filled, most sections are the turned one again, drawn with lines and arcs
    // only; a face with the same corners as one kept already is left out, so the union meets
    // few of the curves that cross features leave.
    const gp_Dir normal(toGpVec(toXyz(plane.z)));
    TopTools_ListOfShape pieces, filled;
    std::vector<std::vector<std::pair<double, double>>> kept;
    for (double angle : turns) {
        TopTools_ListOfShape across;
        for (const Stretch &st : stretches)
            if (!st.traced)
                across.Append(st.across);
        if (across.IsEmpty())
            break;
        gp_Trsf turn;
        turn.SetRotation(turning, angle);
        const auto section = commonOf(shape.Moved(TopLoc_Location(turn)), across);
        if (!section)
            return {};
        bool added = false;
        for (TopExp_Explorer x(*section, TopAbs_FACE); x.More(); x.Next()) {
            const TopoDS_Wire outer = BRepTools::OuterWire(TopoDS::Face(x.Current()));
            if (outer.IsNull())
                continue;
            std::vector<std::pair<double, double>> key;
            for (TopExp_Explorer v(outer, TopAbs_VERTEX); v.More(); v.Next()) {
                const geo::Point3 p = geo::toFrame(
                    plane, toPoint(toXyz(BRep_Tool::Pnt(TopoDS::Vertex(v.Current())))));
                key.emplace_back(std::round(p.x / kSilhouetteFuzz),
                                 std::round(p.y / kSilhouetteFuzz));
            }
            std::sort(key.begin(), key.end());
            key.erase(std::unique(key.begin(), key.end()), key.end());
            if (std::find(kept.begin(), kept.end(), key) != kept.end())
                continue;
            kept.push_back(key);
            const TopoDS_Face face = BRepBuilderAPI_MakeFace(outer, true).Face();
            pieces.Append(face);
            pieces.Append(face.Moved(TopLoc_Location(halfTurn)));
            added = true;
        }
        if (!added)
            continue;
        filled.Clear();
        for (TopExp_Explorer x(unionOf(pieces, normal, kSilhouetteFuzz), TopAbs_FACE); x.More();
             x.Next()) {
            const TopoDS_Wire outer = BRepTools::OuterWire(TopoDS::Face(x.Current()));
            if (!outer.IsNull())
                filled.Append(BRepBuilderAPI_MakeFace(outer, true).Face());
        }
        for (Stretch &st : stretches)
            st.traced = st.traced || holdsAll(filled, st.probes);
    }
    return filled;
}

} // namespace

TurningSilhouette turningSilhouette(const SolidData &s, Xyz origin, Xyz axis, Xyz side) {
    if (!s.shape)
        return {};
    for (const auto &done : s.shape->silhouettes)
        if (done.origin == origin && done.axis == axis && done.side == side)
            return {done.onAxis, done.chains};
    const geo::Frame plane =
        geo::frameFromAxes(toPoint(origin), toVec(unit(axis)), toVec(unit(side)));
    // A bound of the solid, not its smallest box: enough to size the planes that cut it, and
    // far cheaper for a shape with curved intersections.
    const auto bound = kernelBox(s.shape->shape, plane, false);
    if (!bound)
        return {};
    const geo::Box3 &box = *bound;
    // However the solid is turned about the axis, it stays within this distance of it.
    const double reach = std::hypot(std::max(std::abs(box.min.y), std::abs(box.max.y)),
                                    std::max(std::abs(box.min.z), std::abs(box.max.z))) +
                         geo::length(box.max - box.min) + 1;
    const double x0 = box.min.x - reach, x1 = box.max.x + reach;
    try {
        const gp_Ax1 turning(toGp(origin), gp_Dir(toGpVec(unit(axis))));
        const gp_Pln pln(axesOf(plane));
        const TopoDS_Face above = BRepBuilderAPI_MakeFace(pln, x0, x1, 0, reach).Face();

        // Where the solid is one of revolution, its half section is its silhouette; only the
        // stretches that cross features reach are traced at every angle. The half section leaves
        // them out, so that it never cuts the cross features.
        const auto stretches = crossStretches(
            *s.shape, turning, plane, kStretchWidening * (box.max.x - box.min.x) + kStretchPadding);
        const gp_Dir normal(toGpVec(toXyz(plane.z)));
        std::vector<Stretch> open = stretchesOf(*s.shape, turning, plane, pln, reach, stretches);
        const TopoDS_Shape turned = withoutCrossFeatures(s.shape->shape, turning);
        // A stretch that a full plane crosses clear of its cross features is traced by the half
        // section of the solid without them, which carries none of their edges: the cost of a
        // row of cross holes then hardly grows with them. It must still hold the stretch's
        // probes (a lug standing out is not traced so).
        std::vector<bool> clear(stretches.size(), false);
        if (!turned.IsSame(s.shape->shape) && !stretches.empty())
            clear = clearPlaneIn(*s.shape, turning, plane, stretches);
        auto halfSection = [&]() {
            TopTools_ListOfShape between;
            double from = x0;
            for (std::size_t i = 0; i < stretches.size(); ++i) {
                if (clear[i])
                    continue;
                between.Append(
                    BRepBuilderAPI_MakeFace(pln, from, stretches[i].first, 0, reach).Face());
                from = stretches[i].second;
            }
            between.Append(BRepBuilderAPI_MakeFace(pln, from, x1, 0, reach).Face());
            return commonOf(turned, between);
        };
        auto section = halfSection();
        if (!section)
            return {};
        if (std::find(clear.begin(), clear.end(), true) != clear.end()) {
            TopTools_ListOfShape faces;
            for (TopExp_Explorer x(*section, TopAbs_FACE); x.More(); x.Next())
                if (const TopoDS_Wire outer = BRepTools::OuterWire(TopoDS::Face(x.Current()));
                    !outer.IsNull())
                    faces.Append(BRepBuilderAPI_MakeFace(outer, true).Face());
            bool refused = false;
            for (std::size_t i = 0; i < stretches.size(); ++i)
                if (clear[i]) {
                    open[i].traced = holdsAll(faces, open[i].probes);
                    clear[i] = open[i].traced;
                    refused = refused || !clear[i];
                }
            if (refused && !(section = halfSection()))
                return {};
        }
        std::vector<std::pair<double, double>> untraced;
        for (std::size_t i = 0; i < open.size(); ++i)
            if (!open[i].traced)
                untraced.push_back(stretches[i]);
        TopTools_ListOfShape pieces;
        for (TopExp_Explorer x(*section, TopAbs_FACE); x.More(); x.Next())
            pieces.Append(x.Current());
        if (!untraced.empty()) {
            // The solid is cut by the full plane over the stretches alone, all at once. Where
            // most of its faces lie outside them (a long turned part with a cross hole at one
            // end), the stretches are first cut out of it by one boolean, which spares each
            // section those faces.
            TopoDS_Shape sectioned = s.shape->shape;
            if (2 * facesWithin(*s.shape, plane, untraced) < s.shape->faces.size()) {
                TopTools_ListOfShape slabs;
                for (const auto &[a, b] : untraced) {
                    const gp_Pnt corner =
                        toGp(toXyz(geo::fromFrame(plane, geo::Point3{a, -reach, -reach})));
                    slabs.Append(
                        BRepPrimAPI_MakeBox(gp_Ax2(corner, normal, gp_Dir(toGpVec(toXyz(plane.x)))),
                                            b - a, 2 * reach, 2 * reach)
                            .Shape());
                }
                const auto piece = commonOf(s.shape->shape, slabs);
                if (!piece)
                    return {};
                sectioned = *piece;
            }
            const TopTools_ListOfShape filled = filledSilhouette(sectioned, turning, plane, open);
            if (!filled.IsEmpty()) {
                BRepAlgoAPI_Common upper(unionOf(filled, normal), above);
                if (!upper.IsDone())
                    return {};
                for (TopExp_Explorer x(upper.Shape(), TopAbs_FACE); x.More(); x.Next())
                    pieces.Append(x.Current());
            }
        }
        const TopoDS_Shape traced =
            untraced.empty() ? *section : unionOf(pieces, normal, kSilhouetteFuzz);
        TurningSilhouette out;
        out.chains = outerChains(traced, plane, false);
        if (!stretches.empty())
            for (auto &chain : out.chains)
                closeEndBays(chain, *s.shape, turning, plane);
        for (auto &chain : out.chains)
            for (auto &e : chain)
                for (Xyz *p : {&e.start, &e.end, &e.center})
                    *p = {onGrid(p->x), onGrid(p->y), onGrid(p->z)};
        out.onAxis = liesOnAxis(*s.shape, turning, plane, out.chains);
        s.shape->silhouettes.push_back({origin, axis, side, out.chains, out.onAxis});
        return out;
    } catch (const Standard_Failure &) {
        return {};
    }
}

} // namespace hostsim
