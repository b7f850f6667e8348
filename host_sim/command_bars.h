/*
 * Declares the simulated toolbar, control and output window classes behind the korven command bar
 * interfaces. Each class holds a shared HostCore so that its interface methods can log calls. Each
 * class also has plain lowercase accessors that read the same fields without logging.
 * SimCommandBars owns SimCommandBar objects, and these own their SimCommandBarControl objects, all
 * through shared pointers; SimOutputWindow reuses SimBar's docking state.
 */
#pragma once
// Toolbars with their controls, and the output window, of the simulated host.
#include "host_sim/host_core.h"
#include "korven/command_bars.h"
#include "korven/output_window.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace hostsim {

// A dockable window. Dock position codes: 0 floating, 1 top, 2 left, 3 right, 4 bottom.
class SimBar : public virtual korven::IBar {
public:
    explicit SimBar(std::shared_ptr<HostCore> core) : core_(std::move(core)) {}

    bool Visible() override;
    void setVisible(bool value) override;
    int32_t Position() override;
    void setPosition(int32_t value) override;
    int32_t Left() override;
    // Left and Top set place the bar exactly there (unlike Move, which reports a docked bar's
    // frame one pixel off).
    void setLeft(int32_t value) override;
    int32_t Top() override;
    void setTop(int32_t value) override;
    // Changes nothing the add-in can see.
    void Prepare(int32_t flag1, int32_t flag2) override;
    void Move(int32_t left, int32_t top, const korven::Variant &width,
              const korven::Variant &height) override;

    bool visible() const { return visible_; }
    int32_t position() const { return position_; }
    int32_t left() const { return left_; }
    int32_t top() const { return top_; }
    // Sets the dock code and corner together, without logging or range checks.
    void place(int32_t position, int32_t left, int32_t top);

protected:
    // Protected so that derived bars and the output window log through the same core.
    std::shared_ptr<HostCore> core_;

private:
    // A bar starts shown and docked at the top (code 1), at corner (0, 0).
    bool visible_ = true;
    int32_t position_ = 1;
    int32_t left_ = 0;
    int32_t top_ = 0;
};

// A control on a toolbar: its type is fixed at construction, while its caption, visibility, texts
// and command id can be changed through the interface.
class SimCommandBarControl : public korven::ICommandBarControl {
public:
    SimCommandBarControl(std::shared_ptr<HostCore> core, int32_t type, std::string caption,
                         int32_t commandId)
        : core_(std::move(core)), type_(type), caption_(std::move(caption)), commandId_(commandId) {
    }

    int32_t ControlType() override;
    std::string Caption() override;
    void setCaption(const std::string &value) override;
    void SetImages(const std::string &smallImagePath, const std::string &largeImagePath) override;
    bool Visible() override;
    void setVisible(bool value) override;
    std::string ToolTip() override;
    void setToolTip(const std::string &value) override;
    std::string Description() override;
    void setDescription(const std::string &value) override;
    int32_t CommandId() override;
    void setCommandId(int32_t value) override;

    const std::string &caption() const { return caption_; }
    int32_t commandId() const { return commandId_; }
    bool visible() const { return visible_; }
    const std::string &toolTip() const { return toolTip_; }
    const std::string &description() const { return description_; }
    // Copies of the bitmap files given to SetImages (empty when none was loaded).
    const std::vector<uint8_t> &smallImage() const { return smallImage_; }
    const std::vector<uint8_t> &largeImage() const { return largeImage_; }

private:
    std::shared_ptr<HostCore> core_;
    int32_t type_;
    std::string caption_;
    int32_t commandId_;
    // New controls start hidden, unlike bars, which start visible.
    bool visible_ = false;
    std::string toolTip_;
    std::string description_;
    std::vector<uint8_t> smallImage_;
    std::vector<uint8_t> largeImage_;
};

// A toolbar: SimBar's docking state plus a name and an ordered list of controls that the interface
// addresses by 1-based number.
class SimCommandBar : public SimBar, public korven::ICommandBar {
public:
    SimCommandBar(std::shared_ptr<HostCore> core, std::string name)
        : SimBar(std::move(core)), name_(std::move(name)) {}

    std::string Name() override;
    int32_t ControlCount() override;
    korven::Ref<korven::ICommandBarControl> Control(int32_t index) override;
    korven::Ref<korven::ICommandBarControl> AddControl(int32_t controlType,
                                                       const std::string &caption,
                                                       const korven::Variant &commandId,
                                                       const korven::Variant &before) override;
    void RemoveControl(int32_t index) override;

    const std::string &name() const { return name_; }
    const std::vector<std::shared_ptr<SimCommandBarControl>> &controls() const { return controls_; }

private:
    // Fixed at construction; the name index in SimCommandBars relies on it staying the same.
    std::string name_;
    // Vector order is the 1-based order used by Control, AddControl and RemoveControl.
    std::vector<std::shared_ptr<SimCommandBarControl>> controls_;
};

class SimCommandBars : public korven::ICommandBars {
public:
    // The host starts with its own toolbars "Standard", "Geometry" and "Machining".
    explicit SimCommandBars(std::shared_ptr<HostCore> core);

    int32_t Count() override;
    korven::Ref<korven::ICommandBar> Item(const korven::Variant &index) override;
    korven::Ref<korven::ICommandBar> Add(const std::string &name) override;
    void Remove(const korven::Variant &index) override;

    const std::vector<std::shared_ptr<SimCommandBar>> &bars() const { return bars_; }
    // Returns null when no bar has that name.
    std::shared_ptr<SimCommandBar> find(const std::string &name) const;

private:
    // Maps a text name or a 1-based number to an index in bars_; an unknown name gives
    // bars_.size() rather than an error.
    std::size_t indexOf(const korven::Variant &index, const char *member) const;

    std::shared_ptr<HostCore> core_;
    // The built-in bars come first, then added bars in the order they were added.
    std::vector<std::shared_ptr<SimCommandBar>> bars_;
    // The place of each toolbar in bars_ by its name (names are unique and never change).
    std::unordered_map<std::string, std::size_t> placeOf_;
};

// The output window: a dockable bar whose text grows only through AddText until clear empties it.
class SimOutputWindow : public SimBar, public korven::IOutputWindow {
public:
    explicit SimOutputWindow(std::shared_ptr<HostCore> core) : SimBar(std::move(core)) {}

    void AddText(const std::string &text) override;

    const std::string &text() const { return text_; }
    // Empties the text without logging the call.
    void clear() { text_.clear(); }

private:
    std::string text_;
};

} // namespace hostsim
