#pragma once
// The faces, loops and edges of the document's solids as host objects, with their surfaces and
// curves. Faces are found by their handles, which are keys of the document; a loop, which has
// no handle, by a key made from its face's handle and its position (loopKey).
#include "host_sim/doc_objects.h"
#include "host_sim/document_data.h"
#include "korven/solids.h"

#include <optional>

namespace hostsim {

struct FaceAt {
    GraphicData *solid = nullptr;
    std::size_t index = 0; // in solid->solid.faces
    BrepFace &face() const { return solid->solid.faces[index]; }
};
std::optional<FaceAt> findFace(DocumentData &d, int32_t handle);

struct EdgeAt {
    GraphicData *solid = nullptr;
    std::size_t index = 0;
    BrepEdge &edge() const { return solid->solid.edges[index]; }
};
std::optional<EdgeAt> findEdge(DocumentData &d, int32_t handle);

// Loop n (from 1, at most kMaxLoops) of a face as a key of its own: below 0, so that it meets
// no key of the document.
inline constexpr int32_t kMaxLoops = 63;
int32_t loopKey(int32_t faceHandle, int32_t loop);
// The face's handle and the loop's position of a loop key; none for another key.
std::optional<std::pair<int32_t, int32_t>> loopOfKey(int32_t key);

// A face or a loop of a face that the document has, by its key.
bool isSolidPartKey(DocumentData &d, int32_t key);
// The face or loop object of the key; nothing when there is none.
korven::Ref<korven::IUnknown> solidPartObject(const std::shared_ptr<HostCore> &core,
                                              const std::weak_ptr<SimDocument> &document,
                                              int32_t key);
// The face object of a handle that the document's solids are known to have.
korven::Ref<korven::ISolidFace> faceObject(const std::shared_ptr<HostCore> &core,
                                           const std::weak_ptr<SimDocument> &document,
                                           int32_t handle);
// The key of a face or loop object of this host; 0 for anything else.
int32_t keyOfSolidPart(const korven::Ref<korven::IUnknown> &object);

// The faces of a solid's body or of a model feature, in order.
korven::Ref<korven::ISolidFaces> faceList(const std::shared_ptr<HostCore> &core,
                                          const std::weak_ptr<SimDocument> &document,
                                          std::vector<int32_t> handles);

// The geometric element of an edge's curve: a segment, an arc, a circle, an ellipse, an
// elliptic arc or a free-form curve.
korven::Ref<korven::IGeometry> edgeGeometry(const std::shared_ptr<HostCore> &core,
                                            const BrepEdge &edge);

} // namespace hostsim
