/*
 * Serves the configuration's file folders, the machine setups' NC settings lists and entries, and
 * the post compiler. List and entry objects keep only the document, the setup kind and a 0-based
 * index, and they re-read the setup's ncSettings on each call. An entry whose index has fallen
 * past the list's end therefore raises kErrHostFail. The post compiler reads its source whole,
 * strips "##" comments through compilePostText and writes the result with replaceRealFile.
 */
#include "host_sim/nc_settings.h"

#include "host_sim/addin_services.h"
#include "platform/files.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace hostsim {

std::string SimConfiguration::FileDir(int32_t fileType) {
    core_->enter("IConfiguration.FileDir", std::to_string(fileType));
    // Raises both when no folder callback is set and when the callback returns no folder for this
    // type.
    std::optional<std::string> folder = fileDirs_ ? fileDirs_(fileType) : std::nullopt;
    if (!folder)
        raiseHostError(kErrHostInvalidArg, "No folder for file type " + std::to_string(fileType));
    return *folder;
}

korven::Ref<korven::INcSettingsList> SimSetupBase::ncSettings(const char *member) {
    core_->enter(member);
    data();
    return std::make_shared<SimNcSettingsList>(core_, document_, kind_);
}

int32_t SimNcSettingsList::Count() {
    core_->enter("INcSettingsList.Count");
    return static_cast<int32_t>(data().machineSetup(kind_)->ncSettings.size());
}

korven::Ref<korven::INcSettings> SimNcSettingsList::Item(int32_t index) {
    core_->enter("INcSettingsList.Item", std::to_string(index));
    const auto &list = data().machineSetup(kind_)->ncSettings;
    // The index is 1-based: index 1 gives entry 0, and 0 or anything past the count raises.
    if (index < 1 || static_cast<std::size_t>(index) > list.size())
        raiseHostError(kErrHostInvalidArg, "No NC settings entry " + std::to_string(index));
    return std::make_shared<SimNcSettings>(core_, document_, kind_,
                                           static_cast<std::size_t>(index - 1));
}

// Logs the member, then checks the stored index against the list as it is now.
const NcSettingsData &SimNcSettings::entry(const char *member) {
    core_->enter(member);
    const auto &list = data().machineSetup(kind_)->ncSettings;
    if (index_ >= list.size())
        raiseHostError(kErrHostFail, "The NC settings entry no longer exists");
    return list[index_];
}

std::vector<std::string> SimNcSettings::PostFiles() {
    return entry("INcSettings.PostFiles").postFiles;
}
bool SimNcSettings::Active() {
    return entry("INcSettings.Active").active;
}
std::string SimNcSettings::OutputDirectory() {
    return entry("INcSettings.OutputDirectory").outputDirectory;
}
std::string SimNcSettings::FileName() {
    return entry("INcSettings.FileName").fileName;
}
std::string SimNcSettings::FileExtension() {
    return entry("INcSettings.FileExtension").fileExtension;
}

// A comment starts at "##" and runs up to the line break, which is kept. A single '#' is kept as
// well. For example, "G0 ## x\nG1" becomes "G0 \nG1", and "a#b" stays as it is.
std::string compilePostText(const std::string &source) {
    std::string out;
    out.reserve(source.size());
    bool comment = false;
    for (std::size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c == '\r' || c == '\n')
            comment = false;
        else if (!comment && c == '#' && i + 1 < source.size() && source[i + 1] == '#')
            comment = true;
        if (!comment)
            out += c;
    }
    return out;
}

void SimPostCompiler::Compile(const std::string &source, const std::string &target) {
    core_->enter("IPostCompiler.Compile", logText(source) + ", " + logText(target));
    std::ifstream in(core_->resolve(source), std::ios::binary);
    if (!in)
        raiseHostError(kErrHostFail, "Cannot read the post " + source);
    // The whole file is read in binary mode, so '\r' bytes reach compilePostText unchanged, where
    // they also end a comment.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (platform::replaceRealFile(core_->resolve(target), compilePostText(text)) !=
        platform::FileError::None)
        raiseHostError(kErrHostFail, "Cannot write the compiled post " + target);
}

} // namespace hostsim
