#pragma once
// The window manager of the stand-in machine: window handles, the screen, the window functions the
// add-in calls (placing, foreground, focus, messages) and a log of those requests for tests.
//
// Handles are unique for the life of the process (never reused, also across resets), so a stale
// handle never reaches a newer window.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

using WindowHandle = int32_t;

inline constexpr WindowHandle HWND_TOP = 0;
inline constexpr WindowHandle HWND_TOPMOST = -1;
inline constexpr WindowHandle HWND_NOTOPMOST = -2;

inline constexpr uint32_t SWP_NOSIZE = 0x0001;
inline constexpr uint32_t SWP_NOMOVE = 0x0002;
inline constexpr uint32_t SWP_NOZORDER = 0x0004;
inline constexpr uint32_t SWP_NOACTIVATE = 0x0010;
inline constexpr uint32_t SWP_SHOWWINDOW = 0x0040;

inline constexpr uint32_t WM_SETFONT = 0x0030;
inline constexpr uint32_t WM_USER = 0x0400;
inline constexpr uint32_t CB_SHOWDROPDOWN = 0x014F;
inline constexpr uint32_t CB_SETDROPPEDWIDTH = 0x0160;

inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;

struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const Rect &, const Rect &) = default;
};

struct Point {
    int32_t x = 0, y = 0;
    friend bool operator==(const Point &, const Point &) = default;
};

// Anything with a window handle: forms, windowed controls, tooltip windows. A windowless object
// (a label, a timer) has handle 0 and is not in the window table.
class Window {
public:
    explicit Window(bool windowed = true);
    virtual ~Window();
    Window(const Window &) = delete;
    Window &operator=(const Window &) = delete;

    WindowHandle hWnd() const { return hWnd_; }

    // The window's size in pixels (GetClientRect), from its own geometry.
    virtual Rect clientRect() const { return {}; }
    // Where its client area lies on the screen, in pixels; empty for a window that is not on the
    // screen, which WindowFromPoint never finds.
    virtual Rect screenRect() const { return {}; }

protected:
    friend class WindowManagerAccess;
    virtual intptr_t onMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam);
    virtual void onWindowPos(WindowHandle insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy,
                             uint32_t flags);
    // Asked to take the keyboard focus; false when it cannot.
    virtual bool onSetFocus() { return false; }
    // Messages that carry records (pointers) show up as the window's state, not in the log.
    virtual bool logsMessages() const { return true; }

private:
    WindowHandle hWnd_ = 0;
};

Window *findWindow(WindowHandle hWnd);

// One window function called by the add-in. args holds the numbers of the call after the handle:
// SetWindowPos (insertAfter, x, y, cx, cy, flags), SendMessage (msg, wParam, lParam);
// text holds the text of SendKeys and OpenInFileBrowser.
struct WindowRequest {
    std::string function;
    WindowHandle hWnd = 0;
    std::vector<int64_t> args;
    std::string text;
    friend bool operator==(const WindowRequest &, const WindowRequest &) = default;
};

const std::vector<WindowRequest> &windowRequests();
void clearWindowRequests();
void logWindowRequest(WindowRequest request);
// A readable form of a request, for test messages and the runner.
std::string describe(const WindowRequest &request);

// The window functions. Results as Windows gives them: false or 0 when the window is unknown.
bool setWindowPos(WindowHandle hWnd, WindowHandle insertAfter, int32_t x, int32_t y, int32_t cx,
                  int32_t cy, uint32_t flags);
bool setForegroundWindow(WindowHandle hWnd);
// Returns the handle that had the focus before (0 when none or when the window is unknown).
WindowHandle setFocus(WindowHandle hWnd);
intptr_t sendMessage(WindowHandle hWnd, uint32_t msg, uintptr_t wParam, intptr_t lParam);
bool getClientRect(WindowHandle hWnd, Rect &rect);
// The window on the screen at p: of the windows whose screen rectangle holds p, the one made
// last (it lies on top); 0 when none.
WindowHandle windowFromPoint(Point p);
// p from screen coordinates into the window's client coordinates; false for an unknown window.
bool screenToClient(WindowHandle hWnd, Point &p);

WindowHandle foregroundWindow();
// The last window that asked for the focus through setFocus and got it (or any handle the host
// owns, which the stand-in cannot check).
WindowHandle focusWindow();

// Windows' MulDiv: a * b / c in 64 bits, rounded half away from zero; -1 when c is 0.
int32_t mulDiv(int32_t a, int32_t b, int32_t c);

// Device contexts and capabilities of the display.
inline constexpr int HORZSIZE = 4; // millimetres
inline constexpr int VERTSIZE = 6; // millimetres
inline constexpr int HORZRES = 8;  // pixels
inline constexpr int VERTRES = 10; // pixels
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
int32_t getDC(WindowHandle hWnd);
int32_t getDeviceCaps(int32_t hdc, int index);
bool releaseDC(WindowHandle hWnd, int32_t hdc);

// Settings of the stand-in screen.
struct ScreenSettings {
    int32_t widthPixels = 1920;
    int32_t heightPixels = 1080;
    int32_t twipsPerPixelX = 15;
    int32_t twipsPerPixelY = 15;
    int32_t logPixelsY = 96;
    int32_t widthMillimetres = 508;
    int32_t heightMillimetres = 286;
    // Width of one character in twips in the default font (MS Sans Serif 8.25 pt); other sizes
    // scale it linearly, bold adds a tenth. Good enough for code that sizes lists to their text.
    double characterWidthTwips = 90.0;
};
ScreenSettings &screen();
double screenWidthTwips();
double screenHeightTwips();

// The whole user-interface stand-in back to a fresh machine: settings, request log, tooltip
// windows and fonts, loaded forms (dropped without their events) and the default driver.
void resetUi();

} // namespace platform
