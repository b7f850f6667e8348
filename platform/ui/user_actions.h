#pragma once
// What a person does in a shown form, with the toolkit's rules: a click or a value moves the focus
// to the control first (the control that had it may keep it through Validate, and then the action
// is not delivered), disabled or hidden controls cannot be reached, typing goes key by key through
// KeyPress. Drivers (the scripted one of the tests, the runner's) act through these functions.
#include "platform/ui/form.h"

#include <string>

namespace platform {

enum class UserActionResult {
    Done,
    FocusKept, // Validate of the control that had the focus cancelled
    NoSuchControl,
    Unavailable,  // the form is not shown, or the control is disabled or hidden
    NotSupported, // nothing a person can do with that kind of control this way
    BadValue,     // no such item, a value the control cannot take from a person
    Cancelled,    // the form's code cancelled its closing
};

struct UserActionOutcome {
    UserActionResult result = UserActionResult::Done;
    std::string detail; // for FocusKept: the control that kept the focus; otherwise a reason
    bool ok() const { return result == UserActionResult::Done; }
};

// A mouse click: a command button, check box (toggles), option button (selects), label, image,
// picture box.
UserActionOutcome userClick(Form &form, Control &control);
// Puts value into the control as a person would: a text box is cleared and the value typed key by
// key; a check box clicked until it shows "0" or "1"; an option button ("1" or "True") clicked; a
// combo or list box gets the item with that text (an editable combo without one gets it typed);
// a tab control gets the tab of that number; a tree view selects (and clicks) the node with that
// key, else the first node with that text.
UserActionOutcome userSetValue(Form &form, Control &control, const std::string &value);
// Types text at the end of a text box's text, each key through KeyPress (which may change or drop
// it).
UserActionOutcome userType(Form &form, TextBox &box, const std::string &text);
// Enter: clicks the focused command button, else the Default button; otherwise KeyPress 13 to the
// focused text box. Esc: the Cancel button, otherwise KeyPress 27.
UserActionOutcome userPressEnter(Form &form);
UserActionOutcome userPressEscape(Form &form);
// The close box: QueryUnload with vbFormControlMenu, then Unload; Cancelled when the form's code
// cancels.
UserActionOutcome userCloseBox(Form &form);

// A readable form of an outcome ("focus kept by txtX", ...).
std::string describe(const UserActionOutcome &outcome);

} // namespace platform
