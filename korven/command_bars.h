#pragma once
// Toolbars (command bars) of the host and their controls.
#include "korven/ref.h"
#include "korven/variant.h"

#include <cstdint>
#include <string>

namespace korven {

// A dockable window of the host: a toolbar or the output window.
class IBar : public virtual IUnknown {
public:
    static constexpr const char *IID = "{8F303B81-3247-491D-90B0-6E41FB3FEA62}";

    virtual bool Visible() = 0;
    virtual void setVisible(bool value) = 0;
    // Dock position code 0 to 4.
    virtual int32_t Position() = 0;
    virtual void setPosition(int32_t value) = 0;
    virtual int32_t Left() = 0;
    virtual void setLeft(int32_t value) = 0;
    virtual int32_t Top() = 0;
    virtual void setTop(int32_t value) = 0;
    // Readies the bar for being docked and placed by code; the host's two flags are passed as 1.
    virtual void Prepare(int32_t flag1, int32_t flag2) = 0;
    virtual void Move(int32_t left, int32_t top, const Variant &width = {},
                      const Variant &height = {}) = 0;
};

class ICommandBarControl : public virtual IUnknown {
public:
    static constexpr const char *IID = "{A10BBDE2-722F-4687-98A4-C6A6A675C3CA}";

    // 1 for a button.
    virtual int32_t ControlType() = 0;
    virtual std::string Caption() = 0;
    virtual void setCaption(const std::string &value) = 0;
    // Loads the small and the large image from bitmap files; the control keeps copies.
    virtual void SetImages(const std::string &smallImagePath,
                           const std::string &largeImagePath) = 0;
    virtual bool Visible() = 0;
    virtual void setVisible(bool value) = 0;
    virtual std::string ToolTip() = 0;
    virtual void setToolTip(const std::string &value) = 0;
    virtual std::string Description() = 0;
    virtual void setDescription(const std::string &value) = 0;
    virtual int32_t CommandId() = 0;
    virtual void setCommandId(int32_t value) = 0;
};

class ICommandBar : public virtual IUnknown {
public:
    static constexpr const char *IID = "{19B93A94-9401-4DBA-93C3-326967C6649E}";

    virtual std::string Name() = 0;
    virtual int32_t ControlCount() = 0;
    // Controls count from 1.
    virtual Ref<ICommandBarControl> Control(int32_t index) = 0;
    virtual Ref<ICommandBarControl> AddControl(int32_t controlType, const std::string &caption,
                                               const Variant &commandId = {},
                                               const Variant &before = {}) = 0;
    virtual void RemoveControl(int32_t index) = 0;
};

class ICommandBars : public virtual IUnknown {
public:
    static constexpr const char *IID = "{6368EAFE-ACE6-4D74-A55F-EF7356C80A21}";

    virtual int32_t Count() = 0;
    // By position (from 1) or by name; nothing for a name that no toolbar has.
    virtual Ref<ICommandBar> Item(const Variant &index) = 0;
    virtual Ref<ICommandBar> Add(const std::string &name) = 0;
    virtual void Remove(const Variant &index) = 0;
};

} // namespace korven
