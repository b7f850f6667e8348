#pragma once
// How near a solid's material comes to the turning axis, read from its faces: where another solid
// lies against a part's profile.
#include "korven/geometry.h"
#include "korven/solids.h"

namespace olvek {

// The solid's material comes into the stretch along the axis from zmin to zmax between the radii
// inner and outer (the frame's X is the axis).
bool ComesWithin(const korven::Ref<korven::ISolidBody> &body,
                 const korven::Ref<korven::ICoordinateFrame> &frame, double zmin, double zmax,
                 double inner, double outer);

} // namespace olvek
