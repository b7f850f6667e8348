#pragma once
// Module Public: distances and boxes of things in the document.
#include "korven/geometry.h"
#include "korven/graphics.h"

#include <cstdint>

namespace olvek {

double PointDistance(const korven::Ref<korven::IGeoPoint> &p1,
                     const korven::Ref<korven::IGeoPoint> &p2);

// The box around the chain of a feature, or, for an offset above 0, around its offset copy at
// that distance to side (a KrvOffsetSide code): the end points of every segment and the points
// where arcs and circles reach furthest along X, Y and Z. minimum and maximum are replaced by
// new points.
void GetChainExtents(const korven::Ref<korven::IGraphicObject> &object,
                     korven::Ref<korven::IGeoPoint> &minimum,
                     korven::Ref<korven::IGeoPoint> &maximum, double offset, int32_t side);

// The box of the solid in the frame of the work plane "XYZ" (created when missing).
void GetSolidExtents(const korven::Ref<korven::ISolid> &solid,
                     korven::Ref<korven::IGeoPoint> &minimum,
                     korven::Ref<korven::IGeoPoint> &maximum);

} // namespace olvek
