// A solid's faces, loops and edges as the kernel's topology gives them, and the shape of a solid
// written as its faces and edges.
#include "host_sim/doc_geometry.h"
#include "host_sim/host_core.h"
#include "host_sim/solid_shape.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <ElSLib.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <ShapeFix_Face.hxx>
#include <ShapeFix_Solid.hxx>
#include <Standard_Failure.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Circ.hxx>
#include <gp_Cylinder.hxx>
#include <gp_Elips.hxx>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include <algorithm>
#include <map>

namespace hostsim {

namespace {

// Every fault in the boundary form is raised through here as kErrHostInvalidArg with the "Invalid
// document: " prefix; being noreturn, callers such as the catch at the end of shapeFromBoundary
// need no value after it.
[[noreturn]] void bad(const std::string &what) {
    raiseHostError(kErrHostInvalidArg, "Invalid document: " + what);
}

Xyz dirOf(const gp_Dir &d) {
    return {d.X(), d.Y(), d.Z()};
}

// The edge's curve as a B-spline between its ends; none when the kernel cannot convert it.
std::optional<EdgeCurve> splineOf(const TopoDS_Edge &edge) {
    // The kernel may throw while reading or converting a curve; any such failure gives none, and
    // the edge's data then carries no whole curve.
    try {
        double first = 0, last = 0;
        // Already placed by the edge's location.
        const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
        if (curve.IsNull())
            return std::nullopt;
        // Trimming to the edge's own range first makes the B-spline cover only the stretch the
        // edge uses, not the whole basis curve.
        const Handle(Geom_BSplineCurve) b =
            GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(curve, first, last));
        if (b.IsNull())
            return std::nullopt;
        EdgeCurve w;
        w.degree = b->Degree();
        w.periodic = b->IsPeriodic();
        // Poles, weights, knots and multiplicities are read with the kernel's 1-based numbering
        // into 0-based lists. Weights are kept even when all are 1, so bsplineOf rebuilds the same
        // curve.
        for (int i = 1; i <= b->NbPoles(); ++i) {
            w.poles.push_back(toXyz(b->Pole(i)));
            w.weights.push_back(b->Weight(i));
        }
        for (int i = 1; i <= b->NbKnots(); ++i) {
            w.knots.push_back(b->Knot(i));
            w.multiplicities.push_back(b->Multiplicity(i));
        }
        // The range is taken from the converted curve rather than the edge's first and last,
        // because conversion may give the spline a parameter range of its own; boundaryEdge passes
        // these back to MakeEdge.
        w.first = b->FirstParameter();
        w.last = b->LastParameter();
        return w;
    } catch (const Standard_Failure &) {
        return std::nullopt;
    }
}

// Ends come from the adaptor over the edge's parameter range. Lines, arcs and circles fill only
// curve; ellipses and every other curve type also fill whole, which boundaryEdge later rebuilds.
BrepEdge edgeData(const TopoDS_Edge &edge) {
    BrepEdge out;
    BRepAdaptor_Curve c(edge);
    const double first = c.FirstParameter(), last = c.LastParameter();
    out.curve.start = toXyz(c.Value(first));
    out.curve.end = toXyz(c.Value(last));
    switch (c.GetType()) {
    case GeomAbs_Line:
        out.kind = "line";
        break;
    case GeomAbs_Circle: {
        const gp_Circ circ = c.Circle();
        // A span of 2π within 1e-9 counts as full: first 0 and last 6.283185307 gives "circle".
        // End is then set to start exactly, because edgeOf treats start == end as the sign of a
        // whole circle, and the two evaluated points may differ slightly.
        const bool full = std::abs(last - first - 2 * M_PI) < 1e-9;
        out.kind = full ? "circle" : "arc";
        out.curve.arc = true;
        out.curve.center = toXyz(circ.Location());
        out.curve.normal = dirOf(circ.Axis().Direction());
        if (full)
            out.curve.end = out.curve.start;
        break;
    }
    case GeomAbs_Ellipse: {
        // The kernel's own parameters are kept as first and last, measured from the X axis read as
        // u, so boundaryEdge can cut the same elliptic arc again.
        out.kind = std::abs(last - first - 2 * M_PI) < 1e-9 ? "ellipse" : "ellipticArc";
        const gp_Elips e = c.Ellipse();
        EdgeCurve w;
        w.center = toXyz(e.Location());
        w.u = dirOf(e.XAxis().Direction());
        w.v = dirOf(e.YAxis().Direction());
        w.major = e.MajorRadius();
        w.minor = e.MinorRadius();
        w.first = first;
        w.last = last;
        out.whole = w;
        break;
    }
    default:
        // When the conversion fails, whole stays empty, and boundaryEdge then rebuilds the edge
        // from curve alone, as a straight edge between its ends.
        out.kind = "spline";
        out.whole = splineOf(edge);
        break;
    }
    return out;
}

// A circle turned about an axis in its plane: a torus, or a sphere when centred on the axis.
bool revolvedCircle(BrepFace &out, const BRepAdaptor_Surface &s) {
    const Handle(Adaptor3d_Curve) curve = s.BasisCurve();
    if (curve.IsNull() || curve->GetType() != GeomAbs_Circle)
        return false;
    const gp_Ax1 axis = s.AxeOfRevolution();
    const gp_Circ circ = curve->Circle();
    const gp_Lin line(axis);
    const double fromAxis = line.Distance(circ.Location());
    const gp_Pnt onAxis = ElCLib::Value(ElCLib::Parameter(line, circ.Location()), line);
    out.normal = dirOf(axis.Direction());
    out.origin = toXyz(onAxis);
    out.surface = fromAxis < 1e-9 ? "sphere" : "torus";
    out.radius = fromAxis < 1e-9 ? circ.Radius() : fromAxis;
    return true;
}

// The adaptor is made without restricting it to the face's bounds, since only the underlying
// surface is read. Radius is reset first because rereadTopology reuses existing faces, and a plane
// or "other" face must not keep a radius from before.
void faceGeometry(BrepFace &out, const TopoDS_Face &face) {
    BRepAdaptor_Surface s(face, false);
    out.radius = 0;
    switch (s.GetType()) {
    case GeomAbs_Plane: {
        const gp_Pln p = s.Plane();
        // Only planes get an outward sense: the axis is flipped for a left-handed frame and again
        // for a reversed face, and the two flips cancel. Other surfaces report their axis, which
        // says nothing about where the material lies.
        gp_Dir n = p.Axis().Direction();
        // The surface's own normal is X x Y, against the main direction of a left-handed frame.
        if (!p.Position().Direct())
            n.Reverse();
        if (face.Orientation() == TopAbs_REVERSED)
            n.Reverse();
        out.surface = "plane";
        out.normal = dirOf(n);
        // The origin is the plane's location, some point on the plane, not necessarily a corner of
        // the face.
        out.origin = toXyz(p.Location());
        return;
    }
    case GeomAbs_Cylinder:
        out.surface = "cylinder";
        out.normal = dirOf(s.Cylinder().Axis().Direction());
        out.origin = toXyz(s.Cylinder().Location());
        out.radius = s.Cylinder().Radius();
        return;
    case GeomAbs_Cone:
        out.surface = "cone";
        out.normal = dirOf(s.Cone().Axis().Direction());
        out.origin = toXyz(s.Cone().Location());
        // RefRadius is the cone's radius in the plane through its location.
        out.radius = s.Cone().RefRadius();
        return;
    case GeomAbs_Sphere:
        out.surface = "sphere";
        out.normal = dirOf(s.Sphere().Position().Direction());
        out.origin = toXyz(s.Sphere().Location());
        out.radius = s.Sphere().Radius();
        return;
    case GeomAbs_Torus:
        out.surface = "torus";
        out.normal = dirOf(s.Torus().Axis().Direction());
        out.origin = toXyz(s.Torus().Location());
        out.radius = s.Torus().MajorRadius();
        return;
    case GeomAbs_SurfaceOfRevolution:
        if (revolvedCircle(out, s))
            return;
        // A surface of revolution that is not a turned circle falls to "other". Normal and origin
        // are cleared so that a reread face keeps no stale values.
        [[fallthrough]];
    default:
        out.surface = "other";
        out.normal = {};
        out.origin = {};
        return;
    }
}

// The indexed maps number shapes from 1 in the order the kernel explores them, and a shared edge
// appears once. readTopology and rereadTopology both build these maps the same way, which is what
// lets a position found in one match a position in the other.
struct Maps {
    TopTools_IndexedMapOfShape edges, faces;
    TopTools_IndexedDataMapOfShapeListOfShape edgeFaces;
    explicit Maps(const TopoDS_Shape &shape) {
        TopExp::MapShapes(shape, TopAbs_EDGE, edges);
        TopExp::MapShapes(shape, TopAbs_FACE, faces);
        TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, edgeFaces);
    }
};

