#pragma once
// Profile recognition: the outline of a solid seen along a work plane's normal.
#include "host_sim/doc_objects.h"
#include "host_sim/document_data.h"
#include "host_sim/geometry/vec.h"
#include "korven/simulation_parts.h"

#include <vector>

namespace hostsim {

// The outlines of the solid seen along the frame's z axis, lying in the frame's xy plane: the
// outer loops of the solid's plane faces that face along z (either way), projected, one per
// distinct outline, largest area first. Each runs clockwise seen from the tip of z (material on
// its right), so that an offset to the left grows it. A solid without such faces (a cylinder
// lying across the view) gives none.
std::vector<std::vector<ChainElement>> profileOutlines(const SolidData &solid,
                                                       const geo::Frame &frame);

class SimFeatureRecognition : public korven::IFeatureRecognition, public DocumentBound {
public:
    using DocumentBound::DocumentBound;
    // Adds one feature chain per outline of every solid in the selection, in the plane.
    std::vector<korven::Ref<korven::IFeatureChain>>
    CreateProfileChains(const korven::Ref<korven::ISelectionSet> &selection,
                        const korven::Ref<korven::IWorkPlane> &plane, int32_t option) override;
};

} // namespace hostsim
