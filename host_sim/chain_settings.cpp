// Editing a feature chain in place (break, reverse), its machining settings, the element
// properties of its elements, turning a work plane about a line and the document's face service.
#include "host_sim/document.h"
#include "host_sim/geometry/curve.h"
#include "host_sim/simulation_parts.h"
#include "host_sim/solid_faces.h"
#include "korven/constants.h"
#include "korven/solids.h"
#include "korven/work_planes.h"

#include <cmath>
#include <set>

namespace hostsim {

// Splits the first element that passes within kJoinEps of the point, cutting it at the point's
// foot on that element. Example: a segment from (0,0,0) to (10,0,0) and the point (4,0,0) become
// the segments (0,0,0)-(4,0,0) and (4,0,0)-(10,0,0), in the same place in the chain, so the
// element count grows by one. A point at an element's end leaves the chain as it is.
void SimFeatureChainObject::BreakAtPoint(const korven::Ref<korven::IUnknown> &point) {
    core_->enter("IFeatureChain.BreakAtPoint");
    const auto p = positionOf(point);
    if (!p)
        raiseHostError(kErrHostInvalidArg, "IFeatureChain.BreakAtPoint: no point given");
    GraphicData &g = graphic();
    for (std::size_t i = 0; i < g.chain.size(); ++i) {
        const geo::Piece piece = toPiece(g.chain[i]);
        const geo::Projection foot = geo::project(piece, toPoint(*p));
        if (foot.distance > geo::kJoinEps)
            continue;
        const auto parts = geo::split(piece, foot.t);
        if (!parts)
            return; // at an end of the element: the chain already breaks there
        ChainElement first = toElement(parts->first), second = toElement(parts->second);
        // Both halves keep the split element's codes.
        first.codes = second.codes = g.chain[i].codes;
        g.chain[i] = std::move(first);
        g.chain.insert(g.chain.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(second));
        return;
    }
    raiseHostError(kErrHostFail, "IFeatureChain.BreakAtPoint: the point is not on the chain");
}

// Walks the elements from last to first and reverses each one, so the chain covers the same path
// the other way. Example: A from p to q, then B from q to r, becomes reversed B from r to q, then
// reversed A from q to p, with chainStart moved to r. Each element's codes stay with its geometry.
void SimFeatureChainObject::Reverse() {
    core_->enter("IFeatureChain.Reverse");
    GraphicData &g = graphic();
    std::vector<ChainElement> turned;
    turned.reserve(g.chain.size());
    for (auto e = g.chain.rbegin(); e != g.chain.rend(); ++e) {
        ChainElement r = toElement(geo::reversed(toPiece(*e)));
        r.codes = e->codes;
        turned.push_back(std::move(r));
    }
    g.chain = std::move(turned);
    // An empty chain keeps its old chainStart.
    if (!g.chain.empty())
        g.chainStart = g.chain.front().start;
}

// The setting accessors read and write the graphic's fields directly, with no range checks.
int32_t SimFeatureChainObject::NumberSetting() {
    core_->enter("IFeatureChain.NumberSetting");
    return graphic().numberSetting;
}

void SimFeatureChainObject::setNumberSetting(int32_t value) {
    core_->enterPut("IFeatureChain.NumberSetting", value);
    graphic().numberSetting = value;
}

double SimFeatureChainObject::RealSetting() {
    core_->enter("IFeatureChain.RealSetting");
    return graphic().realSetting;
}

void SimFeatureChainObject::setRealSetting(double value) {
    core_->enterPut("IFeatureChain.RealSetting", value);
    graphic().realSetting = value;
}

int16_t SimFeatureChainObject::ShortSetting() {
    core_->enter("IFeatureChain.ShortSetting");
    return graphic().shortSetting;
}

void SimFeatureChainObject::setShortSetting(int16_t value) {
    // The short value is widened to 32 bits only for the log.
    core_->enterPut("IFeatureChain.ShortSetting", static_cast<int32_t>(value));
    graphic().shortSetting = value;
}

korven::Ref<korven::IUnknown> SimFeatureChainObject::ObjectSettingA() {
    core_->enter("IFeatureChain.ObjectSettingA");
    return graphic().objectSettingA;
}

void SimFeatureChainObject::setObjectSettingA(const korven::Ref<korven::IUnknown> &value) {
    core_->enter("IFeatureChain.ObjectSettingA");
    graphic().objectSettingA = value;
}

korven::Ref<korven::IUnknown> SimFeatureChainObject::ObjectSettingB() {
    core_->enter("IFeatureChain.ObjectSettingB");
    return graphic().objectSettingB;
}

void SimFeatureChainObject::setObjectSettingB(const korven::Ref<korven::IUnknown> &value) {
    core_->enter("IFeatureChain.ObjectSettingB");
    graphic().objectSettingB = value;
}

void SimFeatureChainObject::setFeatureType(int32_t value) {
    core_->enterPut("IFeature.FeatureType", value);
    // The feature type lives in the graphic's wcs data, next to its work plane key.
    graphic().wcs.featureType = value;
}

// Only a SimWorkPlane whose key is found in this document is accepted, so a plane of another
// document raises. The graphic stores the plane's key, not the object.
void SimFreeformFeatureObject::setWorkPlane(const korven::Ref<korven::IWorkPlane> &value) {
    core_->enterPut("IFreeformFeature.WorkPlane", "<plane>");
    auto plane = std::dynamic_pointer_cast<SimWorkPlane>(value);
    if (!plane || !data().findWorkPlane(plane->key()))
        raiseHostError(kErrHostInvalidArg,
                       "IFreeformFeature.WorkPlane: not a work plane of this document");
    graphic().wcs.workPlane = plane->key();
}

// Only the element codes are taken from the given properties; this element's geometry stays as it
// is.
void SimChainElement::setProperties(const korven::Ref<korven::IProperties> &value) {
    core_->enter("IChainSegment.Properties");
    auto given = std::dynamic_pointer_cast<SimElementProperties>(value);
    if (!given)
        raiseHostError(kErrHostInvalidArg,
                       "IChainSegment.Properties: not the properties of a chain element");
    // Read before writing: the list may be this element's own.
    std::map<int32_t, korven::Variant> codes = given->element().element().codes;
    element().codes = std::move(codes);
}

namespace {

// v turned about the unit axis by angle (right-hand rule).
Xyz turnedAbout(Xyz v, Xyz axis, double angle) {
    // Example: v = (1,0,0), axis (0,0,1) and angle pi/2 give c = 0, s = 1, k x v = (0,1,0) and k.v
    // = 0, so the result is (0,1,0).
    const double c = std::cos(angle), s = std::sin(angle);
    const Xyz k = axis;
    const Xyz kxv = cross(k, v);
    const double kv = dot(k, v);
    return {v.x * c + kxv.x * s + k.x * kv * (1 - c), v.y * c + kxv.y * s + k.y * kv * (1 - c),
            v.z * c + kxv.z * s + k.z * kv * (1 - c)};
}

} // namespace

// Turns the plane rigidly about the line. The origin turns as an offset from the line's point,
// while u, v and w are directions and turn about the axis alone. Example: origin (1,0,0), a line
// through (0,0,0) along z and angle pi/2 move the origin to (0,1,0) and u = (1,0,0) to (0,1,0).
// The angle is in radians, as std::cos and std::sin take it.
void SimWorkPlane::RotateAboutLine(const korven::Ref<korven::IUnknown> &line, double angle) {
    core_->enter("IWorkPlane.RotateAboutLine", "<line>", angle);
    auto axis = korven::query<korven::ILine>(line);
    if (!axis)
        raiseHostError(kErrHostInvalidArg, "IWorkPlane.RotateAboutLine: no line given");
    const Xyz through{axis->X(), axis->Y(), axis->Z()};
    // The direction is made unit length because turnedAbout expects a unit axis.
    const Xyz along = unit(Xyz{axis->DirectionX(), axis->DirectionY(), axis->DirectionZ()});
    WorkPlaneData *p = data().findWorkPlane(key_);
    if (!p)
        raiseHostError(kErrHostFail, "The work plane no longer exists");
    const Xyz offset = turnedAbout(p->origin - through, along, angle);
    p->origin = through + offset;
    p->u = turnedAbout(p->u, along, angle);
    p->v = turnedAbout(p->v, along, angle);
    p->w = turnedAbout(p->w, along, angle);
}

int32_t SimTransientElement::GeometryType() {
    core_->enter("IGeometry.GeometryType");
    // An element whose arc field tests true is reported as an arc; any other as a segment.
    return element().arc ? korven::krvGeometryTypeArc : korven::krvGeometryTypeSegment;
}

korven::Ref<korven::IGeometry> SimTransientElement::Clone() {
    core_->enter("IGeometry.Clone");
    return std::make_shared<SimTransientElement>(core_, element());
}

namespace {

// Answers which faces continue a given face. It walks from that face across the solid's edges,
// stepping only onto faces whose surface text equals the start face's.
class SimFaceService : public korven::IFaceService, public DocumentBound {
public:
    using DocumentBound::DocumentBound;