// The loops of a face as indices into the edge map, the outer loop first, each in the order
// its edges run.
std::vector<std::vector<int>> loopsOf(const TopoDS_Face &face, const Maps &m) {
    std::vector<std::vector<int>> loops;
    // The outer wire is added first. Every other wire follows; IsSame ignores orientation, so the
    // outer wire is never added twice.
    const TopoDS_Wire outer = BRepTools::OuterWire(face);
    auto add = [&](const TopoDS_Wire &w) {
        std::vector<int> loop;
        // The wire explorer gives the edges in the order they connect on this face, and FindIndex
        // turns each one into its 1-based position in the edge map.
        for (BRepTools_WireExplorer x(w, face); x.More(); x.Next())
            loop.push_back(m.edges.FindIndex(x.Current()));
        // A wire the explorer cannot walk (a lone seam) still lists its edges.
        if (loop.empty())
            for (TopExp_Explorer x(w, TopAbs_EDGE); x.More(); x.Next())
                loop.push_back(m.edges.FindIndex(x.Current()));
        loops.push_back(std::move(loop));
    };
    if (!outer.IsNull())
        add(outer);
    for (TopExp_Explorer x(face, TopAbs_WIRE); x.More(); x.Next())
        if (!x.Current().IsSame(outer))
            add(TopoDS::Wire(x.Current()));
    return loops;
}

} // namespace

