#pragma once
// A connected add-in on a fresh host, with a scripted user and a look into the current user's
// registry, for the tests of the configuration profiles.
#include "platform/registry.h"
#include "tests/shell/addin_session.h"
#include "tests/support/scripted_ui_driver.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace profiletest {

inline const std::string kProfiles = "Software\\Olvek-Tools-KORVEN\\Configurations\\";

struct RegistryValue {
    std::string name;
    platform::DWORD type = 0;
    std::string text;
};

// The values of a key of the current user's hive in their order; none when the key is missing.
std::vector<RegistryValue> registryValues(const std::string &path);
std::vector<std::string> registrySubKeys(const std::string &path);
bool registryKeyExists(const std::string &path);
// Writes a text value of the given type, creating the key.
void writeRegistryText(const std::string &path, const std::string &name, const std::string &text,
                       platform::DWORD type = platform::REG_SZ);
std::optional<std::string> registryText(const std::string &path, const std::string &name);

struct ProfileSession {
    explicit ProfileSession(int32_t language = 3) {
        support::HostSetup setup;
        setup.language = language;
        s.emplace(setup);
        // The registry in memory: a file-backed hive is saved after every one of 285 values.
        platform::resetRegistry({});
        s->connect();
        driver.emplace();
        // The host's own locations, so that the location check is quiet unless a test says not.
        for (int32_t kind : {0, 1, 2, 3, 4, 6, 7, 8, 10, 12})
            s->machine.write(config().fileDir(kind) + "keep.txt", "");
        s->machine.write(config().fileDir(9), "");
        s->machine.write(config().fileDir(11), "");
        s->host->core().clearCalls();
    }
    hostsim::SimConfiguration &config() { return *s->host->configuration(); }
    std::shared_ptr<hostsim::SimCommandBar> bar(const std::string &name) {
        return s->host->commandBars()->find(name);
    }
    const std::vector<std::string> &calls() { return s->host->core().calls(); }

    std::optional<shelltest::AddinSession> s;
    // Made after the host, whose set-up puts the unattended user in place.
    std::optional<support::ScriptedUiDriver> driver;
    support::ScriptedUiDriver &ui() { return *driver; }
};

} // namespace profiletest
