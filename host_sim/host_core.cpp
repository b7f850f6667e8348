/*
 * Implements HostCore's shared services: a call log that grows only while recording, failures
 * injected by tests and checked as members are entered, and calls into the add-in whose escaping
 * exceptions become ReturnedErrors instead of propagating. writeFile maps a host path through the
 * optional resolver, creates the folder, replaces the file and keeps the host path in
 * writtenFiles_. The logText overloads render values for log entries.
 */
#include "host_sim/host_core.h"

#include "korven/variant.h"
#include "platform/files.h"

#include <fstream>

namespace hostsim {

void raiseHostError(int32_t number, const std::string &description) {
    throw korven::HostError(number, kHostSource, description);
}

std::string ReturnedError::message() const {
    return "Error " + std::to_string(number) + " (" + source + ") in " + where + ": " + description;
}

void HostCore::record(const std::string &entry) {
    // With recording off the entry is dropped, but guard still keeps its ReturnedError.
    if (recording_)
        calls_.push_back(entry);
}

void HostCore::failOn(const std::string &member, int32_t number, const std::string &description,
                      int skip, int times) {
    std::string text = description;
    // Built from the member name: "IWorkCoordinates.Add" gives "Method 'Add' of object
    // 'IWorkCoordinates' failed".
    if (text.empty()) {
        auto dot = member.find('.');
        text = "Method '" + member.substr(dot + 1) + "' of object '" + member.substr(0, dot) +
               "' failed";
    }
    // A second failOn for the same member replaces the first along with its counters.
    failures_[member] = Failure{number, text, skip, times};
}

void HostCore::checkFailure(std::string_view member) {
    auto it = failures_.find(member);
    if (it == failures_.end())
        return;
    // Skipped calls are used up first: with skip 2 and times 1, calls one and two pass, call three
    // throws and the entry is removed.
    if (it->second.skip > 0) {
        --it->second.skip;
        return;
    }
    // Copied because erasing the entry leaves it invalid before the error is raised.
    const Failure failure = it->second;
    // With times 0 the entry stays, so every later call fails.
    if (failure.times > 0 && --it->second.times == 0)
        failures_.erase(it);
    raiseHostError(failure.number, failure.description);
}

void HostCore::guard(const std::string &where, const std::function<void()> &f) {
    ReturnedError error;
    error.where = where;
    try {
        f();
        return;
    } catch (const korven::HostError &e) {
        error.number = e.number();
        error.source = e.source();
        error.description = e.description();
    } catch (const std::exception &e) {
        error.number = 440; // an automation error that is not one of the run-time's own
        error.source = "unknown";
        error.description = e.what();
    } catch (...) {
        error.number = 440;
        error.source = "unknown";
        error.description = "unknown exception";
    }
    record("error " + error.message());
    // Stored whether or not recording is on; the host carries on after returning.
    errors_.push_back(std::move(error));
}

std::filesystem::path HostCore::resolve(const std::string &hostPath) const {
    // An empty name fails even when a resolver is set.
    if (hostPath.empty())
        raiseHostError(korven::kErrFileNotFound, "File not found: (no name)");
    // Without a resolver the host path is used as the real path.
    if (!resolver_)
        return std::filesystem::path(hostPath);
    auto real = resolver_(hostPath);
    if (!real)
        raiseHostError(korven::kErrFileNotFound, "File not found: " + hostPath);
    return *real;
}

void HostCore::writeFile(const std::string &hostPath, const std::string &text) {
    auto real = resolve(hostPath);
    std::error_code ec;
    // A folder that cannot be made is ignored here; the write below then fails and raises.
    if (real.has_parent_path())
        std::filesystem::create_directories(real.parent_path(), ec);
    // Through a temporary file that then takes the old one's place: a write that fails half-way
    // (a full disk) leaves the old file whole.
    if (platform::replaceRealFile(real, text) != platform::FileError::None)
        raiseHostError(korven::kErrPathNotFound, "Cannot write " + hostPath);
    // Recorded only after the file was written.
    writtenFiles_.push_back(hostPath);
}

std::string logText(bool value) {
    return value ? "True" : "False";
}

std::string logText(const std::string &value) {
    return "\"" + value + "\"";
}

std::string logText(const korven::Variant &value) {
    // Text values are quoted and objects are not turned into text; every other value uses asText.
    if (value.isEmpty())
        return "<missing>";
    if (value.isText())
        return logText(value.asText());
    if (value.isObject())
        return "<object>";
    return value.asText();
}

} // namespace hostsim
