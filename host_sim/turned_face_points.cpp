// Whether points lie on a solid's turned faces: told by the faces' boundaries read as chords in
// their parameters where the point lies clear of them, by the kernel's classifier only near them.
#include "host_sim/turned_face_points.h"

#include <BRepClass_FaceClassifier.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <GCPnts_QuasiUniformDeflection.hxx>
#include <Geom2dAdaptor_Curve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <algorithm>

namespace hostsim::turning {

namespace {

// How far the chords of a curved boundary are let stray from it in the surface's parameters (a
// ten-thousandth of a radian about the axis, of a unit along it): points nearer the boundary than
// this, allowing for what the kernel's chords make of it, go to the kernel's classifier.
constexpr double kChordDeflection = 1e-4;

std::optional<TurnedFacePoints::Chords> chordsOf(const TopoDS_Face &face) {
    TurnedFacePoints::Chords out;
    double deviation = 0, step = 0;
    for (TopExp_Explorer w(face, TopAbs_WIRE); w.More(); w.Next()) {
        const TopoDS_Wire &wire = TopoDS::Wire(w.Current());
        int edges = 0, walked = 0;
        for (TopExp_Explorer e(wire, TopAbs_EDGE); e.More(); e.Next())
            ++edges;
        std::vector<gp_Pnt2d> loop;
        for (BRepTools_WireExplorer x(wire, face); x.More(); x.Next(), ++walked) {
            const TopoDS_Edge &edge = x.Current();
            double first = 0, last = 0;
            const Handle(Geom2d_Curve) pcurve = BRep_Tool::CurveOnSurface(edge, face, first, last);
            if (pcurve.IsNull())
                return std::nullopt;
            const Geom2dAdaptor_Curve curve(pcurve, first, last);
            std::vector<gp_Pnt2d> along;
            if (curve.GetType() == GeomAbs_Line) {
                along = {curve.Value(first), curve.Value(last)};
            } else {
                GCPnts_QuasiUniformDeflection chords(curve, kChordDeflection, first, last);
                if (!chords.IsDone() || chords.NbPoints() < 2)
                    return std::nullopt;
                for (int i = 1; i <= chords.NbPoints(); ++i)
                    along.emplace_back(chords.Value(i).X(), chords.Value(i).Y());
                // The deflection is met nearly, not exactly: points within each piece, measured,
                // bound it twice over.
                for (int i = 1; i < chords.NbPoints(); ++i)
                    for (const double share : {0.25, 0.5, 0.75}) {
                        const gp_Pnt2d m =
                            curve.Value(chords.Parameter(i) +
                                        share * (chords.Parameter(i + 1) - chords.Parameter(i)));
                        const gp_Pnt2d &a = along[i - 1], &b = along[i];
                        const gp_Vec2d ab(a, b), am(a, m);
                        const double length = ab.Magnitude();
                        deviation =
                            std::max(deviation, length > 0 ? std::abs(ab.Crossed(am)) / length
                                                           : m.Distance(a));
                    }
            }
            if (edge.Orientation() == TopAbs_REVERSED)
                std::reverse(along.begin(), along.end());
            // Where one edge ends and the next begins the kernel may leave a gap, which the
            // chords step over.
            if (!loop.empty())
                step = std::max(step, loop.back().Distance(along.front()));
            loop.insert(loop.end(), along.begin(), along.end());
        }
        if (walked != edges || loop.size() < 2)
            return std::nullopt;
        step = std::max(step, loop.back().Distance(loop.front()));
        for (std::size_t i = 0; i < loop.size(); ++i)
            out.pieces.emplace_back(loop[i], loop[(i + 1) % loop.size()]);
    }
    if (out.pieces.empty())
        return std::nullopt;
    out.slack = std::max({kChordDeflection, 2 * deviation, step});
    return out;
}

// Whether the point lies inside the face by its chords, which close each wire, counted along a
// ray towards +u; none when it lies too near the boundary to tell.
std::optional<bool> insideByChords(const TurnedFacePoints::Chords &c, const gp_Pnt2d &p) {
    const double clear = 2 * c.slack + kTurnedAxisTolerance;
    bool inside = false;
    for (const auto &[a, b] : c.pieces) {
        const gp_Vec2d ab(a, b), ap(a, p);
        const double length2 = ab.SquareMagnitude();
        const double t = length2 > 0 ? std::clamp(ab.Dot(ap) / length2, 0.0, 1.0) : 0.0;
        if (p.Distance(gp_Pnt2d(a.X() + t * ab.X(), a.Y() + t * ab.Y())) <= clear)
            return std::nullopt;
        if ((a.Y() > p.Y()) != (b.Y() > p.Y()) &&
            a.X() + (p.Y() - a.Y()) * (b.X() - a.X()) / (b.Y() - a.Y()) > p.X())
            inside = !inside;
    }
    return inside;
}

} // namespace

bool TurnedFacePoints::onTurnedFace(const gp_Pnt &p) {
    const auto key = std::tuple{p.X(), p.Y(), p.Z()};
    if (const auto found = seen_.find(key); found != seen_.end())
        return found->second;
    if (!faces_) {
        faces_.emplace();
        for (const TopoDS_Face &face : shape_.faces)
            if (sameAtEveryAngle(face, axis_)) {
                Face f{face, BRep_Tool::Surface(face), {}, {}};
                BRepBndLib::Add(face, f.box, false);
                f.box.Enlarge(kTurnedAxisTolerance);
                faces_->push_back(std::move(f));
            }
    }
    bool on = false;
    for (Face &f : *faces_) {
        if (f.box.IsOut(p))
            continue;
        GeomAPI_ProjectPointOnSurf onSurface(p, f.surface);
        if (onSurface.NbPoints() == 0 || onSurface.LowerDistance() > kTurnedAxisTolerance)
            continue;
        double u = 0, v = 0;
        onSurface.LowerDistanceParameters(u, v);
        if (!f.chords)
            f.chords = chordsOf(f.face);
        std::optional<bool> in;
        if (*f.chords)
            in = insideByChords(**f.chords, gp_Pnt2d(u, v));
        if (!in) {
            // The edges' boxes spare the classifier the rims of every other cross feature on
            // the face.
            const BRepClass_FaceClassifier c(f.face, gp_Pnt2d(u, v), kTurnedAxisTolerance, true);
            in = c.State() == TopAbs_IN || c.State() == TopAbs_ON;
        }
        if (*in) {
            on = true;
            break;
        }
    }
    seen_.emplace(key, on);
    return on;
}

} // namespace hostsim::turning
