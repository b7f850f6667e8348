#pragma once
// The menu bar of the simulated host, its menus and their entries.
#include "host_sim/host_core.h"
#include "korven/menus.h"

#include <memory>
#include <vector>

namespace hostsim {

class SimMenu;

class SimMenuItem : public korven::IMenuItem {
public:
    static constexpr int32_t kCommand = 1;
    static constexpr int32_t kPopup = 2;

    SimMenuItem(std::shared_ptr<HostCore> core, int32_t kind, std::string caption,
                int32_t commandId, korven::Variant argument4);

    std::string Caption() override;
    int32_t CommandId() override;
    std::string Description() override;
    void setDescription(const std::string &value) override;
    korven::Ref<korven::IMenu> SubMenu() override;

    int32_t kind() const { return kind_; }
    const std::string &caption() const { return caption_; }
    int32_t commandId() const { return commandId_; }
    const std::string &description() const { return description_; }
    const korven::Variant &argument4() const { return argument4_; }
    // The entries of a popup; null for a command entry.
    const std::shared_ptr<SimMenu> &subMenu() const { return subMenu_; }

private:
    std::shared_ptr<HostCore> core_;
    int32_t kind_;
    std::string caption_;
    int32_t commandId_;
    std::string description_;
    korven::Variant argument4_;
    std::shared_ptr<SimMenu> subMenu_;
};

class SimMenu : public korven::IMenu {
public:
    SimMenu(std::shared_ptr<HostCore> core, std::string caption)
        : core_(std::move(core)), caption_(std::move(caption)) {}

    int32_t Count() override;
    korven::Ref<korven::IMenuItem> Item(const korven::Variant &index) override;
    korven::Ref<korven::IMenuItem> Add(int32_t kind, const std::string &caption,
                                       const korven::Variant &argument3,
                                       const korven::Variant &argument4) override;
    void Remove(const korven::Variant &index) override;

    const std::string &caption() const { return caption_; }
    const std::vector<std::shared_ptr<SimMenuItem>> &entries() const { return entries_; }
    // Host side: adds a command entry without logging it as a call.
    void addEntry(const std::string &caption, int32_t commandId);
    // The entry with this caption, or null (the first of several).
    std::shared_ptr<SimMenuItem> find(const std::string &caption) const;

private:
    std::size_t indexOf(const korven::Variant &index, const char *member) const;

    std::shared_ptr<HostCore> core_;
    std::string caption_;
    std::vector<std::shared_ptr<SimMenuItem>> entries_;
};

class SimMenus : public korven::IMenus {
public:
    // The host's menu bar: File, Edit, View, Geometry, Features, Machining, Add-Ins, Help.
    explicit SimMenus(std::shared_ptr<HostCore> core);

    int32_t Count() override;
    korven::Ref<korven::IMenu> Item(const korven::Variant &index) override;

    const std::vector<std::shared_ptr<SimMenu>> &menus() const { return menus_; }

private:
    std::shared_ptr<HostCore> core_;
    std::vector<std::shared_ptr<SimMenu>> menus_;
};

} // namespace hostsim