// Handles come from nextKey on lastKey, first for every edge and then for every face. edgeHandles
// has one extra slot so the map's 1-based indices can index it directly when loops are turned into
// handles.
void readTopology(SolidData &s, int32_t &lastKey) {
    const Maps m(s.shape->shape);
    // The lists are replaced whole with new handles, which is the change HandleIndex detects.
    s.edges.clear();
    s.faces.clear();
    std::vector<int32_t> edgeHandles(static_cast<std::size_t>(m.edges.Extent()) + 1);
    for (int i = 1; i <= m.edges.Extent(); ++i) {
        BrepEdge e = edgeData(TopoDS::Edge(m.edges(i)));
        e.handle = edgeHandles[static_cast<std::size_t>(i)] = nextKey(lastKey);
        s.edges.push_back(std::move(e));
    }
    for (int i = 1; i <= m.faces.Extent(); ++i) {
        BrepFace f;
        f.handle = nextKey(lastKey);
        const TopoDS_Face face = TopoDS::Face(m.faces(i));
        faceGeometry(f, face);
        for (const auto &loop : loopsOf(face, m)) {
            std::vector<int32_t> handles;
            for (int index : loop)
                handles.push_back(edgeHandles[static_cast<std::size_t>(index)]);
            f.loops.push_back(std::move(handles));
        }
        s.faces.push_back(std::move(f));
    }
    // Adjacency is filled only after every face has its handle. The find check keeps a face listed
    // once, even for an edge that borders the same face twice, such as a cylinder's seam.
    for (int i = 1; i <= m.edges.Extent(); ++i)
        for (const TopoDS_Shape &face : m.edgeFaces.FindFromKey(m.edges(i))) {
            // FindIndex is 1-based and the face list is 0-based, hence the -1.
            const int32_t h = s.faces[static_cast<std::size_t>(m.faces.FindIndex(face) - 1)].handle;
            auto &list = s.edges[static_cast<std::size_t>(i - 1)].faces;
            if (std::find(list.begin(), list.end(), h) == list.end())
                list.push_back(h);
        }
}

