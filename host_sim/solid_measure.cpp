// What the host measures on a solid's shape: its box in a frame, its outline seen along an axis
// and its section by a half plane through an axis.
#include "host_sim/doc_geometry.h"
#include "host_sim/solid_model.h"
#include "host_sim/solid_shape.h"
#include "host_sim/solid_tracing.h"

#include <BOPAlgo_Tools.hxx>
#include <BOPTools_AlgoTools.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepAlgoAPI_BuilderAlgo.hxx>
#include <BRepAlgoAPI_Common.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepLib.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <HLRAlgo_Projector.hxx>
#include <HLRBRep_Algo.hxx>
#include <HLRBRep_HLRToShape.hxx>
#include <Precision.hxx>
#include <ShapeFix_Shell.hxx>
#include <ShapeUpgrade_UnifySameDomain.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_DataMapIteratorOfDataMapOfShapeInteger.hxx>
#include <TopTools_DataMapOfShapeInteger.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Ax3.hxx>
#include <gp_Circ.hxx>
#include <gp_Pln.hxx>
#include <gp_Trsf.hxx>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace hostsim {

namespace {

// An edge whose parameters span a full turn within this (radians) is a whole circle.
constexpr double kFullTurn = 1e-9;

// The arc of the circle the curve lies on, running through the points along it in their order;
// none when a point, or the curve between two of them, lies farther from that circle than the
// kernel vouches for the edge. Where a plane through a turned face's axis misses the seam it was
// turned from, the kernel hands the circle it meets back as a spline.
std::optional<ChainElement> arcThrough(const BRepAdaptor_Curve &c, const TopoDS_Edge &edge,
                                       double first, double last, const std::vector<Xyz> &along) {
    // Fewer than three points cannot fix a circle.
    if (along.size() < 3)
        return std::nullopt;
    // The circle through three points spread along the curve (a closed curve ends where it
    // starts, so the last is taken short of its end).
    const Xyz a = along.front(), b = toXyz(c.Value(first + (last - first) / 3)),
              d = toXyz(c.Value(first + 2 * (last - first) / 3));
    // The circumcentre of a, b and d. For a = (0,0,0), b = (2,0,0) and d = (0,2,0): n = (0,0,4),
    // nn = 16, and the sum (32,32,0) divided by 32 gives the centre (1,1,0).
    const Xyz u = b - a, v = d - a, n = cross(u, v);
    const double nn = dot(n, n);
    // Three points on a line give nn = 0 and no circle.
    if (nn <= 0)
        return std::nullopt;
    const Xyz centre = a + (cross(n, u) * dot(v, v) + cross(v, n) * dot(u, u)) * (1 / (2 * nn));
    const double radius = length(a - centre);
    // The edge's own tolerance is never allowed below Precision::Confusion.
    const double tolerance = std::max(BRep_Tool::Tolerance(edge), Precision::Confusion());
    // The sweep's sense: the sum of the turns between neighbouring points, each less than half a
    // turn where the points lie within kOutlineTolerance of the curve.
    Xyz sweep{0, 0, 0};
    // The summed cross products point along the side the points turn about. Made unit, they give
    // the arc a normal that makes the arc run from its first point to its last.
    for (std::size_t i = 1; i < along.size(); ++i)
        sweep = sweep + cross(along[i - 1] - centre, along[i] - centre);
    if (length(sweep) <= 0)
        return std::nullopt;
    const Xyz normal = unit(sweep);
    auto onCircle = [&](Xyz p) {
        return std::abs(length(p - centre) - radius) <= tolerance &&
               std::abs(dot(p - centre, normal)) <= tolerance;
    };
    // The curve itself is tested at 4 × along.size() + 1 parameters, both for distance from the
    // centre and for distance off the circle's plane. The sampled points are then tested as well.
    const int steps = 4 * static_cast<int>(along.size());
    for (int i = 0; i <= steps; ++i)
        if (!onCircle(toXyz(c.Value(first + (last - first) * i / steps))))
            return std::nullopt;
    if (!std::all_of(along.begin(), along.end(), onCircle))
        return std::nullopt;
    ChainElement e;
    e.arc = true;
    // The arc runs between the first and last sampled points. For a closed curve these coincide,
    // which matches the way whole circles are marked in chainOf.
    e.start = along.front();
    e.end = along.back();
    e.center = centre;
    e.normal = normal;
    return e;
}

// The elements of a wire in the order and direction it runs; a curve that lies on a circle as
// its arc, other curves than lines as segments within kOutlineTolerance.
std::vector<ChainElement> chainOf(const TopoDS_Wire &wire) {
    std::vector<ChainElement> out;
    // The wire explorer visits edges in the order they join, not in storage order.
    for (BRepTools_WireExplorer x(wire); x.More(); x.Next()) {
        const TopoDS_Edge &edge = x.Current();
        // A reversed edge runs against its curve, so its ends are swapped and a circle's normal is
        // flipped. The element then runs in the wire's direction.
        const bool reversed = edge.Orientation() == TopAbs_REVERSED;
        BRepAdaptor_Curve c(edge);
        double first = c.FirstParameter(), last = c.LastParameter();
        if (c.GetType() == GeomAbs_Line || c.GetType() == GeomAbs_Circle) {
            ChainElement e;
            e.start = toXyz(c.Value(reversed ? last : first));
            e.end = toXyz(c.Value(reversed ? first : last));
            if (c.GetType() == GeomAbs_Circle) {
                const gp_Circ circ = c.Circle();
                gp_Dir n = circ.Axis().Direction();
                if (reversed)
                    n.Reverse();
                e.arc = true;
                e.center = toXyz(circ.Location());
                e.normal = {n.X(), n.Y(), n.Z()};
                // A full-turn circle gets end equal to start exactly, which marks it as a whole
                // circle.
                if (std::abs(last - first - 2 * M_PI) < kFullTurn)
                    e.end = e.start;
            }
            out.push_back(e);
            continue;
        }
        // Other curves are sampled within kOutlineTolerance. The samples are then tried as an arc
        // and otherwise kept as straight segments.
        GCPnts_QuasiUniformDeflection points(c, kOutlineTolerance, first, last);
        // When sampling fails, one segment joins the curve's ends.
        if (!points.IsDone() || points.NbPoints() < 2) {
            out.push_back(segment(toXyz(c.Value(reversed ? last : first)),
                                  toXyz(c.Value(reversed ? first : last))));
            continue;
        }
        std::vector<Xyz> along;
        for (int i = 1; i <= points.NbPoints(); ++i)
            along.push_back(toXyz(points.Value(i)));
        // Samples follow the curve's parameter, so they are put in wire order before use.
        if (reversed)
            std::reverse(along.begin(), along.end());
        if (const auto arc = arcThrough(c, edge, first, last, along)) {
            out.push_back(*arc);
            continue;
        }
        for (std::size_t i = 1; i < along.size(); ++i)
            out.push_back(segment(along[i - 1], along[i]));
    }
    return out;
}

// The shape's edges when its faces and edges are of the kinds whose extent the edges give.
bool readEdges(const TopoDS_Shape &shape, std::vector<ChainElement> &out) {
    // The edges give the shape's extent only when every face is a plane, a cylinder or a cone. Any
    // other face makes the caller fall back on the kernel's box.
    for (TopExp_Explorer x(shape, TopAbs_FACE); x.More(); x.Next()) {
        const GeomAbs_SurfaceType t =
            BRepAdaptor_Surface(TopoDS::Face(x.Current()), false).GetType();
        if (t != GeomAbs_Plane && t != GeomAbs_Cylinder && t != GeomAbs_Cone)
            return false;
    }
    TopTools_IndexedMapOfShape edges;
    // The indexed map holds each edge once, even when two faces share it.
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    for (int i = 1; i <= edges.Extent(); ++i) {
        const TopoDS_Edge &edge = TopoDS::Edge(edges(i));
        // Degenerated edges, such as a cone's apex, have no curve in space to add.
        if (BRep_Tool::Degenerated(edge))
            continue;
        BRepAdaptor_Curve c(edge);
        ChainElement e;
        e.start = toXyz(c.Value(c.FirstParameter()));
        e.end = toXyz(c.Value(c.LastParameter()));
        if (c.GetType() == GeomAbs_Circle) {
            const gp_Circ circ = c.Circle();
            e.arc = true;
            e.center = toXyz(circ.Location());
            e.normal = {circ.Axis().Direction().X(), circ.Axis().Direction().Y(),
                        circ.Axis().Direction().Z()};
            if (std::abs(c.LastParameter() - c.FirstParameter() - 2 * M_PI) < kFullTurn)
                e.end = e.start;
        } else if (c.GetType() != GeomAbs_Line) {
            return false;
        }
        out.push_back(std::move(e));
    }
    return !out.empty();
}

} // namespace

