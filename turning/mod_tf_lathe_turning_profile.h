#pragma once
// The turning profile of a solid, taken through a temporary simulation stock.
#include "korven/features.h"
#include "korven/simulation_parts.h"

namespace olvek {

// A new feature chain (named by text 668) tracing the solid's half section as spindle 1 holds
// it. The simulation's switch, the stock diameter and the simulation's parts are as before
// afterwards, whether it succeeds or raises.
korven::Ref<korven::IFeatureChain> ProfileFromSolid(const korven::Ref<korven::ISolid> &solid);

} // namespace olvek
