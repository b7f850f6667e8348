#include "host_sim/feature_recognition.h"

#include "host_sim/doc_geometry.h"
#include "host_sim/document.h"
#include "korven/constants.h"
#include "korven/features.h"

#include <algorithm>
#include <cmath>

namespace hostsim {

namespace {

// The element dropped onto the frame's xy plane (arcs there have their normal along z).
ChainElement flattened(const ChainElement &e, const geo::Frame &f) {
    auto flat = [&](Xyz p) {
        geo::Point3 local = geo::toFrame(f, toPoint(p));
        local.z = 0;
        return toXyz(geo::fromFrame(f, local));
    };
    ChainElement out = e;
    out.codes.clear();
    out.start = flat(e.start);
    out.end = flat(e.end);
    out.center = flat(e.center);
    if (e.arc)
        out.normal = toXyz(dot(toVec(e.normal), f.z) < 0 ? f.z * -1.0 : f.z);
    return out;
}

bool sameOutline(const geo::Chain &a, const geo::Chain &b, const geo::Vec3 &n) {
    const geo::Box3 ba = geo::boxOf(a), bb = geo::boxOf(b);
    return geo::samePoint(ba.min, bb.min) && geo::samePoint(ba.max, bb.max) &&
           std::abs(geo::area(a, n) - geo::area(b, n)) < geo::kLengthEps;
}

} // namespace

std::vector<std::vector<ChainElement>> profileOutlines(const SolidData &solid,
                                                       const geo::Frame &frame) {
    std::vector<geo::Chain> found;
    for (const auto &face : solid.faces) {
        if (face.surface != "plane" || face.loops.empty())
            continue;
        if (std::abs(dot(toVec(unit(face.normal)), frame.z)) < 1 - 1e-9)
            continue;
        std::vector<geo::Piece> pieces;
        for (int32_t handle : face.loops.front())
            if (const BrepEdge *edge = solid.edge(handle))
                pieces.push_back(toPiece(flattened(edge->curve, frame)));
        for (auto &chain : geo::joinPieces(pieces)) {
            if (!geo::isClosed(chain) || geo::area(chain, frame.z) < geo::kLengthEps)
                continue;
            if (geo::signedArea(chain, frame.z) > 0)
                chain = geo::reversed(chain);
            const bool known = std::any_of(found.begin(), found.end(), [&](const geo::Chain &c) {
                return sameOutline(c, chain, frame.z);
            });
            if (!known)
                found.push_back(std::move(chain));
        }
    }
    std::stable_sort(found.begin(), found.end(), [&](const geo::Chain &a, const geo::Chain &b) {
        return geo::area(a, frame.z) > geo::area(b, frame.z);
    });
    std::vector<std::vector<ChainElement>> out;
    for (const auto &c : found)
        out.push_back(toElements(c));
    return out;
}

std::vector<korven::Ref<korven::IFeatureChain>>
SimFeatureRecognition::CreateProfileChains(const korven::Ref<korven::ISelectionSet> &selection,
                                           const korven::Ref<korven::IWorkPlane> &plane,
                                           int32_t option) {
    core_->enter("IFeatureRecognition.CreateProfileChains",
                 "<set>, <plane>, " + std::to_string(option));
    auto set = std::dynamic_pointer_cast<SimSelectionSet>(selection);
    auto simPlane = std::dynamic_pointer_cast<SimWorkPlane>(plane);
    if (!set || !simPlane)
        raiseHostError(kErrHostInvalidArg,
                       "IFeatureRecognition.CreateProfileChains: no selection set or plane");
    auto &d = data();
    const std::string planeName = simPlane->Name();
    const WorkPlaneData *p = nullptr;
    for (const auto &wp : d.workPlanes)
        if (wp.name == planeName)
            p = &wp;
    if (!p)
        raiseHostError(kErrHostInvalidArg, "Not a work plane of this document");
    const geo::Frame frame = geo::frameFromAxes(toPoint(p->origin), toVec(p->u), toVec(p->v));
    const int32_t planeKey = p->key;
    std::vector<int32_t> made;
    for (int32_t key : set->members()) {
        const GraphicData *g = d.findGraphic(key);
        if (!g || g->type != korven::krvGraphicTypeSolid)
            continue;
        for (auto &outline : profileOutlines(g->solid, frame)) {
            const int32_t chain = d.addFeatureChain({}, std::move(outline));
            d.graphics.back().wcs.workPlane = planeKey;
            made.push_back(chain);
        }
    }
    std::vector<korven::Ref<korven::IFeatureChain>> out;
    for (int32_t key : made)
        out.push_back(std::dynamic_pointer_cast<korven::IFeatureChain>(doc().graphic(key)));
    return out;
}

} // namespace hostsim
