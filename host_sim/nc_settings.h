#pragma once
// The NC settings lists of the machine setups and the host's post compiler.
#include "host_sim/doc_objects.h"
#include "korven/nc_settings.h"

#include <cstddef>
#include <memory>
#include <string>

namespace hostsim {

class SimNcSettings : public korven::INcSettings, public DocumentBound {
public:
    SimNcSettings(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document, int32_t kind,
                  std::size_t index)
        : DocumentBound(std::move(core), std::move(document)), kind_(kind), index_(index) {}
    std::vector<std::string> PostFiles() override;
    bool Active() override;
    std::string OutputDirectory() override;
    std::string FileName() override;
    std::string FileExtension() override;

private:
    // The entry; raises when the list no longer holds it.
    const NcSettingsData &entry(const char *member);
    int32_t kind_;
    std::size_t index_; // 0-based
};

class SimNcSettingsList : public korven::INcSettingsList, public DocumentBound {
public:
    SimNcSettingsList(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
                      int32_t kind)
        : DocumentBound(std::move(core), std::move(document)), kind_(kind) {}
    int32_t Count() override;
    korven::Ref<korven::INcSettings> Item(int32_t index) override;

private:
    int32_t kind_;
};

// Compiling copies the source with every "##" comment removed up to its line end (the line
// break stays). A missing or unreadable source, or a target that cannot be written, raises.
class SimPostCompiler : public korven::IPostCompiler {
public:
    explicit SimPostCompiler(std::shared_ptr<HostCore> core) : core_(std::move(core)) {}
    void Compile(const std::string &source, const std::string &target) override;

private:
    std::shared_ptr<HostCore> core_;
};

// The compiled text of a post source.
std::string compilePostText(const std::string &source);

} // namespace hostsim
