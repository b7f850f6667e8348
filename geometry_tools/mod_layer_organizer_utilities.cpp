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
    korven::resumeNext([&] { layer = korven::Obj(object).Layer(); });
    return layer != nullptr;
}

} // namespace olvek
