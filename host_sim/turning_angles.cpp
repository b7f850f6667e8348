#include "host_sim/turning_angles.h"

#include <Precision.hxx>

namespace hostsim::turning {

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
    return own && own->Direction().IsParallel(axis.Direction(), kAlongAxisAngle) &&
           gp_Lin(axis).Distance(own->Location()) <= kTurnedAxisTolerance;
}

// A plane across the axis (an end face, a shoulder) is the same at every angle about it.
bool sameAtEveryAngle(const TopoDS_Face &face, const gp_Ax1 &axis) {
    BRepAdaptor_Surface surface(face, false);
    if (surface.GetType() == GeomAbs_Plane)
        return surface.Plane().Axis().Direction().IsParallel(axis.Direction(), kAlongAxisAngle);
    return turnedAbout(face, axis);
}

// True when one of the wire's edges is among the edges.
bool meetsAny(const TopoDS_Shape &wire, const TopTools_IndexedMapOfShape &edges) {
    for (TopExp_Explorer e(wire, TopAbs_EDGE); e.More(); e.Next())
        if (edges.Contains(e.Current()))
            return true;
    return false;
}

namespace {

// The face turned about the axis (forward) as it is without the cross features that cross its
// seam, which is where a revolution's profile is drawn: their edges and the seam's pieces between
// them leave its outer boundary, which then is its two ends (circles about the axis, or a point
// on it) joined by its seam whole again, on the seam's own curves from the one end's vertex to
// the other's. None when the rest of its outer boundary is not so (a cross feature reaching an
// end, a face that does not go round the axis, or one cut through at every angle).
std::optional<TopoDS_Face> withSeamRestored(const TopoDS_Face &forward,
                                            const TopTools_IndexedMapOfShape &gone) {
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(forward);
    if (!surface->IsUPeriodic())
        return std::nullopt;
    const double period = surface->UPeriod();
    // Parameters the kernel writes for one place differ by its own confusion at most.
    const double same = Precision::PConfusion();
    std::vector<TopoDS_Edge> ends, pieces;
    for (TopExp_Explorer e(BRepTools::OuterWire(forward), TopAbs_EDGE); e.More(); e.Next()) {
        const TopoDS_Edge &edge = TopoDS::Edge(e.Current());
        if (BRep_Tool::IsClosed(edge, forward)) {
            pieces.push_back(TopoDS::Edge(edge.Oriented(TopAbs_FORWARD)));
            continue;
        }
        if (gone.Contains(edge))
            continue;
        gp_Pnt2d a, b;
        BRep_Tool::UVPoints(edge, forward, a, b);
        if (std::abs(std::abs(b.X() - a.X()) - period) > same || std::abs(b.Y() - a.Y()) > same)
            return std::nullopt;
        ends.push_back(edge);
    }
    if (pieces.empty() || ends.size() != 2)
        return std::nullopt;
    // The pieces split from one seam lie on its curves, the same parameters at the same points
    // (a copy moved with the solid has curves of its own); the seam runs from the first piece's
    // start to the last piece's end.
    double first = 0, last = 0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(pieces.front(), first, last);
    if (curve.IsNull())
        return std::nullopt;
    TopoDS_Vertex from = TopExp::FirstVertex(pieces.front()),
                  to = TopExp::LastVertex(pieces.front());
    auto at = [&](const TopoDS_Vertex &v, double t) {
        return curve->Value(t).Distance(BRep_Tool::Pnt(v)) <= BRep_Tool::Tolerance(v);
    };
    for (const TopoDS_Edge &piece : pieces) {
        double a = 0, b = 0;
        BRep_Tool::Range(piece, a, b);
        if (!at(TopExp::FirstVertex(piece), a) || !at(TopExp::LastVertex(piece), b))
            return std::nullopt;
        if (a < first) {
            first = a;
            from = TopExp::FirstVertex(piece);
        }
        if (b > last) {
            last = b;
            to = TopExp::LastVertex(piece);
        }
    }
    auto endsAt = [](const TopoDS_Edge &end, const TopoDS_Vertex &v) {
        return TopExp::FirstVertex(end).IsSame(v) || TopExp::LastVertex(end).IsSame(v);
    };
    if (!(endsAt(ends[0], from) && endsAt(ends[1], to)) &&
        !(endsAt(ends[0], to) && endsAt(ends[1], from)))
        return std::nullopt;
    BRep_Builder builder;
    TopoDS_Edge seam = TopoDS::Edge(pieces.front().EmptyCopied());
    builder.Add(seam, from.Oriented(TopAbs_FORWARD));
    builder.Add(seam, to.Oriented(TopAbs_REVERSED));
    builder.Range(seam, first, last);
    TopoDS_Wire outer;
    builder.MakeWire(outer);
    for (const TopoDS_Shape &edge :
         {TopoDS_Shape(ends[0]), TopoDS_Shape(seam), TopoDS_Shape(ends[1]), seam.Reversed()})
        builder.Add(outer, edge);
    outer.Closed(true);
    TopoDS_Face out = TopoDS::Face(forward.EmptyCopied());
    builder.Add(out, outer);
    return out;
}

} // namespace

