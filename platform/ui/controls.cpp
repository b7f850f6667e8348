/*
 * Gives the headless controls their behaviour: each control registers with its form when built and
 * unregisters when destroyed, setters check ranges and run the matching events, and list, tab and
 * tree controls keep their selection in step with their contents. Timers arm the machine's clock
 * only while enabled, with an interval above 0 and a loaded form. The common dialog asks the
 * UiDriver for file names and colours.
 */
#include "platform/ui/controls.h"

#include "platform/clock.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_driver.h"

#include <algorithm>
#include <cmath>

namespace platform {

// ---- Control ----

Control::Control(Container &container, std::string name, int16_t index, bool windowed)
    : Window(windowed), container_(&container), form_(&container.ownerForm()),
      name_(std::move(name)), index_(index) {
    // The form holds a pointer to each control; the destructor's unregister keeps that list from
    // holding a destroyed control.
    form_->registerControl(this);
}

Control::~Control() {
    form_->unregisterControl(this);
}

std::string Control::fullName() const {
    // Example: name "Option" with index 2 gives "Option(2)"; index -1 gives "Option".
    return index_ < 0 ? name_ : name_ + "(" + std::to_string(index_) + ")";
}

void Control::move(double left, double top, double width, double height) {
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
}

bool Control::SetFocus() {
    if (!canFocus())
        return false;
    return form_->moveFocus(*this);
}

Rect Control::clientRect() const {
    const ScreenSettings &s = screen();
    // Twips to whole pixels, rounded: the default width of 1215 twips at 15 twips per pixel gives
    // 81.
    return {0, 0, static_cast<int32_t>(std::lround(width_ / s.twipsPerPixelX)),
            static_cast<int32_t>(std::lround(height_ / s.twipsPerPixelY))};
}

bool Control::onSetFocus() {
    // Focus arriving through the window passes the same checks as SetFocus from code.
    return SetFocus();
}

// ---- CommandButton ----

void CommandButton::setDefault(bool v) {
    // One default button per form.
    if (v)
        for (Control *c : Parent().Controls())
            if (auto *b = dynamic_cast<CommandButton *>(c); b && b != this)
                b->default_ = false;
    default_ = v;
}

void CommandButton::setCancel(bool v) {
    // As with Default, every other command button of the form loses Cancel, whatever container it
    // sits in.
    if (v)
        for (Control *c : Parent().Controls())
            if (auto *b = dynamic_cast<CommandButton *>(c); b && b != this)
                b->cancel_ = false;
    cancel_ = v;
}

void CommandButton::setValue(bool value) {
    // False does nothing; True runs Click and stores no state.
    if (value && onClick)
        onClick();
}

// ---- CheckBox ----

bool CheckBox::setValue(int16_t value) {
    if (value < 0 || value > 2)
        return false;
    // The range check comes first; setting the current value succeeds without Click.
    if (value == value_)
        return true;
    value_ = value;
    if (onClick)
        onClick();
    return true;
}

// ---- OptionButton ----

void OptionButton::setValue(bool value) {
    // Clearing is silent and leaves the other buttons alone.
    if (!value) {
        value_ = false;
        return;
    }
    // Only buttons of the same container are cleared, so groups in different frames of one form
    // stay independent.
    for (Control *c : Parent().Controls())
        if (auto *o = dynamic_cast<OptionButton *>(c);
            o && o != this && &o->container() == &container())
            o->value_ = false;
    value_ = true;
    if (onClick)
        onClick();
}

// ---- SSTab ----

SSTab::SSTab(Container &c, std::string name, int16_t index)
    : Control(c, std::move(name), index, true) {
    setTabs(3);
}

bool SSTab::setTabs(int16_t count) {
    if (count < 1)
        return false;
    // New captions are named by position: growing from 3 tabs to 5 adds "Tab 3" and "Tab 4";
    // shrinking drops captions and moves Tab to the last tab when it was past it.
    while (static_cast<int16_t>(captions_.size()) < count)
        captions_.push_back("Tab " + std::to_string(captions_.size()));
    captions_.resize(static_cast<std::size_t>(count));
    if (tab_ >= count)
        tab_ = static_cast<int16_t>(count - 1);
    return true;
}

std::string SSTab::TabCaption(int16_t tab) const {
    return tab >= 0 && tab < Tabs() ? captions_[static_cast<std::size_t>(tab)] : std::string();
}

bool SSTab::setTabCaption(int16_t tab, std::string caption) {
    if (tab < 0 || tab >= Tabs())
        return false;
    captions_[static_cast<std::size_t>(tab)] = std::move(caption);
    return true;
}

bool SSTab::setTab(int16_t tab) {
    if (tab < 0 || tab >= Tabs())
        return false;
    // Click runs also when the tab was already in front, then with PreviousTab equal to the new
    // tab.
    int16_t previous = tab_;
    tab_ = tab;
    if (onClick)
        onClick(previous);
    return true;
}

// ---- ListControl ----

bool ListControl::AddItem(const std::string &item, int32_t index) {
    // Appending leaves the selection as it is; an insert at or before the selected item shifts
    // ListIndex: selection 2, insert at 1, selection 3.
    if (index < 0) {
        items_.push_back(item);
        return true;
    }
    if (index > ListCount())
        return false;
    items_.insert(items_.begin() + index, item);
    if (listIndex_ >= index)
        ++listIndex_;
    return true;
}

bool ListControl::RemoveItem(int32_t index) {
    if (index < 0 || index >= ListCount())
        return false;
    items_.erase(items_.begin() + index);
    // Removing the selected item leaves no selection, without Click; a later selection shifts down
    // by one.
    if (listIndex_ == index)
        listIndex_ = -1;
    else if (listIndex_ > index)
        --listIndex_;
    return true;
}

void ListControl::Clear() {
    items_.clear();
    listIndex_ = -1;
    // The subclass is told (an editable combo empties its text), but no Click runs.
    selectionChanged();
}

std::string ListControl::List(int32_t index) const {
    return index >= 0 && index < ListCount() ? items_[static_cast<std::size_t>(index)]
                                             : std::string();
}

bool ListControl::setList(int32_t index, std::string item) {
    if (index < 0 || index >= ListCount())
        return false;
    items_[static_cast<std::size_t>(index)] = std::move(item);
    // Only a change to the selected item's text updates the subclass's view of the selection.
    if (index == listIndex_)
        selectionChanged();
    return true;
}

bool ListControl::setListIndex(int32_t index) {
    if (index < -1 || index >= ListCount())
        return false;
    // Click runs even when the index is unchanged.
    listIndex_ = index;
    selectionChanged();
    if (onClick)
        onClick();
    return true;
}

int32_t ListControl::findItem(const std::string &text) const {
    // An exact, case-sensitive match.
    auto it = std::find(items_.begin(), items_.end(), text);
    return it == items_.end() ? -1 : static_cast<int32_t>(it - items_.begin());
}

std::string ListControl::Text() const {
    return List(listIndex_);
}

// ---- ComboBox ----

std::string ComboBox::Text() const {
    return style_ == vbComboDropdownList ? List(listIndex_) : text_;
}

bool ComboBox::setText(const std::string &text) {
    if (style_ == vbComboDropdownList) {
        // Unknown text is refused and nothing changes; a match selects without Click or
        // selectionChanged.
        int32_t i = findItem(text);
        if (i < 0)
            return false;
        listIndex_ = i;
        return true;
    }
    // The selection follows the text (-1 when no item matches) even when the text is unchanged and
    // Change does not run.
    listIndex_ = findItem(text);
    if (text == text_)
        return true;
    text_ = text;
    if (onChange)
        onChange();
    return true;
}

void ComboBox::selectionChanged() {
    if (style_ != vbComboDropdownList)
        text_ = List(listIndex_);
}

// CB_SETDROPPEDWIDTH returns the width it stored; any other message returns 0.
intptr_t ComboBox::onMessage(uint32_t msg, uintptr_t wParam, intptr_t) {
    switch (msg) {
    case CB_SHOWDROPDOWN:
        droppedDown_ = wParam != 0;
        return 1;
    case CB_SETDROPPEDWIDTH:
        droppedWidth_ = static_cast<int32_t>(wParam);
        return static_cast<intptr_t>(wParam);
    default:
        return 0;
    }
}

// ---- TextBox ----

void TextBox::setText(const std::string &text) {
    if (text == text_)
        return;
    text_ = text;
    if (onChange)
        onChange();
}

// ---- ImageList ----

bool ImageList::addImage(const std::string &key, const std::string &picture) {
    // Empty keys may repeat; any other key must be unique among the images.
    if (!key.empty())
        for (const ListImage &i : images_)
            if (i.Key == key)
                return false;
    images_.push_back({key, picture});
    return true;
}

// ---- Timer ----

Timer::~Timer() {
    // Removing the clock's timer keeps its callback, which captures this, from running after the
    // control is gone.
    if (clockTimer_ != 0)
        removeTimer(clockTimer_);
}

bool Timer::setInterval(int32_t ms) {
    // Interval 0 is accepted and stops the timer, since rearm arms nothing for it.
    if (ms < 0 || ms > 65535)
        return false;
    interval_ = ms;
    rearm();
    return true;
}

void Timer::setEnabled(bool enabled) {
    // The base setter stores Enabled before rearm reads it.
    Control::setEnabled(enabled);
    rearm();
}

void Timer::rearm() {
    // The old clock timer is removed first, so a new interval starts counting afresh.
    if (clockTimer_ != 0) {
        removeTimer(clockTimer_);
        clockTimer_ = 0;
    }
    if (!Enabled() || interval_ <= 0 || !Parent().Loaded())
        return;
    clockTimer_ = addTimer(interval_, [this] {
        // The form's keepAlive guard is taken before onTimer and held until it returns.
        auto guard = Parent().keepAlive();
        if (onTimer)
            onTimer();
    });
}

// ---- TreeView ----

TreeView::Node *TreeView::addNode(const std::string &relative, int16_t relationship,
                                  const std::string &key, const std::string &text) {
    // Both checks come before anything is allocated: a taken non-empty key or an unknown relative
    // returns null and leaves the tree unchanged.
    if (!key.empty() && findNode(key))
        return nullptr;
    Node *rel = nullptr;
    if (!relative.empty()) {
        rel = findNode(relative);
        if (!rel)
            return nullptr;
    }
    auto node = std::make_unique<Node>();
    node->Key = key;
    node->Text = text;
    Node *n = node.get();
    std::vector<Node *> *siblings = &roots_;
    std::size_t pos = roots_.size();
    // tvwChild appends under the relative; any other relationship places the node among the
    // relative's siblings, the roots when the relative is a root.
    if (rel && relationship == tvwChild) {
        n->Parent = rel;
        siblings = &rel->Children;
        pos = siblings->size();
    } else if (rel) {
        n->Parent = rel->Parent;
        siblings = rel->Parent ? &rel->Parent->Children : &roots_;
        auto at = static_cast<std::size_t>(std::find(siblings->begin(), siblings->end(), rel) -
                                           siblings->begin());
        // Example: siblings A, B, C with relative B at 1: tvwNext inserts at 2, tvwPrevious at 1,
        // tvwFirst at 0, tvwLast or an unknown value at the end.
        switch (relationship) {
        case tvwFirst:
            pos = 0;
            break;
        case tvwNext:
            pos = at + 1;
            break;
        case tvwPrevious:
            pos = at;
            break;
        default:
            pos = siblings->size();
            break;
        }
    }
    siblings->insert(siblings->begin() + static_cast<std::ptrdiff_t>(pos), n);
    // nodes_ owns every node in adding order; roots_ and Children hold only pointers into it.
    nodes_.push_back(std::move(node));
    return n;
}

TreeView::Node *TreeView::findNode(const std::string &key) const {
    for (auto &n : nodes_)
        if (n->Key == key)
            return n.get();
    return nullptr;
}

void TreeView::clearNodes() {
    // The selection points into nodes_, so it is cleared before the nodes are destroyed.
    selected_ = nullptr;
    roots_.clear();
    nodes_.clear();
}

bool TreeView::selectNode(const std::string &key) {
    Node *n = findNode(key);
    // An unknown key returns false without NodeClick.
    return n && selectNode(*n);
}

bool TreeView::selectNode(Node &node) {
    // NodeClick runs also when the node was already selected.
    selected_ = &node;
    if (onNodeClick)
        onNodeClick(node);
    return true;
}

std::vector<TreeView::Node *> TreeView::allNodes() const {
    std::vector<Node *> out;
    for (auto &n : nodes_)
        out.push_back(n.get());
    return out;
}

bool TreeView::setSelectedItem(const std::string &key) {
    Node *n = findNode(key);
    if (!n)
        return false;
    selected_ = n;
    return true;
}

bool TreeView::EnsureVisible(const std::string &key) {
    Node *n = findNode(key);
    if (!n)
        return false;
    // Only ancestors are expanded; the node's own Expanded stays as it was.
    for (Node *p = n->Parent; p; p = p->Parent)
        p->Expanded = true;
    return true;
}

// ---- CommonDialog ----

namespace {

// Copies the dialog's properties into a request; only save differs between Open and Save.
FileDialogRequest fileRequest(const CommonDialog &d, bool save) {
    FileDialogRequest r;
    r.save = save;
    r.title = d.DialogTitle;
    r.initDir = d.InitDir;
    r.filter = d.Filter;
    r.filterIndex = d.FilterIndex;
    r.defaultExt = d.DefaultExt;
    r.fileName = d.FileName;
    r.flags = d.Flags;
    return r;
}

} // namespace

bool CommonDialog::ShowOpen() {
    auto answer = uiDriver().fileDialog(fileRequest(*this, false));
    if (!answer)
        return false;
    FileName = *answer;
    return true;
}

bool CommonDialog::ShowSave() {
    auto answer = uiDriver().fileDialog(fileRequest(*this, true));
    if (!answer)
        return false;
    FileName = *answer;
    return true;
}

bool CommonDialog::ShowColor() {
    auto answer = uiDriver().colorDialog({Color, Flags});
    if (!answer)
        return false;
    Color = *answer;
    return true;
}

} // namespace platform
