// The turning silhouette of a solid: what a turning tool sees of it about an axis, traced
// where it is turned by its half section and over the stretches its cross features reach at
// every angle.
#include "host_sim/doc_geometry.h"
#include "host_sim/section_probes.h"
#include "host_sim/solid_model.h"
#include "host_sim/solid_shape.h"
#include "host_sim/solid_tracing.h"
#include "host_sim/turning_angles.h"
#include "host_sim/turning_planes.h"

#include <BOPTools_AlgoTools.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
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
#include <functional>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>
#include <gp_Ax3.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hostsim {

using namespace tracing;
using namespace turning;

namespace {

std::function<bool(const std::string &)> gKernelStepFails;

bool kernelStepFails(const std::string &step) {
    return gKernelStepFails && gKernelStepFails(step);
}

// The kernel step's result; none when it fails, and an empty compound when it is done with
// nothing in it, as an injected failure says.
std::optional<TopoDS_Shape> kernelStep(const std::string &step,
                                       const std::function<std::optional<TopoDS_Shape>()> &run) {
    if (kernelStepFails(step))
        return std::nullopt;
    if (kernelStepFails(step + ", giving nothing")) {
        TopoDS_Compound nothing;
        BRep_Builder().MakeCompound(nothing);
        return nothing;
    }
    return run();
}

bool holdsFace(const TopoDS_Shape &shape) {
    return TopExp_Explorer(shape, TopAbs_FACE).More();
}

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
// An edge lies on a half plane already traced, and corners of one bar are one corner, when their
// angles about the axis differ by less than this (radians).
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

// The point laid into the plane: the kernel's sections of the solid turned about the axis lie
// within their tolerance of it, not on it.
Xyz inPlane(Xyz p, const geo::Frame &plane) {
    const geo::Point3 q = geo::toFrame(plane, toPoint(p));
    return toXyz(geo::fromFrame(plane, geo::Point3{q.x, q.y, 0}));
}

// The point laid onto each face the same at every angle about the axis (a turned face, a plane
// across it) that it lies within kSilhouetteFuzz of: where the sections at an angle meet the turned
// faces, the kernel's rounding leaves them off by that much.
Xyz onTurnedFaces(Xyz p, const SolidShape &shape, const gp_Ax1 &axis) {
    gp_Pnt at = toGp(p);
    for (const TopoDS_Face &face : shape.faces) {
        if (!sameAtEveryAngle(face, axis))
            continue;
        GeomAPI_ProjectPointOnSurf on(at, BRep_Tool::Surface(face));
        if (on.NbPoints() > 0 && on.LowerDistance() <= kSilhouetteFuzz)
            at = on.NearestPoint();
    }
    return toXyz(at);
}

// Joins neighbouring lines of the closed chain that run on within kSilhouetteFuzz of one line:
// the pieces traced at different angles meet there, and no turning tool made a corner.
void joinStraightRuns(std::vector<ChainElement> &chain, const geo::Frame &plane) {
    for (bool joined = true; joined && chain.size() > 3;) {
        joined = false;
        for (std::size_t i = 0; i < chain.size() && chain.size() > 3; ++i) {
            const ChainElement &a = chain[i];
            const ChainElement &b = chain[(i + 1) % chain.size()];
            if (a.arc || b.arc)
                continue;
            const geo::Point3 p = geo::toFrame(plane, toPoint(a.start)),
                              q = geo::toFrame(plane, toPoint(a.end)),
                              r = geo::toFrame(plane, toPoint(b.end));
            const double dx = r.x - p.x, dy = r.y - p.y, length = std::hypot(dx, dy);
            if (length <= kSilhouetteFuzz ||
                std::abs((q.x - p.x) * dy - (q.y - p.y) * dx) > kSilhouetteFuzz * length ||
                (q.x - p.x) * dx + (q.y - p.y) * dy <= 0 ||
                (r.x - q.x) * dx + (r.y - q.y) * dy <= 0)
                continue;
            chain[(i + 1) % chain.size()].start = a.start;
            chain.erase(chain.begin() + static_cast<std::ptrdiff_t>(i));
            joined = true;
        }
    }
}

// True when the solid lies on the axis: its material surrounds the axis, and a face of it turned
// about the axis shows in the silhouette (one of its corners, carried about the axis into the
// plane, lies on an outline), or three edges along the axis at different angles about it show at
// one distance from it (a hexagon or square bar: the axis is the centre of the circle through its
// corners).
bool liesOnAxis(const SolidShape &shape, const gp_Ax1 &axis, const geo::Frame &plane,
                const std::vector<std::vector<ChainElement>> &outlines) {
    if (!surroundsAxis(shape, axis, plane))
        return false;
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
                !curve.Line().Direction().IsParallel(axis.Direction(), kAlongAxisAngle))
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
                    return std::abs(std::remainder(a - shown[j].second, 2 * M_PI)) <= kCornerAngle;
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

// Whether a face the same at every angle about the axis (which meets every half plane through it)
// reaches outside the stretches not marked taken.
bool turnedBeside(const SolidShape &shape, const gp_Ax1 &axis, const geo::Frame &plane,
                  const std::vector<std::pair<double, double>> &stretches,
                  const std::vector<bool> &taken) {
    return std::any_of(shape.faces.begin(), shape.faces.end(), [&](const TopoDS_Face &face) {
        if (!sameAtEveryAngle(face, axis))
            return false;
        const auto x = alongAxis(face, plane);
        if (!x)
            return false;
        for (std::size_t i = 0; i < stretches.size(); ++i)
            if (!taken[i] && x->first >= stretches[i].first && x->second <= stretches[i].second)
                return false;
        return true;
    });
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

// What the shape has in common with the tools, which do not overlap each other; none when the
// kernel fails. checkInverted false tells the kernel that none of the shape's solids is inside
// out, which it would otherwise find out on every call.
std::optional<TopoDS_Shape> commonOf(const TopoDS_Shape &shape, const TopTools_ListOfShape &tools,
                                     bool checkInverted = true) {
    TopTools_ListOfShape arguments;
    arguments.Append(shape);
    BRepAlgoAPI_Common common;
    common.SetCheckInverted(checkInverted);
    common.SetArguments(arguments);
    common.SetTools(tools);
    common.Build();
    if (!common.IsDone())
        return std::nullopt;
    return common.Shape();
}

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
                if (p.x >= spans[i].first && p.x <= spans[i].second) {
                    out[i].probes.push_back(probe);
                    out[i].angles.push_back(std::atan2(p.z, p.y));
                }
        }
    }
    return out;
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
    for (int n = 1; n <= edges.Extent(); ++n)
        anglesOfEdge(TopoDS::Edge(edges(n)), axis, plane, false, block);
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

