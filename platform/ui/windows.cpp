/*
 * Keeps all window state in one never-destroyed WindowState: the handle-to-Window map, the log of
 * window-API requests, the foreground and focus handles, screen settings and a device-context
 * counter. A windowed Window registers itself on construction and unregisters on destruction.
 * setWindowPos, setForegroundWindow, setFocus and sendMessage log their request and then act
 * through the registry. setWindowPos, setFocus and sendMessage reach the window's handlers through
 * WindowManagerAccess. resetUi clears forms, tooltips and the driver, then the log, foreground,
 * focus and screen, but leaves the registered windows and the handle and DC counters as they are.
 */
#include "platform/ui/windows.h"

#include <cmath>
#include <map>

namespace platform {

// Internal resets of the other parts of the user-interface stand-in.
void resetTooltipWindows();
void resetLoadedForms();
void resetUiDriver();

// The one route through which the free functions below reach a window's position, message, focus
// and logging hooks.
class WindowManagerAccess {
public:
    static intptr_t message(Window &w, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
        return w.onMessage(msg, wParam, lParam);
    }
    static void pos(Window &w, WindowHandle after, int32_t x, int32_t y, int32_t cx, int32_t cy,
                    uint32_t flags) {
        w.onWindowPos(after, x, y, cx, cy, flags);
    }
    static bool focus(Window &w) { return w.onSetFocus(); }
    static bool logs(const Window &w) { return w.logsMessages(); }
};

namespace {

struct WindowState {
    std::map<WindowHandle, Window *> windows;
    // Handles start at 0x1004 and step by 4 (0x1004, 0x1008, ...), so 0 is never a real handle and
    // no handle is reused.
    WindowHandle lastHandle = 0x1000;
    std::vector<WindowRequest> log;
    WindowHandle foreground = 0;
    WindowHandle focus = 0;
    ScreenSettings screen;
    int32_t lastDc = 0;
};

// Never destroyed: forms still loaded when the program ends refer to their windows while their
// own statics go away, in an order no one controls.
WindowState &state() {
    static WindowState &s = *new WindowState;
    return s;
}

} // namespace

Window::Window(bool windowed) {
    // A windowless object gets no handle and never enters the map.
    if (!windowed)
        return;
    auto &s = state();
    s.lastHandle += 4;
    hWnd_ = s.lastHandle;
    s.windows[hWnd_] = this;
}

Window::~Window() {
    // Removing the entry keeps findWindow from returning a destroyed window.
    if (hWnd_ != 0)
        state().windows.erase(hWnd_);
}

intptr_t Window::onMessage(uint32_t, uintptr_t, intptr_t) {
    return 0;
}

void Window::onWindowPos(WindowHandle, int32_t, int32_t, int32_t, int32_t, uint32_t) {}

Window *findWindow(WindowHandle hWnd) {
    // 0 means no window and is never looked up.
    if (hWnd == 0)
        return nullptr;
    auto &w = state().windows;
    auto it = w.find(hWnd);
    return it == w.end() ? nullptr : it->second;
}

const std::vector<WindowRequest> &windowRequests() {
    return state().log;
}

void clearWindowRequests() {
    state().log.clear();
}

void logWindowRequest(WindowRequest request) {
    state().log.push_back(std::move(request));
}

std::string describe(const WindowRequest &request) {
    // SetFocus on 4100 gives "SetFocus(4100)"; numeric arguments follow in order and any text
    // comes last, quoted.
    std::string out = request.function + "(" + std::to_string(request.hWnd);
    for (int64_t a : request.args)
        out += ", " + std::to_string(a);
    if (!request.text.empty())
        out += ", \"" + request.text + "\"";
    return out + ")";
}

bool setWindowPos(WindowHandle hWnd, WindowHandle insertAfter, int32_t x, int32_t y, int32_t cx,
                  int32_t cy, uint32_t flags) {
    // Logged even for an unknown handle, which then returns false.
    logWindowRequest({"SetWindowPos", hWnd, {insertAfter, x, y, cx, cy, flags}, {}});
    Window *w = findWindow(hWnd);
    if (!w)
        return false;
    WindowManagerAccess::pos(*w, insertAfter, x, y, cx, cy, flags);
    return true;
}

bool setForegroundWindow(WindowHandle hWnd) {
    logWindowRequest({"SetForegroundWindow", hWnd, {}, {}});
    if (!findWindow(hWnd))
        return false;
    state().foreground = hWnd;
    return true;
}

WindowHandle setFocus(WindowHandle hWnd) {
    logWindowRequest({"SetFocus", hWnd, {}, {}});
    auto &s = state();
    WindowHandle before = s.focus;
    if (Window *w = findWindow(hWnd)) {
        // A registered window may refuse the focus; then 0 is returned and the focus is unchanged.
        if (!WindowManagerAccess::focus(*w))
            return 0;
    } else if (hWnd == 0) {
        return 0;
    }
    // An unknown nonzero handle is accepted and becomes the focus; the previous focus handle is
    // returned.
    s.focus = hWnd;
    return before;
}

intptr_t sendMessage(WindowHandle hWnd, uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    Window *w = findWindow(hWnd);
    // Logged for unknown handles and for windows that ask to be logged; an unknown handle answers
    // 0.
    if (!w || WindowManagerAccess::logs(*w))
        logWindowRequest({"SendMessage",
                          hWnd,
                          {static_cast<int64_t>(msg), static_cast<int64_t>(wParam),
                           static_cast<int64_t>(lParam)},
                          {}});
    return w ? WindowManagerAccess::message(*w, msg, wParam, lParam) : 0;
}

bool getClientRect(WindowHandle hWnd, Rect &rect) {
    Window *w = findWindow(hWnd);
    if (!w)
        return false;
    rect = w->clientRect();
    return true;
}

WindowHandle windowFromPoint(Point p) {
    const auto &windows = state().windows;
    // Walked from the highest handle down, so where windows overlap the most recently created
    // wins; right and bottom edges are outside.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const Rect r = it->second->screenRect();
        if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom)
            return it->first;
    }
    return 0;
}

