/*
 * Gives each test a fresh simulated host with a scripted UI driver, then lets the test open
 * document data and inspect what the host recorded. SetUp and TearDown both reset the shell's
 * globals, so nothing one test sets, such as the host or the text table, reaches the next.
 */
#pragma once
// A simulated host with a lathe (or any) document, the text table and a scripted user, for the
// routines of the machine-specific simulation called directly.
#include "host_sim/application.h"
#include "machine_sim/machine_sim.h"
#include "shell/globals.h"
#include "shell/texts.h"
#include "tests/support/host_fixture.h"
#include "tests/support/lathe_machine.h"
#include "tests/support/scripted_ui_driver.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace machinesimtest {

using hostsim::TechParameter;
using korven::Variant;

class MachineSimFixture : public ::testing::Test {
protected:
    support::TempMachine machine;
    std::shared_ptr<support::ScriptedUiDriver> ui = std::make_shared<support::ScriptedUiDriver>();
    std::shared_ptr<hostsim::SimApplication> host;
    std::shared_ptr<hostsim::SimDocument> doc;

    void SetUp() override {
        olvek::ResetAllGlobals();
        // The driver is installed before the host is made, and TearDown removes it again.
        platform::setUiDriver(ui);
        host = support::makeHost();
        olvek::gHostApp = host;
        olvek::gLanguage = 2;
        olvek::FillTextTable();
    }
    void TearDown() override {
        olvek::ResetAllGlobals();
        platform::setUiDriver(nullptr);
    }

    void open(const hostsim::DocumentData &d) {
        // Each call replaces doc with the newly opened document.
        doc = host->openDocumentData(d, "C:\\Korven\\Parts\\part.json");
    }
    hostsim::DocumentData &data() { return doc->data(); }
    korven::Ref<korven::IOperation> operation(int32_t position) {
        return doc->Operations()->Item(Variant(position));
    }
    // Counts exact matches among all calls the host core recorded, so a call with arguments
    // matches only by its full text.
    int count(const std::string &call) const {
        const auto &calls = host->core().calls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
    std::vector<std::string> prompts() const {
        std::vector<std::string> result;
        for (const auto &box : ui->messageBoxes())
            result.push_back(box.prompt);
        return result;
    }
};

} // namespace machinesimtest
