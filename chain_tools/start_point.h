#pragma once
// Where an element of the drawing begins: a closed chain or arc has its start moved to the point
// nearest to a picked point, an open one (or any one with Ctrl held) is split there, and a
// point-to-point feature has its points turned so that the picked one comes first. With Shift
// held the element stays as it is and the work is done on copies.
#include "korven/drawn_objects.h"
#include "korven/features.h"
#include "korven/geometry.h"
#include "korven/graphics.h"
#include "korven/simulation_parts.h"

#include <cstdint>

namespace olvek {

// A chain or an arc whose ends lie at most this far apart is closed.
inline constexpr double kStartPointClosedTolerance = 0.001;
// A picked point counts when it lies within this share of the element's size (for a chain the
// sum of its box's sides, for a segment or an open arc the distance between its ends, for a
// closed arc its diameter).
inline constexpr double kStartPointPickShare = 0.1;
inline constexpr double kFullTurn = 6.28318530717958;

// Command 3: the element from a one-member group or a pick, then the point by a pick.
void ChangeStartPointCommand();

// Each routine works inside an edit block of its own that a failure rolls back, silently; a
// block the host refuses to keep is rolled back too, and the refusal shown. A point that lies
// too far from the element changes nothing.
void ChangeStartPointChain(const korven::Ref<korven::IFeatureChain> &chain,
                           const korven::Ref<korven::IGeoPoint> &point, bool shift, bool ctrl);
void ChangeStartPointFeature1001(const korven::Ref<korven::IFeature1001> &feature,
                                 const korven::Ref<korven::IGeoPoint> &point, bool shift,
                                 bool ctrl);
void ChangeStartPointFeature1002(const korven::Ref<korven::IFeature1002> &feature,
                                 const korven::Ref<korven::IGeoPoint> &point, bool shift,
                                 bool ctrl);
void ChangeStartPointArc(const korven::Ref<korven::IArc> &arc,
                         const korven::Ref<korven::IGeoPoint> &point, bool shift, bool ctrl);
// A segment is always split; ctrl is not read.
void ChangeStartPointSegment(const korven::Ref<korven::ISegment> &segment,
                             const korven::Ref<korven::IGeoPoint> &point, bool shift, bool ctrl);
// index: the position (from 1) of the point picked on pickedOn, which must be feature itself.
void ChangeStartPointPtop(const korven::Ref<korven::IPtopFeature> &feature,
                          const korven::Ref<korven::IPtopFeature> &pickedOn, int32_t index,
                          bool shift, bool ctrl);

// A copy of the element made through the selection set "SP_CloneElement" (which keeps the
// element and its copy afterwards); nothing when any step fails.
korven::Ref<korven::IGraphicObject>
CloneElement(const korven::Ref<korven::IGraphicObject> &element);

// Replaces the circle by a full arc in its plane with its looks and properties. The circle goes
// only once the arc exists; nothing is returned when the arc cannot be made (the circle stays).
korven::Ref<korven::IArc> CircleToArc(const korven::Ref<korven::ICircle> &circle);

} // namespace olvek
