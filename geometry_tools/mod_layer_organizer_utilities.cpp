#include "geometry_tools/mod_layer_organizer_utilities.h"

namespace olvek {

void MoveObjectsToLayer(const std::vector<korven::Ref<korven::IGraphicObject>> &objects,
                        const korven::Ref<korven::ILayer> &layer) {
    for (const auto &object : objects)
        korven::Obj(object).setLayer(layer);
}

bool GetObjectLayer(const korven::Ref<korven::IGraphicObject> &object,
                    korven::Ref<korven::ILayer> &layer) {
    layer = nullptr;
    // A failing read is no default layer: taking it for one would lose the object's layer.
    layer = korven::Obj(object).Layer();
    return layer != nullptr;
}

} // namespace olvek
