#pragma once
// Headless controls of a form. A dialog declares its controls as members, each constructed with its
// container (the form, a frame, a picture box or a tab control) and its name; handlers are the
// std::function members named on... (onClick, onChange, ...) and are wired in the form's
// constructor. Properties read as Name() and write as setName(value); a setter that Windows would
// refuse (a value out of range) returns false and changes nothing.
//
// Changing a property from code runs the events the dialog toolkit runs for it: a check box's Click
// when its state changes, an option button's Click on every selection, a list's Click when its
// ListIndex is set, a text box's Change when its text really changes.
#include "platform/ui/windows.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Form;
class Control;

struct Font {
    std::string Name = "MS Sans Serif";
    double Size = 8.25;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool Strikethrough = false;
    friend bool operator==(const Font &, const Font &) = default;
};

// What holds controls: a form, a frame, a picture box, a tab control. Option buttons are exclusive
// within one container; a container's Enabled and Visible carry over to what it holds.
class Container {
public:
    virtual Form &ownerForm() = 0;
    virtual bool containerEnabled() const = 0;
    virtual bool containerVisible() const = 0;

protected:
    ~Container() = default;
};

class Control : public Window {
public:
    // index >= 0 makes the control an element of the control array of that name.
    Control(Container &container, std::string name, int16_t index, bool windowed);
    ~Control() override;

    virtual const char *TypeName() const = 0;
    const std::string &Name() const { return name_; }
    int16_t Index() const { return index_; }
    // "Name" or "Name(Index)".
    std::string fullName() const;
    Form &Parent() const { return *form_; }
    Container &container() const { return *container_; }

    const std::string &Tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }

    // Whether the kind has an Enabled property at all (image lists and common dialogs do not).
    virtual bool hasEnabled() const { return true; }
    bool Enabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool Visible() const { return visible_; }
    void setVisible(bool visible) { visible_ = visible; }
    // Enabled and visible together with every container around the control.
    bool effectiveEnabled() const { return enabled_ && container_->containerEnabled(); }
    bool effectiveVisible() const { return visible_ && container_->containerVisible(); }

    const std::string &ToolTipText() const { return toolTipText_; }
    void setToolTipText(std::string text) { toolTipText_ = std::move(text); }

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

    // The background as a colour value (0x00BBGGRR), or a system colour (0x8000000F: the
    // face of buttons, the default).
    int32_t BackColor() const { return backColor_; }
    void setBackColor(int32_t color) { backColor_ = color; }

    // Whether a person can put the focus on the control: a window, enabled and visible.
    bool canFocus() const { return hWnd() != 0 && effectiveEnabled() && effectiveVisible(); }
    // The language's SetFocus method: moves the focus here, running Validate of the control that
    // had it (when this control causes validation); false when refused.
    bool SetFocus();
    bool CausesValidation = true;

    std::function<void()> onGotFocus;
    std::function<void()> onLostFocus;
    // Set Cancel to keep the focus in the control.
    std::function<void(bool &Cancel)> onValidate;

    Rect clientRect() const override;

protected:
    bool onSetFocus() override;

private:
    Container *container_;
    Form *form_;
    std::string name_;
    int16_t index_;
    std::string tag_;
    bool enabled_ = true;
    bool visible_ = true;
    std::string toolTipText_;
    double left_ = 0, top_ = 0, width_ = 1215, height_ = 375;
    Font font_;
    int32_t backColor_ = static_cast<int32_t>(0x8000000F);
};

class Label : public Control {
public:
    Label(Container &c, std::string name, int16_t index = -1)
        : Control(c, std::move(name), index, false) {}
    const char *TypeName() const override { return "Label"; }
    const std::string &Caption() const { return caption_; }
    void setCaption(std::string caption) { caption_ = std::move(caption); }
    std::function<void()> onClick;

private:
    std::string caption_;
};

