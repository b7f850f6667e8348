#pragma once
// A headless form. A dialog is a subclass that declares its controls as members and wires its
// handlers in its constructor:
//
//     class frmTools : public platform::Form {
//     public:
//         frmTools() : Form("frmTools") {
//             onLoad = [this] { Form_Load(); };
//             chk_FileMerge.onClick = [this] { chk_FileMerge_Click(); };
//         }
//         platform::CheckBox chk_FileMerge{*this, "chk_FileMerge"};
//         ...
//     };
//
// Life cycle: Load (the Load event once per load) -> Show modal or modeless / Hide -> Unload
// (QueryUnload, then Unload; either may cancel). A form can be loaded again after it was unloaded;
// its controls then keep the values they had, so code that wants the design state makes a new form.
// While loaded, a form made by makeForm is kept alive by the loaded-forms list (the language's
// Forms collection); Terminate runs when its last reference goes.
#include "platform/ui/controls.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

inline constexpr int16_t vbModeless = 0;
inline constexpr int16_t vbModal = 1;

// UnloadMode of QueryUnload.
inline constexpr int16_t vbFormControlMenu = 0; // the close box
inline constexpr int16_t vbFormCode = 1;        // the Unload statement
inline constexpr int16_t vbAppWindows = 2;
inline constexpr int16_t vbAppTaskManager = 3;

class Form : public Window, public Container, public std::enable_shared_from_this<Form> {
public:
    explicit Form(std::string name);
    ~Form() override;

    const std::string &Name() const { return name_; }
    const std::string &Caption() const { return caption_; }
    void setCaption(std::string caption) { caption_ = std::move(caption); }
    const std::string &Tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool Enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

    double Left() const { return left_; }
    double Top() const { return top_; }
    double Width() const { return width_; }
    double Height() const { return height_; }
    void setLeft(double v) { left_ = v; }
    void setTop(double v) { top_ = v; }
    void setWidth(double v) { width_ = v; }
    void setHeight(double v) { height_ = v; }
    void move(double left, double top, double width, double height);

    const Font &getFont() const { return font_; }
    void setFont(const Font &font) { font_ = font; }
    // Width of text in twips in the form's current font (the screen's character-width setting).
    double TextWidth(const std::string &text) const;

    bool Loaded() const { return loaded_; }
    bool Visible() const { return visible_; }
    bool Modal() const { return modal_; }
    // Placed into the topmost order by setWindowPos(HWND_TOPMOST); HWND_NOTOPMOST takes it out.
    bool Topmost() const { return topmost_; }

    // Loads the form when it is not loaded (the Load event runs once per load). When the Load
    // event raises, the form is not loaded afterwards (without QueryUnload and Unload) and the
    // error goes on to the caller.
    void Load();
    // Loads and shows the form. Modal: the current UiDriver lets the person work in it and the call
    // returns when the form has been hidden or unloaded. False when a visible modeless form is
    // asked to show modally (the toolkit refuses that).
    bool Show(int16_t modal = vbModeless);
    void Hide();
    // The Unload statement: QueryUnload (vbFormCode), then Unload; false when either cancels.
    bool Unload() { return unloadWith(vbFormCode); }
    bool unloadWith(int16_t unloadMode);

    // Every control of the form in the order they were made: inside frames and elements of
    // control arrays included.
    const std::vector<Control *> &Controls() const { return controls_; }
    // By name, and index for an element of a control array (-1: a plain control).
    Control *findControl(const std::string &name, int16_t index) const;
    // Accepts "Name" and "Name(Index)".
    Control *findControl(const std::string &nameWithIndex) const;

    Control *ActiveControl() const { return active_; }
    // Moves the focus to control: the control that has it runs Validate first (when control causes
    // validation) and keeps the focus when it cancels. Then GotFocus of the new control.
    bool moveFocus(Control &control);

    // A shared reference when the form was made by makeForm, else null; event deliveries from
    // outside (the driver, timers) hold it so a handler that unloads the form is safe.
    std::shared_ptr<Form> keepAlive();

    std::function<void()> onLoad;
    std::function<void(bool &Cancel, int16_t UnloadMode)> onQueryUnload;
    std::function<void(bool &Cancel)> onUnload;
    std::function<void()> onTerminate;

    // Container
    Form &ownerForm() override { return *this; }
    bool containerEnabled() const override { return enabled_; }
    bool containerVisible() const override { return true; }

    Rect clientRect() const override;

protected:
    void onWindowPos(WindowHandle insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy,
                     uint32_t flags) override;

private:
    friend class Control;
    template <class F, class... A> friend std::shared_ptr<F> makeForm(A &&...args);
    void registerControl(Control *control) { controls_.push_back(control); }
    void unregisterControl(Control *control);
    void setLoaded(bool loaded);
    static void release(Form *form);

    std::string name_;
    std::string caption_;
    std::string tag_;
    bool enabled_ = true;
    double left_ = 0, top_ = 0, width_ = 4800, height_ = 3600;
    Font font_;
    bool loaded_ = false;
    bool visible_ = false;
    bool modal_ = false;
    bool topmost_ = false;
    bool terminateOnRelease_ = true;
    std::vector<Control *> controls_;
    Control *active_ = nullptr;

    friend void resetLoadedForms();
    friend void discardForm(Form &form);
};

// Makes a form whose Terminate runs when its last reference is released.
template <class F, class... A> std::shared_ptr<F> makeForm(A &&...args) {
    return std::shared_ptr<F>(new F(std::forward<A>(args)...), [](F *f) { Form::release(f); });
}

// The loaded forms, in the order they were loaded.
std::vector<Form *> loadedForms();
Form *findLoadedForm(const std::string &name);

// Drops a form as the end of its program would: hidden and no longer loaded, without QueryUnload,
// Unload or Terminate; the form goes when its last reference does.
void discardForm(Form &form);

} // namespace platform
