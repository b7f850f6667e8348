// Look-ups and builders of document content, and the solids built from primitives.
#include "host_sim/doc_geometry.h"
#include "host_sim/document_data.h"
#include "host_sim/solid_model.h"

#include "korven/constants.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace hostsim {

// Scans the edges in order and returns the first one with the handle, or nullptr when none has it.
// The pointer points into the edges vector, so it no longer holds once that vector grows or is
// replaced.
const BrepEdge *SolidData::edge(int32_t handle) const {
    for (const auto &e : edges)
        if (e.handle == handle)
            return &e;
    return nullptr;
}

// Five graphic types count as features: feature chains, ptop features, the two numbered types and
// freeform features. Every other type, solids included, does not.
bool GraphicData::isFeature() const {
    return type == korven::krvGraphicTypeFeatureChain ||
           type == korven::krvGraphicTypePtopFeature || type == korven::krvGraphicType1001 ||
           type == korven::krvGraphicType1002 || type == korven::krvGraphicTypeFreeformFeature;
}

GraphicData *DocumentData::findGraphic(int32_t key) {
    return graphicIndex.find(graphics, key, lastKey);
}

LayerData *DocumentData::findLayer(int32_t key) {
    return layerIndex.find(layers, key, lastKey);
}

// Names match without regard to case. Positions in each bucket stay in ascending order, so when
// several layers share a name, the one earliest in the list wins. The result is 0 when no layer
// has the name.
int32_t DocumentData::layerNamed(const std::string &name) const {
    const auto &found = layerNames.find(layers, name);
    return found.empty() ? 0 : layers[found.front()].key;
}

// The except key leaves one layer out of the check, so a layer keeps its own name without a clash.
// An empty except compares unequal to every key, so then any layer of that name counts.
bool DocumentData::layerNameTaken(const std::string &name, std::optional<int32_t> except) const {
    for (std::size_t position : layerNames.find(layers, name))
        if (layers[position].key != except)
            return true;
    return false;
}

// Layers must be renamed here so the name index follows the change. The position comes from
// pointer arithmetic, so the layer has to be an element of layers itself and not a copy.
void DocumentData::renameLayer(LayerData &layer, std::string name) {
    std::string before = std::exchange(layer.name, std::move(name));
    layerNames.renamed(layers, static_cast<std::size_t>(&layer - layers.data()), before);
}

// Brings the index up to date, then looks the name up under its upper-case fold. A bucket may be
// stale when layers were erased or renamed directly. If any position in it is out of range or its
// name no longer matches, the whole index is rebuilt once and the lookup repeated. The reference
// returned lives in the index or in a static empty vector.
const std::vector<std::size_t> &LayerNameIndex::find(const std::vector<LayerData> &layers,
                                                     const std::string &name) const {
    static const std::vector<std::size_t> none;
    auto &positions = index_.state.positions;
    update(layers, false);
    const std::string folded = platform::upperText(name);
    auto it = positions.find(folded);
    if (it == positions.end())
        return none;
    for (std::size_t position : it->second)
        if (position >= layers.size() || !platform::equalNoCase(layers[position].name, name)) {
            update(layers, true);
            it = positions.find(folded);
            return it == positions.end() ? none : it->second;
        }
    return it->second;
}

// When the list changed in any way since the last mark, the index is only marked unbuilt and the
// rename is left to a later update. Otherwise the position leaves the bucket of the old name, and
// that bucket is dropped if it empties. The position then goes into the new name's bucket at its
// sorted place.
void LayerNameIndex::renamed(const std::vector<LayerData> &layers, std::size_t position,
                             const std::string &before) {
    State &s = index_.state;
    if (s.mark.since(layers) != ListMark::kSame) {
        s.mark.built = false;
        return;
    }
    auto old = s.positions.find(platform::upperText(before));
    if (old != s.positions.end()) {
        std::erase(old->second, position);
        if (old->second.empty())
            s.positions.erase(old);
    }
    auto &now = s.positions[platform::upperText(layers[position].name)];
    now.insert(std::lower_bound(now.begin(), now.end(), position), position);
}

// With anew set, or when the list changed other than by growing, the index is rebuilt from
// position 0. On growth only the new tail is indexed: with a mark of size 3 and 5 layers now,
// positions 3 and 4 are added.
void LayerNameIndex::update(const std::vector<LayerData> &layers, bool anew) const {
    State &s = index_.state;
    const ListMark::Change change = anew ? ListMark::kOther : s.mark.since(layers);
    if (change == ListMark::kSame)
        return;
    std::size_t from = s.mark.size;
    if (change == ListMark::kOther) {
        s.positions.clear();
        from = 0;
    }
    for (std::size_t i = from; i < layers.size(); ++i)
        s.positions[platform::upperText(layers[i].name)].push_back(i);
    s.mark.mark(layers);
}

WorkPlaneData *DocumentData::findWorkPlane(int32_t key) {
    return workPlaneIndex.find(workPlanes, key, lastKey);
}

SelectionSetData *DocumentData::findSelectionSet(int32_t key) {
    return selectionSetIndex.find(selectionSets, key, lastKey);
}

// An unknown kind gives nullptr, so callers must check the result.
MachineSetupData *DocumentData::machineSetup(int32_t kind) {
    switch (kind) {
    case korven::krvMachineSetupTypeMill:
        return &millSetup;
    case korven::krvMachineSetupTypeLathe:
        return &latheSetup;
    case korven::krvMachineSetupTypeOther:
        return &otherSetup;
    default:
        return nullptr;
    }
}