class CommandButton : public Control {
public:
    CommandButton(Container &c, std::string name, int16_t index = -1)
        : Control(c, std::move(name), index, true) {}
    const char *TypeName() const override { return "CommandButton"; }
    const std::string &Caption() const { return caption_; }
    void setCaption(std::string caption) { caption_ = std::move(caption); }
    // Enter clicks the Default button, Esc the Cancel button.
    bool Default() const { return default_; }
    void setDefault(bool v);
    bool Cancel() const { return cancel_; }
    void setCancel(bool v);
    // A picture is its image data, as loaded from a picture file or a resource.
    const std::string &Picture() const { return picture_; }
    void setPicture(std::string image) { picture_ = std::move(image); }
    // Value = True from code: runs Click.
    void setValue(bool value);
    std::function<void()> onClick;

private:
    std::string caption_;
    bool default_ = false;
    bool cancel_ = false;
    std::string picture_;
};

class CheckBox : public Control {
public:
    CheckBox(Container &c, std::string name, int16_t index = -1)
        : Control(c, std::move(name), index, true) {}
    const char *TypeName() const override { return "CheckBox"; }
    const std::string &Caption() const { return caption_; }
    void setCaption(std::string caption) { caption_ = std::move(caption); }
    // 0 unchecked, 1 checked, 2 greyed.
    int16_t Value() const { return value_; }
    // Runs Click when the state changes; false (and nothing) for a value other than 0, 1, 2.
    bool setValue(int16_t value);
    std::function<void()> onClick;

private:
    std::string caption_;
    int16_t value_ = 0;
};

class OptionButton : public Control {
public:
    OptionButton(Container &c, std::string name, int16_t index = -1)
        : Control(c, std::move(name), index, true) {}
    const char *TypeName() const override { return "OptionButton"; }
    const std::string &Caption() const { return caption_; }
    void setCaption(std::string caption) { caption_ = std::move(caption); }
    bool Value() const { return value_; }
    // True clears the other option buttons of the container and runs Click, also when this one
    // was already selected; False clears it without an event.
    void setValue(bool value);
    std::function<void()> onClick;

private:
    std::string caption_;
    bool value_ = false;
};

class Frame : public Control, public Container {
public:
    Frame(Container &c, std::string name, int16_t index = -1)
        : Control(c, std::move(name), index, true) {}
    const char *TypeName() const override { return "Frame"; }
    const std::string &Caption() const { return caption_; }
    void setCaption(std::string caption) { caption_ = std::move(caption); }
    Form &ownerForm() override { return Parent(); }
    bool containerEnabled() const override { return effectiveEnabled(); }
    bool containerVisible() const override { return effectiveVisible(); }

private:
    std::string caption_;
};

class PictureBox : public Control, public Container {
public:
    PictureBox(Container &c, std::string name, int16_t index = -1)
        : Control(c, std::move(name), index, true) {}
    const char *TypeName() const override { return "PictureBox"; }
    // A picture is its image data, as loaded from a picture file or a resource.
    const std::string &Picture() const { return picture_; }
    void setPicture(std::string image) { picture_ = std::move(image); }
    Form &ownerForm() override { return Parent(); }
    bool containerEnabled() const override { return effectiveEnabled(); }
    bool containerVisible() const override { return effectiveVisible(); }
    std::function<void()> onClick;

private:
    std::string picture_;
};

// A tab control: Tabs tabs, each with a caption; Tab is the tab in front.
class SSTab : public Control, public Container {
public:
    SSTab(Container &c, std::string name, int16_t index = -1);
    const char *TypeName() const override { return "SSTab"; }
    int16_t Tabs() const { return static_cast<int16_t>(captions_.size()); }
    // New tabs are captioned "Tab N"; false for fewer than one tab.
    bool setTabs(int16_t count);
    // Empty text for a tab that does not exist.
    std::string TabCaption(int16_t tab) const;
    bool setTabCaption(int16_t tab, std::string caption);
    int16_t Tab() const { return tab_; }
    // Brings a tab to the front and runs Click with the tab that was in front before.
    bool setTab(int16_t tab);
    std::function<void(int16_t PreviousTab)> onClick;
    Form &ownerForm() override { return Parent(); }
    bool containerEnabled() const override { return effectiveEnabled(); }
    bool containerVisible() const override { return effectiveVisible(); }

private:
    std::vector<std::string> captions_;
    int16_t tab_ = 0;
};