namespace tracing {

// Builds a gp_Ax3 with the frame's z as the main direction and the frame's x as the X direction.
gp_Ax3 axesOf(const geo::Frame &f) {
    return gp_Ax3(gp_Pnt(f.origin.x, f.origin.y, f.origin.z), gp_Dir(f.z.x, f.z.y, f.z.z),
                  gp_Dir(f.x.x, f.x.y, f.x.z));
}

TopoDS_Shape unionOf(const TopTools_ListOfShape &faces, const gp_Dir &normal, double fuzzy) {
    // An empty list gives a null shape, and a single face is returned as it is.
    if (faces.Extent() < 2)
        return faces.IsEmpty() ? TopoDS_Shape() : faces.First();
    TopTools_ListOfShape facing;
    for (const TopoDS_Shape &f : faces) {
        BRepAdaptor_Surface surface(TopoDS::Face(f), false);
        const bool reversed = f.Orientation() == TopAbs_REVERSED;
        // Planar faces are reversed where needed so that all of them face along the given normal.
        // Faces that are not planes are kept as they are.
        const bool along = surface.GetType() != GeomAbs_Plane ||
                           (surface.Plane().Axis().Direction().Dot(normal) > 0) != reversed;
        facing.Append(along ? f : f.Reversed());
    }
    BRepAlgoAPI_BuilderAlgo fuse;
    fuse.SetArguments(facing);
    // A fuzzy value is set only when one is given, so by default the fuse uses the kernel's own
    // tolerance.
    if (fuzzy > 0)
        fuse.SetFuzzyValue(fuzzy);
    fuse.Build();
    if (!fuse.IsDone())
        return TopoDS_Shape();
    // Unifying same-domain pieces merges faces and edges split by the fuse, so that each region
    // has one outer wire.
    ShapeUpgrade_UnifySameDomain unify(fuse.Shape(), true, true, true);
    unify.Build();
    return unify.Shape();
}

void startAtLowestCorner(std::vector<ChainElement> &chain, const geo::Frame &frame) {
    // Ends are keyed by frame x and then y, rounded to millionths. Noise below that cannot change
    // which element comes first: starts at (1.0000001, 5) and (1, 2) share x, so y picks the
    // second.
    auto key = [&](const ChainElement &e) {
        const geo::Point3 p = geo::toFrame(frame, toPoint(e.start));
        return std::pair{std::round(p.x * 1e6), std::round(p.y * 1e6)};
    };
    // Rotating keeps the chain's order and direction. An empty chain is left as it is.
    std::rotate(chain.begin(),
                std::min_element(chain.begin(), chain.end(),
                                 [&](const auto &a, const auto &b) { return key(a) < key(b); }),
                chain.end());
}

std::vector<std::vector<ChainElement>> outerChains(const TopoDS_Shape &faces,
                                                   const geo::Frame &frame, bool toWorld) {
    std::vector<geo::Chain> found;
    for (TopExp_Explorer x(faces, TopAbs_FACE); x.More(); x.Next()) {
        const TopoDS_Wire outer = BRepTools::OuterWire(TopoDS::Face(x.Current()));
        if (outer.IsNull())
            continue;
        auto elements = chainOf(outer);
        // Used for shapes whose coordinates are in the frame, such as hidden-line output. Points,
        // centres and arc normals are taken back to world coordinates.
        if (toWorld)
            for (auto &e : elements) {
                auto world = [&](Xyz p) { return toXyz(geo::fromFrame(frame, toPoint(p))); };
                e.start = world(e.start);
                e.end = world(e.end);
                e.center = world(e.center);
                if (e.arc)
                    e.normal = toXyz(geo::fromFrame(frame, toVec(e.normal)));
            }
        geo::Chain chain = toChain(elements);
        // Faces with no area are dropped.
        if (geo::area(chain, frame.z) < geo::kLengthEps)
            continue;
        // Each chain is set to run so that its signed area about frame.z is not positive.
        if (geo::signedArea(chain, frame.z) > 0)
            chain = geo::reversed(chain);
        found.push_back(std::move(chain));
    }
    // Largest areas come first. The stable sort keeps the face order among equal areas.
    std::stable_sort(found.begin(), found.end(), [&](const geo::Chain &a, const geo::Chain &b) {
        return geo::area(a, frame.z) > geo::area(b, frame.z);
    });
    std::vector<std::vector<ChainElement>> out;
    for (const auto &c : found) {
        auto elements = toElements(c);
        startAtLowestCorner(elements, frame);
        out.push_back(std::move(elements));
    }
    return out;
}

std::optional<geo::Box3> kernelBox(const TopoDS_Shape &shape, const geo::Frame &frame,
                                   bool optimal) {
    // The transformation takes world coordinates into the frame, so the box is aligned with the
    // frame's axes.
    gp_Trsf toFrame;
    toFrame.SetTransformation(axesOf(frame));
    Bnd_Box b;
    // The optimal box uses neither triangulation nor shape tolerances. The plain box also skips
    // triangulation.
    if (optimal)
        BRepBndLib::AddOptimal(shape.Moved(TopLoc_Location(toFrame)), b, false, false);
    else
        BRepBndLib::Add(shape.Moved(TopLoc_Location(toFrame)), b, false);
    if (b.IsVoid())
        return std::nullopt;
    double x0, y0, z0, x1, y1, z1;
    b.Get(x0, y0, z0, x1, y1, z1);
    geo::Box3 box;
    box.add(geo::Point3{x0, y0, z0});
    box.add(geo::Point3{x1, y1, z1});
    return box;
}

bool withinTurnedBox(const std::vector<std::vector<ChainElement>> &chains, const geo::Frame &frame,
                     const geo::Box3 &box) {
    // The radius reaches the farthest corner of the box's y and z range from the frame's x axis.
    // For example, y in [-3,2] and z in [-1,4] give a radius of hypot(3,4) = 5.
    const double radius = std::hypot(std::max(std::abs(box.min.y), std::abs(box.max.y)),
                                     std::max(std::abs(box.min.z), std::abs(box.max.z)));
    // Only element ends are tested, against the x range and against the distance from the axis,
    // each with kOutlineTolerance of slack.
    for (const auto &chain : chains)
        for (const ChainElement &e : chain)
            for (const Xyz &p : {e.start, e.end}) {
                const geo::Point3 q = geo::toFrame(frame, toPoint(p));
                if (q.x < box.min.x - kOutlineTolerance || q.x > box.max.x + kOutlineTolerance ||
                    std::hypot(q.y, q.z) > radius + kOutlineTolerance)
                    return false;
            }
    return true;
}

bool facesAgree(const TopoDS_Shape &shape) {
    for (TopExp_Explorer sh(shape, TopAbs_SHELL); sh.More(); sh.Next()) {
        // Per edge, how often the shell's faces run along it and how often against it.
        TopTools_DataMapOfShapeInteger along, uses;
        for (TopExp_Explorer f(sh.Current(), TopAbs_FACE); f.More(); f.Next())
            for (TopExp_Explorer e(f.Current(), TopAbs_EDGE); e.More(); e.Next()) {
                const TopoDS_Shape &edge = e.Current();
                // Forward counts +1, reversed counts -1, and any other orientation counts 0 in the
                // sum.
                const int way = edge.Orientation() == TopAbs_FORWARD    ? 1
                                : edge.Orientation() == TopAbs_REVERSED ? -1
                                                                        : 0;
                if (!along.IsBound(edge)) {
                    along.Bind(edge, 0);
                    uses.Bind(edge, 0);
                }
                along.ChangeFind(edge) += way;
                uses.ChangeFind(edge) += 1;
            }
        // An edge between two faces (or a face's seam) runs one way in one and the other way in
        // the other when the faces all face out of the material or all into it.
        for (TopTools_DataMapIteratorOfDataMapOfShapeInteger x(uses); x.More(); x.Next())
            if (x.Value() == 2 && along.Find(x.Key()) != 0 &&
                !BRep_Tool::Degenerated(TopoDS::Edge(x.Key())))
                return false;
    }
    return true;
}

std::optional<TopoDS_Shape> facesMadeToAgree(const TopoDS_Shape &shape) {
    bool agreed = true;
    // Rebuilds the shape top-down. Shells that already agree are kept. Other shells are handed to
    // ShapeFix_Shell, and any fixed result that is not a shell or still disagrees clears agreed.
    const std::function<TopoDS_Shape(const TopoDS_Shape &)> made = [&](const TopoDS_Shape &s) {
        if (s.ShapeType() == TopAbs_SHELL) {
            if (facesAgree(s))
                return s;
            ShapeFix_Shell fix;
            fix.FixFaceOrientation(TopoDS::Shell(s), false);
            const TopoDS_Shape out = fix.Shape();
            agreed = agreed && out.ShapeType() == TopAbs_SHELL && facesAgree(out);
            return out;
        }
        // Faces, edges and other shapes below a shell are returned unchanged.
        if (s.ShapeType() != TopAbs_COMPOUND && s.ShapeType() != TopAbs_COMPSOLID &&
            s.ShapeType() != TopAbs_SOLID)
            return s;
        BRep_Builder builder;
        TopoDS_Shape out = s.EmptyCopied();
        // Children are added while the copy is forward, and the original orientation is restored
        // afterwards. The children keep the orientations made for them.
        out.Orientation(TopAbs_FORWARD);
        for (TopoDS_Iterator x(s, false); x.More(); x.Next())
            builder.Add(out, made(x.Value()));
        out.Orientation(s.Orientation());
        return out;
    };
    const TopoDS_Shape out = made(shape);
    // The shape is returned only if every shell it contains ends up agreeing.
    if (!agreed)
        return std::nullopt;
    return out;
}

std::optional<TopoDS_Shape> rightSideOut(const TopoDS_Shape &shape) {
    bool any = false;
    // Solids the kernel finds inside out are reversed. Compounds and compsolids are rebuilt as
    // compounds of their righted parts.
    const std::function<TopoDS_Shape(const TopoDS_Shape &)> righted = [&](const TopoDS_Shape &s) {
        if (s.ShapeType() == TopAbs_SOLID) {
            if (!BOPTools_AlgoTools::IsInvertedSolid(TopoDS::Solid(s)))
                return s;
            any = true;
            return s.Reversed();
        }
        if (s.ShapeType() != TopAbs_COMPOUND && s.ShapeType() != TopAbs_COMPSOLID)
            return s;
        BRep_Builder builder;
        TopoDS_Compound out;
        builder.MakeCompound(out);
        for (TopoDS_Iterator x(s); x.More(); x.Next())
            builder.Add(out, righted(x.Value()));
        return TopoDS_Shape(out);
    };
    const TopoDS_Shape out = righted(shape);
    // None is returned when no solid was reversed, so the caller can tell that retrying would
    // change nothing.
    if (!any)
        return std::nullopt;
    return out;
}

} // namespace tracing

