/*
 * Implements the simulated host's toolbars, their controls and the output window. Each method
 * reports its call to the shared HostCore through enter or enterPut, then reads or writes a plain
 * field. Each method reports the call before checking its arguments, so a refused call still shows
 * in the log. SimCommandBars owns the bars in a vector and keeps placeOf_ mapping each name to its
 * index, so lookup by name and lookup by 1-based number reach the same bar. SimCommandBar keeps
 * its controls in order, and SimCommandBarControl keeps copies of bitmap files it read through
 * HostCore::resolve.
 */
#include "host_sim/command_bars.h"

#include <fstream>
#include <iterator>

namespace hostsim {

// --- SimBar

bool SimBar::Visible() {
    core_->enter("IBar.Visible");
    return visible_;
}

void SimBar::setVisible(bool value) {
    core_->enterPut("IBar.Visible", logText(value));
    visible_ = value;
}

int32_t SimBar::Position() {
    core_->enter("IBar.Position");
    return position_;
}

void SimBar::setPosition(int32_t value) {
    core_->enterPut("IBar.Position", std::to_string(value));
    // Only dock codes 0 to 4 are accepted; a refused value such as 5 has already been logged, and
    // position_ keeps its old value.
    if (value < 0 || value > 4)
        raiseHostError(kErrHostInvalidArg, "Invalid dock position " + std::to_string(value));
    position_ = value;
}

int32_t SimBar::Left() {
    core_->enter("IBar.Left");
    return left_;
}

int32_t SimBar::Top() {
    core_->enter("IBar.Top");
    return top_;
}

void SimBar::setLeft(int32_t value) {
    core_->enterPut("IBar.Left", value);
    left_ = value;
}

void SimBar::setTop(int32_t value) {
    core_->enterPut("IBar.Top", value);
    top_ = value;
}

void SimBar::Prepare(int32_t flag1, int32_t flag2) {
    core_->enter("IBar.Prepare", flag1, flag2);
}

void SimBar::Move(int32_t left, int32_t top, const korven::Variant &width,
                  const korven::Variant &height) {
    // Width and height are logged but not stored; only the corner is kept.
    core_->enter("IBar.Move", std::to_string(left) + ", " + std::to_string(top) + ", " +
                                  logText(width) + ", " + logText(height));
    // A docked bar reports the place of its frame, one pixel above (top and bottom rows) or to
    // the left of (left column) the place it was moved to.
    left_ = position_ == 2 ? left - 1 : left;
    // Example: a bar docked at the top (1) and moved to (10, 20) reports left 10, top 19; a bar
    // docked left (2) reports left 9, top 20; a bar docked right (3) or floating (0) keeps both
    // values unchanged.
    top_ = position_ == 1 || position_ == 4 ? top - 1 : top;
}

// Sets the dock code and corner together, without logging and without a range check; the
// SimCommandBars constructor and Add use it to lay out bars.
void SimBar::place(int32_t position, int32_t left, int32_t top) {
    position_ = position;
    left_ = left;
    top_ = top;
}

// --- SimCommandBarControl

int32_t SimCommandBarControl::ControlType() {
    core_->enter("ICommandBarControl.ControlType");
    return type_;
}

std::string SimCommandBarControl::Caption() {
    core_->enter("ICommandBarControl.Caption");
    return caption_;
}

void SimCommandBarControl::setCaption(const std::string &value) {
    core_->enterPut("ICommandBarControl.Caption", logText(value));
    caption_ = value;
}

namespace {

// A Windows bitmap file, read whole; the host keeps the bytes, so the file may go afterwards.
std::vector<uint8_t> loadBitmap(HostCore &core, const std::string &path) {
    // The host core resolves the path, but the error message still names the path as the add-in
    // gave it.
    auto real = core.resolve(path);
    std::ifstream in(real, std::ios::binary);
    if (!in)
        raiseHostError(korven::kErrFileNotFound, "File not found: " + path);
    // Reads every byte through stream iterators; the extra parentheses keep the declaration from
    // being parsed as a function.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    // Only the two-byte BM signature is checked, so an empty or one-byte file is refused as not a
    // bitmap rather than as missing.
    if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M')
        raiseHostError(kErrHostInvalidArg, "Not a bitmap file: " + path);
    return bytes;
}

} // namespace

void SimCommandBarControl::SetImages(const std::string &smallImagePath,
                                     const std::string &largeImagePath) {
    core_->enter("ICommandBarControl.SetImages",
                 logText(smallImagePath) + ", " + logText(largeImagePath));
    // Each image is taken on its own, so a missing small image leaves the large one in place.
    std::string failure;
    // failure and number hold only the first error, so when both paths fail the add-in sees the
    // small image's error.
    int32_t number = 0;
    // Pairs each path with the field it fills; the small image is handled first, then the large
    // one.
    for (auto [path, target] :
         {std::pair{&smallImagePath, &smallImage_}, std::pair{&largeImagePath, &largeImage_}}) {
        // The field is assigned only when loading succeeds, so an image that fails keeps the bytes
        // it held before.
        try {
            *target = loadBitmap(*core_, *path);
        } catch (const korven::HostError &e) {
            if (failure.empty()) {
                failure = e.description();
                number = e.number();
            }
        }
    }
    // Raised only after both images were tried, carrying the first error's number and description.
    if (!failure.empty())
        raiseHostError(number, failure);
}

bool SimCommandBarControl::Visible() {
    core_->enter("ICommandBarControl.Visible");
    return visible_;
}

void SimCommandBarControl::setVisible(bool value) {
    core_->enterPut("ICommandBarControl.Visible", logText(value));
    visible_ = value;
}

std::string SimCommandBarControl::ToolTip() {
    core_->enter("ICommandBarControl.ToolTip");
    return toolTip_;
}

void SimCommandBarControl::setToolTip(const std::string &value) {
    core_->enterPut("ICommandBarControl.ToolTip", logText(value));
    toolTip_ = value;
}

std::string SimCommandBarControl::Description() {
    core_->enter("ICommandBarControl.Description");
    return description_;
}

void SimCommandBarControl::setDescription(const std::string &value) {
    core_->enterPut("ICommandBarControl.Description", logText(value));
    description_ = value;
}

int32_t SimCommandBarControl::CommandId() {
    core_->enter("ICommandBarControl.CommandId");
    return commandId_;
}

void SimCommandBarControl::setCommandId(int32_t value) {
    core_->enterPut("ICommandBarControl.CommandId", std::to_string(value));
    commandId_ = value;
}

// --- SimCommandBar

std::string SimCommandBar::Name() {
    core_->enter("ICommandBar.Name");
    return name_;
}

int32_t SimCommandBar::ControlCount() {
    core_->enter("ICommandBar.ControlCount");
    // Counts every control, hidden ones included.
    return static_cast<int32_t>(controls_.size());
}

korven::Ref<korven::ICommandBarControl> SimCommandBar::Control(int32_t index) {
    core_->enter("ICommandBar.Control", index);
    // Positions are 1-based: with three controls, index 3 returns controls_[2], while 0 or 4 is
    // refused.
    if (index < 1 || index > static_cast<int32_t>(controls_.size()))
        raiseHostError(kErrHostInvalidArg,
                       "ICommandBar.Control: no control " + std::to_string(index) + " on " + name_);
    return controls_[static_cast<std::size_t>(index) - 1];
}

korven::Ref<korven::ICommandBarControl> SimCommandBar::AddControl(int32_t controlType,
                                                                  const std::string &caption,
                                                                  const korven::Variant &commandId,
                                                                  const korven::Variant &before) {
    core_->enter("ICommandBar.AddControl", std::to_string(controlType) + ", " + logText(caption) +
                                               ", " + logText(commandId) + ", " + logText(before));
    // commandId is converted with asLong whatever its type; the new control starts hidden because
    // visible_ defaults to false.
    auto control =
        std::make_shared<SimCommandBarControl>(core_, controlType, caption, commandId.asLong());
    // A position to insert before, when one is given and lies on the bar; otherwise at the end.
    const int32_t at = before.isNumeric() ? before.asLong() : 0;
    if (at >= 1 && at <= static_cast<int32_t>(controls_.size()))
        controls_.insert(controls_.begin() + (at - 1), control);
    else
        controls_.push_back(control);
    // The bar and the caller hold the same control, so changes made through the returned reference
    // show on the bar.
    return control;
}

void SimCommandBar::RemoveControl(int32_t index) {
    core_->enter("ICommandBar.RemoveControl", index);
    if (index < 1 || index > static_cast<int32_t>(controls_.size()))
        raiseHostError(kErrHostInvalidArg, "ICommandBar.RemoveControl: no control " +
                                               std::to_string(index) + " on " + name_);
    // Later controls move down one place, so their 1-based numbers drop by one.
    controls_.erase(controls_.begin() + (index - 1));
}

// --- SimCommandBars

SimCommandBars::SimCommandBars(std::shared_ptr<HostCore> core) : core_(std::move(core)) {
    // The built-in bars are stacked 30 pixels apart, all docked at the top: Standard at top 0,
    // Geometry at 30 and Machining at 60.
    int32_t top = 0;
    for (const char *name : {"Standard", "Geometry", "Machining"}) {
        auto bar = std::make_shared<SimCommandBar>(core_, name);
        bar->place(1, 0, top);
        top += 30;
        // The index is recorded before push_back, so bars_.size() is exactly the place the bar is
        // about to take.
        placeOf_[bar->name()] = bars_.size();
        bars_.push_back(bar);
    }
}

std::shared_ptr<SimCommandBar> SimCommandBars::find(const std::string &name) const {
    auto it = placeOf_.find(name);
    // Returns null for an unknown name instead of raising, and the lookup is not logged.
    return it == placeOf_.end() ? nullptr : bars_[it->second];
}

std::size_t SimCommandBars::indexOf(const korven::Variant &index, const char *member) const {
    if (index.isText()) {
        auto it = placeOf_.find(index.asText());
        // An unknown name yields bars_.size(), one past the end, and the caller decides what that
        // means: Item returns null, Remove raises.
        return it == placeOf_.end() ? bars_.size() : it->second;
    }
    // Any value that is not text must be numeric and within 1 to the bar count; with three bars, 3
    // selects index 2 and 4 is refused, with the member name in the message.
    const int32_t i = index.asLong();
    if (!index.isNumeric() || i < 1 || i > static_cast<int32_t>(bars_.size()))
        raiseHostError(kErrHostInvalidArg, std::string(member) + ": no toolbar " + logText(index));
    return static_cast<std::size_t>(i) - 1;
}

int32_t SimCommandBars::Count() {
    core_->enter("ICommandBars.Count");
    return static_cast<int32_t>(bars_.size());
}

korven::Ref<korven::ICommandBar> SimCommandBars::Item(const korven::Variant &index) {
    core_->enter("ICommandBars.Item", index);
    const std::size_t i = indexOf(index, "ICommandBars.Item");
    return i < bars_.size() ? bars_[i] : nullptr;
}

korven::Ref<korven::ICommandBar> SimCommandBars::Add(const std::string &name) {
    core_->enter("ICommandBars.Add", Quoted{name});
    // Names must be non-empty and unique because placeOf_ is keyed by name; adding Standard a
    // second time is refused.
    if (name.empty() || find(name))
        raiseHostError(kErrHostInvalidArg, "A toolbar named \"" + name + "\" cannot be added");
    auto bar = std::make_shared<SimCommandBar>(core_, name);
    // A new toolbar is docked at the top, below the host's own.
    bar->place(1, 0, 30 * static_cast<int32_t>(bars_.size()));
    placeOf_[name] = bars_.size();
    bars_.push_back(bar);
    return bar;
}

void SimCommandBars::Remove(const korven::Variant &index) {
    core_->enter("ICommandBars.Remove", index);
    const std::size_t i = indexOf(index, "ICommandBars.Remove");
    if (i >= bars_.size())
        raiseHostError(kErrHostInvalidArg, "ICommandBars.Remove: no toolbar " + logText(index));
    // The name is erased while bars_[i] still refers to the removed bar, before the vector shifts.
    placeOf_.erase(bars_[i]->name());
    bars_.erase(bars_.begin() + static_cast<std::ptrdiff_t>(i));
    // Every bar after the removed one has moved down one place, so its entry is rewritten to keep
    // placeOf_ and bars_ in step; removing Geometry at index 1 sets Machining to 1.
    for (std::size_t k = i; k < bars_.size(); ++k)
        placeOf_[bars_[k]->name()] = k;
}

// --- SimOutputWindow

void SimOutputWindow::AddText(const std::string &text) {
    core_->enter("IOutputWindow.AddText", logText(text));
    // Text is appended exactly as given, with no separator or newline added.
    text_ += text;
}

} // namespace hostsim