// Position i of the fresh maps is taken as the same edge or face as position i of the existing
// lists; this holds only when the moved shape explores in the same order. Handles, loops and
// adjacency are left untouched, and the smaller of the two counts bounds each loop.
void rereadTopology(SolidData &s) {
    const Maps m(s.shape->shape);
    for (int i = 1; i <= m.edges.Extent() && i <= static_cast<int>(s.edges.size()); ++i) {
        BrepEdge &e = s.edges[static_cast<std::size_t>(i - 1)];
        const BrepEdge fresh = edgeData(TopoDS::Edge(m.edges(i)));
        // Fields are copied one by one rather than replacing the whole edge, so its handle and
        // face list survive.
        e.kind = fresh.kind;
        e.curve.arc = fresh.curve.arc;
        e.curve.start = fresh.curve.start;
        e.curve.end = fresh.curve.end;
        e.curve.center = fresh.curve.center;
        e.curve.normal = fresh.curve.normal;
        e.whole = fresh.whole;
    }
    for (int i = 1; i <= m.faces.Extent() && i <= static_cast<int>(s.faces.size()); ++i)
        faceGeometry(s.faces[static_cast<std::size_t>(i - 1)], TopoDS::Face(m.faces(i)));
}

// A circle's x direction runs from the centre to start and its radius is their distance, so
// parameter 0 lies at start. An arc runs anticlockwise about the normal from start to end: with
// normal +z, centre at the origin, start (1,0,0) and end (0,1,0), it is a quarter turn, and
// swapping the ends gives three quarters.
TopoDS_Shape edgeOf(const ChainElement &e) {
    if (!e.arc)
        return BRepBuilderAPI_MakeEdge(toGp(e.start), toGp(e.end)).Edge();
    const Xyz n = unit(e.normal);
    const Xyz x = e.start - e.center;
    const gp_Circ c(gp_Ax2(toGp(e.center), gp_Dir(toGpVec(n)), gp_Dir(toGpVec(x))), length(x));
    if (e.start == e.end)
        return BRepBuilderAPI_MakeEdge(c).Edge();
    return BRepBuilderAPI_MakeEdge(c, toGp(e.start), toGp(e.end)).Edge();
}

// The arrays are 1-based, as the kernel wants. Missing weights default to 1.0, so a non-rational
// curve may leave weights empty; multiplicities are read alongside knots and must be at least as
// many. Inconsistent data raise in the B-spline constructor.
opencascade::handle<Geom_BSplineCurve> bsplineOf(const EdgeCurve &c) {
    const int n = static_cast<int>(c.poles.size()), k = static_cast<int>(c.knots.size());
    TColgp_Array1OfPnt poles(1, n);
    TColStd_Array1OfReal weights(1, n), knots(1, k);
    TColStd_Array1OfInteger mults(1, k);
    for (int i = 1; i <= n; ++i) {
        poles(i) = toGp(c.poles[static_cast<std::size_t>(i - 1)]);
        weights(i) = i - 1 < static_cast<int>(c.weights.size())
                         ? c.weights[static_cast<std::size_t>(i - 1)]
                         : 1.0;
    }
    for (int i = 1; i <= k; ++i) {
        knots(i) = c.knots[static_cast<std::size_t>(i - 1)];
        mults(i) = c.multiplicities[static_cast<std::size_t>(i - 1)];
    }
    return new Geom_BSplineCurve(poles, weights, knots, mults, c.degree, c.periodic);
}

// The centre is mapped. The axes are the images of centre + u and centre + v minus the new centre,
// and their lengths scale the radii: a uniform scale by 2 doubles major and minor. An axis mapped
// to zero length leaves axes and radii unchanged. Knots and weights stay as they are, because
// mapping the poles moves a B-spline itself under such maps.
void moveWholeCurve(EdgeCurve &c, const std::function<Xyz(Xyz)> &point) {
    const Xyz centre = point(c.center);
    // Axes and radii through mapped points keep a turn, a mirror or a scale exact.
    const Xyz u = point(c.center + c.u) - centre, v = point(c.center + c.v) - centre;
    if (length(u) > 0 && length(v) > 0) {
        c.major *= length(u);
        c.minor *= length(v);
        c.u = unit(u);
        c.v = unit(v);
    }
    c.center = centre;
    for (auto &p : c.poles)
        p = point(p);
}

