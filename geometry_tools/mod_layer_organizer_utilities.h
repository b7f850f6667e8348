#pragma once
// Moving graphic objects between layers.
#include "korven/graphics.h"

#include <vector>

namespace olvek {

// Puts every object of the list, in list order, on the layer.
void MoveObjectsToLayer(const std::vector<korven::Ref<korven::IGraphicObject>> &objects,
                        const korven::Ref<korven::ILayer> &layer);
// The object's layer; false, and no layer, when it lies on the default layer. Raises what the
// host raises.
bool GetObjectLayer(const korven::Ref<korven::IGraphicObject> &object,
                    korven::Ref<korven::ILayer> &layer);

} // namespace olvek