using namespace tracing;

std::shared_ptr<const SolidShape> measuredShape(TopoDS_Shape shape) {
    auto out = std::make_shared<SolidShape>();
    out->shape = std::move(shape);
    // The edges are kept only when they bound the shape, because readEdges may stop partway
    // through.
    out->boundedByEdges = readEdges(out->shape, out->edges);
    if (!out->boundedByEdges)
        out->edges.clear();
    TopTools_IndexedMapOfShape faces;
    // Faces are listed once each, in the kernel's map order.
    TopExp::MapShapes(out->shape, TopAbs_FACE, faces);
    for (int i = 1; i <= faces.Extent(); ++i)
        out->faces.push_back(TopoDS::Face(faces(i)));
    return out;
}

std::optional<geo::Box3> solidBox(const SolidData &s, const geo::Frame &frame) {
    return solidBox(s.shape, frame);
}

std::optional<geo::Box3> solidBox(const std::shared_ptr<const SolidShape> &shape,
                                  const geo::Frame &frame) {
    // A solid without a kernel shape has no box.
    if (!shape)
        return std::nullopt;
    geo::Box3 box;
    // When the edges bound the shape, the box comes from the edges in the frame. Otherwise the
    // kernel's optimal box is used.
    if (shape->boundedByEdges) {
        for (const auto &e : shape->edges)
            addToBox(box, e, frame);
        return box;
    }
    return kernelBox(shape->shape, frame, true);
}

