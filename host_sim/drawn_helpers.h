// Helpers shared by the host objects of drawn curves, chains and the document's collections.
#pragma once

#include "host_sim/document.h"
#include "korven/constants.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace hostsim::drawn {

// The run-time's "Object doesn't support this property or method".
inline constexpr int32_t kErrNoSuchMember = 438;

inline std::string number(double v) {
    return korven::realToText(v);
}

inline korven::Ref<korven::IGeoPoint> newGeoPoint(const std::shared_ptr<HostCore> &core, Xyz p) {
    return std::make_shared<SimGeoPoint>(core, p);
}

inline korven::Ref<korven::IPoint> newPoint(const std::shared_ptr<HostCore> &core, Xyz p) {
    return std::make_shared<SimPoint>(core, p);
}

// 1-based position of a numeric index in a list of size n; raises naming member otherwise.
inline std::size_t positionIn(const korven::Variant &index, std::size_t n,
                              const std::string &member) {
    const double i = index.isNumeric() ? index.asDouble() : 0;
    if (i < 1 || i > static_cast<double>(n) || i != std::floor(i))
        raiseHostError(kErrHostInvalidArg, member + ": no item " + index.asText());
    return static_cast<std::size_t>(i) - 1;
}

inline geo::Frame frameOfPlane(const DocumentData &d, int32_t key) {
    for (const auto &p : d.workPlanes)
        if (p.key == key && key != 0)
            return geo::frameFromAxes(toPoint(p.origin), toVec(p.u), toVec(p.v));
    return geo::Frame{};
}

// The key of a work plane of this document; raises naming member for another object.
inline int32_t planeKeyOf(DocumentData &d, const korven::Ref<korven::IWorkPlane> &plane,
                          const std::string &member) {
    auto sim = std::dynamic_pointer_cast<SimWorkPlane>(plane);
    if (!sim)
        raiseHostError(kErrHostInvalidArg, member + ": not a work plane of this document");
    const std::string name = sim->Name();
    for (const auto &p : d.workPlanes)
        if (p.name == name)
            return p.key;
    raiseHostError(kErrHostInvalidArg, member + ": not a work plane of this document");
}

inline korven::Ref<korven::IPoint> extremityOf(const std::shared_ptr<HostCore> &core,
                                               const std::vector<ChainElement> &chain,
                                               const std::optional<Xyz> &start, int32_t which,
                                               const std::string &member) {
    if (which != korven::krvExtremityStart && which != korven::krvExtremityEnd)
        raiseHostError(kErrHostInvalidArg, member + ": no extremity " + std::to_string(which));
    if (chain.empty()) {
        if (!start)
            raiseHostError(kErrHostFail, member + ": the chain is empty");
        return newPoint(core, *start);
    }
    return newPoint(core,
                    which == korven::krvExtremityStart ? chain.front().start : chain.back().end);
}

// Removes the drawn object of that key and type; raises naming member when there is none.
inline void removeOfType(DocumentData &d, int32_t key, int32_t type, const std::string &member) {
    auto &g = d.graphics;
    auto it = std::find_if(g.begin(), g.end(),
                           [&](const GraphicData &o) { return o.key == key && o.type == type; });
    if (it == g.end())
        raiseHostError(kErrHostInvalidArg, member + ": no object " + std::to_string(key));
    g.erase(it);
}

template <class T>
korven::Ref<T> itemOfType(SimDocument &doc, int32_t type, const korven::Variant &index,
                          const std::string &member) {
    DocumentData &d = doc.data();
    const auto &positions = d.graphicsOfType(type);
    return std::dynamic_pointer_cast<T>(
        doc.graphic(d.graphics[positions[positionIn(index, positions.size(), member)]].key));
}

} // namespace hostsim::drawn
