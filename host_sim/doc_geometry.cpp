/*
 * Converts between the host's chain elements (start, end, centre, normal, plus optional set axes
 * and angle zero) and geo pieces, and derives what the host reports for an arc: the centre,
 * radius, U and V axes and angles computed by hostArcOf. When an arc's set axes are not a unit
 * orthogonal pair, hostEllipseOf treats it as an ellipse. hostPieces approximates that ellipse by
 * arcs and segments within a tolerance, and ellipseLength measures it by quadrature.
 * setArcAxisComponent and editedElement keep the set axes consistent across edits, and storeMoved
 * checks every coordinate before it writes moved graphics into the document.
 */
#include "host_sim/doc_geometry.h"

#include "host_sim/host_core.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace hostsim {

double dot(Xyz a, Xyz b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Xyz cross(Xyz a, Xyz b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double length(Xyz a) {
    return std::sqrt(dot(a, a));
}

// Vectors shorter than kLengthEps become the zero vector instead of being blown up, so callers
// test length(unit(x)) < 0.5 to detect a degenerate direction.
Xyz unit(Xyz a) {
    const double l = length(a);
    return l < geo::kLengthEps ? Xyz{} : a * (1 / l);
}

void requireFinite(Xyz p, const std::string &member) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        raiseHostError(kErrHostInvalidArg, member + ": a coordinate is not a finite number");
}

void requireFinite(const ChainElement &element, const std::string &member) {
    for (Xyz p : {element.start, element.end, element.center, element.normal})
        requireFinite(p, member);
}

void requireFinite(const GraphicData &g, const std::string &member) {
    for (const auto &e : g.chain)
        requireFinite(e, member);
    if (g.chainStart)
        requireFinite(*g.chainStart, member);
    for (Xyz p : g.points)
        requireFinite(p, member);
    requireFinite(g.direction, member);
}

std::vector<int32_t> storeMoved(DocumentData &d, std::vector<GraphicData> moved, bool copies,
                                const std::string &member) {
    // All graphics are validated before any is stored, so one non-finite coordinate leaves the
    // document unchanged.
    for (const auto &g : moved)
        requireFinite(g, member);
    std::vector<int32_t> added;
    for (auto &g : moved) {
        // With copies, the moved graphics are appended under the keys they already carry, and
        // those keys are returned. Otherwise each one replaces the stored graphic with the same
        // key, an unknown key is skipped, and the result is empty.
        if (copies) {
            added.push_back(g.key);
            d.graphics.push_back(std::move(g));
        } else if (GraphicData *stored = d.findGraphic(g.key)) {
            *stored = std::move(g);
        }
    }
    return added;
}

double arcRadius(const ChainElement &arc) {
    // Only the start point is used for the radius; the end point plays no part.
    return length(arc.start - arc.center);
}

namespace {

// Unit U and V from axes as set; nothing when they span no plane.
std::optional<std::pair<Xyz, Xyz>> planeOfAxes(Xyz u, Xyz v) {
    // V loses its component along U before it is normalised: u=(2,0,0) and v=(1,3,0) give (1,0,0)
    // and (0,1,0). If either collapses to zero, the axes span no plane.
    const Xyz uu = unit(u);
    const Xyz vv = unit(v - uu * dot(v, uu));
    if (length(uu) < 0.5 || length(vv) < 0.5)
        return std::nullopt;
    return std::pair{uu, vv};
}

// The axes the angles count from, when they lie in the arc's own plane.
std::optional<std::pair<Xyz, Xyz>> setAxes(const ChainElement &arc) {
    if (!arc.angleZero)
        return std::nullopt;
    // angleZero counts only when it is non-zero and perpendicular to the normal within 1e-9. V is
    // then normal x U, so the angles run counterclockwise about the normal.
    const Xyz n = unit(arc.normal), u = unit(*arc.angleZero);
    if (length(u) < 0.5 || std::abs(dot(u, n)) > 1e-9)
        return std::nullopt;
    return std::pair{u, cross(n, u)};
}

} // namespace

HostArc hostArcOf(const ChainElement &arc) {
    HostArc h;
    h.centre = arc.center;
    h.radius = arcRadius(arc);
    const Xyz n = unit(arc.normal);
    // Without set axes, U is the X axis projected into the arc's plane, or the Y axis when the
    // normal lies along X. A normal of (0,0,1) gives U=(1,0,0) and V=(0,1,0).
    for (Xyz axis : {Xyz{1, 0, 0}, Xyz{0, 1, 0}}) {
        h.u = unit(axis - n * dot(axis, n));
        if (length(h.u) > 0.5)
            break;
    }
    h.v = cross(n, h.u);
    if (auto axes = setAxes(arc))
        std::tie(h.u, h.v) = *axes;
    const Xyz r = arc.start - arc.center;
    // atan2 gives (-pi, pi], and negatives are shifted by a turn. A start direction of (0,-1) in
    // the U/V frame gives -pi/2, which becomes 3pi/2.
    double start = std::atan2(dot(r, h.v), dot(r, h.u));
    if (start < 0)
        start += 2 * geo::kPi;
    if (start > 2 * geo::kPi - 1e-12) // a rounding below 0 is still 0
        start = 0;
    h.startAngle = start;
    const geo::Piece piece = toPiece(arc);
    const auto *a = std::get_if<geo::Arc>(&piece);
    // endAngle minus startAngle is the sweep of toPiece's arc. An element that forms no arc gets
    // an end angle equal to its start.
    h.endAngle = start + (a ? geo::arcSweep(*a) : 0.0);
    return h;
}

Xyz reportedArcAxis(const ChainElement &arc, int axis) {
    const auto &set = axis == 0 ? arc.axisU : arc.axisV;
    // Set axes are reported only when both are present; otherwise both come from hostArcOf, so the
    // reported U and V always come from one source.
    if (arc.axisU && arc.axisV)
        return *set;
    const HostArc h = hostArcOf(arc);
    return axis == 0 ? h.u : h.v;
}

void setArcAxisComponent(ChainElement &arc, int axis, double Xyz::*component, double value) {
    // The component is changed on the reported axes. If the axes still span a plane, the arc is
    // rebuilt in that plane with the same centre, radius and angles, keeping its codes. If not,
    // the geometry stays and angleZero pins the old U. Either way the edited axes are stored
    // unnormalised, and hostEllipseOf reads them from there.
    const HostArc before = hostArcOf(arc);
    Xyz u = reportedArcAxis(arc, 0), v = reportedArcAxis(arc, 1);
    Xyz &target = axis == 0 ? u : v;
    target.*component = value;
    if (auto plane = planeOfAxes(u, v)) {
        ChainElement turned = arcFromAngles(before.centre, before.radius, plane->first,
                                            plane->second, before.startAngle, before.endAngle);
        turned.codes = std::move(arc.codes);
        arc = std::move(turned);
    } else if (!arc.angleZero) {
        arc.angleZero = before.u; // the angles keep counting from where they did
    }
    arc.axisU = u;
    arc.axisV = v;
}

ChainElement arcFromAngles(Xyz centre, double radius, Xyz u, Xyz v, double startAngle,
                           double endAngle) {
    auto at = [&](double angle) {
        return centre + u * (radius * std::cos(angle)) + v * (radius * std::sin(angle));
    };
    const Xyz start = at(startAngle);
    // A sweep of a full turn, within the rounding of a written-out 2 pi, is the full circle.
    const bool full = std::abs(std::abs(endAngle - startAngle) - 2 * geo::kPi) < 1e-9;
    // The normal is u x v, so the angles run counterclockwise from U towards V.
    ChainElement e = arc(centre, start, full ? start : at(endAngle), cross(u, v));
    e.axisU = u;
    e.axisV = v;
    e.angleZero = u;
    return e;
}

geo::Piece hostPiece(const ChainElement &element) {
    // Straight elements and zero-radius arcs use the plain conversion. Other arcs are given in the
    // host's U/V frame and angles, so parameters match what hostArcOf reports.
    if (!element.arc)
        return toPiece(element);
    const HostArc h = hostArcOf(element);
    if (h.radius < geo::kLengthEps)
        return toPiece(element);
    return geo::Arc{toPoint(h.centre), h.radius, toVec(h.u), toVec(h.v), h.startAngle, h.endAngle};
}

std::optional<HostEllipse> hostEllipseOf(const ChainElement &element) {
    if (!element.arc || !element.axisU || !element.axisV)
        return std::nullopt;
    const Xyz u = *element.axisU, v = *element.axisV;
    // Axes that span no plane leave the arc a circle (setArcAxisComponent).
    if (length(cross(u, v)) < geo::kLengthEps)
        return std::nullopt;
    // Unit orthogonal axes, within rounding, also describe a circle, so only scaled or skewed axes
    // make an ellipse. Its axes are used unnormalised and scaled by the radius: u=(2,0,0),
    // v=(0,1,0) and radius 1 give semi-axes 2 and 1.
    constexpr double kRound = 1e-9; // the rounding of axes written out and read back
    if (std::abs(length(u) - 1) < kRound && std::abs(length(v) - 1) < kRound &&
        std::abs(dot(u, v)) < kRound)
        return std::nullopt;
    const HostArc h = hostArcOf(element);
    if (h.radius < geo::kLengthEps)
        return std::nullopt;
    return HostEllipse{h.centre, h.radius, u, v, h.startAngle, h.endAngle};
}

Xyz ellipsePoint(const HostEllipse &e, double angle) {
    return e.centre + (e.u * std::cos(angle) + e.v * std::sin(angle)) * e.radius;
}

namespace {

// The speed along the ellipse at angle t.
double ellipseSpeed(const HostEllipse &e, double t) {
    // This is the length of the derivative of ellipsePoint's offset with respect to the angle.
    return length((e.v * std::cos(t) - e.u * std::sin(t)) * e.radius);
}

double ellipseSpan(const HostEllipse &e, double a, double b) {
    // Gauss-Legendre with 8 nodes on spans of at most an eighth of a turn, shorter as the
    // ellipse is flatter (its speed then changes fast near the ends of the major axis).
    static constexpr double kNode[4] = {0.1834346424956498, 0.5255324099163290, 0.7966664774136267,
                                        0.9602898564975363};
    static constexpr double kWeight[4] = {0.3626837833783620, 0.3137066458778873,
                                          0.2223810344533745, 0.1012285362903763};
    const double lu = length(e.u), lv = length(e.v);
    // flat is the ratio of the axis lengths, clamped to 1..512, and spans =
    // ceil(sweep*flat/(pi/4)). A full turn with axes 2 and 1 gives ceil(2pi*2/(pi/4)) = 16 spans.
    // The four node and weight pairs are used on both sides of each span's midpoint, which makes
    // the eight nodes.
    const double flat =
        std::clamp(std::max(lu, lv) / std::max(std::min(lu, lv), 1e-12), 1.0, 512.0);
    const int spans = std::max(1, static_cast<int>(std::ceil((b - a) * flat / (geo::kPi / 4))));
    double sum = 0;
    for (int i = 0; i < spans; ++i) {
        const double lo = a + (b - a) * i / spans, hi = a + (b - a) * (i + 1) / spans;
        const double mid = (lo + hi) / 2, half = (hi - lo) / 2;
        for (int k = 0; k < 4; ++k)
            sum +=
                kWeight[k] * half *
                (ellipseSpeed(e, mid - half * kNode[k]) + ellipseSpeed(e, mid + half * kNode[k]));
    }
    return sum;
}

// The piece from angle a to b of the ellipse: the arc through its ends and its middle, else the
// segment between its ends.
geo::Piece ellipsePiece(const HostEllipse &e, double a, double b) {
    const geo::Point3 from = toPoint(ellipsePoint(e, a)), to = toPoint(ellipsePoint(e, b));
    // When arcThrough yields no arc through the ends and the middle point, the segment between the
    // ends is used.
    if (auto arc = geo::arcThrough(from, toPoint(ellipsePoint(e, (a + b) / 2)), to))
        return *arc;
    return geo::Segment{from, to};
}

// How far the ellipse strays from the piece between angles a and b, sampled.
double ellipseDeviation(const HostEllipse &e, const geo::Piece &piece, double a, double b) {
    constexpr int kSamples = 8;
    double worst = 0;
    // Only the seven interior points are sampled, since both ends lie on the piece by
    // construction.
    for (int i = 1; i < kSamples; ++i)
        worst = std::max(
            worst,
            geo::project(piece, toPoint(ellipsePoint(e, a + (b - a) * i / kSamples))).distance);
    return worst;
}

void approximate(const HostEllipse &e, double a, double b, double tolerance, int depth,
                 std::vector<geo::Piece> &out) {
    constexpr int kMaxDepth = 24; // a flat ellipse ends in short segments, not endless halving
    geo::Piece piece = ellipsePiece(e, a, b);
    // Halving stops at depth 24 even when the tolerance is not met. The first half recurses first,
    // so pieces are appended in angle order.
    if (depth >= kMaxDepth || ellipseDeviation(e, piece, a, b) <= tolerance) {
        out.push_back(std::move(piece));
        return;
    }
    approximate(e, a, (a + b) / 2, tolerance, depth + 1, out);
    approximate(e, (a + b) / 2, b, tolerance, depth + 1, out);
}

} // namespace

double ellipseLength(const HostEllipse &e) {
    return ellipseSpan(e, e.startAngle, e.endAngle);
}

std::pair<Xyz, Xyz> drawnEnds(const ChainElement &element) {
    if (auto e = hostEllipseOf(element))
        return {ellipsePoint(*e, e->startAngle), ellipsePoint(*e, e->endAngle)};
    return {element.start, element.end};
}

std::vector<geo::Piece> hostPieces(const ChainElement &element, double tolerance) {
    const auto e = hostEllipseOf(element);
    if (!e)
        return {hostPiece(element)};
    // Quarter turns at most, so that every first try bends one way.
    const double sweep = e->endAngle - e->startAngle;
    // The 1e-9 keeps an exact multiple of a quarter turn from rounding up: a sweep of pi gives 2
    // spans and 3pi/2 gives 3. The tolerance is floored at kLengthEps.
    const int spans = std::max(1, static_cast<int>(std::ceil(sweep / (geo::kPi / 2) - 1e-9)));
    const double tol = std::max(tolerance, geo::kLengthEps);
    std::vector<geo::Piece> out;
    for (int i = 0; i < spans; ++i)
        approximate(*e, e->startAngle + sweep * i / spans, e->startAngle + sweep * (i + 1) / spans,
                    tol, 0, out);
    return out;
}

ChainElement editedElement(const ChainElement &before, const geo::Piece &piece) {
    ChainElement after = toElement(piece);
    after.codes = before.codes;
    // The old set axes are kept only if the new arc's U and V match hostArcOf of the old element;
    // otherwise the new arc's own axes become the set axes. angleZero always pins the new U.
    if (const auto *a = std::get_if<geo::Arc>(&piece); a && before.arc) {
        const HostArc was = hostArcOf(before);
        const bool sameAxes = length(toXyz(a->u) - was.u) < geo::kLengthEps &&
                              length(toXyz(a->v) - was.v) < geo::kLengthEps;
        after.axisU = sameAxes && before.axisU ? before.axisU : std::optional(toXyz(a->u));
        after.axisV = sameAxes && before.axisV ? before.axisV : std::optional(toXyz(a->v));
        after.angleZero = toXyz(a->u);
    }
    return after;
}

geo::Piece toPiece(const ChainElement &e) {
    if (e.arc) {
        // When arcFromCentre gives no arc, the element falls back to a segment between its ends,
        // so an arc flag does not guarantee an arc piece.
        if (auto a = geo::arcFromCentre(toPoint(e.center), toPoint(e.start), toPoint(e.end),
                                        toVec(e.normal)))
            return *a;
    }
    return geo::Segment{toPoint(e.start), toPoint(e.end)};
}

ChainElement toElement(const geo::Piece &piece) {
    ChainElement e;
    e.start = toXyz(geo::startPoint(piece));
    e.end = toXyz(geo::endPoint(piece));
    if (const auto *a = std::get_if<geo::Arc>(&piece)) {
        e.arc = true;
        e.center = toXyz(a->centre);
        e.normal = toXyz(geo::arcNormal(*a));
    }
    return e;
}

geo::Chain toChain(const std::vector<ChainElement> &elements) {
    geo::Chain chain;
    for (const auto &e : elements)
        chain.pieces.push_back(toPiece(e));
    return chain;
}

std::vector<ChainElement> toElements(const geo::Chain &chain) {
    std::vector<ChainElement> result;
    for (const auto &p : chain.pieces)
        result.push_back(toElement(p));
    return result;
}

geo::Frame activePlaneFrame(const DocumentData &d) {
    // An activeWorkPlane of 0 means no plane is active; with no matching plane the
    // default-constructed Frame is returned.
    for (const auto &plane : d.workPlanes)
        if (plane.key == d.activeWorkPlane && d.activeWorkPlane != 0)
            return geo::frameFromAxes(toPoint(plane.origin), toVec(plane.u), toVec(plane.v));
    return geo::Frame{};
}

void addToBox(geo::Box3 &box, const ChainElement &element, const geo::Frame &frame) {
    // The element is boxed in the frame's coordinates via toFrame, using toPiece rather than
    // hostPiece.
    box.add(geo::boxOf(geo::toFrame(frame, toPiece(element))));
}

} // namespace hostsim
