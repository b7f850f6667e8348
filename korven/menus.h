#pragma once
// The host's menu bar, its menus and their entries.
#include "korven/ref.h"
#include "korven/variant.h"

#include <cstdint>
#include <string>

namespace korven {

class IMenu;

class IMenuItem : public virtual IUnknown {
public:
    static constexpr const char *IID = "{7DD7DD1B-9ED0-4293-943E-F4FE3C748303}";

    virtual std::string Caption() = 0;
    // The command an entry runs (0 for a popup).
    virtual int32_t CommandId() = 0;
    // The entry's status-bar text.
    virtual std::string Description() = 0;
    virtual void setDescription(const std::string &value) = 0;
    // The entries of a popup; fails for a command entry.
    virtual Ref<IMenu> SubMenu() = 0;
};

class IMenu : public virtual IUnknown {
public:
    static constexpr const char *IID = "{DC8EE712-27AC-4868-A387-5B57D3B901B6}";

    virtual int32_t Count() = 0;
    // By position (from 1) or by caption; nothing for a caption that no entry has.
    virtual Ref<IMenuItem> Item(const Variant &index) = 0;
    // kind 1 adds a command entry (argument3: its command id), kind 2 a popup.
    virtual Ref<IMenuItem> Add(int32_t kind, const std::string &caption,
                               const Variant &argument3 = {}, const Variant &argument4 = {}) = 0;
    // By position or by caption.
    virtual void Remove(const Variant &index) = 0;
};

class IMenus : public virtual IUnknown {
public:
    static constexpr const char *IID = "{9E41EE96-9902-48E3-A491-714C4556118E}";

    virtual int32_t Count() = 0;
    // Menus of the menu bar count from 1: 1 is File, 7 holds the add-ins' entries.
    virtual Ref<IMenu> Item(const Variant &index) = 0;
};

} // namespace korven
