/*
 * Wraps one window of the common-controls tooltip class. The constructor sets up the common
 * controls, Create makes the popup window on a parent, and the setters forward their values to
 * that window as messages. Each control is registered as a tool keyed by its own window handle and
 * subclassed, so the tooltip sees its mouse messages. Texts are converted from UTF-8 to the ANSI
 * code page before each A-suffixed message. The instance owns the window handle and the last font
 * it made, and releases both in the destructor.
 */
#include "shell/tooltip_ex.h"

#include "korven/host_error.h"
#include "platform/codepage.h"
#include "platform/ui/tooltip_window.h"

#include <algorithm>
#include <cmath>

namespace olvek {

namespace {

constexpr int32_t kErrNoSuchMember = 438;

int32_t clampTime(int32_t value) {
    // Example: 40000 becomes 32767, and -5 becomes 0.
    return std::clamp(value, 0, 32767);
}

// The control's window handle, read as the late-bound hWnd property would be.
int32_t windowOf(const platform::Window &control) {
    // A handle of 0 counts as a windowless control and raises 438, as a late-bound hWnd read on
    // such a control would.
    if (control.hWnd() == 0)
        korven::raiseError(kErrNoSuchMember, korven::kRuntimeSource,
                           "Object doesn't support this property or method");
    return control.hWnd();
}

} // namespace

clsTooltipEx::clsTooltipEx() {
    platform::initCommonControls();
}

clsTooltipEx::~clsTooltipEx() {
    // Destroy sets hWnd_ back to 0, so a window destroyed there is not destroyed a second time
    // here.
    if (hWnd_ != 0)
        platform::destroyWindow(hWnd_);
    deleteFont();
}

void clsTooltipEx::setMaxWidth(int32_t value) {
    maxWidth_ = value;
    // Before Create this message goes to handle 0; the kept maxWidth_ is what Create sends later.
    platform::sendMessage(hWnd_, platform::TTM_SETMAXTIPWIDTH, 0, maxWidth_);
}

void clsTooltipEx::setVisibleTime(int32_t value) {
    platform::sendMessage(hWnd_, platform::TTM_SETDELAYTIME, platform::TTDT_AUTOPOP,
                          clampTime(value));
}

void clsTooltipEx::setDelayTime(int32_t value) {
    platform::sendMessage(hWnd_, platform::TTM_SETDELAYTIME, platform::TTDT_INITIAL,
                          clampTime(value));
}

void clsTooltipEx::setToolTipTextColor(int32_t value) {
    platform::sendMessage(hWnd_, platform::TTM_SETTIPTEXTCOLOR, static_cast<uint32_t>(value), 0);
}

void clsTooltipEx::setToolTipBackColor(int32_t value) {
    platform::sendMessage(hWnd_, platform::TTM_SETTIPBKCOLOR, static_cast<uint32_t>(value), 0);
}

void clsTooltipEx::setFont(const platform::Font *font) {
    if (!font)
        return;
    int32_t dc = platform::getDC(hWnd_);
    int32_t pixelsPerInch = platform::getDeviceCaps(dc, platform::LOGPIXELSY);
    platform::releaseDC(hWnd_, dc);
    platform::LogFont f;
    // The point size is rounded, then scaled to pixels and negated to request a character height.
    // Example: 10 pt at 96 dpi gives -mulDiv(10, 96, 72) = -13.
    f.height =
        -platform::mulDiv(static_cast<int32_t>(std::nearbyint(font->Size)), pixelsPerInch, 72);
    f.weight = font->Bold ? platform::FW_BOLD : platform::FW_NORMAL;
    f.italic = font->Italic;
    f.underline = font->Underline;
    f.strikeOut = font->Strikethrough;
    f.charSet = platform::ANSI_CHARSET;
    f.faceName = font->Name;
    int32_t made = platform::createFontA(f);
    // The new font is handed over before the old one is deleted, so the window never holds a
    // deleted font. An lParam of 1 asks the window to redraw.
    platform::sendMessage(hWnd_, platform::WM_SETFONT, static_cast<uintptr_t>(made), 1);
    deleteFont();
    font_ = made;
}

void clsTooltipEx::Create(int32_t hWndParent, bool bAlwaysTip, bool bBalloonTip,
                          bool bAlwaysOnTop) {
    uint32_t style = platform::WS_POPUP | platform::TTS_NOPREFIX;
    if (bAlwaysTip)
        style |= platform::TTS_ALWAYSTIP;
    if (bBalloonTip)
        style |= platform::TTS_BALLOON;
    // A second Create replaces the handle held; the earlier window is then out of reach.
    hWnd_ = platform::createWindowExA(
        0, platform::TOOLTIPS_CLASS, "", style, platform::CW_USEDEFAULT, platform::CW_USEDEFAULT,
        platform::CW_USEDEFAULT, platform::CW_USEDEFAULT, hWndParent, 0, 0);
    if (bAlwaysOnTop)
        platform::setWindowPos(hWnd_, platform::HWND_TOPMOST, 0, 0, 0, 0,
                               platform::SWP_NOACTIVATE | platform::SWP_NOMOVE |
                                   platform::SWP_NOSIZE);
    // This applies a MaxWidth set before the window existed.
    platform::sendMessage(hWnd_, platform::TTM_SETMAXTIPWIDTH, 0, maxWidth_);
}

void clsTooltipEx::Destroy() {
    platform::destroyWindow(hWnd_);
    hWnd_ = 0;
}

void clsTooltipEx::AddControl(const platform::Window &objControl, const std::string &strCaption,
                              bool bCenterToolTip) {
    int32_t control = windowOf(objControl);
    // text lives until the function returns, so lpszText stays valid while the message is sent.
    std::string text = platform::utf8ToAnsi(strCaption);
    platform::ToolInfoA info;
    info.uFlags = platform::TTF_IDISHWND | platform::TTF_SUBCLASS;
    if (bCenterToolTip)
        info.uFlags |= platform::TTF_CENTERTIP;
    info.hwnd = control;
    // With TTF_IDISHWND, uId carries the control's handle, and the tool is identified by that
    // handle.
    info.uId = static_cast<uintptr_t>(control);
    platform::getClientRect(control, info.rect);
    info.lpszText = text.c_str();
    platform::sendMessage(hWnd_, platform::TTM_ADDTOOLA, 0, reinterpret_cast<intptr_t>(&info));
}

void clsTooltipEx::setTitle(int32_t icon, const std::string &title) {
    std::string text = platform::utf8ToAnsi(title);
    platform::sendMessage(hWnd_, platform::TTM_SETTITLEA, static_cast<uintptr_t>(icon),
                          reinterpret_cast<intptr_t>(text.c_str()));
}

void clsTooltipEx::SetToolTipTitle(const std::string &strTitle, enumIcon iTitleIcon) {
    setTitle(iTitleIcon, strTitle);
}

void clsTooltipEx::ChangeToolTipText(const platform::Window &ctlTool, std::string &strCaption,
                                     const std::string &strTitle, enumIcon iTitleIcon) {
    if (strTitle.empty())
        setTitle(NoIcon, "");
    else
        setTitle(iTitleIcon, strTitle);
    int32_t control = windowOf(ctlTool);
    std::string text = platform::utf8ToAnsi(strCaption);
    platform::ToolInfoA info;
    // The tool is found by hwnd and uId, the same pair AddControl registered.
    info.uFlags = 0;
    info.hwnd = control;
    info.uId = static_cast<uintptr_t>(control);
    info.lpszText = text.c_str();
    platform::sendMessage(hWnd_, platform::TTM_UPDATETIPTEXTA, 0,
                          reinterpret_cast<intptr_t>(&info));
}

void clsTooltipEx::deleteFont() {
    if (font_ != 0)
        platform::deleteObject(font_);
    // Zeroing font_ makes a later call, such as the destructor's, do nothing.
    font_ = 0;
}

} // namespace olvek
