#pragma once
// Command 14: the selected solid faces take a colour chosen in the colour dialog.
#include <cstdint>

namespace olvek {

// The colour dialog owned by the host's main window. True with color set when the person
// confirmed a colour (Windows layout, red in the low byte); False, color untouched, on cancel.
bool SelectColor(int32_t &color);

} // namespace olvek
