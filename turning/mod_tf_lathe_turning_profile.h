#pragma once
// The turning profile of a solid, taken through a temporary simulation stock.
#include "korven/features.h"
#include "korven/geometry.h"
#include "korven/simulation_parts.h"

namespace olvek {

// A new frame on the document's own axes, for boxes along the turning axis (X) and across it.
korven::Ref<korven::ICoordinateFrame> DocumentFrame();
// True when the boxes of the solid's faces, along the document's X axis (the turning axis),
// leave no gap between them: a solid of two bodies apart along the axis is not one part.
bool LiesInOnePieceAlongTheAxis(const korven::Ref<korven::ISolid> &solid);

// A new feature chain (named by text 668) tracing the solid's half section as spindle 1 holds
// it. The simulation's switch, the stock diameter and the simulation's parts are as before
// afterwards, whether it succeeds or raises. A solid that does not lie in one piece along the
// axis raises text 1810 before anything is changed.
korven::Ref<korven::IFeatureChain> ProfileFromSolid(const korven::Ref<korven::ISolid> &solid);

} // namespace olvek