// The new number is one above the highest existing number. Numbers 2 and 5 give 6, a single layer
// numbered 3 gives 4, and an empty list gives 0.
int32_t DocumentData::addLayer(std::string name) {
    int32_t number = layers.empty() ? 0 : layers.front().number;
    for (const auto &l : layers)
        number = std::max(number, l.number + 1);
    layers.push_back({newKey(), std::move(name), true, number});
    return layers.back().key;
}

int32_t DocumentData::addWorkPlane(std::string name, Xyz u, Xyz v, Xyz w, Xyz origin) {
    WorkPlaneData p;
    p.key = newKey();
    p.name = std::move(name);
    p.origin = origin;
    p.u = u;
    p.v = v;
    p.w = w;
    workPlanes.push_back(std::move(p));
    return workPlanes.back().key;
}

int32_t DocumentData::addFeatureChain(std::string name, std::vector<ChainElement> chain) {
    int32_t key = addGraphic(korven::krvGraphicTypeFeatureChain, std::move(name));
    graphics.back().chain = std::move(chain);
    return key;
}

int32_t DocumentData::addGraphic(int32_t type, std::string name) {
    GraphicData g;
    g.key = newKey();
    g.type = type;
    g.name = std::move(name);
    graphics.push_back(std::move(g));
    return graphics.back().key;
}

int32_t DocumentData::addSolid(std::string name, SolidData solid) {
    int32_t key = addGraphic(korven::krvGraphicTypeSolid, std::move(name));
    graphics.back().solid = std::move(solid);
    return key;
}

int32_t DocumentData::addSelectionSet(std::string name, std::vector<int32_t> members) {
    selectionSets.push_back({newKey(), std::move(name), std::move(members)});
    return selectionSets.back().key;
}

// Property ids come from the same key counter as objects. The caption is copied from the name
// before the name is moved, so the two start out equal.
int32_t DocumentData::addProperty(std::vector<PropertyData> &list, std::string name, int32_t type,
                                  korven::Variant value) {
    PropertyData p;
    p.id = newKey();
    p.caption = name;
    p.name = std::move(name);
    p.type = type;
    p.value = std::move(value);
    list.push_back(std::move(p));
    return list.back().id;
}

ChainElement segment(Xyz start, Xyz end) {
    ChainElement e;
    e.start = start;
    e.end = end;
    return e;
}

ChainElement arc(Xyz center, Xyz start, Xyz end, Xyz normal) {
    ChainElement e;
    e.arc = true;
    e.center = center;
    e.start = start;
    e.end = end;
    e.normal = unit(normal);
    return e;
}

// Picks the x axis unless the normal lies close to it, else the y axis, then removes its normal
// part to get an in-plane unit vector. For normal (0,0,1) and radius 2 the start is
// center+(2,0,0). Start and end are equal, so the result is a whole circle.
ChainElement circle(Xyz center, double radius, Xyz normal) {
    const Xyz n = unit(normal);
    // A start point on the circle, in its plane.
    Xyz side = std::abs(n.x) < 0.9 ? Xyz{1, 0, 0} : Xyz{0, 1, 0};
    Xyz u = unit(side - n * dot(side, n));
    Xyz p = center + u * radius;
    return arc(center, p, p, n);
}

// n points give n-1 segments; fewer than two points give an empty chain.
std::vector<ChainElement> polyline(const std::vector<Xyz> &points) {
    std::vector<ChainElement> chain;
    for (std::size_t i = 1; i < points.size(); ++i)
        chain.push_back(segment(points[i - 1], points[i]));
    return chain;
}

// Adds the closing segment back to the first corner. Two corners give two opposite segments, and
// one corner gives nothing.
std::vector<ChainElement> polygon(const std::vector<Xyz> &corners) {
    auto chain = polyline(corners);
    if (corners.size() > 1)
        chain.push_back(segment(corners.back(), corners.front()));
    return chain;
}

namespace {

Json xyzJson(Xyz p) {
    return Json::array({p.x, p.y, p.z});
}

} // namespace

// The solid is built from a JSON description through solidFromJson under the name "solid". The box
// and the cylinder below take the same path.
SolidData makeExtrusion(const std::vector<ChainElement> &profile, Xyz direction, int32_t &lastKey) {
    Json chain = Json::array();
    for (const auto &e : profile)
        chain.push_back(elementToJson(e));
    const Json j = {
        {"extrusion", {{"profile", std::move(chain)}, {"direction", xyzJson(direction)}}}};
    return solidFromJson(j, "solid", lastKey, {});
}

SolidData makeBox(Xyz minimum, Xyz maximum, int32_t &lastKey) {
    const Json j = {{"box", {{"min", xyzJson(minimum)}, {"max", xyzJson(maximum)}}}};
    return solidFromJson(j, "solid", lastKey, {});
}

SolidData makeCylinder(Xyz baseCenter, Xyz axis, double radius, double height, int32_t &lastKey) {
    const Json j = {{"cylinder",
                     {{"base", xyzJson(baseCenter)},
                      {"axis", xyzJson(axis)},
                      {"radius", radius},
                      {"height", height}}}};
    return solidFromJson(j, "solid", lastKey, {});
}

} // namespace hostsim
