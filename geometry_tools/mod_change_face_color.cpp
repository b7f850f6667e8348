/*
 * Recolours the selected solid faces with a colour the person picks. ChangeFaceColor reads the
 * active document's selection group, asks for a colour through SelectColor, sets it on each member
 * that is a solid face, and refreshes the document. Every host call in it goes through one
 * HostFailures, and the failures gathered there are shown together on each way out.
 */
#include "geometry_tools/mod_change_face_color.h"

#include "geometry_tools/geometry_tools.h"
#include "geometry_tools/host_failures.h"
#include "korven/application.h"
#include "korven/document.h"
#include "korven/selection.h"
#include "korven/solids.h"
#include "platform/ui/choose_color.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/public_document.h"
#include "shell/texts.h"

#include <array>

namespace olvek {

using korven::Obj;
using korven::Ref;

namespace {
constexpr int32_t kSelectFaceFirstText = 253;
}

bool SelectColor(int32_t &color) {
    // The custom colours live for this one dialog only.
    std::array<uint32_t, 16> custom{};
    platform::CHOOSECOLORA request;
    request.lStructSize = 36;
    request.hwndOwner = Obj(HostAppGlobal()).hWnd();
    request.rgbResult = 0;
    request.lpCustColors = custom.data();
    request.Flags = platform::CC_FULLOPEN;
    // ChooseColorA returns 0 when the person cancels, and color is then left as it was.
    if (platform::ChooseColorA(request) == 0)
        return false;
    color = static_cast<int32_t>(request.rgbResult);
    return true;
}

void ChangeFaceColor() {
    HostFailures failures;
    Ref<korven::IDocument> doc;
    Ref<korven::IGroup> group;
    int32_t count = 0;
    failures.run([&] { doc = Obj(gHostApp).ActiveDocument(); });
    failures.run([&] { group = Obj(doc).Group(); });
    failures.run([&] { count = Obj(group).Count(); });
    if (count <= 0) {
        // A selection that could not be read is no empty one: only its failure is shown.
        if (!failures.any())
            platform::MsgBox(GetText(kSelectFaceFirstText), platform::vbOKOnly);
        failures.tell();
        return;
    }
    int32_t color = 0;
    bool chosen = false;
    failures.run([&] { chosen = SelectColor(color); });
    if (!chosen) {
        failures.tell();
        return;
    }
    // Count is reset before it is read again, so a failed read leaves no members to visit rather
    // than the count taken before the dialog.
    count = 0;
    failures.run([&] { count = Obj(group).Count(); });
    for (int32_t i = 1; i <= count; ++i) {
        Ref<korven::IUnknown> member;
        failures.run([&] { member = Obj(group).Item(i); });
        // Members that are not solid faces are passed over; the colour is set through the same
        // member's ISolidEntity interface.
        if (!korven::query<korven::ISolidFace>(member))
            continue;
        if (auto entity = korven::query<korven::ISolidEntity>(member))
            failures.run([&] { entity->setColor(color); });
    }
    failures.run([&] { Obj(doc).Refresh(); });
    failures.tell();
}

} // namespace olvek
