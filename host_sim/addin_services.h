#pragma once
// The add-in services of the simulated host: command registration, clicks and state queries.
#include "host_sim/config_values.h"
#include "host_sim/host_core.h"
#include "korven/addin_services.h"
#include "korven/configuration.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hostsim {

struct RegisteredCommand {
    int32_t cookie = 0;
    int32_t userId = 0;
    std::string name;
    int32_t commandId = 0; // assigned by the host
};

struct CommandState {
    bool enabled = true;
    bool checked = false;
};

class SimAddInServices : public korven::IAddInServices {
public:
    static constexpr int32_t kFirstCommandId = 40001;

    SimAddInServices(std::shared_ptr<HostCore> core, int32_t cookie)
        : core_(std::move(core)), cookie_(cookie) {}

    uint64_t advise(korven::IAddInServicesEvents *sink) override { return sinks_.advise(sink); }
    void unadvise(uint64_t cookie) override { sinks_.unadvise(cookie); }
    int32_t Cookie() override;
    // A user id registered again under the same cookie keeps its command id and takes the new
    // name.
    void AddCommand(int32_t cookie, int32_t userId, const std::string &name,
                    int32_t &commandId) override;

    int32_t cookie() const { return cookie_; }
    const std::vector<RegisteredCommand> &commands() const { return commands_; }
    std::optional<RegisteredCommand> byCommandId(int32_t commandId) const;
    std::optional<RegisteredCommand> byUserId(int32_t userId) const;

    // The user starts a command: OnCommand with the add-in's cookie. Raises when the user id is
    // not registered.
    void click(int32_t userId);
    // OnCommand with any cookie and user id, as a host with several add-ins would send.
    void clickAs(int32_t cookie, int32_t userId);
    // The host asks whether a command is enabled; it starts from enabled and unchecked.
    CommandState queryState(int32_t userId);
    CommandState queryStateAs(int32_t cookie, int32_t userId);

private:
    std::shared_ptr<HostCore> core_;
    int32_t cookie_;
    int32_t nextCommandId_ = kFirstCommandId;
    std::vector<RegisteredCommand> commands_;
    korven::EventSinks<korven::IAddInServicesEvents> sinks_;
};

class SimConfiguration : public korven::IConfiguration {
public:
    explicit SimConfiguration(std::shared_ptr<HostCore> core) : core_(std::move(core)) {}

    int32_t Language() override;
    void setLanguage(int32_t value) override;

    int32_t language() const { return language_; }
    void putLanguage(int32_t value) { language_ = value; }
    // host_sim/simulation_parts.cpp
    korven::Ref<korven::IDisplayStyle> CFeatureChains() override;
    void putApproximationTolerance(double value) {
        values_->IConfiguration.ApproximationTolerance = value;
    }
    // host_sim/config_values.cpp: the folders (and for kinds 9 and 11 the files) of the kinds of
    // file 0 to 12 as set, else as the host's folders give them; another kind raises invalid
    // argument.
    std::string FileDir(int32_t fileType) override;
    void setFileDir(int32_t fileType, const std::string &value) override;
    std::string fileDir(int32_t fileType) const;
    using FileDirs = std::function<std::optional<std::string>(int32_t)>;
    void setFileDirs(FileDirs dirs) { fileDirs_ = std::move(dirs); }
    // IConfiguration's own values and the settings objects; BmpFile and CBackground
    // (host_sim/picture.cpp) keep the picture size (1 to 10,000 pixels each way) and the
    // background.
    HOSTSIM_CONFIGURATION_MEMBERS
    ConfigValues &values() { return *values_; }
    // A value by group and name (see ConfigSlot) as text: True/False, reals with a point; nothing
    // for a name the configuration lacks. Not logged.
    std::optional<std::string> valueText(const std::string &group, const std::string &name);
    // Sets a value as its setter would (numbers with a point, Booleans True, False or a number);
    // raises what the setter raises, or invalid argument for an unknown name or a text that is no
    // number.
    void putValueText(const std::string &group, const std::string &name, const std::string &text);

private:
    std::shared_ptr<HostCore> core_;
    FileDirs fileDirs_;
    int32_t language_ = 3; // any code but 1, 2 and 4 means English; the host uses 3
    korven::Ref<korven::IDisplayStyle> featureChains_;
    std::shared_ptr<ConfigValues> values_ = std::make_shared<ConfigValues>();
};

// The host's location of a kind of file below its data folder hostPath; nothing for an unknown
// kind.
std::optional<std::string> defaultFileDir(const std::string &hostPath, int32_t fileType);

} // namespace hostsim
