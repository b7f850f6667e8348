/*
 * Keeps one process-wide UiDriver behind a shared pointer and routes the add-in's MsgBox,
 * key-state, cursor, SendKeys and file-browser calls to it. The driver starts as the unattended
 * driver, and null or a reset returns it there. The unattended driver turns every question into a
 * std::logic_error that names it. MsgBox, sendKeys and openInFileBrowser copy the shared pointer
 * before calling the driver. The same code also renders message-box button sets, answers, pick
 * answers and pick filters as text.
 */
#include "platform/ui/ui_driver.h"

#include "platform/ui/form.h"

#include <sstream>

namespace platform {

namespace {

// A function-local static, so the unattended driver is created on first use; setUiDriver and
// resetUiDriver both assign through this reference.
std::shared_ptr<UiDriver> &current() {
    static std::shared_ptr<UiDriver> driver = std::make_shared<UnattendedUiDriver>();
    return driver;
}

} // namespace

void resetUiDriver() {
    current() = std::make_shared<UnattendedUiDriver>();
}

bool MessageBoxRequest::offers(int32_t answer) const {
    // buttonSet() keeps only the low three bits, so icon and default-button bits never matter: 4 +
    // 32 + 256 = 292, and 292 & 7 = 4, Yes/No.
    switch (buttonSet()) {
    case vbOKOnly:
        return answer == vbOK;
    case vbOKCancel:
        return answer == vbOK || answer == vbCancel;
    case vbAbortRetryIgnore:
        return answer == vbAbort || answer == vbRetry || answer == vbIgnore;
    case vbYesNoCancel:
        return answer == vbYes || answer == vbNo || answer == vbCancel;
    case vbYesNo:
        return answer == vbYes || answer == vbNo;
    case vbRetryCancel:
        return answer == vbRetry || answer == vbCancel;
    // 6 and 7 fit in the three bits but name no set, so they offer no answer.
    default:
        return false;
    }
}

// Tried in this order: Yes/No/Cancel gives Cancel, Yes/No gives No, Abort/Retry/Ignore gives
// Ignore, and OK-only or an unknown set falls through to OK.
int32_t MessageBoxRequest::escapeAnswer() const {
    if (offers(vbCancel))
        return vbCancel;
    if (offers(vbNo))
        return vbNo;
    if (offers(vbIgnore))
        return vbIgnore;
    return vbOK;
}

std::string buttonSetName(int32_t buttons) {
    switch (buttons & 7) {
    case vbOKOnly:
        return "OK";
    case vbOKCancel:
        return "OK/Cancel";
    case vbAbortRetryIgnore:
        return "Abort/Retry/Ignore";
    case vbYesNoCancel:
        return "Yes/No/Cancel";
    case vbYesNo:
        return "Yes/No";
    case vbRetryCancel:
        return "Retry/Cancel";
    default:
        return "?";
    }
}

std::string answerName(int32_t answer) {
    // Slot 0 is a placeholder so answer codes index the array directly: vbNo = 7 gives "No".
    static const char *names[] = {"?", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
    return answer >= 1 && answer <= 7 ? names[answer] : "?";
}

void UiDriver::setKeyDown(int virtualKey, bool down) {
    if (down)
        keysDown_.insert(virtualKey);
    else
        keysDown_.erase(virtualKey);
}

void UnattendedUiDriver::showModal(Form &form) {
    // The form is hidden before throwing, as UiDriver asks of a driver that cannot finish, so it
    // is not left shown.
    form.Hide();
    throw std::logic_error("nobody answers the form " + form.Name());
}

int32_t UnattendedUiDriver::messageBox(const MessageBoxRequest &request) {
    throw std::logic_error("nobody answers the message box \"" + request.prompt + "\" (" +
                           buttonSetName(request.buttons) + ")");
}

std::optional<std::string> UnattendedUiDriver::fileDialog(const FileDialogRequest &request) {
    throw std::logic_error(std::string("nobody answers the file ") +
                           (request.save ? "save" : "open") + " dialog \"" + request.title + "\"");
}

std::optional<uint32_t> UnattendedUiDriver::colorDialog(const ColorDialogRequest &) {
    throw std::logic_error("nobody answers the colour dialog");
}

std::optional<PickAnswer> UnattendedUiDriver::pickObject(const PickRequest &request) {
    throw std::logic_error("nobody answers the pick \"" + request.prompt + "\"");
}

std::optional<PickAnswer> UnattendedUiDriver::pickElement(const PickRequest &request) {
    throw std::logic_error("nobody answers the element pick \"" + request.prompt + "\"");
}

std::string pickAnswerText(const PickAnswer &answer) {
    // A point prints as x,y,z with 15 significant digits, and its key and index are not printed.
    if (answer.point) {
        std::ostringstream out;
        out.precision(15);
        out << answer.x << ',' << answer.y << ',' << answer.z;
        return out.str();
    }
    std::string text = std::to_string(answer.key);
    // The index is appended only when nonzero: key 12 with index 3 gives "12:3", with index 0 just
    // "12".
    if (answer.index != 0)
        text += ':' + std::to_string(answer.index);
    return text;
}

std::string pickFilterText(const std::vector<int32_t> &filter) {
    std::string text;
    // The separator goes only between codes: {6, 1001, 4} gives "6, 1001, 4", and an empty filter
    // gives an empty string.
    for (int32_t code : filter)
        text += (text.empty() ? "" : ", ") + std::to_string(code);
    return text;
}

UiDriver &uiDriver() {
    return *current();
}

void setUiDriver(std::shared_ptr<UiDriver> driver) {
    // Null is replaced by a fresh unattended driver, so uiDriver() always has an object to
    // dereference.
    current() = driver ? std::move(driver) : std::make_shared<UnattendedUiDriver>();
}

int32_t MsgBox(const std::string &prompt, int32_t buttons, const std::string &title) {
    // Held so a driver replaced while it answers stays alive until it returns.
    std::shared_ptr<UiDriver> driver = current();
    return driver->messageBox({prompt, buttons, title});
}

int16_t getAsyncKeyState(int virtualKey) {
    // Casting 0x8000 to int16_t sets only the high bit, which is negative as a signed value; no
    // other bit is ever reported.
    return uiDriver().keyDown(virtualKey) ? static_cast<int16_t>(0x8000) : 0;
}

bool getCursorPos(Point &p) {
    // Always succeeds; the position is whatever was last given to the driver's setCursorPos.
    p = uiDriver().cursorPos();
    return true;
}

void sendKeys(const std::string &keys, bool wait) {
    // Logged first, with the focused window's handle and wait as 1 or 0; the driver is then only
    // told of the keys.
    logWindowRequest({"SendKeys", focusWindow(), {wait ? 1 : 0}, keys});
    std::shared_ptr<UiDriver> driver = current();
    driver->keystrokesSent(keys);
}

bool openInFileBrowser(const std::string &path) {
    // An empty path returns before logging, so nothing reaches the log or the driver.
    if (path.empty())
        return false;
    logWindowRequest({"OpenInFileBrowser", 0, {}, path});
    std::shared_ptr<UiDriver> driver = current();
    driver->documentOpened(path);
    return true;
}

} // namespace platform
