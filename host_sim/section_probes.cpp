// Whether points lie in or on the planar faces of a section: told by the faces' chords where
// they are clear, by the kernel's classifier only in between.
#include "host_sim/section_probes.h"
#include "host_sim/turning_angles.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepClass_FaceExplorer.hxx>
#include <BRepTools.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <Bnd_Box.hxx>
#include <ElSLib.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Wire.hxx>
#include <algorithm>
#include <gp_Pln.hxx>
#include <gp_Pnt2d.hxx>
#include <gp_Vec2d.hxx>
#include <memory>
#include <optional>
#include <vector>

namespace hostsim::turning {

namespace {

// A face's boundary read as chords in its plane's parameters: each line as itself, other curves
// within kOutlineTolerance of their chords, and the step between one edge's end and the next's
// start where the kernel leaves a gap. A point farther from the chords than slack and the
// classifier's tolerance lies in the face as the chords tell it; one on a line of the boundary lies
// on it; only the points in between need the kernel's classifier.
struct Chords {
    std::vector<gp_Pnt2d> points;
    std::vector<bool> straight; // whether the chord from each point to the next is a line's
    double slack = kOutlineTolerance;
};

std::optional<Chords> chordsOf(const TopoDS_Face &face, const gp_Pln &plane) {
    const TopoDS_Wire outer = BRepTools::OuterWire(face);
    int wires = 0;
    for (TopExp_Explorer w(face, TopAbs_WIRE); w.More(); w.Next())
        ++wires;
    if (outer.IsNull() || wires != 1)
        return std::nullopt;
    Chords out;
    auto add = [&](const gp_Pnt &p, bool straight) {
        double u = 0, v = 0;
        ElSLib::Parameters(plane, p, u, v);
        out.points.emplace_back(u, v);
        out.straight.push_back(straight);
    };
    for (BRepTools_WireExplorer x(outer, face); x.More(); x.Next()) {
        const TopoDS_Edge &edge = x.Current();
        const bool reversed = edge.Orientation() == TopAbs_REVERSED;
        const BRepAdaptor_Curve curve(edge);
        const double first = curve.FirstParameter(), last = curve.LastParameter();
        std::vector<gp_Pnt> along;
        const bool line = curve.GetType() == GeomAbs_Line;
        if (line) {
            along = {curve.Value(first), curve.Value(last)};
        } else {
            GCPnts_QuasiUniformDeflection chords(curve, kOutlineTolerance, first, last);
            if (!chords.IsDone() || chords.NbPoints() < 2)
                return std::nullopt;
            for (int i = 1; i <= chords.NbPoints(); ++i)
                along.push_back(chords.Value(i));
        }
        if (reversed)
            std::reverse(along.begin(), along.end());
        // The step from the last edge's end to this one's start.
        if (!out.points.empty()) {
            out.straight.back() = false;
            double u = 0, v = 0;
            ElSLib::Parameters(plane, along.front(), u, v);
            out.slack = std::max(out.slack, kOutlineTolerance + out.points.back().Distance({u, v}));
        }
        for (std::size_t i = 0; i < along.size(); ++i)
            add(along[i], line && i + 1 < along.size());
    }
    if (out.points.size() < 3)
        return std::nullopt;
    out.straight.back() = false;
    out.slack =
        std::max(out.slack, kOutlineTolerance + out.points.back().Distance(out.points.front()));
    return out;
}

// Whether the point lies in or on the face by its chords; none when only the classifier tells.
std::optional<bool> heldByChords(const Chords &c, const gp_Pnt2d &p) {
    double straight = 1e300, other = 1e300;
    bool inside = false;
    const std::size_t n = c.points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const gp_Pnt2d &a = c.points[i], &b = c.points[(i + 1) % n];
        const gp_Vec2d ab(a, b), ap(a, p);
        const double length2 = ab.SquareMagnitude();
        const double t = length2 > 0 ? std::clamp(ab.Dot(ap) / length2, 0.0, 1.0) : 0.0;
        const double d = p.Distance(gp_Pnt2d(a.X() + t * ab.X(), a.Y() + t * ab.Y()));
        (c.straight[i] ? straight : other) = std::min(c.straight[i] ? straight : other, d);
        if ((a.Y() > p.Y()) != (b.Y() > p.Y()) &&
            a.X() + (p.Y() - a.Y()) * (b.X() - a.X()) / (b.Y() - a.Y()) > p.X())
            inside = !inside;
    }
    if (straight <= kTurnedAxisTolerance)
        return true;
    if (std::min(straight, other - c.slack) > kTurnedAxisTolerance)
        return inside;
    return std::nullopt;
}

} // namespace

// For each probe, whether it lies in or on one of the faces, which are planar. A face is classified
// against only for probes within its box (with a stretch per cross feature, most faces lie far
// from a probe), by its chords where they tell, and its boundary is read once for all probes
// rather than once a probe; a probe is laid into a face's plane by the plane's own parameters,
// which is what projecting it onto the plane gives.
std::vector<bool> held(const TopTools_ListOfShape &faces, const std::vector<gp_Pnt> &probes) {
    struct Boxed {
        Bnd_Box box;
        gp_Pln plane;
        TopoDS_Face face;
        std::unique_ptr<BRepClass_FaceExplorer> boundary;
        std::optional<std::optional<Chords>> chords;
    };
    std::vector<Boxed> boxed;
    for (const TopoDS_Shape &f : faces) {
        const TopoDS_Face &face = TopoDS::Face(f);
        BRepAdaptor_Surface surface(face, false);
        if (surface.GetType() != GeomAbs_Plane)
            return std::vector<bool>(probes.size(), false);
        Boxed b{{}, surface.Plane(), face, std::make_unique<BRepClass_FaceExplorer>(face), {}};
        BRepBndLib::Add(face, b.box, false);
        b.box.Enlarge(kTurnedAxisTolerance);
        boxed.push_back(std::move(b));
    }
    std::vector<bool> out;
    for (const gp_Pnt &p : probes)
        out.push_back(std::any_of(boxed.begin(), boxed.end(), [&](Boxed &f) {
            if (f.box.IsOut(p))
                return false;
            double u = 0, v = 0;
            ElSLib::Parameters(f.plane, p, u, v);
            if (!f.chords)
                f.chords = chordsOf(f.face, f.plane);
            if (*f.chords)
                if (const auto in = heldByChords(**f.chords, gp_Pnt2d(u, v)))
                    return *in;
            BRepClass_FaceClassifier in(*f.boundary, gp_Pnt2d(u, v), kTurnedAxisTolerance);
            return in.State() == TopAbs_IN || in.State() == TopAbs_ON;
        }));
    return out;
}

bool holdsAll(const TopTools_ListOfShape &faces, const std::vector<gp_Pnt> &probes) {
    const std::vector<bool> in = held(faces, probes);
    return std::find(in.begin(), in.end(), false) == in.end();
}

} // namespace hostsim::turning
