#pragma once
// Feature-chain and geometry helpers of the demonstration job: a new chain from a run of another
// chain's elements, intersections, copies of a plane's placement, of chain settings, of segment
// properties and of display attributes, breaking a chain at a point and two interface casts.
// They keep no state; what they make belongs to the active document.
#include "korven/drawn_objects.h"
#include "korven/features.h"
#include "korven/geometry.h"
#include "korven/graphics.h"
#include "korven/simulation_parts.h"
#include "korven/solids.h"
#include "korven/work_planes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace olvek {

// Two document points this close or closer are the same point.
inline constexpr double kDemoPointTolerance = 0.1;

// A new chain of the elements first to last (from 1) of chain, named name. With first >= last a
// closed chain is walked round its end (first = last: once round); an open one gives the
// elements from first back to last. Nothing when anything failed; a chain begun by then is
// removed again.
korven::Ref<korven::IFeatureChain> CreateSubChain(const korven::Ref<korven::IFeatureChain> &chain,
                                                  int32_t first, int32_t last, std::string &name);
// True when the host computed the crossings of a and b (points then holds them, from 0); False
// leaves points as it was.
bool IntersectGeometries(const korven::Ref<korven::IGeometry> &a,
                         const korven::Ref<korven::IGeometry> &b,
                         std::vector<korven::Ref<korven::IGeoPoint>> &points);
// The origin and the axes; not the name or the flags.
void CopyWorkPlaneValues(const korven::Ref<korven::IWorkPlane> &source,
                         const korven::Ref<korven::IWorkPlane> &target);
bool PointsWithinTolerance(const korven::Ref<korven::IPoint> &p,
                           const korven::Ref<korven::IPoint> &q);
// True only when the chain gained an element; a failing break counts as none.
bool BreakChainAtPoint(const korven::Ref<korven::IFeatureChain> &chain,
                       const korven::Ref<korven::IPoint> &point);
// The start of a segment or an arc; nothing for any other object.
korven::Ref<korven::IPoint> ElementStartPoint(const korven::Ref<korven::IGraphicObject> &element);
korven::Ref<korven::IFaceService> GetFaceService();
// The machining settings; the object settings and the feature type only where they copy.
void CopyFeatureChainSettings(const korven::Ref<korven::IFeatureChain> &source,
                              const korven::Ref<korven::IFeatureChain> &target);
// targetIndex 0: the target's last segment. Failures leave the target as it was.
void CopySegmentProperties(const korven::Ref<korven::IChainGeometry> &source, int32_t index,
                           const korven::Ref<korven::IChainGeometry> &target, int32_t targetIndex);
// Colour, line type, line weight and, with withLayer, the layer. Returns target.
korven::Ref<korven::IGraphicObject>
CopyGraphicAttributes(const korven::Ref<korven::IGraphicObject> &source,
                      const korven::Ref<korven::IGraphicObject> &target, bool withLayer);
korven::Ref<korven::IGraphicObject>
SetGraphicAttributes(const korven::Ref<korven::IGraphicObject> &object, int32_t color,
                     int32_t lineType, int32_t lineWeight);
// The same object; an object without that interface raises a type mismatch.
korven::Ref<korven::ISegment> AsSegment(const korven::Ref<korven::IUnknown> &object);
korven::Ref<korven::IArc> AsArc(const korven::Ref<korven::IUnknown> &object);

} // namespace olvek