// The edge of the boundary form: its chain element, or its whole ellipse or free-form curve.
TopoDS_Edge boundaryEdge(const BrepEdge &e) {
    if (!e.whole || e.kind == "line" || e.kind == "circle" || e.kind == "arc")
        return TopoDS::Edge(edgeOf(e.curve));
    const EdgeCurve &c = *e.whole;
    if (e.kind == "spline")
        return BRepBuilderAPI_MakeEdge(Handle(Geom_Curve)(bsplineOf(c)), c.first, c.last).Edge();
    const gp_Elips ellipse(
        gp_Ax2(toGp(c.center), gp_Dir(toGpVec(cross(c.u, c.v))), gp_Dir(toGpVec(c.u))), c.major,
        c.minor);
    if (e.kind == "ellipse")
        return BRepBuilderAPI_MakeEdge(ellipse).Edge();
    return BRepBuilderAPI_MakeEdge(ellipse, c.first, c.last).Edge();
}

// A cylinder's face trimmed by the loops themselves, for loops that hold an ellipse or a
// free-form curve: a closed curve is a wire of its own, the rest one wire; a seam the loop runs
// along twice is left to the kernel, which puts its own.
TopoDS_Face trimmedCylinderFace(const gp_Cylinder &cylinder, const BrepFace &f,
                                const std::map<int32_t, TopoDS_Edge> &edges) {
    std::vector<TopoDS_Wire> wires;
    for (const auto &loop : f.loops) {
        BRepBuilderAPI_MakeWire rest;
        bool restUsed = false;
        for (int32_t h : loop) {
            // The count is taken over the whole loop, so both passes of a seam are skipped.
            if (std::count(loop.begin(), loop.end(), h) > 1)
                continue;
            const TopoDS_Edge &edge = edges.at(h);
            if (BRep_Tool::IsClosed(edge)) {
                wires.push_back(BRepBuilderAPI_MakeWire(edge).Wire());
                continue;
            }
            rest.Add(edge);
            restUsed = true;
        }
        if (restUsed && rest.IsDone())
            wires.push_back(rest.Wire());
    }
    if (wires.empty())
        return {};
    BRepBuilderAPI_MakeFace make(new Geom_CylindricalSurface(cylinder), wires.front(), true);
    for (std::size_t k = 1; k < wires.size() && make.IsDone(); ++k)
        make.Add(wires[k]);
    if (!make.IsDone())
        return {};
    ShapeFix_Face fix(make.Face());
    fix.FixMissingSeamMode() = 1;
    fix.Perform();
    return fix.Face();
}

// True as soon as any edge of any loop carries an ellipse or free-form curve. Handles the solid
// does not have are passed over.
bool holdsWholeCurve(const SolidData &s, const BrepFace &f) {
    for (const auto &loop : f.loops)
        for (int32_t h : loop)
            if (const BrepEdge *e = s.edge(h); e && e->whole)
                return true;
    return false;
}

