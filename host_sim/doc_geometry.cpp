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

geo::Frame activePlaneFrame(const DocumentData &d) {
    for (const auto &plane : d.workPlanes)
        if (plane.key == d.activeWorkPlane && d.activeWorkPlane != 0)
            return geo::frameFromAxes(toPoint(plane.origin), toVec(plane.u), toVec(plane.v));
    return geo::Frame{};
}

void addToBox(geo::Box3 &box, const ChainElement &element, const geo::Frame &frame) {
    box.add(geo::boxOf(geo::toFrame(frame, toPiece(element))));
}

} // namespace hostsim
