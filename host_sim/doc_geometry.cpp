#include "host_sim/doc_geometry.h"

#include <cmath>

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

Xyz unit(Xyz a) {
    const double l = length(a);
    return l < geo::kLengthEps ? Xyz{} : a * (1 / l);
}

double arcRadius(const ChainElement &arc) {
    return length(arc.start - arc.center);
}

HostArc hostArcOf(const ChainElement &arc) {
    HostArc h;
    h.centre = arc.center;
    h.radius = arcRadius(arc);
    const Xyz n = unit(arc.normal);
    for (Xyz axis : {Xyz{1, 0, 0}, Xyz{0, 1, 0}}) {
        h.u = unit(axis - n * dot(axis, n));
        if (length(h.u) > 0.5)
            break;
    }
    h.v = cross(n, h.u);
    const Xyz r = arc.start - arc.center;
    double start = std::atan2(dot(r, h.v), dot(r, h.u));
    if (start < 0)
        start += 2 * geo::kPi;
    h.startAngle = start;
    const geo::Piece piece = toPiece(arc);
    const auto *a = std::get_if<geo::Arc>(&piece);
    h.endAngle = start + (a ? geo::arcSweep(*a) : 0.0);
    return h;
}

geo::Piece toPiece(const ChainElement &e) {
    if (e.arc) {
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

void addToBox(geo::Box3 &box, const ChainElement &element, const geo::Frame &frame) {
    box.add(geo::boxOf(geo::toFrame(frame, toPiece(element))));
}

} // namespace hostsim
