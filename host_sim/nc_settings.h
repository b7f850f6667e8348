#pragma once
// The NC settings lists of the machine setups and the host's post compiler.
#include "host_sim/doc_objects.h"
#include "korven/document.h"
#include "korven/machine_setup.h"
#include "korven/nc_settings.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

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

// The document's NC code output (host_sim/nc_code.cpp). Run raises BeforeClfileOutput and
// AfterClfileOutput around each chosen operation, in the order chosen, and writes one text file:
// the post's file name, the document, then each operation with its parameters as they stand
// while it is output.
class SimNCCode : public korven::INCCode, public DocumentBound {
public:
    using DocumentBound::DocumentBound;
    void SelectOperations(const std::vector<korven::Variant> &operations) override;
    void SelectAllOperations() override;
    void Run(const std::string &postFile, const std::string &ncFile,
             const korven::Variant &option) override;

private:
    std::vector<int32_t> chosen_; // operation keys
};

class SimSummaryInfo : public korven::ISummaryInfo, public DocumentBound {
public:
    using DocumentBound::DocumentBound;
    std::string Author() override;
    std::string Company() override;
    std::string Title() override;
    std::string Notes() override;
};

// The lathe setup's programs.
class SimProgram : public korven::IProgram, public DocumentBound {
public:
    SimProgram(std::shared_ptr<HostCore> core, std::weak_ptr<SimDocument> document,
               std::size_t index)
        : DocumentBound(std::move(core), std::move(document)), index_(index) {}
    std::string Name() override;
    void setName(const std::string &value) override;

private:
    std::string &name() const;
    std::size_t index_;
};

class SimPrograms : public korven::IPrograms, public DocumentBound {
public:
    using DocumentBound::DocumentBound;
    int32_t Count() override;
    korven::Ref<korven::IProgram> Item(const korven::Variant &index) override;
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