std::vector<std::vector<ChainElement>> solidOutline(const SolidData &s, const geo::Frame &frame) {
    if (!s.shape)
        return {};
    try {
        Handle(HLRBRep_Algo) hlr = new HLRBRep_Algo();
        hlr->Add(s.shape->shape);
        // The projector looks along the frame's z axis, so the output lies in the frame's
        // coordinates.
        hlr->Projector(HLRAlgo_Projector(axesOf(frame).Ax2()));
        hlr->Update();
        hlr->Hide();
        HLRBRep_HLRToShape lines(hlr);
        BRep_Builder builder;
        TopoDS_Compound edges;
        builder.MakeCompound(edges);
        // Visible sharp edges, silhouettes and smooth-join lines all make up the outline. Hidden
        // lines are left out.
        for (const TopoDS_Shape &part : {lines.VCompound(), lines.OutLineVCompound(),
                                         lines.Rg1LineVCompound(), lines.RgNLineVCompound()})
            if (!part.IsNull()) {
                // The hidden-line edges come as curves in the view plane only.
                BRepLib::BuildCurves3d(part);
                for (TopExp_Explorer x(part, TopAbs_EDGE); x.More(); x.Next())
                    builder.Add(edges, x.Current());
            }
        TopoDS_Shape wires, faces;
        // The visible edges are joined into wires and then into faces. Their union gives each
        // region one outer wire, which outerChains turns back into world coordinates.
        BOPAlgo_Tools::EdgesToWires(edges, wires, false);
        if (!BOPAlgo_Tools::WiresToFaces(wires, faces))
            return {};
        TopTools_ListOfShape list;
        for (TopExp_Explorer x(faces, TopAbs_FACE); x.More(); x.Next())
            list.Append(x.Current());
        return outerChains(unionOf(list, gp_Dir(toGpVec(toXyz(frame.z)))), frame, true);
    } catch (const Standard_Failure &) {
        // Any kernel failure gives an empty outline rather than an error.
        return {};
    }
}

