/*
 * Keeps the life cycle of headless forms in a process-wide list of loaded forms, which also holds
 * a shared reference to each form made by makeForm, so loading keeps such a form alive and
 * unloading lets it go. Load, Show and unloadWith change the loaded_, visible_ and modal_ flags
 * and run the form's event handlers. Each holds keepAlive() so that a handler dropping the last
 * outside reference does not destroy the form mid-call. setLoaded is the only place that adds to
 * the list. moveFocus runs Validate, then LostFocus, then GotFocus.
 */
#include "platform/ui/form.h"

#include "platform/ui/ui_driver.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// One entry of the loaded-forms list: the raw pointer finds the form and keep holds it alive while
// it is listed.
struct LoadedForm {
    Form *form;
    std::shared_ptr<Form> keep; // null for a form not made by makeForm
};

// Never destroyed, like the window table (see windows.cpp).
std::vector<LoadedForm> &loaded() {
    // The vector is reached through a reference that stays valid, so a form destructor running
    // late can still erase itself from it.
    static std::vector<LoadedForm> &forms = *new std::vector<LoadedForm>;
    return forms;
}

} // namespace

void discardForm(Form &form) {
    // Held here so that the form outlives its removal from the list.
    std::shared_ptr<Form> keep = form.keepAlive();
    // With this cleared, release skips onTerminate when the last reference goes.
    form.terminateOnRelease_ = false;
    form.visible_ = false;
    // Removing the list entry may drop every reference but keep, which then lets the form go when
    // this function returns.
    if (form.loaded_)
        form.setLoaded(false);
}

void resetLoadedForms() {
    // Dropped as a process end drops them: no events, not even Terminate.
    std::vector<LoadedForm> forms;
    // Swapping first leaves loaded() empty, so setLoaded(false) inside discardForm never erases
    // from the vector this loop walks. The entries' references are released when forms goes out of
    // scope.
    forms.swap(loaded());
    for (LoadedForm &f : forms)
        discardForm(*f.form);
}

Form::Form(std::string name) : Window(true), name_(std::move(name)) {}

// A form not made by makeForm has a null keep and can be destroyed while still listed; erasing
// here leaves no dangling pointer in the list.
Form::~Form() {
    auto &forms = loaded();
    forms.erase(std::remove_if(forms.begin(), forms.end(),
                               [this](const LoadedForm &f) { return f.form == this; }),
                forms.end());
}

// The deleter makeForm installs: it runs Terminate unless discardForm cleared terminateOnRelease_,
// then deletes the form.
void Form::release(Form *form) {
    if (form->terminateOnRelease_ && form->onTerminate)
        form->onTerminate();
    delete form;
}

std::shared_ptr<Form> Form::keepAlive() {
    // Null for a form not owned by a shared_ptr, or once its last reference has gone.
    return weak_from_this().lock();
}

void Form::move(double left, double top, double width, double height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

double Form::TextWidth(const std::string &text) const {
    // Characters, not bytes: UTF-8 continuation bytes do not count.
    std::size_t chars = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++chars;
    // Size 8.25 leaves the screen width unchanged and bold adds 10%. Example: characterWidthTwips
    // 90, Size 16.5 and Bold give 90 * 2 * 1.1 = 198 twips per character, so a string of two
    // characters gives 396.
    double perChar = screen().characterWidthTwips * font_.Size / 8.25;
    if (font_.Bold)
        perChar *= 1.1;
    return static_cast<double>(chars) * perChar;
}

Rect Form::clientRect() const {
    const ScreenSettings &s = screen();
    // The origin is always 0,0 and the twip size is rounded to pixels. Example: 4800 twips wide at
    // 15 twips a pixel gives 320.
    return {0, 0, static_cast<int32_t>(std::lround(width_ / s.twipsPerPixelX)),
            static_cast<int32_t>(std::lround(height_ / s.twipsPerPixelY))};
}

// Mirrors SetWindowPos into the form's properties, with pixels turned into twips. Each part
// applies only when its SWP_NO* flag is absent, and any other insertAfter leaves topmost_
// unchanged.
void Form::onWindowPos(WindowHandle insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy,
                       uint32_t flags) {
    const ScreenSettings &s = screen();
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOPMOST)
            topmost_ = true;
        else if (insertAfter == HWND_NOTOPMOST)
            topmost_ = false;
    }
    if (!(flags & SWP_NOMOVE)) {
        left_ = static_cast<double>(x) * s.twipsPerPixelX;
        top_ = static_cast<double>(y) * s.twipsPerPixelY;
    }
    if (!(flags & SWP_NOSIZE)) {
        width_ = static_cast<double>(cx) * s.twipsPerPixelX;
        height_ = static_cast<double>(cy) * s.twipsPerPixelY;
    }
    if (flags & SWP_SHOWWINDOW)
        Show(vbModeless);
}

void Form::setLoaded(bool isLoaded) {
    loaded_ = isLoaded;
    auto &forms = loaded();
    // On load the entry is added before the timers rearm and on unload removed after, so the form
    // is listed while they rearm. keepAlive() stores null for a form not made by makeForm.
    if (isLoaded)
        forms.push_back({this, keepAlive()});
    // Every Timer among the controls is rearmed after loaded_ changes.
    for (Control *c : controls_)
        if (auto *t = dynamic_cast<Timer *>(c))
            t->rearm();
    if (!isLoaded)
        forms.erase(std::remove_if(forms.begin(), forms.end(),
                                   [this](const LoadedForm &f) { return f.form == this; }),
                    forms.end());
}

