/*
 * Implements the simulated host's menu bar. SimMenus holds the fixed top-level menus, each SimMenu
 * holds an ordered list of SimMenuItem entries, and a popup entry owns a SimMenu of its own as its
 * sub-menu. Callers address entries either by caption text or by a number counted from 1, and each
 * call is logged through the core. Add, Remove and Item serve outside callers, while the host
 * fills in its own commands with addEntry, which logs nothing.
 */
#include "host_sim/menus.h"

namespace hostsim {

// --- SimMenuItem

SimMenuItem::SimMenuItem(std::shared_ptr<HostCore> core, int32_t kind, std::string caption,
                         int32_t commandId, korven::Variant argument4)
    : core_(std::move(core)), kind_(kind), caption_(std::move(caption)), commandId_(commandId),
      argument4_(std::move(argument4)) {
    // Only a popup gets a sub-menu, which takes the entry's caption. A command entry keeps it
    // null, and SubMenu reports that as an error.
    if (kind_ == kPopup)
        subMenu_ = std::make_shared<SimMenu>(core_, caption_);
}

std::string SimMenuItem::Caption() {
    core_->enter("IMenuItem.Caption");
    return caption_;
}

int32_t SimMenuItem::CommandId() {
    core_->enter("IMenuItem.CommandId");
    return commandId_;
}

std::string SimMenuItem::Description() {
    core_->enter("IMenuItem.Description");
    return description_;
}

void SimMenuItem::setDescription(const std::string &value) {
    core_->enterPut("IMenuItem.Description", logText(value));
    description_ = value;
}

korven::Ref<korven::IMenu> SimMenuItem::SubMenu() {
    core_->enter("IMenuItem.SubMenu");
    if (!subMenu_)
        raiseHostError(kErrHostFail, "The menu entry \"" + caption_ + "\" has no sub-menu");
    return subMenu_;
}

// --- SimMenu

std::shared_ptr<SimMenuItem> SimMenu::find(const std::string &caption) const {
    // This is a linear search, so when captions repeat, the earliest entry wins.
    for (const auto &e : entries_)
        if (e->caption() == caption)
            return e;
    return nullptr;
}

// Returns a 0-based position. A text index that matches no caption returns entries_.size() instead
// of raising, which leaves the choice to the caller. A number must lie in 1..count, so 1 gives 0,
// while 0 or count+1 raises. A Variant that is neither text nor numeric also raises.
std::size_t SimMenu::indexOf(const korven::Variant &index, const char *member) const {
    if (index.isText()) {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i]->caption() == index.asText())
                return i;
        return entries_.size();
    }
    const int32_t i = index.asLong();
    if (!index.isNumeric() || i < 1 || i > static_cast<int32_t>(entries_.size()))
        raiseHostError(kErrHostInvalidArg, std::string(member) + ": no entry " + logText(index) +
                                               " in menu \"" + caption_ + "\"");
    return static_cast<std::size_t>(i) - 1;
}

int32_t SimMenu::Count() {
    core_->enter("IMenu.Count");
    return static_cast<int32_t>(entries_.size());
}

korven::Ref<korven::IMenuItem> SimMenu::Item(const korven::Variant &index) {
    core_->enter("IMenu.Item", index);
    const std::size_t i = indexOf(index, "IMenu.Item");
    // An unknown caption gives null here rather than an error.
    return i < entries_.size() ? entries_[i] : nullptr;
}

korven::Ref<korven::IMenuItem> SimMenu::Add(int32_t kind, const std::string &caption,
                                            const korven::Variant &argument3,
                                            const korven::Variant &argument4) {
    core_->enter("IMenu.Add", std::to_string(kind) + ", " + logText(caption) + ", " +
                                  logText(argument3) + ", " + logText(argument4));
    if (kind != SimMenuItem::kCommand && kind != SimMenuItem::kPopup)
        raiseHostError(kErrHostInvalidArg, "IMenu.Add: unknown kind " + std::to_string(kind));
    // Only a command entry reads argument3 as its command Id; a popup gets 0. The entry is
    // appended, so its number afterwards equals Count().
    const int32_t commandId = kind == SimMenuItem::kCommand ? argument3.asLong() : 0;
    auto item = std::make_shared<SimMenuItem>(core_, kind, caption, commandId, argument4);
    entries_.push_back(item);
    return item;
}

void SimMenu::Remove(const korven::Variant &index) {
    core_->enter("IMenu.Remove", index);
    const std::size_t i = indexOf(index, "IMenu.Remove");
    // Catches an unknown caption, which indexOf passes through as entries_.size().
    if (i >= entries_.size())
        raiseHostError(kErrHostInvalidArg, "IMenu.Remove: no entry " + logText(index) +
                                               " in menu \"" + caption_ + "\"");
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
}

void SimMenu::addEntry(const std::string &caption, int32_t commandId) {
    entries_.push_back(std::make_shared<SimMenuItem>(core_, SimMenuItem::kCommand, caption,
                                                     commandId, korven::Variant()));
}

// --- SimMenus

SimMenus::SimMenus(std::shared_ptr<HostCore> core) : core_(std::move(core)) {
    // This order fixes the positions used below: 0 is File, 1 is Edit and 5 is Machining.
    for (const char *caption :
         {"File", "Edit", "View", "Geometry", "Features", "Machining", "Add-Ins", "Help"})
        menus_.push_back(std::make_shared<SimMenu>(core_, caption));
    // The host's own commands on its menus (only those it runs are listed).
    menus_[0]->addEntry("New", 0);
    menus_[0]->addEntry("Open...", 0);
    menus_[0]->addEntry("Save", 0);
    menus_[0]->addEntry("Print...", 0);
    menus_[1]->addEntry("Undo", 9000);
    menus_[5]->addEntry("Move Origin", 2081);
    menus_[5]->addEntry("NC Output", 3320);
    menus_[5]->addEntry("NC Output (All)", 3808);
    menus_[5]->addEntry("Simulate", 3711);
}

int32_t SimMenus::Count() {
    core_->enter("IMenus.Count");
    return static_cast<int32_t>(menus_.size());
}

// A text index gives the first menu with that caption, or null when none has it. Numbers count
// from 1, as they do in SimMenu.
korven::Ref<korven::IMenu> SimMenus::Item(const korven::Variant &index) {
    core_->enter("IMenus.Item", index);
    if (index.isText()) {
        for (const auto &m : menus_)
            if (m->caption() == index.asText())
                return m;
        return nullptr;
    }
    const int32_t i = index.asLong();
    if (!index.isNumeric() || i < 1 || i > static_cast<int32_t>(menus_.size()))
        raiseHostError(kErrHostInvalidArg, "IMenus.Item: no menu " + logText(index));
    return menus_[static_cast<std::size_t>(i) - 1];
}

} // namespace hostsim
