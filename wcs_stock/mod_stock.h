#pragma once
// Command 23: feature chains that outline the stocks of the simulation.
#include "korven/features.h"
#include "korven/ref.h"

namespace olvek {

// Every stock of the active document's simulation gets one chain named after it followed by
// "_Feature": a rectangle on top of a block, a circle on the upper end of a cylinder standing
// along Z. A chain of that name from an earlier run is replaced.
void CreateStockFeatures();

// Gives every element of the chain the element property 44; failures are skipped.
void MarkStockChainElements(const korven::Ref<korven::IFeatureChain> &chain);

} // namespace olvek
