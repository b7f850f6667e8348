/*
 * Keeps tooltip windows and GDI fonts in one process-wide state. createWindowExA makes a
 * TooltipWindow only for the tooltip class and owns it until destroyWindow or resetTooltipWindows.
 * createFontA hands out handles that fontOf and deleteObject look up. Messages sent to a tooltip
 * window land in onMessage, which records its settings, title and tools, turning their ANSI text
 * into UTF-8. resetTooltipWindows clears the windows, fonts and init count but not the font handle
 * counter.
 */
#include "platform/ui/tooltip_window.h"

#include "platform/codepage.h"

#include <algorithm>
#include <memory>

namespace platform {

namespace {

struct TooltipState {
    std::vector<std::unique_ptr<TooltipWindow>> windows;
    std::map<int32_t, LogFont> fonts;
    // The last font handle handed out. Resets leave it as it is, so handles stay unique across
    // them.
    int32_t lastFont = 0x7000;
    int32_t initialised = 0;
};

TooltipState &state() {
    static TooltipState s;
    return s;
}

std::string textFrom(const char *ansi) {
    // A null text pointer gives an empty string without conversion.
    return ansi ? ansiToUtf8(ansi) : std::string();
}

} // namespace

void resetTooltipWindows() {
    auto &s = state();
    s.windows.clear();
    s.fonts.clear();
    s.initialised = 0;
}

void initCommonControls() {
    ++state().initialised;
}

int32_t commonControlsInitialised() {
    return state().initialised;
}

WindowHandle createWindowExA(uint32_t exStyle, const std::string &className, const std::string &,
                             uint32_t style, int32_t, int32_t, int32_t, int32_t,
                             WindowHandle parent, int32_t, intptr_t) {
    // Only exStyle, style and parent are kept. The handle stays valid while the window is in the
    // list.
    if (className != TOOLTIPS_CLASS)
        return 0;
    auto w = std::make_unique<TooltipWindow>();
    w->style = style;
    w->exStyle = exStyle;
    w->owner = parent;
    WindowHandle h = w->hWnd();
    state().windows.push_back(std::move(w));
    return h;
}

bool destroyWindow(WindowHandle hWnd) {
    auto &w = state().windows;
    // Erasing the unique_ptr destroys the window. A handle not in the list, including 0 from a
    // refused create, returns false.
    auto it = std::find_if(w.begin(), w.end(), [&](auto &t) { return t->hWnd() == hWnd; });
    if (it == w.end())
        return false;
    w.erase(it);
    return true;
}

int32_t createFontA(const LogFont &font) {
    auto &s = state();
    // Handles go up in steps of 4: the first after start-up is 0x7004, then 0x7008.
    s.lastFont += 4;
    s.fonts[s.lastFont] = font;
    return s.lastFont;
}

bool deleteObject(int32_t gdiObject) {
    // Only font handles are tracked here; any other value returns false.
    return state().fonts.erase(gdiObject) != 0;
}

std::optional<LogFont> fontOf(int32_t hFont) {
    auto &f = state().fonts;
    auto it = f.find(hFont);
    if (it == f.end())
        return std::nullopt;
    return it->second;
}

int32_t liveFontCount() {
    return static_cast<int32_t>(state().fonts.size());
}

std::string TooltipWindow::textOf(WindowHandle toolWindow) const {
    for (const Tool &t : tools)
        if (t.owner == toolWindow)
            return t.text;
    return {};
}

intptr_t TooltipWindow::onMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    // Read as a tool record up front, but dereferenced only by the two tool messages after a null
    // and size check.
    const auto *info = reinterpret_cast<const ToolInfoA *>(lParam);
    switch (msg) {
    case TTM_SETMAXTIPWIDTH: {
        int32_t before = maxTipWidth;
        maxTipWidth = static_cast<int32_t>(lParam);
        // Returns the previous width.
        return before;
    }
    case TTM_SETDELAYTIME:
        // Only the low 16 bits of lParam are kept as the time of the wParam slot; a later call for
        // that slot overwrites it.
        delayTimes[static_cast<uint32_t>(wParam)] = static_cast<int32_t>(lParam & 0xFFFF);
        return 0;
    case TTM_SETTIPTEXTCOLOR:
        textColor = static_cast<uint32_t>(wParam);
        return 0;
    case TTM_SETTIPBKCOLOR:
        backColor = static_cast<uint32_t>(wParam);
        return 0;
    case WM_SETFONT:
        font = static_cast<int32_t>(wParam);
        return 0;
    case TTM_SETTITLEA:
        title = textFrom(reinterpret_cast<const char *>(lParam));
        titleIcon = static_cast<int32_t>(wParam);
        return 1;
    case TTM_ADDTOOLA:
        // A record whose cbSize is below the first version's size is refused with 0.
        if (!info || info->cbSize < TTTOOLINFOA_V1_SIZE)
            return 0;
        // A repeated add appends another entry.
        tools.push_back(
            {info->uFlags, info->hwnd, info->uId, info->rect, textFrom(info->lpszText)});
        return 1;
    case TTM_UPDATETIPTEXTA:
        if (!info || info->cbSize < TTTOOLINFOA_V1_SIZE)
            return 0;
        // Every tool with that owner and id is updated; when none matches nothing changes, and 0
        // is returned either way.
        for (Tool &t : tools)
            if (t.owner == info->hwnd && t.id == info->uId)
                t.text = textFrom(info->lpszText);
        return 0;
    default:
        return 0;
    }
}

void TooltipWindow::onWindowPos(WindowHandle insertAfter, int32_t, int32_t, int32_t, int32_t,
                                uint32_t flags) {
    // Only the z-order is tracked; position and size are ignored.
    if (flags & SWP_NOZORDER)
        return;
    if (insertAfter == HWND_TOPMOST)
        topmost = true;
    else if (insertAfter == HWND_NOTOPMOST)
        topmost = false;
}

const TooltipWindow *findTooltipWindow(WindowHandle hWnd) {
    // Null when no live tooltip window has that handle.
    for (auto &w : state().windows)
        if (w->hWnd() == hWnd)
            return w.get();
    return nullptr;
}

std::vector<const TooltipWindow *> tooltipWindowsOwnedBy(WindowHandle owner) {
    std::vector<const TooltipWindow *> out;
    for (auto &w : state().windows)
        if (w->owner == owner)
            out.push_back(w.get());
    return out;
}

int32_t liveTooltipWindowCount() {
    return static_cast<int32_t>(state().windows.size());
}

} // namespace platform
