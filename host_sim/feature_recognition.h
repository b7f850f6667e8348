#pragma once
// Profile recognition: the outline of a solid seen along a work plane's normal
// (host_sim/solid_model.h computes it).
#include "host_sim/doc_objects.h"
#include "host_sim/document_data.h"
#include "host_sim/geometry/curve.h"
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
    // host_sim/solid_features.cpp
    void
    CreateFeaturesFromElements(std::vector<korven::Ref<korven::IUnknown>> &elements,
                               std::vector<korven::Ref<korven::IGraphicObject>> &features) override;
    void CreatePtopFeatures(std::vector<korven::Ref<korven::IUnknown>> &facesOrLoops,
                            std::vector<korven::Ref<korven::IWorkPlane>> &planes,
                            std::vector<korven::Ref<korven::IPtopFeature>> &features) override;
    // host_sim/solid_profile.cpp
    std::vector<korven::Ref<korven::IGraphicObject>>
    CreateSolidProfile(const korven::Ref<korven::ISelectionSet> &selection,
                       const korven::Ref<korven::IWorkPlane> &plane, int32_t kind, int32_t side,
                       int32_t option, double tolerance1, double tolerance2,
                       double factor) override;
    std::vector<korven::Ref<korven::IGraphicObject>>
    RecognizeHoles(const korven::Ref<korven::ISelectionSet> &selection,
                   std::vector<korven::Ref<korven::IWorkPlane>> &planes) override;
};

// Adds a feature chain named "Chain" and a free number for each chain the pieces make when
// joined end to end, in the active work plane; their keys (host_sim/drawn_objects.cpp).
std::vector<int32_t> addJoinedChains(DocumentData &d, const std::vector<geo::Piece> &pieces);
// Adds a feature chain of a planar face's boundary, named as those above, on the document's
// plane of the face's frame (a new one when there is none); its key (host_sim/drawn_objects.cpp).
struct FaceBoundary;
int32_t addFaceChain(DocumentData &d, const FaceBoundary &face);

} // namespace hostsim
