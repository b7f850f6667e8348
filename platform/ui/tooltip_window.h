#pragma once
// The common-controls tooltip window ("tooltips_class32") and the GDI fonts handed to it. The
// stand-in keeps what a person would see: the tools with their texts, the title and its icon, the
// font, the width and the times. Texts arrive in the ANSI code page, as through the ANSI messages.
#include "platform/ui/windows.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {

inline constexpr const char *TOOLTIPS_CLASS = "tooltips_class32";

inline constexpr uint32_t WS_POPUP = 0x80000000u;
inline constexpr uint32_t TTS_ALWAYSTIP = 0x01;
inline constexpr uint32_t TTS_NOPREFIX = 0x02;
inline constexpr uint32_t TTS_BALLOON = 0x40;
inline constexpr int32_t CW_USEDEFAULT = INT32_MIN;

inline constexpr uint32_t TTF_IDISHWND = 0x0001;
inline constexpr uint32_t TTF_CENTERTIP = 0x0002;
inline constexpr uint32_t TTF_SUBCLASS = 0x0010;

inline constexpr uint32_t TTDT_AUTOPOP = 2;
inline constexpr uint32_t TTDT_INITIAL = 3;

inline constexpr uint32_t TTM_SETDELAYTIME = WM_USER + 3;
inline constexpr uint32_t TTM_ADDTOOLA = WM_USER + 4;
inline constexpr uint32_t TTM_UPDATETIPTEXTA = WM_USER + 12;
inline constexpr uint32_t TTM_SETTIPBKCOLOR = WM_USER + 19;
inline constexpr uint32_t TTM_SETTIPTEXTCOLOR = WM_USER + 20;
inline constexpr uint32_t TTM_SETMAXTIPWIDTH = WM_USER + 24;
inline constexpr uint32_t TTM_SETTITLEA = WM_USER + 32;

// The first version of the tool record (40 bytes on the system the record was made for).
inline constexpr uint32_t TTTOOLINFOA_V1_SIZE = 40;
struct ToolInfoA {
    uint32_t cbSize = TTTOOLINFOA_V1_SIZE;
    uint32_t uFlags = 0;
    WindowHandle hwnd = 0;
    uintptr_t uId = 0;
    Rect rect;
    intptr_t hinst = 0;
    const char *lpszText = nullptr; // ANSI
};

void initCommonControls();
int32_t commonControlsInitialised(); // how many times initCommonControls ran

// CreateWindowExA for the tooltip class; 0 for any other class.
WindowHandle createWindowExA(uint32_t exStyle, const std::string &className,
                             const std::string &windowName, uint32_t style, int32_t x, int32_t y,
                             int32_t width, int32_t height, WindowHandle parent, int32_t menu,
                             intptr_t instance);
// Destroys a window that createWindowExA made; false for any other handle.
bool destroyWindow(WindowHandle hWnd);

// GDI fonts.
inline constexpr int32_t FW_NORMAL = 400;
inline constexpr int32_t FW_BOLD = 700;
inline constexpr uint32_t ANSI_CHARSET = 0;
struct LogFont {
    int32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = FW_NORMAL;
    bool italic = false, underline = false, strikeOut = false;
    uint32_t charSet = ANSI_CHARSET;
    uint32_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    std::string faceName;
    friend bool operator==(const LogFont &, const LogFont &) = default;
};
int32_t createFontA(const LogFont &font);
bool deleteObject(int32_t gdiObject);
std::optional<LogFont> fontOf(int32_t hFont);
int32_t liveFontCount();

// A tooltip window as the person sees it.
class TooltipWindow : public Window {
public:
    struct Tool {
        uint32_t flags = 0;
        WindowHandle owner = 0;
        uintptr_t id = 0;
        Rect rect;
        std::string text; // UTF-8
    };

    uint32_t style = 0;
    uint32_t exStyle = 0;
    WindowHandle owner = 0;
    bool topmost = false;
    int32_t maxTipWidth = -1;               // -1: no limit
    std::map<uint32_t, int32_t> delayTimes; // TTDT_* -> ms; missing: the system's
    std::optional<uint32_t> textColor, backColor;
    int32_t font = 0; // HFONT; 0: the system's
    std::string title;
    int32_t titleIcon = 0;
    std::vector<Tool> tools;

    // The text of the tool of that owner window, empty when there is none.
    std::string textOf(WindowHandle toolWindow) const;

protected:
    intptr_t onMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
    void onWindowPos(WindowHandle insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy,
                     uint32_t flags) override;
    bool logsMessages() const override { return false; }
};

const TooltipWindow *findTooltipWindow(WindowHandle hWnd);
// Live tooltip windows owned by a window, in the order they were made.
std::vector<const TooltipWindow *> tooltipWindowsOwnedBy(WindowHandle owner);
int32_t liveTooltipWindowCount();

} // namespace platform
