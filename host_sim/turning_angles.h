// A solid about a turning axis: the faces turned about it, the cross features that are not, the
// angles about it that edges take and whether its material surrounds it.
#pragma once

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

namespace hostsim::turning {

// A face is turned about the turning axis when its own axis lies this close to it.
constexpr double kTurnedAxisTolerance = 1e-4;
// A direction runs along the axis (a face's own axis, an edge, a plane's normal across it) within
// this angle (radians): coordinates written to six decimals, as exchange files give them, tilt an
// edge 1 long by up to 1e-6.
constexpr double kAlongAxisAngle = 1e-6;

// Points taken along each edge of a cross feature to find the angles about the axis it takes:
// a rim turns once about its hole at most, so between two of them it stays near the chord.
constexpr int kAngleSamplesPerEdge = 48;
// A piece between two points along an edge is taken to stay within the cone of its end tangents
// about its chord while that cone's half angle is below 60 degrees: at 48 points an edge turning
// once (a rim) turns by some 7.5 degrees a piece, so a wider cone means a piece that turns back,
// which is bounded by its chord alone.
constexpr double kTangentConeCos = 0.5;
// An angle an edge takes is widened by this (radians) on each side, so that a full plane taken as
// clear of it lies clear of it.
constexpr double kClearAngle = 1e-6;

// Calls take(from, to, x0, x1) for the pieces of the edge: a piece lies between x0 and x1 along
// the axis (x of the plane) and takes no angle about it (radians from the plane's y towards its z)
// outside [from, to], which is a whole turn where the piece may pass around the axis. A piece on
// the axis itself takes every angle, or none when onAxisTakesNone. Lines and circles about the
// axis are taken exactly; other curves by the chords between points along them, each of which the
// curve leaves by no more than the chord, seen from its nearest radius; samples points along it.
template <class Take>
void anglesOfEdge(const TopoDS_Edge &edge, const gp_Ax1 &axis, const geo::Frame &plane,
                  bool onAxisTakesNone, Take &&take, int samples = kAngleSamplesPerEdge) {
    if (BRep_Tool::Degenerated(edge))
        return;
    const BRepAdaptor_Curve curve(edge);
    auto at = [&](double t) { return geo::toFrame(plane, toPoint(toXyz(curve.Value(t)))); };
    auto angle = [](const geo::Point3 &p) { return std::atan2(p.z, p.y); };
    auto radius = [](const geo::Point3 &p) { return std::hypot(p.y, p.z); };
    const double t0 = curve.FirstParameter(), t1 = curve.LastParameter();
    if (curve.GetType() == GeomAbs_Line) {
        const geo::Point3 a = at(t0), b = at(t1);
        const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
        const double ra = radius(a), rb = radius(b);
        if (ra <= kTurnedAxisTolerance && rb <= kTurnedAxisTolerance) {
            if (!onAxisTakesNone)
                take(0.0, 2 * M_PI, x0, x1);
            return;
        }
        for (const auto &[p, r] : {std::pair{a, ra}, std::pair{b, rb}})
            if (r > kTurnedAxisTolerance)
                take(angle(p) - kClearAngle, angle(p) + kClearAngle, x0, x1);
        // Seen along the axis the line runs from one end's angle to the other's the short way
        // round, unless it passes through the axis, where it turns by a half turn at once.
        const double turn = std::remainder(angle(b) - angle(a), 2 * M_PI);
        const double cross = std::abs(a.y * b.z - a.z * b.y);
        const double apart = std::hypot(b.y - a.y, b.z - a.z);
        if (ra > kTurnedAxisTolerance && rb > kTurnedAxisTolerance &&
            cross > kTurnedAxisTolerance * apart)
            take(angle(a) + std::min(0.0, turn) - kClearAngle,
                 angle(a) + std::max(0.0, turn) + kClearAngle, x0, x1);
        return;
    }
    if (curve.GetType() == GeomAbs_Circle) {
        const gp_Circ c = curve.Circle();
        if (c.Axis().Direction().IsParallel(axis.Direction(), kAlongAxisAngle) &&
            gp_Lin(axis).Distance(c.Location()) <= kTurnedAxisTolerance) {
            const geo::Point3 p = at(t0);
            const double sense = c.Axis().Direction().Dot(axis.Direction()) > 0 ? 1 : -1;
            const double from = angle(p), turn = sense * (t1 - t0);
            take(from + std::min(0.0, turn) - kClearAngle, from + std::max(0.0, turn) + kClearAngle,
                 p.x - kTurnedAxisTolerance, p.x + kTurnedAxisTolerance);
            return;
        }
    }
    // The tangent's direction at a parameter, in the plane's frame; none where it vanishes.
    auto tangent = [&](double t) -> std::optional<geo::Vec3> {
        gp_Pnt p;
        gp_Vec d;
        curve.D1(t, p, d);
        const geo::Vec3 v = geo::toFrame(plane, toVec(toXyz(d)));
        const double n = geo::length(v);
        if (n <= 0)
            return std::nullopt;
        return geo::Vec3{v.x / n, v.y / n, v.z / n};
    };
    geo::Point3 last{};
    std::optional<geo::Vec3> lastTangent;
    for (int k = 0; k <= samples; ++k) {
        const double t = t0 + (t1 - t0) * k / samples;
        const geo::Point3 p = at(t);
        const auto pTangent = tangent(t);
        if (k > 0) {
            const double chord = std::hypot(p.x - last.x, p.y - last.y, p.z - last.z);
            // How far the piece leaves its chord: no more than the chord, and, where its tangent
            // at both ends lies within a cone of half angle beta about the chord, no more than
            // chord / 2 * tan(beta), since a tangent that turns one way across the piece stays
            // between those at its ends (a rim turns once about its hole at most).
            double off = chord;
            if (chord > 0 && pTangent && lastTangent) {
                const geo::Vec3 u{(p.x - last.x) / chord, (p.y - last.y) / chord,
                                  (p.z - last.z) / chord};
                const double cosBeta = std::min(geo::dot(u, *pTangent), geo::dot(u, *lastTangent));
                if (cosBeta > kTangentConeCos)
                    off = std::min(chord, chord / 2 * std::sqrt(1 - cosBeta * cosBeta) / cosBeta);
            }
            const double x0 = std::min(p.x, last.x) - off, x1 = std::max(p.x, last.x) + off;
            const double near = std::min(radius(p), radius(last)) - off;
            if (onAxisTakesNone &&
                std::max(radius(p), radius(last)) + off <= kTurnedAxisTolerance) {
            } else if (near <= off) {
                take(0.0, 2 * M_PI, x0, x1);
            } else {
                const double a = angle(last);
                const double turn = std::remainder(angle(p) - a, 2 * M_PI);
                const double margin = std::asin(off / near) + kClearAngle;
                take(a + std::min(0.0, turn) - margin, a + std::max(0.0, turn) + margin, x0, x1);
            }
        }
        last = p;
        lastTangent = pTangent;
    }
}

// The largest gap (radians) between the angles, each an interval [from, to], about a whole turn.
double largestGap(std::vector<std::pair<double, double>> taken);

// True when the solid's material surrounds the axis: the angles about it that its edges take
// leave no gap of a half turn or more. Every face's angles about the axis are those of its
// boundary, but for a face wrapped about the axis, whose boundary takes every angle too; so a
// solid that the axis does not pass through lies within less than a half turn about it, or
// touches it along a plane. The widening of the angles on both sides of a gap is allowed for.
bool surroundsAxis(const SolidShape &shape, const gp_Ax1 &axis, const geo::Frame &plane);

// The axis a face is turned about: that of a cylinder, cone, torus or surface of revolution;
// a sphere is turned about every line through its centre, here the one along direction.
std::optional<gp_Ax1> turnedAxis(const TopoDS_Face &face, const gp_Dir &direction);

bool turnedAbout(const TopoDS_Face &face, const gp_Ax1 &axis);

// A plane across the axis (an end face, a shoulder) is the same at every angle about it.
bool sameAtEveryAngle(const TopoDS_Face &face, const gp_Ax1 &axis);

// True when one of the wire's edges is among the edges.
bool meetsAny(const TopoDS_Shape &wire, const TopTools_IndexedMapOfShape &edges);

// The shape with its cross features taken out: the faces not the same at every angle about the
// axis go, and so do the wires of the others that they meet (a cross hole's rim on a turned
// face) and the planes across the axis whose outer boundary they meet (a keyway's ends); a turned
// face whose seam they cross gets it back whole. Outside the stretches that cross features reach
// it is the shape itself, and far cheaper to section there, since its faces no longer carry every
// cross feature's edges. The shape itself when the faces kept do not close (a cross feature
// reaching a turned face's end, an end face) or it has no solid.
TopoDS_Shape withoutCrossFeatures(const TopoDS_Shape &shape, const gp_Ax1 &axis);

// The edges that the cross features leave on the faces the same at every angle about the axis:
// their rims there, and the edges of the planes across the axis whose outer boundary they meet
// (a keyway's ends). An edge between two cross features' faces (where crossing holes meet, inside
// the material) leaves the turned faces whole.
TopTools_IndexedMapOfShape crossFeatureEdges(const SolidShape &shape, const gp_Ax1 &axis);

} // namespace hostsim::turning
