#pragma once
// A simulated host with an open document and the add-in's texts, on a machine of its own, made
// once for the harnesses that need the add-in; message boxes get the unattended answer.
#include "host_sim/application.h"
#include "platform/ui/form.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/texts.h"
#include "tests/support/host_fixture.h"
#include "tests/support/temp_machine.h"

#include <memory>

namespace fuzz {

// A person who answers every question by closing it: Esc on a message box, cancel on a dialog or
// a pick, and a form closed as it opens.
class ClosingPerson : public platform::UiDriver {
public:
    void showModal(platform::Form &form) override { form.Hide(); }
    int32_t messageBox(const platform::MessageBoxRequest &request) override {
        return request.escapeAnswer();
    }
    std::optional<std::string> fileDialog(const platform::FileDialogRequest &) override {
        return std::nullopt;
    }
    std::optional<uint32_t> colorDialog(const platform::ColorDialogRequest &) override {
        return std::nullopt;
    }
    std::optional<platform::PickAnswer> pickObject(const platform::PickRequest &) override {
        return std::nullopt;
    }
    std::optional<platform::PickAnswer> pickElement(const platform::PickRequest &) override {
        return std::nullopt;
    }
};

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
