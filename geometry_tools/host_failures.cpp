/*
 * Shows the first kept host failure and deletes a failed step's objects, running each deletion
 * through the same HostFailures so that one failing removal does not stop the rest.
 */
#include "geometry_tools/host_failures.h"

#include "platform/ui/ui_driver.h"

namespace olvek {

void HostFailures::tell() const {
    if (first_)
        platform::MsgBox(first_->description(), platform::vbOKOnly);
}

void RemoveMadeObjects(const korven::Ref<korven::IDocument> &doc,
                       const std::vector<korven::Ref<korven::IGraphicObject>> &made,
                       HostFailures &failures) {
    for (const auto &object : made)
        failures.run([&] {
            korven::Obj(korven::Obj(doc).GraphicObjects()).RemoveById(korven::Obj(object).Id());
        });
}

} // namespace olvek