// The silhouette of the shape over the stretches in the full plane through the axis, its holes
// filled: the union of its sections by that plane, the shape turned about the axis by each
// angle, and of their mirror images across the axis. A stretch is traced once the union holds
// all its probes: another angle could only add what its cross features leave, which lies
// inside already. None when the kernel fails: a stretch left out would split the outline.
std::optional<TopTools_ListOfShape>
filledSilhouette(const TopoDS_Shape &shape, const gp_Ax1 &turning, const geo::Frame &plane,
                 std::vector<Stretch> &stretches, const std::vector<Asked> &gaps,
                 const std::function<std::vector<Asked>(const std::vector<Unheld> &)> &more) {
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
            !curve.Line().Direction().IsParallel(turning.Direction(), kAlongAxisAngle))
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
    // A plane face along the axis comes nearest to it at the foot of the perpendicular from it,
    // which the plane through its normal traces.
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
        BRepAdaptor_Surface surface(TopoDS::Face(f.Current()), false);
        if (surface.GetType() != GeomAbs_Plane)
            continue;
        const gp_Dir n = surface.Plane().Axis().Direction();
        if (std::abs(n.Dot(turning.Direction())) > kAlongAxisAngle)
            continue;
        const double angle =
            std::fmod(std::atan2(gp_Vec(n).Dot(sideZ), gp_Vec(n).Dot(sideY)) + 2 * M_PI, M_PI);
        if (std::none_of(corners.begin(), corners.end(),
                         [&](double a) { return std::abs(a - angle) < kCornerAngle; }))
            corners.push_back(angle);
    }
    // Planes in the gaps between the cross features come first: each traces a stretch over its
    // length where it meets no rim.
    std::vector<double> turns;
    for (const Asked &a : gaps)
        turns.push_back(-a.angle);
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
    // Sections at an angle lie within the kernel's tolerance of the plane, not on it: their faces
    // are made on the plane itself, so that they unite with the half section's.
    const gp_Pln pln(axesOf(plane));
    TopTools_ListOfShape filled;
    std::vector<std::vector<std::pair<double, double>>> kept;
    // Whether a solid of the shape is inside out, found once for all its sections.
    bool inverted = false;
    for (TopExp_Explorer x(shape, TopAbs_SOLID); x.More() && !inverted; x.Next())
        inverted = BOPTools_AlgoTools::IsInvertedSolid(TopoDS::Solid(x.Current()));
    // The angles each stretch was sectioned at.
    std::vector<std::vector<double>> done(stretches.size());
    // Which probes of each stretch the union holds: it only grows, so a probe held stays held and
    // is not told again (a probe on a section's curved boundary needs the kernel's classifier).
    std::vector<std::vector<bool>> holding(stretches.size());
    for (std::size_t i = 0; i < stretches.size(); ++i)
        holding[i].assign(stretches[i].probes.size(), false);
    auto holdsNow = [&](std::size_t i) {
        std::vector<gp_Pnt> left;
        std::vector<std::size_t> where;
        for (std::size_t k = 0; k < holding[i].size(); ++k)
            if (!holding[i][k]) {
                left.push_back(stretches[i].probes[k]);
                where.push_back(k);
            }
        const std::vector<bool> in = held(filled, left);
        for (std::size_t k = 0; k < in.size(); ++k)
            holding[i][where[k]] = in[k];
        return std::find(in.begin(), in.end(), false) == in.end();
    };
    // Sections the untraced stretches that want it at the angle, all in one, and unites what is
    // new with the union so far; false when the kernel fails.
    auto sectionAt = [&](double angle, const std::vector<bool> &want) {
        TopTools_ListOfShape across;
        for (std::size_t i = 0; i < stretches.size(); ++i)
            if (!stretches[i].traced && want[i]) {
                across.Append(stretches[i].across);
                done[i].push_back(angle);
            }
        if (across.IsEmpty())
            return true;
        // The union so far apart from the stretches sectioned here (each lies along the axis
        // within its own, and they lie apart) stays as it is.
        TopTools_ListOfShape pieces, apart;
        for (const TopoDS_Shape &f : filled) {
            const auto x = alongAxis(TopoDS::Face(f), plane);
            const bool near =
                !x || std::any_of(across.begin(), across.end(), [&](const TopoDS_Shape &a) {
                    const auto span = alongAxis(TopoDS::Face(a), plane);
                    return !span || (x->first <= span->second + kSilhouetteFuzz &&
                                     x->second >= span->first - kSilhouetteFuzz);
                });
            (near ? pieces : apart).Append(f);
        }
        gp_Trsf turn;
        turn.SetRotation(turning, angle);
        const auto section = kernelStep("section across the axis", [&] {
            return commonOf(shape.Moved(TopLoc_Location(turn)), across, inverted);
        });
        if (!section)
            return false;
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
            const TopoDS_Face face = BRepBuilderAPI_MakeFace(pln, outer, true).Face();
            pieces.Append(face);
            pieces.Append(face.Moved(TopLoc_Location(halfTurn)));
            added = true;
        }
        if (!added)
            return true;
        const auto union_ =
            kernelStep("union of the sections", [&]() -> std::optional<TopoDS_Shape> {
                return unionOf(pieces, normal, kSilhouetteFuzz);
            });
        // The sections added hold faces, so a union with none is the kernel failing.
        if (!union_ || union_->IsNull() || !holdsFace(*union_))
            return false;
        const TopoDS_Shape &united = *union_;
        filled = apart;
        for (TopExp_Explorer x(united, TopAbs_FACE); x.More(); x.Next()) {
            const TopoDS_Wire outer = BRepTools::OuterWire(TopoDS::Face(x.Current()));
            if (!outer.IsNull())
                filled.Append(BRepBuilderAPI_MakeFace(pln, outer, true).Face());
        }
        for (std::size_t i = 0; i < stretches.size(); ++i)
            stretches[i].traced = stretches[i].traced || holdsNow(i);
        return true;
    };
    const std::vector<bool> all(stretches.size(), true);
    for (double angle : turns)
        if (!sectionAt(angle, all))
            return std::nullopt;
    // Where a stretch's probes still lie outside, a plane clear of its cross features' rims there,
    // from there to an end of the stretch or over a turned face, traces it there; where none is
    // left (the probe lies where cross features meet, beside every such plane), the plane through
    // the probe itself holds it. Each round sections at least one angle not sectioned before, of
    // the finitely many these give, until every probe is held.
    auto sectioned = [&](std::size_t i, double a) {
        return std::any_of(done[i].begin(), done[i].end(), [&](double d) {
            return std::abs(std::remainder(d + a, M_PI)) < kCornerAngle;
        });
    };
    // A stretch is sectioned at the angles its own probes ask for, so that one ring of cross
    // features does not cost every other its planes; an angle several ask for is one section
    // over all of them. A stretch that asks for none in a round goes along with each section of
    // it, and when none asks, the planes through the probes left are sectioned over all.
    for (;;) {
        std::vector<Unheld> outside;
        // Which probe of its stretch each one left is.
        std::vector<std::size_t> probe;
        for (std::size_t i = 0; i < stretches.size(); ++i) {
            const Stretch &st = stretches[i];
            if (st.traced)
                continue;
            const std::vector<bool> &in = holding[i];
            for (std::size_t k = 0; k < in.size(); ++k)
                if (!in[k]) {
                    const geo::Point3 p = geo::toFrame(plane, toPoint(toXyz(st.probes[k])));
                    outside.push_back({p.x, p.y, st.angles[k], i});
                    probe.push_back(k);
                }
        }
        if (outside.empty())
            break;
        std::vector<Asked> next;
        std::vector<bool> asking(stretches.size(), false);
        for (const Asked &a : more(outside))
            if (!sectioned(a.stretch, a.angle)) {
                next.push_back(a);
                asking[a.stretch] = true;
            }
        // The plane through a probe may not hold it (the solid only touches that plane there,
        // along an edge or at a point), yet the planes through the probes left still trace the
        // stretch where no plane in a gap runs outside the cross features (helices apart), so
        // they are all sectioned before the rounds give up. Where neighbouring holes meet, on
        // curves in no plane through the axis, each such plane holds little but its own probe:
        // they are all taken in one round, in turn, each unless a section before it holds its
        // probe, rather than asking for the gaps again after each.
        std::vector<std::size_t> through;
        if (next.empty())
            for (std::size_t o = 0; o < outside.size(); ++o)
                if (!sectioned(outside[o].stretch, outside[o].angle)) {
                    next.push_back({outside[o].angle, outside[o].stretch});
                    through.push_back(probe[o]);
                }
        if (next.empty())
            break;
        for (std::size_t n = 0; n < next.size(); ++n) {
            if (!through.empty() &&
                (stretches[next[n].stretch].traced || holding[next[n].stretch][through[n]]))
                continue;
            std::vector<bool> want(stretches.size(), false);
            bool any = false;
            for (std::size_t i = 0; i < stretches.size(); ++i)
                if (!asking[i] && !sectioned(i, next[n].angle))
                    want[i] = true;
            for (std::size_t m = n; m < next.size(); ++m)
                if (std::abs(std::remainder(next[m].angle - next[n].angle, M_PI)) < kCornerAngle &&
                    !sectioned(next[m].stretch, next[m].angle))
                    any = want[next[m].stretch] = true;
            if (any && !sectionAt(-next[n].angle, want))
                return std::nullopt;
        }
    }
    return filled;
}

} // namespace

