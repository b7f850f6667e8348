#pragma once
// Balloon tooltips for the controls of one form, through one window of the common-controls tooltip
// class. The form creates the window on its own window when it loads, registers its controls and
// destroys the window when it unloads. Members sent before Create go nowhere (MaxWidth is kept and
// sent again by Create).
#include "platform/ui/controls.h"

#include <cstdint>
#include <string>

namespace olvek {

enum enumIcon : int32_t {
    NoIcon = 0,
    InfoIcon = 1,
    WarningIcon = 2,
    ErrorIcon = 3,
};

class clsTooltipEx {
public:
    clsTooltipEx();
    ~clsTooltipEx();
    clsTooltipEx(const clsTooltipEx &) = delete;
    clsTooltipEx &operator=(const clsTooltipEx &) = delete;

    // Pixels; kept, so a width set before Create applies once the window exists.
    void setMaxWidth(int32_t value);
    // Milliseconds, clamped to 0 ... 32767: how long a tip stays, and the wait before it shows.
    void setVisibleTime(int32_t value);
    void setDelayTime(int32_t value);
    // Colour values as given (a system-colour code is not translated).
    void setToolTipTextColor(int32_t value);
    void setToolTipBackColor(int32_t value);
    // Null leaves the window's font as it is.
    void setFont(const platform::Font *font);

    void Create(int32_t hWndParent, bool bAlwaysTip = true, bool bBalloonTip = true,
                bool bAlwaysOnTop = true);
    void Destroy();
    // objControl must have a window; a windowless control raises 438.
    void AddControl(const platform::Window &objControl, const std::string &strCaption,
                    bool bCenterToolTip = false);
    // For the whole window, that is every tool of the form.
    void SetToolTipTitle(const std::string &strTitle, enumIcon iTitleIcon);
    // An empty title removes the title; then the control's tool gets the new text.
    void ChangeToolTipText(const platform::Window &ctlTool, std::string &strCaption,
                           const std::string &strTitle = std::string(),
                           enumIcon iTitleIcon = InfoIcon);

private:
    void setTitle(int32_t icon, const std::string &title);
    void deleteFont();

    int32_t hWnd_ = 0;
    int32_t maxWidth_ = 300;
    // The font last handed to the window: the window does not own it, so the instance deletes it
    // when it makes another one and when it is released.
    int32_t font_ = 0;
};

} // namespace olvek
