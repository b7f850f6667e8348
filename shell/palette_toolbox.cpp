#include "shell/palette_toolbox.h"

#include <array>

namespace olvek {

std::shared_ptr<frmIcon> gFrmIcon;
std::shared_ptr<frmTools> gFrmTools;

void ResetPaletteToolboxGlobals() {
    gFrmIcon.reset();
    gFrmTools.reset();
}

namespace {

// The system colours of the stand-in screen (the classic Windows scheme), as 0x00BBGGRR by
// colour index; an index beyond them gives black, as GetSysColor does.
constexpr std::array<int32_t, 31> kSystemColors = {
    0xC8D0D4, 0xA56E3A, 0x6A240A, 0x808080, 0xC8D0D4, 0xFFFFFF, 0x000000, 0x000000,
    0x000000, 0xFFFFFF, 0xC8D0D4, 0xC8D0D4, 0x808080, 0x6A240A, 0xFFFFFF, 0xC8D0D4,
    0x808080, 0x808080, 0x000000, 0xC8D0D4, 0xFFFFFF, 0x404040, 0xC8D0D4, 0x000000,
    0xE1FFFF, 0xB5B5B5, 0x800000, 0xF0CAA6, 0xC0C0C0, 0xC56A31, 0xD8E9EC};

int32_t GetSysColor(int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(kSystemColors.size())
               ? kSystemColors[static_cast<std::size_t>(index)]
               : 0;
}

} // namespace

int32_t ResolveColorValue(int32_t color) {
    const uint32_t value = static_cast<uint32_t>(color);
    if ((value >> 24) == 0x80)
        return GetSysColor(static_cast<int32_t>(value & 0xFFFFFF));
    return color;
}

} // namespace olvek
