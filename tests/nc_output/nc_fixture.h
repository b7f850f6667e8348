/*
 * Gives the NC output tests a simulated host and document, with the add-in's globals and a
 * scripted UI pointing at them. The constructor presets d as a mill with setup type 1, and tests
 * edit d before open() hands it to the host. SetUp installs the UI driver, a new host, language 2
 * and the text table, and TearDown resets them. Because SetUp only rebuilds these, a test can
 * replace ui and d and call SetUp again for a fresh case.
 */
#pragma once
// A simulated host with an open document and the add-in's globals pointing at it, for the NC
// output preparation; custom settings made in a few lines.
#include "custom_settings/custom_settings.h"
#include "host_sim/application.h"
#include "host_sim/simulation_parts.h"
#include "korven/constants.h"
#include "nc_output/nc_output.h"
#include "platform/number_format.h"
#include "shell/globals.h"
#include "shell/public_document.h"
#include "shell/texts.h"
#include "tests/support/host_fixture.h"
#include "tests/support/scripted_ui_driver.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace nctest {

using hostsim::DocumentData;
using hostsim::Xyz;

class NcFixture : public ::testing::Test {
protected:
    support::TempMachine machine;
    // SetUp installs whichever driver this holds at the time, so a test may swap it first.
    std::shared_ptr<support::ScriptedUiDriver> ui = std::make_shared<support::ScriptedUiDriver>();
    std::shared_ptr<hostsim::SimApplication> host;
    std::shared_ptr<hostsim::SimDocument> doc;
    DocumentData d;

    NcFixture() {
        d.machineType = korven::krvMachiningModeMill;
        d.machineSetupType = 1;
    }
    void SetUp() override {
        platform::setUiDriver(ui);
        host = support::makeHost();
        olvek::gHostApp = host;
        olvek::gLanguage = 2;
        olvek::FillTextTable();
    }
    void TearDown() override {
        olvek::ResetAllGlobals();
        platform::resetNumberFormat();
        platform::setUiDriver(nullptr);
    }

    // Needs the host that SetUp made; tests that open other names call openDocumentData
    // themselves.
    void open() { doc = host->openDocumentData(d, "C:\\Korven\\Parts\\Part1.prj"); }
    DocumentData &data() { return doc->data(); }

    // A custom setting of key with the value old: a real number, or a text.
    static void setting(const std::string &key, const std::string &old = "old", bool text = false) {
        // Creates the collection on first use, so a test can add settings without setting it up.
        if (!olvek::gCustomSettings)
            olvek::NewCustomSettingCollections();
        auto s = std::make_shared<olvek::clsCustomSetting>();
        s->SetClassForEMS(text);
        s->setCSValue(old);
        olvek::gCustomSettings->Add(s, key);
    }
    static std::string value(const std::string &key) {
        return olvek::gCustomSettings->Item(key)->CSValue();
    }
    // Matches by prefix, so "INCCode." counts every INCCode member while "INCCode.Run" counts only
    // runs.
    int count(const std::string &call) const {
        const auto &calls = host->core().calls();
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(),
                          [&](const std::string &c) { return c.rfind(call, 0) == 0; }));
    }
};

} // namespace nctest