void failKernelSteps(std::function<bool(const std::string &step)> fails) {
    gKernelStepFails = std::move(fails);
}

namespace {

TurningSilhouette tracedSilhouette(const SolidData &s, Xyz origin, Xyz axis, Xyz side) {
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
            const auto cut = kernelStep("half section", [&] { return commonOf(turned, between); });
            // A turned face beside the stretches it leaves out meets the half plane: a half
            // section with nothing in it is the kernel failing.
            if (cut && !holdsFace(*cut) && turnedBeside(*s.shape, turning, plane, stretches, clear))
                return std::optional<TopoDS_Shape>();
            return cut;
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
                const auto piece = kernelStep("stretches cut out",
                                              [&] { return commonOf(s.shape->shape, slabs); });
                // The stretches hold the solid's faces that made them.
                if (!piece || !holdsFace(*piece))
                    return {};
                sectioned = *piece;
            }
            TurnedFacePoints points(*s.shape, turning);
            const auto filled = filledSilhouette(
                sectioned, turning, plane, open,
                planesInGaps(*s.shape, turning, plane, stretches, open, nullptr, points),
                [&](const std::vector<Unheld> &at) {
                    return planesInGaps(*s.shape, turning, plane, stretches, open, &at, points);
                });
            if (!filled)
                return {};
            // A stretch holds material (the faces that made it), which the planes through its
            // probes meet: a union that holds none of its probes is the kernel failing, not a
            // solid cut through there.
            for (const Stretch &st : open)
                if (!st.traced && !st.probes.empty()) {
                    const std::vector<bool> in = held(*filled, st.probes);
                    if (std::find(in.begin(), in.end(), true) == in.end())
                        return {};
                }
            if (!filled->IsEmpty()) {
                const auto upper =
                    kernelStep("union above the axis", [&]() -> std::optional<TopoDS_Shape> {
                        BRepAlgoAPI_Common common(unionOf(*filled, normal), above);
                        if (!common.IsDone())
                            return std::nullopt;
                        return common.Shape();
                    });
                // Each section lies on both sides of the axis: nothing above it is the kernel
                // failing.
                if (!upper || !holdsFace(*upper))
                    return {};
                for (TopExp_Explorer x(*upper, TopAbs_FACE); x.More(); x.Next())
                    pieces.Append(x.Current());
            }
        }
        const auto traced = untraced.empty()
                                ? section
                                : kernelStep("outline", [&]() -> std::optional<TopoDS_Shape> {
                                      return unionOf(pieces, normal, kSilhouetteFuzz);
                                  });
        if (!traced)
            return {};
        TurningSilhouette out;
        out.chains = outerChains(*traced, plane, false);
        if (!stretches.empty())
            for (auto &chain : out.chains)
                closeEndBays(chain, *s.shape, turning, plane);
        for (auto &chain : out.chains) {
            for (auto &e : chain)
                for (Xyz *p : {&e.start, &e.end, &e.center})
                    *p = inPlane(*p, plane);
            for (auto &e : chain)
                for (Xyz *p : {&e.start, &e.end})
                    *p = onTurnedFaces(*p, *s.shape, turning);
            joinStraightRuns(chain, plane);
            startAtLowestCorner(chain, plane);
            for (auto &e : chain)
                for (Xyz *p : {&e.start, &e.end, &e.center})
                    *p = {onGrid(p->x), onGrid(p->y), onGrid(p->z)};
        }
        out.onAxis = liesOnAxis(*s.shape, turning, plane, out.chains);
        return out;
    } catch (const Standard_Failure &) {
        return {};
    }
}

} // namespace

