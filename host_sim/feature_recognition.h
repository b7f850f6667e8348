#pragma once
// Profile recognition: the outline of a solid seen along a work plane's normal
// (host_sim/solid_model.h computes it).
#include "host_sim/doc_objects.h"
#include "host_sim/document_data.h"
#include "host_sim/geometry/vec.h"
#include "korven/simulation_parts.h"

#include <vector>

namespace hostsim {

class SimFeatureRecognition : public korven::IFeatureRecognition, public DocumentBound {
public:
    using DocumentBound::DocumentBound;
    // Adds one feature chain per outline of every solid in the selection, in the plane.
    std::vector<korven::Ref<korven::IFeatureChain>>
    CreateProfileChains(const korven::Ref<korven::ISelectionSet> &selection,
                        const korven::Ref<korven::IWorkPlane> &plane, int32_t option) override;
    // host_sim/drawn_objects.cpp
    korven::HostArray<korven::Ref<korven::IFeatureChain>>
    CreateFeatureChains(const korven::Ref<korven::ISelectionSet> &selection) override;
};

} // namespace hostsim
