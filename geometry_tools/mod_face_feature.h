#pragma once
// Command 15: boundary features from the free edges of the selected solid faces.
#include "korven/graphics.h"
#include "korven/ref.h"
#include "korven/solids.h"

#include <vector>

namespace olvek {

// Whether another face of faces (told apart by handle) holds the edge (by handle); False on
// any failure, so that the edge counts as free.
bool IsEdgeShared(const korven::Ref<korven::ISolidFace> &face,
                  const korven::Ref<korven::ISolidEdge> &edge,
                  const std::vector<korven::Ref<korven::ISolidFace>> &faces);
// The features the host's recognition makes from the edges' curves, made transient.
std::vector<korven::Ref<korven::IGraphicObject>>
MakeBoundaryFeatures(const std::vector<korven::Ref<korven::ISolidEdge>> &edges);

// The drawn elements of a geometric element: one, several for a free-form curve, none when
// nothing could be made or the kind has no converter. transient: made with the document's
// transient constructors rather than added to it.
std::vector<korven::Ref<korven::IUnknown>> ConvertGeometry(const korven::Ref<korven::IGeometry> &g,
                                                           bool transient);
korven::Ref<korven::IUnknown> ConvertPoint(const korven::Ref<korven::IGeoPoint> &g, bool transient);
korven::Ref<korven::IUnknown> ConvertSegment(const korven::Ref<korven::IGeoSegment> &g,
                                             bool transient);
korven::Ref<korven::IUnknown> ConvertCircle(const korven::Ref<korven::IGeoCircle> &g,
                                            bool transient);
korven::Ref<korven::IUnknown> ConvertArc(const korven::Ref<korven::IGeoArc> &g, bool transient);
// A circle or arc of the major radius whose V axis is shortened by minor / major radius.
korven::Ref<korven::IUnknown> ConvertEllipse(const korven::Ref<korven::IGeoEllipse> &g,
                                             bool transient);
korven::Ref<korven::IUnknown> ConvertEllipticArc(const korven::Ref<korven::IGeoEllipticArc> &g,
                                                 bool transient);
// The converted pieces of the host's approximation within tolerance; an entry is empty where a
// piece was missing; nothing at all when the host fails or a piece gives no element.
std::vector<korven::Ref<korven::IUnknown>> ConvertSpline(const korven::Ref<korven::IGeoSpline> &g,
                                                         double tolerance, bool transient);

} // namespace olvek