bool screenToClient(WindowHandle hWnd, Point &p) {
    Window *w = findWindow(hWnd);
    if (!w)
        return false;
    const Rect r = w->screenRect();
    p.x -= r.left;
    p.y -= r.top;
    return true;
}

WindowHandle foregroundWindow() {
    return state().foreground;
}

WindowHandle focusWindow() {
    return state().focus;
}

int32_t mulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0)
        return -1;
    int64_t num = static_cast<int64_t>(a) * b;
    int64_t q = num / c, r = num % c;
    // Round half away from zero.
    if (2 * std::llabs(r) >= std::llabs(static_cast<int64_t>(c)))
        q += ((num < 0) != (c < 0)) ? -1 : 1;
    // -1 marks both a zero divisor and a result beyond 32 bits.
    if (q > INT32_MAX || q < INT32_MIN)
        return -1;
    return static_cast<int32_t>(q);
}

int32_t getDC(WindowHandle hWnd) {
    // 0 stands for the screen; an unknown window gets 0, and any other call gets the next number,
    // starting at 1.
    if (hWnd != 0 && !findWindow(hWnd))
        return 0;
    return ++state().lastDc;
}

int32_t getDeviceCaps(int32_t hdc, int index) {
    if (hdc == 0)
        return 0;
    const ScreenSettings &s = state().screen;
    switch (index) {
    case HORZSIZE:
        return s.widthMillimetres;
    case VERTSIZE:
        return s.heightMillimetres;
    case HORZRES:
        return s.widthPixels;
    case VERTRES:
        return s.heightPixels;
    case LOGPIXELSX:
        // Derived from twips per pixel: 15 gives 1440 / 15 = 96, while the vertical value is
        // stored as it is.
        return 1440 / s.twipsPerPixelX;
    case LOGPIXELSY:
        return s.logPixelsY;
    default:
        return 0;
    }
}

bool releaseDC(WindowHandle, int32_t hdc) {
    return hdc != 0;
}

ScreenSettings &screen() {
    return state().screen;
}

double screenWidthTwips() {
    // Width in twips is pixels times twips per pixel: 1920 × 15 = 28800.
    return static_cast<double>(state().screen.widthPixels) * state().screen.twipsPerPixelX;
}

double screenHeightTwips() {
    return static_cast<double>(state().screen.heightPixels) * state().screen.twipsPerPixelY;
}

void resetUi() {
    // Forms, tooltips and the driver are reset before the log is cleared.
    resetLoadedForms();
    resetTooltipWindows();
    resetUiDriver();
    auto &s = state();
    s.log.clear();
    s.foreground = 0;
    s.focus = 0;
    s.screen = ScreenSettings{};
}

} // namespace platform
