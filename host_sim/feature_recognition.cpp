/*
 * Turns the solids of a selection set into feature chains drawn in a chosen work plane.
 * CreateProfileChains finds the document's work plane with the same name as the given plane and
 * builds a frame from its origin and axes. It asks solidOutline for each solid's outlines in that
 * frame and adds one unnamed feature chain per outline, bound to that plane's key. It then returns
 * the new chains as feature-chain objects, in the order they were added.
 */
#include "host_sim/feature_recognition.h"

#include "host_sim/doc_geometry.h"
#include "host_sim/document.h"
#include "host_sim/solid_model.h"
#include "korven/constants.h"
#include "korven/features.h"

#include <algorithm>
#include <cmath>

namespace hostsim {

std::vector<korven::Ref<korven::IFeatureChain>>
SimFeatureRecognition::CreateProfileChains(const korven::Ref<korven::ISelectionSet> &selection,
                                           const korven::Ref<korven::IWorkPlane> &plane,
                                           int32_t option) {
    // option goes only into this call record; nothing else here reads it.
    core_->enter("IFeatureRecognition.CreateProfileChains",
                 "<set>, <plane>, " + std::to_string(option));
    auto set = std::dynamic_pointer_cast<SimSelectionSet>(selection);
    auto simPlane = std::dynamic_pointer_cast<SimWorkPlane>(plane);
    // Both arguments must be the simulator's own selection set and work plane; any other
    // implementation fails with kErrHostInvalidArg.
    if (!set || !simPlane)
        raiseHostError(kErrHostInvalidArg,
                       "IFeatureRecognition.CreateProfileChains: no selection set or plane");
    auto &d = data();
    const std::string planeName = simPlane->Name();
    const WorkPlaneData *p = nullptr;
    // The loop does not stop at the first match, so when two planes share a name the later one is
    // used.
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
        // Unknown keys and members that are not solids are skipped without error, so a selection
        // with no solids returns an empty list.
        if (!g || g->type != korven::krvGraphicTypeSolid)
            continue;
        for (auto &outline : solidOutline(g->solid, frame)) {
            const int32_t chain = d.addFeatureChain({}, std::move(outline));
            // This relies on addFeatureChain appending the new graphic at the end of d.graphics,
            // so back() is the chain just added.
            d.graphics.back().wcs.workPlane = planeKey;
            made.push_back(chain);
        }
    }
    std::vector<korven::Ref<korven::IFeatureChain>> out;
    // The objects are fetched only after every chain is added, by key, because adding graphics may
    // move the entries of d.graphics.
    for (int32_t key : made)
        out.push_back(std::dynamic_pointer_cast<korven::IFeatureChain>(doc().graphic(key)));
    return out;
}

} // namespace hostsim