std::vector<std::vector<ChainElement>> halfSection(const SolidData &s, Xyz origin, Xyz axis,
                                                   Xyz side) {
    if (!s.shape)
        return {};
    // Results are cached on the shape and found again by exact equality of all three vectors. A
    // moved or rebuilt solid gets a new shape and so starts with no cache.
    for (const auto &done : s.shape->sections)
        if (done.origin == origin && done.axis == axis && done.side == side)
            return done.chains;
    // In this frame, x runs along the axis and y towards the given side.
    const geo::Frame plane =
        geo::frameFromAxes(toPoint(origin), toVec(unit(axis)), toVec(unit(side)));
    // The half plane covers the solid's box in the plane's own frame, with a margin, so that it
    // reaches past the solid however far from the axis's origin the solid lies.
    const geo::Box3 box = *solidBox(s, plane);
    // The margin is the box diagonal plus 1. For a box from (0,0,0) to (2,3,6), the margin is 8,
    // so the face spans x from -8 to 10 and y from 0 to 11.
    const double margin = geo::length(box.max - box.min) + 1;
    try {
        // The face starts at the axis (y = 0), so only the half on the side's side is cut.
        const TopoDS_Face half =
            BRepBuilderAPI_MakeFace(gp_Pln(axesOf(plane)), box.min.x - margin, box.max.x + margin,
                                    0, std::max(box.max.y, 0.0) + margin)
                .Face();
        // The common of the solid with the face keeps the parts of the face inside the solid,
        // which form the section.
        BRepAlgoAPI_Common common(s.shape->shape, half);
        if (!common.IsDone())
            return {};
        // The common's coordinates are already in world space, so no conversion is asked for.
        auto chains = outerChains(common.Shape(), plane, false);
        // A section past the solid's bound is of an inside-out solid: the same part, right side
        // out.
        if (!withinTurnedBox(chains, plane, box)) {
            const auto righted = rightSideOut(s.shape->shape);
            if (!righted)
                return {};
            BRepAlgoAPI_Common again(*righted, half);
            if (!again.IsDone())
                return {};
            chains = outerChains(again.Shape(), plane, false);
            if (!withinTurnedBox(chains, plane, box))
                return {};
        }
        // Only successful sections are cached. A failure is computed again on the next call.
        s.shape->sections.push_back({origin, axis, side, chains});
        return chains;
    } catch (const Standard_Failure &) {
        return {};
    }
}