// The shape with its cross features taken out: the faces not the same at every angle about the
// axis go, and so do the wires of the others that they meet (a cross hole's rim on a turned
// face) and the planes across the axis whose outer boundary they meet (a keyway's ends); a turned
// face whose seam they cross gets it back whole. Outside the stretches that cross features reach
// it is the shape itself, and far cheaper to section there, since its faces no longer carry every
// cross feature's edges. The shape itself when the faces kept do not close (a cross feature
// reaching a turned face's end, an end face) or it has no solid.
TopoDS_Shape withoutCrossFeatures(const TopoDS_Shape &shape, const gp_Ax1 &axis) {
    TopTools_IndexedMapOfShape dropped;
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next())
        if (!sameAtEveryAngle(TopoDS::Face(f.Current()), axis))
            TopExp::MapShapes(f.Current(), TopAbs_EDGE, dropped);
    if (dropped.IsEmpty())
        return shape;
    // What goes with the cross features: their edges and those of the walls below.
    TopTools_IndexedMapOfShape gone = dropped;
    for (TopExp_Explorer f(shape, TopAbs_FACE); f.More(); f.Next()) {
        const TopoDS_Face &face = TopoDS::Face(f.Current());
        if (sameAtEveryAngle(face, axis) &&
            BRepAdaptor_Surface(face, false).GetType() == GeomAbs_Plane &&
            meetsAny(BRepTools::OuterWire(TopoDS::Face(face.Oriented(TopAbs_FORWARD))), dropped))
            TopExp::MapShapes(face, TopAbs_EDGE, gone);
    }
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
                // goes. A turned face keeps its ends when the feature only crosses its seam; any
                // other such face would leave the shape changed beyond the stretch.
                TopoDS_Face kept = TopoDS::Face(forward.EmptyCopied());
                if (meetsAny(BRepTools::OuterWire(forward), dropped)) {
                    if (BRepAdaptor_Surface(face, false).GetType() == GeomAbs_Plane)
                        continue;
                    const auto restored = withSeamRestored(forward, gone);
                    if (!restored)
                        return shape;
                    kept = *restored;
                }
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

// The edges that the cross features leave on the faces the same at every angle about the axis:
// their rims there, and the edges of the planes across the axis whose outer boundary they meet
// (a keyway's ends). An edge between two cross features' faces (where crossing holes meet, inside
// the material) leaves the turned faces whole.
TopTools_IndexedMapOfShape crossFeatureEdges(const SolidShape &shape, const gp_Ax1 &axis) {
    TopTools_IndexedMapOfShape cross, edges, walls;
    for (const TopoDS_Face &face : shape.faces) {
        if (sameAtEveryAngle(face, axis))
            continue;
        for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next())
            if (!BRep_Tool::IsClosed(TopoDS::Edge(e.Current()), face))
                cross.Add(e.Current());
    }
    for (const TopoDS_Face &face : shape.faces) {
        if (!sameAtEveryAngle(face, axis))
            continue;
        for (TopExp_Explorer e(face, TopAbs_EDGE); e.More(); e.Next())
            if (cross.Contains(e.Current()))
                edges.Add(e.Current());
        if (BRepAdaptor_Surface(face, false).GetType() == GeomAbs_Plane &&
            meetsAny(BRepTools::OuterWire(face), cross))
            TopExp::MapShapes(face, TopAbs_EDGE, walls);
    }
    for (int n = 1; n <= walls.Extent(); ++n)
        edges.Add(walls(n));
    return edges;
}

// The largest gap (radians) between the angles, each an interval [from, to], about a whole turn.
double largestGap(std::vector<std::pair<double, double>> taken) {
    std::vector<std::pair<double, double>> onTurn;
    for (const auto &[from, to] : taken) {
        if (to - from >= 2 * M_PI)
            return 0;
        const double a = from - 2 * M_PI * std::floor(from / (2 * M_PI)), b = a + (to - from);
        onTurn.emplace_back(a, std::min(b, 2 * M_PI));
        if (b > 2 * M_PI)
            onTurn.emplace_back(0.0, b - 2 * M_PI);
    }
    if (onTurn.empty())
        return 2 * M_PI;
    std::sort(onTurn.begin(), onTurn.end());
    double gap = 0, reached = onTurn.front().second;
    for (const auto &[a, b] : onTurn) {
        gap = std::max(gap, a - reached);
        reached = std::max(reached, b);
    }
    return std::max(gap, 2 * M_PI - reached + onTurn.front().first);
}

// True when the solid's material surrounds the axis: the angles about it that its edges take
// leave no gap of a half turn or more. Every face's angles about the axis are those of its
// boundary, but for a face wrapped about the axis, whose boundary takes every angle too; so a
// solid that the axis does not pass through lies within less than a half turn about it, or
// touches it along a plane. The widening of the angles on both sides of a gap is allowed for.
bool surroundsAxis(const SolidShape &shape, const gp_Ax1 &axis, const geo::Frame &plane) {
    std::vector<std::pair<double, double>> taken;
    TopTools_IndexedMapOfShape edges;
    TopExp::MapShapes(shape.shape, TopAbs_EDGE, edges);
    for (int n = 1; n <= edges.Extent(); ++n)
        anglesOfEdge(TopoDS::Edge(edges(n)), axis, plane, true,
                     [&](double from, double to, double, double) { taken.emplace_back(from, to); });
    return largestGap(std::move(taken)) < M_PI - 2 * kClearAngle;
}

} // namespace hostsim::turning
