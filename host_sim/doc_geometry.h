#pragma once
// The document's chain elements on the geometry kernel, and small vector arithmetic on its points.
#include "host_sim/document_data.h"
#include "host_sim/geometry/chain.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hostsim {

inline Xyz operator+(Xyz a, Xyz b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Xyz operator-(Xyz a, Xyz b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Xyz operator*(Xyz a, double k) {
    return {a.x * k, a.y * k, a.z * k};
}
double dot(Xyz a, Xyz b);
Xyz cross(Xyz a, Xyz b);
double length(Xyz a);
// The unit vector; the zero vector stays zero.
Xyz unit(Xyz a);

inline geo::Point3 toPoint(Xyz p) {
    return {p.x, p.y, p.z};
}
inline geo::Vec3 toVec(Xyz p) {
    return {p.x, p.y, p.z};
}
inline Xyz toXyz(geo::Point3 p) {
    return {p.x, p.y, p.z};
}
inline Xyz toXyz(geo::Vec3 p) {
    return {p.x, p.y, p.z};
}

double arcRadius(const ChainElement &arc);

// A real host keeps no geometry it could not write down: each raises naming member when a
// coordinate of the point, the element or the drawn object (its chain, start point, points and
// line direction) is not finite.
void requireFinite(Xyz p, const std::string &member);
void requireFinite(const ChainElement &element, const std::string &member);
void requireFinite(const GraphicData &g, const std::string &member);
// The graphics a move made, stored once every one is finite: in place of those of their keys,
// or as copies added to the document; the keys of the copies added.
std::vector<int32_t> storeMoved(DocumentData &d, std::vector<GraphicData> moved, bool copies,
                                const std::string &member);

// An arc element as the host describes it: U is the document's X axis laid into the arc's plane
// (its Y axis when X stands upright on the plane), V = normal x U, StartAngle in [0, 2 pi) and
// EndAngle = StartAngle + the sweep, up to StartAngle + 2 pi for a full circle.
struct HostArc {
    Xyz centre;
    double radius = 0;
    Xyz u, v;
    double startAngle = 0, endAngle = 0;
};
HostArc hostArcOf(const ChainElement &arc);

// An arc element's U (axis 0) or V (axis 1) axis as the host reports it: as last set, or as
// hostArcOf chooses.
Xyz reportedArcAxis(const ChainElement &arc, int axis);
// Sets one component of the arc's U or V axis, kept as given, and turns the arc into the plane
// of the axes as they then stand (U made unit length, V orthogonal to it), keeping its centre,
// radius and angles; while the axes span no plane the arc stays where it is.
void setArcAxisComponent(ChainElement &arc, int axis, double Xyz::*component, double value);
// The arc about centre from startAngle to endAngle, counterclockwise from u towards v (unit and
// orthogonal), which it keeps as its axes; a sweep of a full turn (within 1e-9) is the circle.
ChainElement arcFromAngles(Xyz centre, double radius, Xyz u, Xyz v, double startAngle,
                           double endAngle);
// The element as a piece whose arc has the host's axes and angles (hostArcOf).
geo::Piece hostPiece(const ChainElement &element);

// The ellipse an arc element's U and V axes describe once they were set to other than two
// perpendicular unit vectors: the point at angle t is centre + r (cos t U + sin t V), with the
// element's radius and the axes as set, t running over the element's angles (hostArcOf).
// Nothing for a segment or an arc whose axes make it a true circle.
struct HostEllipse {
    Xyz centre;
    double radius = 0;
    Xyz u, v;
    double startAngle = 0, endAngle = 0;
};
std::optional<HostEllipse> hostEllipseOf(const ChainElement &element);
Xyz ellipsePoint(const HostEllipse &e, double angle);
double ellipseLength(const HostEllipse &e);
// The element's start and end as drawn: on its ellipse when its axes make one.
std::pair<Xyz, Xyz> drawnEnds(const ChainElement &element);
// The pieces that stand for the element: its host piece, or for an ellipse arcs (segments where
// it runs straight) whose ends lie on it and that stay within tolerance of it.
std::vector<geo::Piece> hostPieces(const ChainElement &element, double tolerance);
// The element after an edit gave it the geometry of piece: it keeps its element properties, and
// its axes as set while the edit left them as they were.
ChainElement editedElement(const ChainElement &before, const geo::Piece &piece);

// The element as a piece of the kernel; a degenerate arc (start on its centre) becomes a
// segment.
geo::Piece toPiece(const ChainElement &element);
ChainElement toElement(const geo::Piece &piece);
geo::Chain toChain(const std::vector<ChainElement> &elements);
std::vector<ChainElement> toElements(const geo::Chain &chain);

// The frame of the document's active work plane (origin and unit U, V, W); the world's when
// none is active.
geo::Frame activePlaneFrame(const DocumentData &d);

// Adds the element's exact extent in the frame's coordinates.
void addToBox(geo::Box3 &box, const ChainElement &element, const geo::Frame &frame);

} // namespace hostsim
