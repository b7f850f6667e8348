/*
 * Places forms and opens and sizes combo-box lists through platform window calls, using twips for
 * form geometry and pixels only for the combo's width message. Divisions go through IntDiv, which
 * rounds both operands to whole numbers before dividing.
 */
#include "shell/public_forms.h"

#include "korven/host_error.h"
#include "korven/variant.h"

#include <algorithm>

namespace olvek {

namespace {

// The language's integer division: both operands rounded to whole numbers (half to even), the
// quotient truncated toward zero. Overflow raises 6, a zero divisor 11.
int32_t IntDiv(double a, double b) {
    // IntDiv(7.5, 2): 7.5 rounds to 8 (half to even), and 8 / 2 = 4. IntDiv(-7, 2) truncates to
    // -3.
    int32_t x = korven::roundToLong(a);
    int32_t y = korven::roundToLong(b);
    if (y == 0)
        korven::raiseError(korven::kErrDivisionByZero);
    // INT32_MIN divided by -1 does not fit in 32 bits, so it raises overflow instead.
    if (x == INT32_MIN && y == -1)
        korven::raiseError(korven::kErrOverflow);
    return x / y;
}

} // namespace

void CenterForm(platform::Form &form) {
    // Top and left each run under their own resumeNext, so a failure in one still lets the other
    // be set.
    korven::resumeNext(
        [&] { form.setTop(IntDiv(platform::screenHeightTwips() - form.Height(), 2)); });
    korven::resumeNext(
        [&] { form.setLeft(IntDiv(platform::screenWidthTwips() - form.Width(), 2)); });
}

void BringFormToFront(platform::Form &form) {
    platform::setWindowPos(form.hWnd(), platform::HWND_TOPMOST, 0, 0, 0, 0,
                           platform::SWP_NOMOVE | platform::SWP_NOSIZE);
    platform::setForegroundWindow(form.hWnd());
}

void CommaToPoint(int16_t &KeyAscii) {
    // Only a comma changes; every other key passes through unchanged.
    if (KeyAscii == ',')
        KeyAscii = '.';
}

void FocusWindow(int32_t hWnd) {
    platform::setFocus(hWnd);
}

void ShowComboDropDown(platform::ComboBox &combo) {
    if (combo.ListCount() > 0)
        platform::sendMessage(combo.hWnd(), platform::CB_SHOWDROPDOWN, 1, 0);
}

void FitComboDropWidth(platform::ComboBox &combo) {
    const platform::Form &form = combo.Parent();
    const double twipsPerPixel = platform::screen().twipsPerPixelX;
    int32_t largest = 0;
    for (int32_t i = 0; i < combo.ListCount(); ++i)
        largest = std::max(largest, korven::roundToLong(form.TextWidth(combo.List(i))));
    // Example: widest item 1500 twips at 15 twips per pixel gives w = 1500 + 23*15 = 1845. A
    // 1000-twip box neither caps it (2000) nor raises it, so 1845 / 15 = 123 pixels.
    int32_t w = korven::roundToLong(largest + kComboDropExtraPixels * twipsPerPixel);
    if (2 * combo.Width() < w)
        w = korven::roundToLong(2 * combo.Width());
    else if (combo.Width() > w)
        w = korven::roundToLong(combo.Width());
    int32_t pixels = IntDiv(w, twipsPerPixel);
    // A negative result is clamped to 0 before it is sent as the width.
    platform::sendMessage(combo.hWnd(), platform::CB_SETDROPPEDWIDTH,
                          static_cast<uintptr_t>(std::max(pixels, 0)), 0);
}

} // namespace olvek
