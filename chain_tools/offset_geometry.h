#pragma once
// The offset tool's geometry helpers: drawn objects made from geometric elements, the append that
// fills a working chain, end points, the intersection test, document copies for the corner
// markers, and hiding an object on a hidden layer and bringing it back. They keep no state; what
// they make belongs to the active document.
#include "korven/drawn_objects.h"
#include "korven/features.h"
#include "korven/geometry.h"
#include "korven/graphics.h"
#include "korven/simulation_parts.h"

#include <cstdint>
#include <string>

namespace olvek {

// Document units. Points closer than this coincide, and a piece of this size or less (a segment's
// length, an arc's radius) is too small to be appended to a working chain.
inline constexpr double kOffsetMinSize = 0.00001;
// The widest gap between two elements that a feature chain takes as joined.
inline constexpr double kChainGapTolerance = 0.000001;

// The attribute of a hidden object that names the layer it came from.
inline constexpr const char *kOriginalLayerAttribute = "OriginalLayer";

// Transient objects are handed out by the document without being added to it; the others are
// document objects. Nothing in gives Nothing out.
korven::Ref<korven::IPoint> CreatePoint(const korven::Ref<korven::IGeoPoint> &point,
                                        bool transient);
korven::Ref<korven::ISegment> CreateSegment(const korven::Ref<korven::IGeoSegment> &segment,
                                            bool transient);
// The new arc takes the geometric arc's plane axes, so it runs the same way round.
korven::Ref<korven::IArc> CreateArc(const korven::Ref<korven::IGeoArc> &arc, bool transient);

// A transient copy of a segment or arc (anything but an arc is taken as a segment, and a curve
// that is neither fails); none where it is kOffsetMinSize or less.
korven::Ref<korven::IUnknown> TransientCurveOf(const korven::Ref<korven::IGeometry> &element);

// Appends a transient copy of a segment or arc (anything but an arc is taken as a segment, and a
// curve that is neither fails). A piece of kOffsetMinSize or less is left out; chain is created
// at the first piece that is appended, starting at that piece's start.
void AddGeometryToChain(korven::Ref<korven::IFeatureChain> &chain,
                        const korven::Ref<korven::IGeometry> &element);

// Appends a drawn element (a chain's own element, a transient segment or arc) to a working
// chain; chain is created at the element's start when it is Nothing.
void AppendToWorkingChain(korven::Ref<korven::IFeatureChain> &chain,
                          const korven::Ref<korven::IGraphicObject> &element);
// Deletes the chain or marker from the document when it exists; the reference is Nothing after
// a deletion.
void DeleteWorkingChain(korven::Ref<korven::IFeatureChain> &chain);
void DeleteMarker(korven::Ref<korven::IGraphicObject> &marker);

// A KrvCurveExtremity end of a point, curve or chain geometry; Nothing for other kinds.
korven::Ref<korven::IGeoPoint> GetGeoExtremity(const korven::Ref<korven::IGeometry> &element,
                                               int32_t which);

// True when the two curves meet in at least one point, touching included; False also when the
// host cannot tell.
bool GeometriesIntersect(const korven::Ref<korven::IGeometry> &first,
                         const korven::Ref<korven::IGeometry> &second);

// New document objects equal to the original; Nothing for Nothing.
korven::Ref<korven::IPoint> CopyPoint(const korven::Ref<korven::IPoint> &point);
korven::Ref<korven::ILine> CopyLine(const korven::Ref<korven::ILine> &line);
korven::Ref<korven::ICircle> CopyCircle(const korven::Ref<korven::ICircle> &circle);
korven::Ref<korven::ISegment> CopySegment(const korven::Ref<korven::ISegment> &segment);
korven::Ref<korven::IArc> CopyArc(const korven::Ref<korven::IArc> &arc);
// A copy of a point, line, circle, segment or arc; Nothing for any other kind.
korven::Ref<korven::IGraphicObject>
CopyGraphicObject(const korven::Ref<korven::IGraphicObject> &object);

double DistanceToPoint(const korven::Ref<korven::IGeoPoint> &geoPoint,
                       const korven::Ref<korven::IPoint> &point);

// A KrvExtremity end of a drawn object that has ends; Nothing for other kinds.
korven::Ref<korven::IPoint> GetObjectExtremity(const korven::Ref<korven::IGraphicObject> &object,
                                               int32_t which);

// Same graphic type and same key.
bool IsSameObject(const korven::Ref<korven::IGraphicObject> &first,
                  const korven::Ref<korven::IGraphicObject> &second);

// Moves the object onto the named layer, made invisible, and notes the layer it lay on in its
// read-only, invisible attribute "OriginalLayer". Hiding again keeps the first note.
void HideOriginal(const korven::Ref<korven::IGraphicObject> &object, const std::string &layerName);
// Puts a hidden object back on the noted layer (made again when it was deleted meanwhile) and
// removes the note. An object without the note stays where it is.
void RestoreOriginalLayer(const korven::Ref<korven::IGraphicObject> &object);

} // namespace olvek