std::optional<FaceBoundary> planarFaceBoundary(const SolidData &s, std::size_t index) {
    // Only planar faces, found by their index in s.faces, have a boundary here.
    if (index >= s.faces.size() || s.faces[index].surface != "plane")
        return std::nullopt;
    const Xyz w = unit(s.faces[index].normal);
    Xyz u;
    // In-plane x comes from the world x axis projected into the face's plane. When that projection
    // vanishes because the face faces along x, the y axis is used instead.
    for (Xyz axis : {Xyz{1, 0, 0}, Xyz{0, 1, 0}}) {
        u = unit(axis - w * dot(axis, w));
        if (length(u) > 0.5)
            break;
    }
    try {
        const TopoDS_Face face = kernelFace(s, index);
        if (face.IsNull())
            return std::nullopt;
        const TopoDS_Wire outer = BRepTools::OuterWire(face);
        if (outer.IsNull())
            return std::nullopt;
        geo::Chain chain = toChain(chainOf(outer));
        // An open or arealess outer wire gives no boundary.
        if (!geo::isClosed(chain) || geo::area(chain, toVec(w)) < geo::kLengthEps)
            return std::nullopt;
        // The boundary runs with positive signed area about the face normal, the opposite sense to
        // outerChains.
        if (geo::signedArea(chain, toVec(w)) < 0)
            chain = geo::reversed(chain);
        FaceBoundary out;
        out.frame.x = toVec(u);
        // y = w × u, which makes the frame right-handed with z along the face normal.
        out.frame.y = toVec(cross(w, u));
        out.frame.z = toVec(w);
        out.chain = toElements(chain);
        startAtLowestCorner(out.chain, out.frame);
        // The origin is set to the start of the first element, so the boundary begins at the
        // frame's origin.
        out.frame.origin = toPoint(out.chain.front().start);
        return out;
    } catch (const Standard_Failure &) {
        return std::nullopt;
    }
}

} // namespace hostsim