// Each edge is built once per handle, so faces that share a handle share one kernel edge, which
// helps the sewing join them. Any kernel failure ends in bad with where.
TopoDS_Shape shapeFromBoundary(const SolidData &s, const std::string &where) {
    try {
        std::map<int32_t, TopoDS_Edge> edges;
        for (const auto &e : s.edges)
            edges[e.handle] = boundaryEdge(e);
        // Sewing joins face boundaries that come within 1e-6 of each other.
        BRepBuilderAPI_Sewing sewing(1e-6);
        for (std::size_t i = 0; i < s.faces.size(); ++i) {
            const BrepFace &f = s.faces[i];
            std::vector<TopoDS_Wire> wires;
            for (const auto &loop : f.loops) {
                BRepBuilderAPI_MakeWire w;
                std::vector<int32_t> seen;
                for (int32_t h : loop) {
                    // An edge a loop runs along twice is the seam of a closed surface.
                    if (std::find(seen.begin(), seen.end(), h) != seen.end())
                        continue;
                    seen.push_back(h);
                    w.Add(edges[h]);
                }
                // A loop whose edges do not join into a wire is dropped; the face may still be
                // made from its other loops.
                if (w.IsDone())
                    wires.push_back(w.Wire());
            }
            TopoDS_Face face;
            if (f.surface == "plane" && !wires.empty()) {
                // The first wire bounds the face and later ones are added to it. The stored normal
                // sets which side the plane faces.
                BRepBuilderAPI_MakeFace make(gp_Pln(toGp(f.origin), gp_Dir(toGpVec(f.normal))),
                                             wires.front(), true);
                for (std::size_t k = 1; k < wires.size() && make.IsDone(); ++k)
                    make.Add(wires[k]);
                if (make.IsDone())
                    face = make.Face();
            } else if (f.surface == "cylinder" && f.radius > 0 && holdsWholeCurve(s, f)) {
                face = trimmedCylinderFace(
                    gp_Cylinder(gp_Ax3(toGp(f.origin), gp_Dir(toGpVec(f.normal))), f.radius), f,
                    edges);
            } else if (f.surface == "cylinder" && f.radius > 0) {
                // The patch of the cylinder between the loop's extent along the axis.
                const gp_Ax3 axis(toGp(f.origin), gp_Dir(toGpVec(f.normal)));
                // The axial extent comes from the ends of every edge projected onto the axis. With
                // origin (0,0,0), normal +z and ends at z = 2 and z = 7, the patch spans v from 2
                // to 7.
                double lo = 1e300, hi = -1e300;
                for (const auto &loop : f.loops)
                    for (int32_t h : loop)
                        if (const BrepEdge *e = s.edge(h))
                            for (Xyz p : {e->curve.start, e->curve.end}) {
                                const double t = dot(p - f.origin, unit(f.normal));
                                lo = std::min(lo, t), hi = std::max(hi, t);
                            }
                // Around the axis, as far as an arc of the loop reaches (all of it for circles).
                double u1 = 0, u2 = 2 * M_PI;
                const gp_Cylinder cyl(axis, f.radius);
                for (const auto &loop : f.loops)
                    for (int32_t h : loop)
                        if (const BrepEdge *e = s.edge(h);
                            e && e->curve.arc && !(e->curve.start == e->curve.end)) {
                            double a, b, v;
                            ElSLib::Parameters(cyl, toGp(e->curve.start), a, v);
                            ElSLib::Parameters(cyl, toGp(e->curve.end), b, v);
                            if (dot(e->curve.normal, f.normal) < 0)
                                std::swap(a, b);
                            if (b <= a)
                                b += 2 * M_PI;
                            u1 = a, u2 = b;
                        }
                // With no extent along the axis (hi <= lo), the face stays null and is reported
                // below.
                if (hi > lo)
                    face = BRepBuilderAPI_MakeFace(cyl, u1, u2, lo, hi).Face();
            }
            if (face.IsNull())
                bad(where + ".faces[" + std::to_string(i) + "] does not make a face");
            sewing.Add(face);
        }
        sewing.Perform();
        const TopoDS_Shape sewn = sewing.SewedShape();
        TopExp_Explorer shells(sewn, TopAbs_SHELL);
        // Only the first shell of the sewn shape is made into a solid; sewn faces that form no
        // shell raise.
        if (!shells.More())
            bad(where + " has faces that do not close a solid");
        BRepBuilderAPI_MakeSolid solid(TopoDS::Shell(shells.Current()));
        if (!solid.IsDone())
            bad(where + " has faces that do not close a solid");
        // ShapeFix_Solid is asked to fix the solid before it is returned.
        ShapeFix_Solid fix;
        fix.Init(solid.Solid());
        fix.Perform();
        return fix.Solid();
    } catch (const Standard_Failure &e) {
        bad(where + " cannot be built: " + e.GetMessageString());
    }
}

} // namespace hostsim