void Form::Load() {
    if (loaded_)
        return;
    auto guard = keepAlive();
    setLoaded(true);
    if (!onLoad)
        return;
    try {
        onLoad();
    } catch (...) {
        // A form whose load failed is of no use to anyone; left loaded it would keep its module
        // (and whatever it holds) alive until the program ends. Its Unload event does not run:
        // what the load code had not finished must not be written back.
        visible_ = false;
        active_ = nullptr;
        // onLoad may already have unloaded the form, so setLoaded runs only if it is still loaded.
        if (loaded_)
            setLoaded(false);
        throw;
    }
}

bool Form::Show(int16_t modal) {
    auto guard = keepAlive();
    // A form visible without a modal loop cannot go modal. A form already in its modal loop passes
    // and returns true below without a second loop.
    if (modal == vbModal && visible_ && !modal_)
        return false;
    Load();
    if (!loaded_) // the Load event unloaded it
        return true;
    visible_ = true;
    // The first focusable control in creation order gets the focus when none has it; moveFocus may
    // still refuse it.
    if (!active_) {
        auto first = std::find_if(controls_.begin(), controls_.end(),
                                  [](Control *c) { return c->canFocus(); });
        if (first != controls_.end())
            moveFocus(**first);
    }
    // Modeless, or already inside a modal loop: return at once.
    if (modal != vbModal || modal_)
        return true;
    // Set before the driver runs, so a Show(vbModal) from inside the loop starts no nested loop.
    // On an exception the flags are reset before rethrowing.
    modal_ = true;
    try {
        uiDriver().showModal(*this);
    } catch (...) {
        modal_ = false;
        visible_ = false;
        throw;
    }
    modal_ = false;
    // The modal loop ends only when the form is gone from the screen.
    visible_ = false;
    return true;
}

void Form::Hide() {
    visible_ = false;
}

bool Form::unloadWith(int16_t unloadMode) {
    // An unloaded form succeeds at once without events.
    if (!loaded_)
        return true;
    auto guard = keepAlive();
    bool cancel = false;
    if (onQueryUnload)
        onQueryUnload(cancel, unloadMode);
    // A cancel from either handler leaves the form loaded and visible as it was.
    if (cancel)
        return false;
    if (onUnload)
        onUnload(cancel);
    if (cancel)
        return false;
    visible_ = false;
    active_ = nullptr;
    setLoaded(false);
    return true;
}

// If the removed control held the focus, active_ is cleared so it never points at that control.
void Form::unregisterControl(Control *control) {
    controls_.erase(std::remove(controls_.begin(), controls_.end(), control), controls_.end());
    if (active_ == control)
        active_ = nullptr;
}

Control *Form::findControl(const std::string &name, int16_t index) const {
    for (Control *c : controls_)
        if (c->Name() == name && c->Index() == index)
            return c;
    return nullptr;
}

// Takes the text between the first '(' and a final ')': "cmd(12)" looks up "cmd" with index 12.
// "cmd" or "cmd(12" is looked up as a plain control named exactly that.
Control *Form::findControl(const std::string &nameWithIndex) const {
    auto open = nameWithIndex.find('(');
    if (open == std::string::npos || nameWithIndex.back() != ')')
        return findControl(nameWithIndex, -1);
    std::string digits = nameWithIndex.substr(open + 1, nameWithIndex.size() - open - 2);
    // Five digits at most keeps stoi within int, and values above 32767 do not fit int16_t.
    // "cmd()", "cmd(-1)" and "cmd(99999)" all give null.
    if (digits.empty() || digits.size() > 5 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return nullptr;
    int index = std::stoi(digits);
    if (index > 32767)
        return nullptr;
    return findControl(nameWithIndex.substr(0, open), static_cast<int16_t>(index));
}

bool Form::moveFocus(Control &control) {
    // Controls of another form and controls that cannot take the focus are refused; the active
    // control succeeds without events.
    if (&control.Parent() != this || !control.canFocus())
        return false;
    if (active_ == &control)
        return true;
    // Validate runs only when a control holds the focus, the target causes validation and a
    // handler exists; Cancel keeps the focus where it is.
    if (active_ && control.CausesValidation && active_->onValidate) {
        bool cancel = false;
        active_->onValidate(cancel);
        if (cancel)
            return false;
    }
    Control *previous = active_;
    active_ = &control;
    if (previous && previous->onLostFocus)
        previous->onLostFocus();
    // A LostFocus handler may move the focus elsewhere, so GotFocus runs only if this control
    // still has it.
    if (active_ == &control && control.onGotFocus)
        control.onGotFocus();
    return true;
}

std::vector<Form *> loadedForms() {
    // A copy, so callers can load or unload forms while walking the result.
    std::vector<Form *> out;
    for (const LoadedForm &f : loaded())
        out.push_back(f.form);
    return out;
}

Form *findLoadedForm(const std::string &name) {
    // The first match in load order; null when no loaded form has that name.
    for (const LoadedForm &f : loaded())
        if (f.form->Name() == name)
            return f.form;
    return nullptr;
}

} // namespace platform
