/*
 * Refuses a malformed request, passes the offered colour (only with CC_RGBINIT), the flags and the
 * owner to the UiDriver, and stores the answer's low 24 bits in rgbResult.
 */
#include "platform/ui/choose_color.h"

#include "platform/ui/ui_driver.h"

namespace platform {

namespace {
constexpr uint32_t CC_RGBINIT = 1;
}

int32_t ChooseColorA(CHOOSECOLORA &request) {
    if (request.lStructSize != 36 || !request.lpCustColors)
        return 0;
    ColorDialogRequest ask;
    ask.color = (request.Flags & CC_RGBINIT) ? request.rgbResult : 0;
    ask.flags = static_cast<int32_t>(request.Flags);
    ask.owner = request.hwndOwner;
    auto answer = uiDriver().colorDialog(ask);
    if (!answer)
        return 0;
    request.rgbResult = *answer & 0xFFFFFF;
    return 1;
}

} // namespace platform