// Items, ListIndex and Click shared by combo and list boxes.
class ListControl : public Control {
public:
    using Control::Control;
    // Appends, or inserts at index (0 ... ListCount); false when the index is out of range.
    bool AddItem(const std::string &item, int32_t index = -1);
    bool RemoveItem(int32_t index);
    void Clear();
    int32_t ListCount() const { return static_cast<int32_t>(items_.size()); }
    // Empty text for an index out of range, as the toolkit gives.
    std::string List(int32_t index) const;
    bool setList(int32_t index, std::string item);
    int32_t ListIndex() const { return listIndex_; }
    // -1 ... ListCount - 1; runs Click. False for any other index.
    bool setListIndex(int32_t index);
    // The first item equal to text, or -1.
    int32_t findItem(const std::string &text) const;
    virtual std::string Text() const;
    std::function<void()> onClick;

protected:
    virtual void selectionChanged() {}
    std::vector<std::string> items_;
    int32_t listIndex_ = -1;
};

class ComboBox : public ListControl {
public:
    static constexpr int16_t vbComboDropdown = 0;
    static constexpr int16_t vbComboDropdownList = 2;

    ComboBox(Container &c, std::string name, int16_t index = -1)
        : ListControl(c, std::move(name), index, true) {}
    const char *TypeName() const override { return "ComboBox"; }
    int16_t Style() const { return style_; }
    void setStyle(int16_t style) { style_ = style; }
    std::string Text() const override;
    // A drop-down list takes only the text of one of its items (selecting it, without Click);
    // an editable combo takes any text and runs Change when it differs.
    bool setText(const std::string &text);
    std::function<void()> onChange;

    // What the window functions did to the list: open, and its width in pixels (0 = the box's).
    bool DroppedDown() const { return droppedDown_; }
    int32_t DroppedWidth() const { return droppedWidth_; }

protected:
    intptr_t onMessage(uint32_t msg, uintptr_t wParam, intptr_t lParam) override;
    void selectionChanged() override;

private:
    int16_t style_ = vbComboDropdownList;
    std::string text_;
    bool droppedDown_ = false;
    int32_t droppedWidth_ = 0;
};

class ListBox : public ListControl {
public:
    ListBox(Container &c, std::string name, int16_t index = -1)
        : ListControl(c, std::move(name), index, true) {}
    const char *TypeName() const override { return "ListBox"; }
};

class TextBox : public Control {
public:
    TextBox(Container &c, std::string name, int16_t index = -1)
        : Control(c, std::move(name), index, true) {}
    const char *TypeName() const override { return "TextBox"; }
    const std::string &Text() const { return text_; }
    // Runs Change only when the text really changes.
    void setText(const std::string &text);
    bool MultiLine() const { return multiLine_; }
    void setMultiLine(bool v) { multiLine_ = v; }
    // vbSBNone 0, vbSBHorizontal 1, vbSBVertical 2, vbBoth 3.
    int16_t ScrollBars() const { return scrollBars_; }
    void setScrollBars(int16_t v) { scrollBars_ = v; }
    // Read-only for the person; code can still set the text.
    bool Locked() const { return locked_; }
    void setLocked(bool v) { locked_ = v; }
    std::function<void()> onChange;
    // The typed key (Windows-1252 code); set it to another key, or to 0 to drop it.
    std::function<void(int16_t &KeyAscii)> onKeyPress;

private:
    std::string text_;
    bool multiLine_ = false;
    int16_t scrollBars_ = 0;
    bool locked_ = false;
};

