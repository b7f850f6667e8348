#pragma once
// A fresh machine and simulated host with the add-in object, connected or not, for the tests of
// the connection, the commands and the event routing.
#include "host_sim/application.h"
#include "platform/ui/windows.h"
#include "shell/connect.h"
#include "shell/globals.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace shelltest {

inline constexpr const char *kIniPath = "C:\\Olvek Tools\\Olvektools.ini";

struct AddinSession {
    support::TempMachine machine;
    std::shared_ptr<hostsim::SimApplication> host;
    std::shared_ptr<olvek::Connect> addin = std::make_shared<olvek::Connect>();

    explicit AddinSession(const support::HostSetup &setup = {}) {
        olvek::ResetAllGlobals();
        host = support::makeHost(setup);
    }
    ~AddinSession() {
        addin.reset();
        olvek::ResetAllGlobals();
        // The toolbox of the connection stays loaded, as in the host; drop it with the machine.
        platform::resetUi();
    }

    void writeIni(const std::string &text) const { machine.write(kIniPath, text); }

    // Connects as the host does; an error the connection returns is thrown on.
    void connect() {
        std::vector<korven::Variant> custom;
        addin->OnConnection(host, korven::ext_cm_AfterStartup, nullptr, custom);
    }
    void disconnect() {
        std::vector<korven::Variant> custom;
        addin->OnDisconnection(korven::ext_dm_UserClosed, custom);
    }

    const std::vector<std::string> &calls() const { return host->core().calls(); }
    std::shared_ptr<hostsim::SimCommandBar> toolbar() const {
        return host->commandBars()->find("Olvek-Tools");
    }
    // The captions of the add-in's toolbar buttons, in order.
    std::vector<std::string> buttons() const {
        std::vector<std::string> result;
        if (auto bar = toolbar())
            for (const auto &c : bar->controls())
                result.push_back(c->caption());
        return result;
    }
    // The add-in's popup in menu 7, or null.
    std::shared_ptr<hostsim::SimMenuItem> popup() const {
        return host->menus()->menus()[6]->find("Olvek-Tools");
    }
    std::vector<std::string> popupEntries() const {
        std::vector<std::string> result;
        if (auto p = popup())
            for (const auto &e : p->subMenu()->entries())
                result.push_back(e->caption());
        return result;
    }
};

// Index of the first call at or after `from` that starts with prefix; npos when none.
inline std::size_t findCall(const std::vector<std::string> &calls, const std::string &prefix,
                            std::size_t from = 0) {
    for (std::size_t i = from; i < calls.size(); ++i)
        if (calls[i].rfind(prefix, 0) == 0)
            return i;
    return std::string::npos;
}

// The calls starting with these prefixes are made in this order.
inline ::testing::AssertionResult callsInOrder(const std::vector<std::string> &calls,
                                               const std::vector<std::string> &prefixes) {
    std::size_t at = 0;
    for (const auto &p : prefixes) {
        std::size_t i = findCall(calls, p, at);
        if (i == std::string::npos)
            return ::testing::AssertionFailure() << "no call \"" << p << "\" after call " << at;
        at = i + 1;
    }
    return ::testing::AssertionSuccess();
}

inline bool hasCall(const std::vector<std::string> &calls, const std::string &prefix) {
    return findCall(calls, prefix) != std::string::npos;
}

// The entries of `log` that are in `wanted`, in log order.
inline std::vector<std::string> only(const std::vector<std::string> &log,
                                     const std::vector<std::string> &wanted) {
    std::vector<std::string> result;
    for (const auto &e : log)
        if (std::find(wanted.begin(), wanted.end(), e) != wanted.end())
            result.push_back(e);
    return result;
}

} // namespace shelltest
