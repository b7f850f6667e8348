#pragma once
// A connected host with the English texts and a scripted person at the keyboard, for the tools
// that edit a document built in the test.
#include "host_sim/application.h"
#include "host_sim/document.h"
#include "shell/globals.h"
#include "shell/texts.h"
#include "tests/support/host_fixture.h"
#include "tests/support/scripted_ui_driver.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

namespace chaintest {

class ChainToolTest : public ::testing::Test {
protected:
    support::TempMachine machine;
    std::shared_ptr<support::ScriptedUiDriver> ui = std::make_shared<support::ScriptedUiDriver>();
    std::shared_ptr<hostsim::SimApplication> host;
    std::shared_ptr<hostsim::SimDocument> doc;
    support::DocumentBuilder b;

    // Starts afresh: a new host, the keys released, and a new document builder.
    void SetUp() override {
        olvek::ResetAllGlobals();
        platform::setUiDriver(ui);
        ui->setKeyDown(kShift, false);
        ui->setKeyDown(kCtrl, false);
        host = support::makeHost();
        olvek::gHostApp = host;
        olvek::gLanguage = 2;
        olvek::FillTextTable();
        b = support::DocumentBuilder();
    }
    void TearDown() override {
        EXPECT_TRUE(ui->allAnswered());
        olvek::ResetAllGlobals();
        platform::setUiDriver(nullptr);
    }
    // Opens what b holds.
    void open() { doc = host->openDocumentData(b.data, "C:\\Korven\\Parts\\part.json"); }

    static constexpr int kShift = 16;
    static constexpr int kCtrl = 17;
};

} // namespace chaintest