class Image : public Control {
public:
    Image(Container &c, std::string name, int16_t index = -1)
        : Control(c, std::move(name), index, false) {}
    const char *TypeName() const override { return "Image"; }
    // A picture is its image data, as loaded from a picture file or a resource.
    const std::string &Picture() const { return picture_; }
    void setPicture(std::string image) { picture_ = std::move(image); }
    bool Stretch() const { return stretch_; }
    void setStretch(bool v) { stretch_ = v; }
    std::function<void()> onClick;

private:
    std::string picture_;
    bool stretch_ = false;
};

class ImageList : public Control {
public:
    struct ListImage {
        std::string Key;
        std::string Picture;
    };
    ImageList(Container &c, std::string name, int16_t index = -1)
        : Control(c, std::move(name), index, false) {}
    const char *TypeName() const override { return "ImageList"; }
    bool hasEnabled() const override { return false; }
    // False when the key is taken (an empty key never is).
    bool addImage(const std::string &key, const std::string &picture);
    const std::vector<ListImage> &ListImages() const { return images_; }
    void clearImages() { images_.clear(); }

private:
    std::vector<ListImage> images_;
};

// Fires onTimer every Interval milliseconds of the machine's clock while the form is loaded and the
// timer enabled with an interval above 0.
class Timer : public Control {
public:
    Timer(Container &c, std::string name, int16_t index = -1)
        : Control(c, std::move(name), index, false) {}
    ~Timer() override;
    const char *TypeName() const override { return "Timer"; }
    int32_t Interval() const { return interval_; }
    // 0 ... 65535; false otherwise.
    bool setInterval(int32_t ms);
    void setEnabled(bool enabled) override;
    std::function<void()> onTimer;
    // Starts or stops the clock's timer to match the state; the form calls it on load and unload.
    void rearm();
    bool running() const { return clockTimer_ != 0; }

private:
    int32_t interval_ = 0;
    uint64_t clockTimer_ = 0;
};

class TreeView : public Control {
public:
    static constexpr int16_t tvwFirst = 0;
    static constexpr int16_t tvwLast = 1;
    static constexpr int16_t tvwNext = 2;
    static constexpr int16_t tvwPrevious = 3;
    static constexpr int16_t tvwChild = 4;
    // LineStyle: lines between siblings only, or also to the root nodes.
    static constexpr int16_t tvwTreeLines = 0;
    static constexpr int16_t tvwRootLines = 1;
    // LabelEdit: a click on a selected node starts editing its text, or only code does.
    static constexpr int16_t tvwAutomatic = 0;
    static constexpr int16_t tvwManual = 1;

    struct Node {
        std::string Key;
        std::string Text;
        Node *Parent = nullptr;
        std::vector<Node *> Children;
        bool Expanded = false;
    };

    TreeView(Container &c, std::string name, int16_t index = -1)
        : Control(c, std::move(name), index, true) {}
    const char *TypeName() const override { return "TreeView"; }
    // Nodes.Add: relative empty makes a root node (appended). Null when the key is taken or the
    // relative node does not exist.
    Node *addNode(const std::string &relative, int16_t relationship, const std::string &key,
                  const std::string &text);
    int32_t NodeCount() const { return static_cast<int32_t>(nodes_.size()); }
    Node *findNode(const std::string &key) const;
    const std::vector<Node *> &Roots() const { return roots_; }
    void clearNodes();
    Node *SelectedItem() const { return selected_; }
    // Selects the node and runs NodeClick, as a click on it does.
    bool selectNode(const std::string &key);
    bool selectNode(Node &node);
    // Every node in the order they were added (the Nodes collection's order).
    std::vector<Node *> allNodes() const;
    // Selects the node as code setting SelectedItem does: no event.
    bool setSelectedItem(const std::string &key);
    // Expands every node above the node.
    bool EnsureVisible(const std::string &key);
    std::function<void(Node &node)> onNodeClick;

