#pragma once
// A simulated host with an open document and the add-in's texts, on a machine of its own, made
// once for the harnesses that need the add-in; message boxes get the unattended answer.
#include "host_sim/application.h"
#include "shell/globals.h"
#include "shell/texts.h"
#include "tests/fuzz/fuzz_person.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include <memory>

namespace fuzz {

struct AddinHost {
    support::TempMachine machine;
    std::shared_ptr<hostsim::SimApplication> host;
    std::shared_ptr<ClosingPerson> person = std::make_shared<ClosingPerson>();

    AddinHost() {
        platform::setUiDriver(person);
        support::HostSetup setup;
        setup.recordCalls = false;
        host = support::makeHost(setup);
        olvek::gHostApp = host;
        olvek::gLanguage = 2;
        olvek::FillTextTable();
        host->openDocumentData(support::DocumentBuilder().data, "C:\\Korven\\Parts\\part.json");
    }
};

inline AddinHost &addinHost() {
    static AddinHost h;
    return h;
}

} // namespace fuzz
