#pragma once
// The Windows common colour dialog as a call with its request structure; the person answers
// through the UiDriver.
#include <cstdint>

namespace platform {

inline constexpr uint32_t CC_FULLOPEN = 2;

struct CHOOSECOLORA {
    uint32_t lStructSize = 0; // 36
    int32_t hwndOwner = 0;
    int32_t hInstance = 0;
    uint32_t rgbResult = 0;           // in: the colour offered (with CC_RGBINIT); out: chosen
    uint32_t *lpCustColors = nullptr; // 16 custom colours, which the person may change
    uint32_t Flags = 0;
    int32_t lCustData = 0;
    void *lpfnHook = nullptr;
    const char *lpTemplateName = nullptr;
};

// Non-zero when the person chose a colour (then in rgbResult); 0 when they cancelled, and for a
// request the dialog refuses (a size other than 36, no custom colours), which shows nothing.
int32_t ChooseColorA(CHOOSECOLORA &request);

} // namespace platform