    // Indentation of a child level in twips.
    double Indentation() const { return indentation_; }
    void setIndentation(double twips) { indentation_ = twips; }
    int16_t LineStyle() const { return lineStyle_; }
    void setLineStyle(int16_t style) { lineStyle_ = style; }
    int16_t LabelEdit() const { return labelEdit_; }
    void setLabelEdit(int16_t mode) { labelEdit_ = mode; }

private:
    double indentation_ = 566.9;
    int16_t lineStyle_ = tvwTreeLines;
    int16_t labelEdit_ = tvwAutomatic;
    std::vector<std::unique_ptr<Node>> nodes_;
    std::vector<Node *> roots_;
    Node *selected_ = nullptr;
};

// The common dialog control: file open, file save and colour, answered by the person through the
// current UiDriver.
class CommonDialog : public Control {
public:
    CommonDialog(Container &c, std::string name, int16_t index = -1)
        : Control(c, std::move(name), index, false) {}
    const char *TypeName() const override { return "CommonDialog"; }
    bool hasEnabled() const override { return false; }

    std::string DialogTitle;
    std::string InitDir;
    std::string Filter;
    int32_t FilterIndex = 1;
    std::string DefaultExt;
    std::string FileName;
    int32_t Flags = 0;
    uint32_t Color = 0; // BGR

    // False when the person cancels; FileName (or Color) then keeps its value.
    bool ShowOpen();
    bool ShowSave();
    bool ShowColor();
};

// A control array: elements made by add(index), each a control of the array's name with its index.
// The array's handlers receive the index and reach every element, also those added later.
template <class T> class ControlArray {
public:
    ControlArray(Container &container, std::string name)
        : container_(&container), name_(std::move(name)) {}

    T &add(int16_t index) { return add(index, *container_); }
    T &add(int16_t index, Container &container) {
        auto element = std::make_unique<T>(container, name_, index);
        T &ref = *element;
        wire(ref, index);
        elements_[index] = std::move(element);
        return ref;
    }
    bool exists(int16_t index) const { return elements_.count(index) != 0; }
    // The element of that index; null when there is none.
    T *find(int16_t index) const {
        auto it = elements_.find(index);
        return it == elements_.end() ? nullptr : it->second.get();
    }
    T &operator()(int16_t index) const { return *elements_.at(index); }
    int32_t Count() const { return static_cast<int32_t>(elements_.size()); }
    std::vector<int16_t> indexes() const {
        std::vector<int16_t> out;
        for (auto &[i, e] : elements_)
            out.push_back(i);
        return out;
    }

    std::function<void(int16_t Index)> onClick;
    std::function<void(int16_t Index)> onChange;
    std::function<void(int16_t Index, int16_t &KeyAscii)> onKeyPress;
    std::function<void(int16_t Index, bool &Cancel)> onValidate;
    std::function<void(int16_t Index)> onGotFocus;

private:
    void wire(T &e, int16_t index) {
        if constexpr (requires { e.onClick = std::function<void()>(); })
            e.onClick = [this, index] {
                if (onClick)
                    onClick(index);
            };
        if constexpr (requires { e.onChange = std::function<void()>(); })
            e.onChange = [this, index] {
                if (onChange)
                    onChange(index);
            };
        if constexpr (requires { e.onKeyPress; })
            e.onKeyPress = [this, index](int16_t &key) {
                if (onKeyPress)
                    onKeyPress(index, key);
            };
        e.onValidate = [this, index](bool &cancel) {
            if (onValidate)
                onValidate(index, cancel);
        };
        e.onGotFocus = [this, index] {
            if (onGotFocus)
                onGotFocus(index);
        };
    }

    Container *container_;
    std::string name_;
    std::map<int16_t, std::unique_ptr<T>> elements_;
};

} // namespace platform
