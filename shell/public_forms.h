#pragma once
// The window helpers of module Public: placing forms and opening and sizing combo-box lists
// through the window functions. The results of the window functions are ignored.
#include "platform/ui/form.h"

#include <cstdint>

namespace olvek {

// The drop-down list is this many pixels wider than its widest item (room for the scroll bar).
inline constexpr int32_t kComboDropExtraPixels = 23;

// Centres the form on the screen, in twips; a form larger than the screen gets a negative
// position. Each of the two steps is skipped when its arithmetic fails.
void CenterForm(platform::Form &form);
// Topmost without moving or sizing, then the foreground window.
void BringFormToFront(platform::Form &form);
void FocusWindow(int32_t hWnd);
// A key press handler of a text box for decimal numbers: a typed comma becomes a point.
void CommaToPoint(int16_t &KeyAscii);
// Opens the list of a combo box that holds at least one item.
void ShowComboDropDown(platform::ComboBox &combo);
// Widens the list to the widest item in the font of the combo box's form, never narrower than the
// box and never wider than twice the box.
void FitComboDropWidth(platform::ComboBox &combo);

} // namespace olvek
