#pragma once
// The person at the keyboard. Everything a person does in answer to the add-in goes through the
// current UiDriver: working in a modal form, answering message boxes, file and colour dialogs.
// What the person holds (the Shift and Ctrl keys, the cursor position) is state of the driver.
// Tests install a scripted driver; the runner one that reads a session script. The default driver
// answers nothing: any question throws std::logic_error, so an unplanned question is never
// answered silently.
#include "platform/ui/windows.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

class Form;

// MsgBox buttons, icons, default button and answers, as the language numbers them.
inline constexpr int32_t vbOKOnly = 0;
inline constexpr int32_t vbOKCancel = 1;
inline constexpr int32_t vbAbortRetryIgnore = 2;
inline constexpr int32_t vbYesNoCancel = 3;
inline constexpr int32_t vbYesNo = 4;
inline constexpr int32_t vbRetryCancel = 5;
inline constexpr int32_t vbCritical = 16;
inline constexpr int32_t vbQuestion = 32;
inline constexpr int32_t vbExclamation = 48;
inline constexpr int32_t vbInformation = 64;
inline constexpr int32_t vbDefaultButton1 = 0;
inline constexpr int32_t vbDefaultButton2 = 256;
inline constexpr int32_t vbDefaultButton3 = 512;

inline constexpr int32_t vbOK = 1;
inline constexpr int32_t vbCancel = 2;
inline constexpr int32_t vbAbort = 3;
inline constexpr int32_t vbRetry = 4;
inline constexpr int32_t vbIgnore = 5;
inline constexpr int32_t vbYes = 6;
inline constexpr int32_t vbNo = 7;

struct MessageBoxRequest {
    std::string prompt;
    int32_t buttons = vbOKOnly; // buttons + icon + default button
    std::string title;          // empty: the application's name

    int32_t buttonSet() const { return buttons & 7; }
    int32_t icon() const { return buttons & 0x70; }
    // 1, 2 or 3.
    int32_t defaultButton() const { return ((buttons >> 8) & 3) + 1; }
    // Whether answer is one of the buttons shown.
    bool offers(int32_t answer) const;
    // The answer of closing the box without choosing (Esc): Cancel, else No, else OK.
    int32_t escapeAnswer() const;
};
// "OK", "OK/Cancel", "Yes/No/Cancel", ...; and "OK", "Cancel", "Yes", ... for an answer.
std::string buttonSetName(int32_t buttons);
std::string answerName(int32_t answer);

struct FileDialogRequest {
    bool save = false;
    std::string title;
    std::string initDir;
    std::string filter; // "Text (*.txt)|*.txt|All (*.*)|*.*"
    int32_t filterIndex = 1;
    std::string defaultExt;
    std::string fileName;
    int32_t flags = 0;
};

struct ColorDialogRequest {
    uint32_t color = 0; // BGR
    int32_t flags = 0;
    int32_t owner = 0; // the window the dialog belongs to; 0 for none
};

// What the person picked in the host's graphics: an object by its key (with the position of an
// element of it, from 1, in an element pick), or a place in space.
struct PickAnswer {
    int32_t key = 0;
    int32_t index = 0;
    bool point = false; // a place in space at x, y, z; key and index are 0
    double x = 0, y = 0, z = 0;
};
// "12", "12:3" or "1,2,3"; the runner's `answer pick` reads the same forms.
std::string pickAnswerText(const PickAnswer &answer);

struct PickRequest {
    std::string prompt;
    std::vector<int32_t> filter; // the graphic types the host lets the person pick
    bool element = false;        // an element of a feature, not a whole object
    // Why the host would refuse an answer (an object of a type outside the filter, no such
    // object or element); empty when it fits.
    std::function<std::string(const PickAnswer &)> refusal;
    // Either a whole object or an element of one, whichever the person picks (element unset).
    bool either = false;
};
// "8" or "6, 1001, 4".
std::string pickFilterText(const std::vector<int32_t> &filter);

class UiDriver {
public:
    virtual ~UiDriver() = default;

    // The form is loaded and visible; the person works in it until its own code hides or
    // unloads it. A driver that cannot finish must hide the form before returning.
    virtual void showModal(Form &form) = 0;
    virtual int32_t messageBox(const MessageBoxRequest &request) = 0;
    // The chosen path, or nothing when the person cancels.
    virtual std::optional<std::string> fileDialog(const FileDialogRequest &request) = 0;
    virtual std::optional<uint32_t> colorDialog(const ColorDialogRequest &request) = 0;
    // A pick in the host's graphics: what the person picked, or nothing when they cancel. An
    // object pick gets a key or a point, an element pick a key with an index.
    virtual std::optional<PickAnswer> pickObject(const PickRequest &request) = 0;
    virtual std::optional<PickAnswer> pickElement(const PickRequest &request) = 0;

    // Things the add-in did that the person sees; already in the window-request log.
    virtual void keystrokesSent(const std::string &keys) { (void)keys; }
    virtual void documentOpened(const std::string &path) { (void)path; }

    bool keyDown(int virtualKey) const { return keysDown_.count(virtualKey) != 0; }
    void setKeyDown(int virtualKey, bool down);
    Point cursorPos() const { return cursor_; }
    void setCursorPos(Point p) { cursor_ = p; }

private:
    std::set<int> keysDown_;
    Point cursor_;
};

// The driver of a machine where nobody answers: every question throws std::logic_error naming it.
class UnattendedUiDriver : public UiDriver {
public:
    void showModal(Form &form) override;
    int32_t messageBox(const MessageBoxRequest &request) override;
    std::optional<std::string> fileDialog(const FileDialogRequest &request) override;
    std::optional<uint32_t> colorDialog(const ColorDialogRequest &request) override;
    std::optional<PickAnswer> pickObject(const PickRequest &request) override;
    std::optional<PickAnswer> pickElement(const PickRequest &request) override;
};

UiDriver &uiDriver();
// Null restores the unattended driver. The caller keeps the driver alive while it is current.
void setUiDriver(std::shared_ptr<UiDriver> driver);

// What the add-in calls.
int32_t MsgBox(const std::string &prompt, int32_t buttons = vbOKOnly,
               const std::string &title = std::string());
// GetAsyncKeyState: the high bit set while the key is held.
int16_t getAsyncKeyState(int virtualKey);
bool getCursorPos(Point &p);
// SendKeys to the host's window that has the focus; logged as "SendKeys".
void sendKeys(const std::string &keys, bool wait = false);
// Opens a document in the file browser (the shell's "explorer" with the path as its one
// argument); logged as "OpenInFileBrowser". False for an empty path.
bool openInFileBrowser(const std::string &path);

} // namespace platform