TurningSilhouette turningSilhouette(const SolidData &s, Xyz origin, Xyz axis, Xyz side) {
    if (!s.shape)
        return {};
    for (const auto &done : s.shape->silhouettes)
        if (done.origin == origin && done.axis == axis && done.side == side)
            return {done.onAxis, done.chains};
    // Faces turned against the others leave the material unknown to the kernel, which traces no
    // part they bound: they are turned to agree with the others first (the inside-out test below
    // then rights the whole), and what cannot be made to agree is not traced.
    SolidData agreeing;
    try {
        if (!facesAgree(s.shape->shape)) {
            const auto agreed = facesMadeToAgree(s.shape->shape);
            if (!agreed)
                return {};
            agreeing.shape = measuredShape(*agreed);
        }
    } catch (const Standard_Failure &) {
        return {};
    }
    const SolidData &solid = agreeing.shape ? agreeing : s;
    TurningSilhouette out = tracedSilhouette(solid, origin, axis, side);
    // An inside-out solid reads to the kernel as all space but the part: its outline runs out to
    // the planes that cut it, past the solid's bound, or is not traced at all. It is the same
    // part, traced right side out; a silhouette past the bound of a solid that is not inside out
    // is not the solid's.
    const geo::Frame plane =
        geo::frameFromAxes(toPoint(origin), toVec(unit(axis)), toVec(unit(side)));
    const auto bound = kernelBox(solid.shape->shape, plane, false);
    if (!bound)
        return {};
    if (out.chains.empty() || !withinTurnedBox(out.chains, plane, *bound)) {
        std::optional<TopoDS_Shape> righted;
        try {
            righted = rightSideOut(solid.shape->shape);
        } catch (const Standard_Failure &) {
            // Nothing is traced.
        }
        out = {};
        if (righted) {
            SolidData rightSide;
            rightSide.shape = measuredShape(*righted);
            out = tracedSilhouette(rightSide, origin, axis, side);
        }
        if (out.chains.empty() || !withinTurnedBox(out.chains, plane, *bound))
            return {};
    }
    s.shape->silhouettes.push_back({origin, axis, side, out.chains, out.onAxis});
    return out;
}

} // namespace hostsim
