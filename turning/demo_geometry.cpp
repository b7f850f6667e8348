/*
 * Builds feature chains out of parts of existing chains and copies settings, geometry properties
 * and display attributes between host objects. CreateSubChain is the entry point: BuildSubChain
 * adds a new chain starting at the start point of the first element taken, appends elements
 * through AddElement, then copies the chain settings and, when the configuration asks for it, the
 * graphic attributes. If anything fails, the partly built chain is removed and null returned.
 * Around this sit small helpers for intersecting geometries, copying work-plane frames, comparing
 * points within kDemoPointTolerance, breaking a chain at a point, reading an element's start
 * point, and casting to segment or arc. Several copies run their steps under korven::resumeNext,
 * so a step that fails there is skipped while the remaining steps still run.
 */
#include "turning/demo_geometry.h"

#include "korven/application.h"
#include "korven/configuration.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/host_classes.h"
#include "korven/host_error.h"
#include "shell/public_document.h"

#include <cmath>

namespace olvek {

using korven::IChainGeometry;
using korven::IFeatureChain;
using korven::IGraphicObject;
using korven::Obj;
using korven::query;
using korven::Ref;

namespace {

// Chain geometry is reached through the chain's graphic-object interface.
Ref<IChainGeometry> GeometryOf(const Ref<IFeatureChain> &chain) {
    return Obj(query<IGraphicObject>(chain)).ChainGeometry();
}

// Appends element index of source to target and gives it the source segment's properties.
void AddElement(const Ref<IFeatureChain> &source, const Ref<IChainGeometry> &sourceGeometry,
                int32_t index, const Ref<IFeatureChain> &target,
                const Ref<IChainGeometry> &targetGeometry) {
    // The element is appended last, which is why the property copy passes target index 0, read as
    // "the last element".
    Obj(target).Add(Obj(source).Item(index));
    CopySegmentProperties(sourceGeometry, index, targetGeometry, 0);
}

// The new chain is handed back through built as soon as it exists, so the caller can remove it if
// a later step throws. When first < last, elements first through last are copied in order. A
// closed chain wraps around: with 6 elements, first 5 and last 2 copies 5, 6, 1, 2. In the
// remaining case the new chain runs from last to first and is then reversed.
Ref<IFeatureChain> BuildSubChain(const Ref<IFeatureChain> &chain, int32_t first, int32_t last,
                                 const std::string &name, Ref<IFeatureChain> &built) {
    auto &source = Obj(chain);
    const auto sourceGeometry = GeometryOf(chain);
    auto chains = Obj(ActiveDocument()).FeatureChains();
    if (first < last) {
        // The new chain starts at the start point of its first element, so the elements that
        // follow connect to it.
        built = Obj(chains).Add(ElementStartPoint(source.Item(first)));
        Obj(query<korven::IFeature>(built)).setName(name);
        const auto geometry = GeometryOf(built);
        for (int32_t i = first; i <= last; ++i)
            AddElement(chain, sourceGeometry, i, built, geometry);
    } else if (source.IsClosed()) {
        built = Obj(chains).Add(ElementStartPoint(source.Item(first)));
        const auto geometry = GeometryOf(built);
        const int32_t count = source.Count();
        for (int32_t i = first; i <= count; ++i)
            AddElement(chain, sourceGeometry, i, built, geometry);
        for (int32_t i = 1; i <= last; ++i)
            AddElement(chain, sourceGeometry, i, built, geometry);
    } else {
        // Built from last up to first, then reversed, so the result runs from first back to last.
        built = Obj(chains).Add(ElementStartPoint(source.Item(last)));
        const auto geometry = GeometryOf(built);
        for (int32_t i = last; i <= first; ++i)
            AddElement(chain, sourceGeometry, i, built, geometry);
        Obj(built).Reverse();
    }
    // Named in every branch; the forward branch also set the name when the chain was made.
    Obj(query<korven::IFeature>(built)).setName(name);
    CopyFeatureChainSettings(chain, built);
    const auto configuration = Obj(HostAppGlobal()).Configuration();
    // Colour, line type, weight and layer are copied only when the configuration asks for default
    // attributes.
    if (Obj(configuration).UseDefaultAttributes())
        CopyGraphicAttributes(query<IGraphicObject>(chain), query<IGraphicObject>(built), true);
    return built;
}

} // namespace

// Returns the new chain, or null if any host call throws while it is built.
Ref<IFeatureChain> CreateSubChain(const Ref<IFeatureChain> &chain, int32_t first, int32_t last,
                                  std::string &name) {
    Ref<IFeatureChain> built;
    try {
        return BuildSubChain(chain, first, last, name, built);
    } catch (const korven::HostError &) {
        // A half-built chain would be taken for a finished one later.
        if (auto object = query<IGraphicObject>(built))
            korven::resumeNext(
                [&] { Obj(Obj(ActiveDocument()).FeatureChains()).Remove(object->Key()); });
        return nullptr;
    }
}

// points is replaced only on success. On a host error, false is returned and points keeps its
// previous contents.
bool IntersectGeometries(const Ref<korven::IGeometry> &a, const Ref<korven::IGeometry> &b,
                         std::vector<Ref<korven::IGeoPoint>> &points) {
    try {
        auto utility =
            korven::createObject<korven::IGeometryUtility>(korven::kClassGeometryUtility);
        points = Obj(utility).Intersect(a, b);
        return true;
    } catch (const korven::HostError &) {
        return false;
    }
}

// Copies the origin and the u, v and w axes component by component; nothing else about the plane
// is copied.
void CopyWorkPlaneValues(const Ref<korven::IWorkPlane> &source,
                         const Ref<korven::IWorkPlane> &target) {
    auto &s = Obj(source);
    auto &t = Obj(target);
    t.setX(s.X());
    t.setY(s.Y());
    t.setZ(s.Z());
    t.setUx(s.Ux());
    t.setUy(s.Uy());
    t.setUz(s.Uz());
    t.setVx(s.Vx());
    t.setVy(s.Vy());
    t.setVz(s.Vz());
    t.setWx(s.Wx());
    t.setWy(s.Wy());
    t.setWz(s.Wz());
}

bool PointsWithinTolerance(const Ref<korven::IPoint> &p, const Ref<korven::IPoint> &q) {
    auto &a = Obj(p);
    auto &b = Obj(q);
    const double dx = b.X() - a.X(), dy = b.Y() - a.Y(), dz = b.Z() - a.Z();
    // Euclidean distance in 3D; a distance equal to the tolerance still counts as within it.
    return std::sqrt(dx * dx + dy * dy + dz * dz) <= kDemoPointTolerance;
}

// An error while breaking is ignored, and success is judged only by the element count growing, for
// example from 4 to 5.
bool BreakChainAtPoint(const Ref<IFeatureChain> &chain, const Ref<korven::IPoint> &point) {
    auto &c = Obj(chain);
    const int32_t before = c.Count();
    korven::resumeNext([&] { c.BreakAtPoint(point); });
    return c.Count() > before;
}

// Only segments and arcs have a start point here; any other type gives null.
Ref<korven::IPoint> ElementStartPoint(const Ref<IGraphicObject> &element) {
    switch (Obj(element).GraphicObjectType()) {
    case korven::krvGraphicTypeSegment:
        return AsSegment(element)->Extremity(korven::krvExtremityStart);
    case korven::krvGraphicTypeArc:
        return AsArc(element)->Extremity(korven::krvExtremityStart);
    default:
        return nullptr;
    }
}

Ref<korven::IFaceService> GetFaceService() {
    return Obj(ActiveDocument()).FaceService();
}

// The steps wrapped in resumeNext may fail without stopping the copy. A HostError from any other
// setter leaves the target partly copied and reaches the caller.
void CopyFeatureChainSettings(const Ref<IFeatureChain> &source, const Ref<IFeatureChain> &target) {
    auto &s = Obj(source);
    auto &t = Obj(target);
    t.setNumberSetting(s.NumberSetting());
    t.setDepth(s.Depth());
    t.setRealSetting(s.RealSetting());
    korven::resumeNext([&] { t.setObjectSettingA(s.ObjectSettingA()); });
    korven::resumeNext([&] { t.setObjectSettingB(s.ObjectSettingB()); });
    t.setWorkPlane(s.WorkPlane());
    t.setShortSetting(s.ShortSetting());
    korven::resumeNext([&] {
        Obj(query<korven::IFeature>(target))
            .setFeatureType(Obj(query<korven::IFeature>(source)).FeatureType());
    });
    t.setWorkCoordinate(s.WorkCoordinate());
}

void CopySegmentProperties(const Ref<IChainGeometry> &source, int32_t index,
                           const Ref<IChainGeometry> &target, int32_t targetIndex) {
    // Index 0 means the target's last element. If the count cannot be read, the index stays 0 and
    // the next step tries element 0.
    korven::resumeNext([&] {
        if (targetIndex == 0)
            targetIndex = Obj(target).Count();
    });
    korven::resumeNext([&] {
        Obj(Obj(target).Item(targetIndex)).setProperties(Obj(Obj(source).Item(index)).Properties());
    });
}

// Returns target so the call can be chained; the layer is copied only when withLayer is set.
Ref<IGraphicObject> CopyGraphicAttributes(const Ref<IGraphicObject> &source,
                                          const Ref<IGraphicObject> &target, bool withLayer) {
    auto &s = Obj(source);
    SetGraphicAttributes(target, s.Color(), s.LineType(), s.LineWeight());
    if (withLayer)
        Obj(target).setLayer(s.Layer());
    return target;
}

Ref<IGraphicObject> SetGraphicAttributes(const Ref<IGraphicObject> &object, int32_t color,
                                         int32_t lineType, int32_t lineWeight) {
    auto &o = Obj(object);
    o.setColor(color);
    o.setLineType(lineType);
    o.setLineWeight(lineWeight);
    return object;
}

// Raises a type-mismatch error instead of returning null when the object is not a segment.
Ref<korven::ISegment> AsSegment(const Ref<korven::IUnknown> &object) {
    auto segment = query<korven::ISegment>(object);
    if (!segment)
        korven::raiseError(korven::kErrTypeMismatch);
    return segment;
}

// Raises a type-mismatch error instead of returning null when the object is not an arc.
Ref<korven::IArc> AsArc(const Ref<korven::IUnknown> &object) {
    auto arc = query<korven::IArc>(object);
    if (!arc)
        korven::raiseError(korven::kErrTypeMismatch);
    return arc;
}

} // namespace olvek
