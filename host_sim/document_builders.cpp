// Look-ups and builders of document content, and the solids built from primitives.
#include "host_sim/doc_geometry.h"
#include "host_sim/document_data.h"

#include "korven/constants.h"

#include <cmath>

namespace hostsim {

namespace {

template <class T> T *byKey(std::vector<T> &list, int32_t key) {
    for (auto &item : list)
        if (item.key == key)
            return &item;
    return nullptr;
}

} // namespace

const BrepEdge *SolidData::edge(int32_t handle) const {
    for (const auto &e : edges)
        if (e.handle == handle)
            return &e;
    return nullptr;
}

bool GraphicData::isFeature() const {
    return type == korven::krvGraphicTypeFeatureChain ||
           type == korven::krvGraphicTypePtopFeature ||
           type == korven::krvGraphicTypeFreeformFeature;
}

GraphicData *DocumentData::findGraphic(int32_t key) {
    return byKey(graphics, key);
}

LayerData *DocumentData::findLayer(int32_t key) {
    return byKey(layers, key);
}

WorkPlaneData *DocumentData::findWorkPlane(int32_t key) {
    return byKey(workPlanes, key);
}

SelectionSetData *DocumentData::findSelectionSet(int32_t key) {
    return byKey(selectionSets, key);
}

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

int32_t DocumentData::addLayer(std::string name) {
    layers.push_back({newKey(), std::move(name)});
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

ChainElement circle(Xyz center, double radius, Xyz normal) {
    const Xyz n = unit(normal);
    // A start point on the circle, in its plane.
    Xyz side = std::abs(n.x) < 0.9 ? Xyz{1, 0, 0} : Xyz{0, 1, 0};
    Xyz u = unit(side - n * dot(side, n));
    Xyz p = center + u * radius;
    return arc(center, p, p, n);
}

std::vector<ChainElement> polyline(const std::vector<Xyz> &points) {
    std::vector<ChainElement> chain;
    for (std::size_t i = 1; i < points.size(); ++i)
        chain.push_back(segment(points[i - 1], points[i]));
    return chain;
}

std::vector<ChainElement> polygon(const std::vector<Xyz> &corners) {
    auto chain = polyline(corners);
    if (corners.size() > 1)
        chain.push_back(segment(corners.back(), corners.front()));
    return chain;
}

namespace {

struct BrepBuilder {
    SolidData solid;
    int32_t &lastKey;

    int32_t edge(ChainElement curve) {
        solid.edges.push_back({nextKey(lastKey), curve});
        return lastKey;
    }
    void face(std::string surface, Xyz normal, Xyz origin, double radius,
              std::vector<std::vector<int32_t>> loops) {
        solid.faces.push_back(
            {nextKey(lastKey), std::move(surface), normal, origin, radius, std::move(loops)});
    }
};

// The element moved by d.
ChainElement moved(ChainElement e, Xyz d) {
    e.start = e.start + d;
    e.end = e.end + d;
    e.center = e.center + d;
    return e;
}

} // namespace

SolidData makeExtrusion(const std::vector<ChainElement> &profile, Xyz direction, int32_t &lastKey) {
    BrepBuilder b{{}, lastKey};
    std::vector<int32_t> bottom, top, sides;
    for (const auto &e : profile) {
        bottom.push_back(b.edge(e));
        top.push_back(b.edge(moved(e, direction)));
        sides.push_back(b.edge(segment(e.start, e.start + direction)));
    }
    const Xyz axis = unit(direction);
    const Xyz base = profile.empty() ? Xyz{} : profile.front().start;
    b.face("plane", axis * -1, base, 0, {bottom});
    b.face("plane", axis, base + direction, 0, {top});
    for (std::size_t i = 0; i < profile.size(); ++i) {
        const auto &e = profile[i];
        const int32_t next = sides[(i + 1) % sides.size()];
        std::vector<std::vector<int32_t>> loop{{bottom[i], next, top[i], sides[i]}};
        if (e.arc)
            b.face("cylinder", axis, e.center, arcRadius(e), std::move(loop));
        else
            b.face("plane", unit(cross(e.end - e.start, axis)), e.start, 0, std::move(loop));
    }
    return std::move(b.solid);
}

SolidData makeBox(Xyz minimum, Xyz maximum, int32_t &lastKey) {
    const double z = minimum.z;
    return makeExtrusion(polygon({{minimum.x, minimum.y, z},
                                  {maximum.x, minimum.y, z},
                                  {maximum.x, maximum.y, z},
                                  {minimum.x, maximum.y, z}}),
                         {0, 0, maximum.z - minimum.z}, lastKey);
}

SolidData makeCylinder(Xyz baseCenter, Xyz axis, double radius, double height, int32_t &lastKey) {
    const Xyz n = unit(axis);
    BrepBuilder b{{}, lastKey};
    const ChainElement base = circle(baseCenter, radius, n);
    const Xyz up = n * height;
    const int32_t bottom = b.edge(base);
    const int32_t top = b.edge(moved(base, up));
    const int32_t seam = b.edge(segment(base.start, base.start + up));
    b.face("plane", n * -1, baseCenter, 0, {{bottom}});
    b.face("plane", n, baseCenter + up, 0, {{top}});
    b.face("cylinder", n, baseCenter, radius, {{bottom, seam, top, seam}});
    return std::move(b.solid);
}

} // namespace hostsim
