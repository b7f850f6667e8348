// The turning profile of a solid and its holes as feature recognition gives them, and renaming a
// work plane.
#include "host_sim/document.h"
#include "host_sim/feature_recognition.h"
#include "host_sim/geometry/curve.h"
#include "host_sim/simulation_parts.h"
#include "host_sim/solid_faces.h"
#include "host_sim/solid_model.h"
#include "korven/constants.h"
#include "korven/solids.h"

#include <algorithm>
#include <cmath>

namespace hostsim {

namespace {

// Resolves a work plane to its data in this document. Only a plane of this simulation's own kind,
// whose key the document still finds, passes; anything else raises an invalid-argument error
// naming the member. The reference points into the document's data.
const WorkPlaneData &planeData(DocumentData &d, const korven::Ref<korven::IWorkPlane> &plane,
                               const std::string &member) {
    auto own = std::dynamic_pointer_cast<SimWorkPlane>(plane);
    const WorkPlaneData *p = own ? d.findWorkPlane(own->key()) : nullptr;
    if (!p)
        raiseHostError(kErrHostInvalidArg, member + ": not a work plane of this document");
    return *p;
}

// Gives the keys of the set's members that are solids, in the set's order. Members that are not
// graphics, or are graphics of another type, are skipped, so an empty result is possible and is
// not an error. A selection that is not this simulation's own set raises invalid argument.
std::vector<int32_t> solidsOf(const korven::Ref<korven::ISelectionSet> &selection, DocumentData &d,
                              const std::string &member) {
    auto set = std::dynamic_pointer_cast<SimSelectionSet>(selection);
    if (!set)
        raiseHostError(kErrHostInvalidArg, member + ": no selection set");
    std::vector<int32_t> out;
    for (int32_t key : set->members())
        if (const GraphicData *g = d.findGraphic(key); g && g->type == korven::krvGraphicTypeSolid)
            out.push_back(key);
    return out;
}

// The open run of the section's outline off the axis and off the face at the largest u, from
// that face to the far end; u and v are the coordinates along the axis and across it.
std::vector<ChainElement> turningRun(const std::vector<ChainElement> &outline, Xyz origin, Xyz u,
                                     Xyz v) {
    // Distance within which an element's ends count as on the axis or on the front face.
    constexpr double tol = 1e-6;
    auto along = [&](Xyz p) { return dot(p - origin, u); };
    auto across = [&](Xyz p) { return dot(p - origin, v); };
    // front is the largest along-axis coordinate over all element ends. With an empty outline, n
    // is 0 and the result below is empty.
    double front = -1e300;
    for (const auto &e : outline)
        front = std::max({front, along(e.start), along(e.end)});
    // Only straight elements are ever dropped: a segment with both ends on the axis, or both ends
    // at front. Arcs always stay in the run.
    auto dropped = [&](const ChainElement &e) {
        const bool onAxis =
            !e.arc && std::abs(across(e.start)) < tol && std::abs(across(e.end)) < tol;
        const bool onFront = !e.arc && std::abs(along(e.start) - front) < tol &&
                             std::abs(along(e.end) - front) < tol;
        return onAxis || onFront;
    };
    const std::size_t n = outline.size();
    std::size_t begin = n;
    // The run begins at the first kept element whose cyclic predecessor is dropped. For the
    // outline [axis segment, outer segment, front segment], begin is 1, and the run is just the
    // outer segment, stopping at the front. If every element is dropped, or none is, no begin
    // exists and the result is empty.
    for (std::size_t i = 0; i < n; ++i)
        if (!dropped(outline[i]) && dropped(outline[(i + n - 1) % n])) {
            begin = i;
            break;
        }
    if (begin == n)
        return {};
    std::vector<ChainElement> run;
    for (std::size_t k = 0; k < n && !dropped(outline[(begin + k) % n]); ++k)
        run.push_back(outline[(begin + k) % n]);
    // Orients the run to start at the front and end at the far end. For a run from along 0 to
    // along 50, both the order and each element are reversed, so it starts at 50.
    if (along(run.front().start) < along(run.back().end)) {
        std::reverse(run.begin(), run.end());
        for (auto &e : run)
            e = toElement(geo::reversed(toPiece(e)));
    }
    return run;
}

} // namespace

std::vector<korven::Ref<korven::IGraphicObject>>
SimFeatureRecognition::CreateSolidProfile(const korven::Ref<korven::ISelectionSet> &selection,
                                          const korven::Ref<korven::IWorkPlane> &plane,
                                          int32_t kind, int32_t side, int32_t option,
                                          double tolerance1, double tolerance2, double factor) {
    const std::string member = "IFeatureRecognition.CreateSolidProfile";
    core_->enter(member, "<set>, <plane>, " + std::to_string(kind) + ", " + std::to_string(side) +
                             ", " + std::to_string(option) + ", " + korven::realToText(tolerance1) +
                             ", " + korven::realToText(tolerance2) + ", " +
                             korven::realToText(factor));
    DocumentData &d = data();
    // A copy, taken before chains are added to the document.
    const WorkPlaneData p = planeData(d, plane, member);
    // Every solid is traced before a chain is added, so that a refusal adds none.
    std::vector<std::vector<ChainElement>> runs;
    for (int32_t key : solidsOf(selection, d, member)) {
        const GraphicData &solid = *d.findGraphic(key);
        const auto profile = turningSilhouette(solid.solid, p.origin, p.u, p.v);
        if (profile.chains.empty())
            raiseHostError(kErrHostFail, member + ": the turning outline of the solid \"" +
                                             solid.name + "\" could not be traced");
        // A solid whose material does not surround the axis is skipped silently, not refused.
        if (!profile.onAxis)
            continue;
        // A solid in several pieces along the axis is refused, since its outline has no single
        // run.
        if (profile.chains.size() > 1)
            raiseHostError(kErrHostFail, member + ": the solid \"" + solid.name +
                                             "\" is not one turned part: it lies in " +
                                             std::to_string(profile.chains.size()) + " pieces");
        if (auto run = turningRun(profile.chains.front(), p.origin, p.u, p.v); !run.empty())
            runs.push_back(std::move(run));
    }
    std::vector<korven::Ref<korven::IGraphicObject>> out;
    for (auto &run : runs) {
        const int32_t chain = d.addFeatureChain({}, std::move(run));
        // The chain just added is the last graphic, so graphics.back() ties it to the plane.
        d.graphics.back().wcs.workPlane = p.key;
        out.push_back(doc().graphic(chain));
    }
    return out;
}

std::vector<korven::Ref<korven::IGraphicObject>>
SimFeatureRecognition::RecognizeHoles(const korven::Ref<korven::ISelectionSet> &selection,
                                      std::vector<korven::Ref<korven::IWorkPlane>> &planes) {
    const std::string member = "IFeatureRecognition.RecognizeHoles";
    core_->enter(member, "<set>, " + std::to_string(planes.size()) + " planes");
    DocumentData &d = data();
    std::vector<korven::Ref<korven::IUnknown>> faces;
    for (int32_t key : solidsOf(selection, d, member))
        for (const BrepFace &f : d.findGraphic(key)->solid.faces)
            faces.push_back(faceObject(core_, document_, f.handle));
    std::vector<korven::Ref<korven::IPtopFeature>> features;
    if (!faces.empty())
        CreatePtopFeatures(faces, planes, features);
    std::vector<korven::Ref<korven::IGraphicObject>> out;
    for (const auto &f : features)
        out.push_back(std::dynamic_pointer_cast<korven::IGraphicObject>(f));
    return out;
}

void SimWorkPlane::setName(const std::string &value) {
    core_->enterPut("IWorkPlane.Name", Quoted{value});
    DocumentData &d = data();
    WorkPlaneData *p = d.findWorkPlane(key_);
    if (!p)
        raiseHostError(kErrHostFail, "The work plane no longer exists");
    // Names stay unique among work planes. The plane's own key is skipped, so keeping the current
    // name passes. A refusal leaves the name unchanged.
    for (const auto &other : d.workPlanes)
        if (other.key != key_ && other.name == value)
            raiseHostError(kErrHostInvalidArg, "IWorkPlane.Name: a plane is named " + value);
    p->name = value;
    ++d.renames; // the look-up by name reads the new name
}

} // namespace hostsim