    std::vector<korven::Ref<korven::ISolidFace>>
    FindFaces(const korven::Ref<korven::ISolidFace> &face, const korven::Variant &) override {
        core_->enter("IFaceService.FindFaces");
        DocumentData &d = data();
        const int32_t handle = keyOfSolidPart(face);
        const auto at = handle ? findFace(d, handle) : std::nullopt;
        if (!at)
            raiseHostError(kErrHostInvalidArg,
                           "IFaceService.FindFaces: not a face of this document");
        const SolidData &solid = at->solid->solid;
        const std::string kind = at->face().surface;
        // reached keeps a face from being queued twice; open is the stack of faces whose edges are
        // still to be scanned. Example: faces 1, 2 and 3 of one kind, with 1-2 and 2-3 sharing
        // edges, are all found from 1 even though 1 and 3 share none. A face of another kind
        // between them stops the walk there.
        std::set<int32_t> reached{handle};
        std::vector<int32_t> open{handle};
        while (!open.empty()) {
            const int32_t h = open.back();
            open.pop_back();
            for (const BrepEdge &e : solid.edges) {
                if (std::find(e.faces.begin(), e.faces.end(), h) == e.faces.end())
                    continue;
                for (int32_t other : e.faces) {
                    if (reached.count(other))
                        continue;
                    const auto o = findFace(d, other);
                    if (o && o->face().surface == kind) {
                        reached.insert(other);
                        open.push_back(other);
                    }
                }
            }
        }
        // The given face comes first, then the others in the solid's face order rather than the
        // order they were reached.
        std::vector<korven::Ref<korven::ISolidFace>> found{face};
        for (const BrepFace &f : solid.faces)
            if (f.handle != handle && reached.count(f.handle))
                found.push_back(std::dynamic_pointer_cast<korven::ISolidFace>(
                    solidPartObject(core_, document_, f.handle)));
        return found;
    }
};

} // namespace

korven::Ref<korven::IFaceService> SimDocument::FaceService() {
    core_->enter("IDocument.FaceService");
    checkOpen();
    // Each call makes a new service that refers to the document only through a weak pointer.
    return std::make_shared<SimFaceService>(core_, weak_from_this());
}

} // namespace hostsim
