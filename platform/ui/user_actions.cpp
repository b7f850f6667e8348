/*
 * Carries out a person's actions on a shown form and reports each result as a UserActionOutcome
 * instead of throwing. reach checks that the form is shown, that the control belongs to it, and
 * that the control is enabled and visible. focusOn then moves the focus to the control when it has
 * a window handle. The form's Validate may refuse that move, and then the action stops there. Text
 * goes in one UTF-8 character at a time: each becomes a Windows-1252 code, passes the box's
 * KeyPress handler and is applied to the box's text.
 */
#include "platform/ui/user_actions.h"

#include "platform/codepage.h"

namespace platform {

namespace {

UserActionOutcome fail(UserActionResult r, std::string detail) {
    return {r, std::move(detail)};
}

UserActionOutcome reach(Form &form, Control &control) {
    if (!form.Visible())
        return fail(UserActionResult::Unavailable, "form " + form.Name() + " is not shown");
    // The test compares addresses, so the control's parent must be this very form object.
    if (&control.Parent() != &form)
        return fail(UserActionResult::NoSuchControl, control.fullName() + " is on another form");
    if (!control.effectiveEnabled() || !control.effectiveVisible())
        return fail(UserActionResult::Unavailable,
                    control.fullName() + " is " +
                        (control.effectiveVisible() ? "disabled" : "hidden"));
    return {};
}

// Reaches the control and, for one that takes the focus, moves the focus to it.
UserActionOutcome focusOn(Form &form, Control &control) {
    UserActionOutcome r = reach(form, control);
    // A control with no window handle cannot hold the focus, so reaching it is enough and the
    // focus stays where it is.
    if (!r.ok() || control.hWnd() == 0)
        return r;
    // The holder is read before the move so its name can be reported when its Validate keeps the
    // focus; with no holder the detail is empty.
    Control *holder = form.ActiveControl();
    if (!form.moveFocus(control))
        return fail(UserActionResult::FocusKept, holder ? holder->fullName() : std::string());
    return {};
}

// One UTF-8 character as the Windows-1252 key code; 63 ('?') for one the code page lacks.
int16_t keyOf(const std::string &utf8Char) {
    std::string ansi = utf8ToAnsi(utf8Char);
    // A character that converts to nothing gives 0, which typeKeys skips after KeyPress.
    return ansi.empty() ? 0 : static_cast<int16_t>(static_cast<unsigned char>(ansi[0]));
}

std::string charOf(int16_t key) {
    // Only the low byte of the key is used, so a negative key still maps to one code-page
    // character.
    return ansiToUtf8(std::string(1, static_cast<char>(static_cast<unsigned char>(key & 0xFF))));
}

std::vector<std::string> characters(const std::string &text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        // Continuation bytes (10xxxxxx) join the character before them: "aé" splits into "a" and
        // the two bytes of "é".
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
            ++n;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

// Types into a focused text box. replaceAll: the whole text is selected, so the first key that
// gets through replaces it.
void typeKeys(TextBox &box, const std::string &text, bool replaceAll) {
    // Only the first key that gets through replaces the whole text; every later key appends.
    bool selected = replaceAll;
    for (const std::string &ch : characters(text)) {
        int16_t key = keyOf(ch);
        if (box.onKeyPress)
            box.onKeyPress(key);
        // A key of 0 after KeyPress types nothing and leaves any selection in place, because
        // continue skips the reset below.
        if (key == 0)
            continue;
        // Enter becomes CR LF in a multiline box and nothing in a single-line box; any other code
        // is converted back to UTF-8, so a key changed by KeyPress types the changed character.
        std::string typed = key == 13 ? (box.MultiLine() ? "\r\n" : "") : charOf(key);
        if (key == 8) { // backspace
            // With the text selected, Backspace empties it; otherwise it removes the last UTF-8
            // character: "abé" becomes "ab".
            std::string t = selected ? std::string() : box.Text();
            if (!t.empty()) {
                auto chars = characters(t);
                t.resize(t.size() - chars.back().size());
            }
            box.setText(t);
        } else if (!typed.empty()) {
            box.setText(selected ? typed : box.Text() + typed);
        }
        selected = false;
    }
}

CommandButton *buttonWhere(Form &form, bool (CommandButton::*flag)() const) {
    // Returns the first button in Controls() order whose Default or Cancel flag (chosen by the
    // member pointer) is set and which is effectively enabled and visible.
    for (Control *c : form.Controls())
        if (auto *b = dynamic_cast<CommandButton *>(c);
            b && (b->*flag)() && b->effectiveEnabled() && b->effectiveVisible())
            return b;
    return nullptr;
}

UserActionOutcome pressKey(Form &form, bool (CommandButton::*flag)() const, int16_t keyCode) {
    if (!form.Visible())
        return fail(UserActionResult::Unavailable, "form " + form.Name() + " is not shown");
    auto guard = form.keepAlive();
    Control *focused = form.ActiveControl();
    // Only Enter clicks a focused command button; Esc falls through to the Cancel button.
    if (auto *b = dynamic_cast<CommandButton *>(focused); b && keyCode == 13) {
        if (b->onClick)
            b->onClick();
        return {};
    }
    // The default and cancel buttons answer without taking the focus, so no Validate runs.
    if (CommandButton *b = buttonWhere(form, flag)) {
        if (b->onClick)
            b->onClick();
        return {};
    }
    if (auto *box = dynamic_cast<TextBox *>(focused)) {
        // A locked box swallows the key, and the outcome is still Done.
        if (!box->Locked())
            typeKeys(*box, std::string(1, static_cast<char>(keyCode)), false);
        return {};
    }
    return fail(UserActionResult::NotSupported, "nothing answers the key");
}

} // namespace

UserActionOutcome userClick(Form &form, Control &control) {
    auto guard = form.keepAlive();
    UserActionOutcome r = focusOn(form, control);
    if (!r.ok())
        return r;
    if (auto *b = dynamic_cast<CommandButton *>(&control)) {
        if (b->onClick)
            b->onClick();
    } else if (auto *c = dynamic_cast<CheckBox *>(&control)) {
        // Toggles between 0 and 1; any nonzero value becomes 0.
        c->setValue(c->Value() == 0 ? 1 : 0);
    } else if (auto *o = dynamic_cast<OptionButton *>(&control)) {
        // A click only selects an option button; it never clears one.
        o->setValue(true);
    } else if (auto *l = dynamic_cast<Label *>(&control)) {
        if (l->onClick)
            l->onClick();
    } else if (auto *i = dynamic_cast<Image *>(&control)) {
        if (i->onClick)
            i->onClick();
    } else if (auto *p = dynamic_cast<PictureBox *>(&control)) {
        if (p->onClick)
            p->onClick();
    } else {
        return fail(UserActionResult::NotSupported,
                    std::string("a click on a ") + control.TypeName() + " does nothing");
    }
    return {};
}

UserActionOutcome userType(Form &form, TextBox &box, const std::string &text) {
    auto guard = form.keepAlive();
    UserActionOutcome r = focusOn(form, box);
    if (!r.ok())
        return r;
    // The lock is checked after the focus has moved, so a locked box still takes the focus.
    if (box.Locked())
        return fail(UserActionResult::Unavailable, box.fullName() + " is read-only");
    typeKeys(box, text, false);
    return {};
}

UserActionOutcome userSetValue(Form &form, Control &control, const std::string &value) {
    auto guard = form.keepAlive();
    if (auto *box = dynamic_cast<TextBox *>(&control)) {
        UserActionOutcome r = focusOn(form, *box);
        if (!r.ok())
            return r;
        if (box->Locked())
            return fail(UserActionResult::Unavailable, box->fullName() + " is read-only");
        // Empty clears the box without KeyPress; otherwise the text starts selected, so if
        // KeyPress drops every key the old text stays.
        if (value.empty())
            box->setText(""); // the Delete key: no KeyPress
        else
            typeKeys(*box, value, true);
        return {};
    }
    if (auto *check = dynamic_cast<CheckBox *>(&control)) {
        int16_t wanted = value == "1" || value == "True"    ? 1
                         : value == "0" || value == "False" ? 0
                                                            : -1;
        if (wanted < 0)
            return fail(UserActionResult::BadValue, "a check box takes 0 or 1, not " + value);
        // Already at the wanted value, the box is only checked for reach: no click and no focus
        // move.
        if (check->Value() == wanted)
            return reach(form, *check);
        return userClick(form, *check);
    }
    if (auto *option = dynamic_cast<OptionButton *>(&control)) {
        // A person cannot clear an option button, so "0" or "False" is a BadValue.
        if (value != "1" && value != "True")
            return fail(UserActionResult::BadValue, "an option button can only be selected");
        return userClick(form, *option);
    }
    if (auto *list = dynamic_cast<ListControl *>(&control)) {
        UserActionOutcome r = focusOn(form, *list);
        if (!r.ok())
            return r;
        int32_t i = list->findItem(value);
        if (i >= 0) {
            list->setListIndex(i);
            return {};
        }
        auto *combo = dynamic_cast<ComboBox *>(list);
        // Any combo style except the drop-down list takes text with no matching item, set directly
        // without KeyPress.
        if (combo && combo->Style() != ComboBox::vbComboDropdownList) {
            combo->setText(value);
            return {};
        }
        return fail(UserActionResult::BadValue, control.fullName() + " has no item " + value);
    }
    if (auto *tree = dynamic_cast<TreeView *>(&control)) {
        UserActionOutcome r = focusOn(form, *tree);
        if (!r.ok())
            return r;
        TreeView::Node *node = value.empty() ? nullptr : tree->findNode(value);
        // The key is tried first; failing that, the loop keeps the first node in allNodes() order
        // with equal text, since the condition fails once a node is found.
        for (TreeView::Node *n : tree->allNodes())
            if (!node && n->Text == value)
                node = n;
        if (!node)
            return fail(UserActionResult::BadValue, control.fullName() + " has no node " + value);
        tree->selectNode(*node);
        return {};
    }
    if (auto *tab = dynamic_cast<SSTab *>(&control)) {
        UserActionOutcome r = focusOn(form, *tab);
        if (!r.ok())
            return r;
        // Digits only and at most four, so std::stoi cannot overflow and the number fits int16_t:
        // "12" selects tab 12, while "-1" and "12345" are refused.
        bool number = !value.empty() && value.size() < 5 &&
                      value.find_first_not_of("0123456789") == std::string::npos;
        if (!number || !tab->setTab(static_cast<int16_t>(std::stoi(value))))
            return fail(UserActionResult::BadValue, control.fullName() + " has no tab " + value);
        return {};
    }
    return fail(UserActionResult::NotSupported,
                std::string("a ") + control.TypeName() + " takes no value from a person");
}

UserActionOutcome userPressEnter(Form &form) {
    return pressKey(form, &CommandButton::Default, 13);
}

UserActionOutcome userPressEscape(Form &form) {
    return pressKey(form, &CommandButton::Cancel, 27);
}

UserActionOutcome userCloseBox(Form &form) {
    if (!form.Visible())
        return fail(UserActionResult::Unavailable, "form " + form.Name() + " is not shown");
    // unloadWith returns false when the form's code cancels the closing.
    if (!form.unloadWith(vbFormControlMenu))
        return fail(UserActionResult::Cancelled, "form " + form.Name() + " stays open");
    return {};
}

std::string describe(const UserActionOutcome &outcome) {
    switch (outcome.result) {
    // Only Done and FocusKept add words; every other result returns its detail as it stands.
    case UserActionResult::Done:
        return "done";
    case UserActionResult::FocusKept:
        return "focus kept by " + outcome.detail;
    default:
        return outcome.detail;
    }
}

} // namespace platform
