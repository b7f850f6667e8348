#pragma once
// A simulated host with an open document, the add-in's texts and a scripted user, with empty
// definition collections; blocks are defined through the block parser, as a post declares them.
#include "custom_settings/custom_settings.h"
#include "host_sim/application.h"
#include "host_sim/document.h"
#include "host_sim/technology.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/operations.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "shell/texts.h"
#include "tests/support/host_fixture.h"
#include "tests/support/scripted_ui_driver.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace cstest {

using Texts = std::vector<std::string>;

class DefinitionsTest : public ::testing::Test {
protected:
    support::TempMachine machine;
    support::ScriptedUiDriver ui;
    std::shared_ptr<hostsim::SimApplication> host;

    void SetUp() override {
        host = support::makeHost();
        olvek::gHostApp = host;
        olvek::gLanguage = 2;
        olvek::FillTextTable();
        openDocument(support::DocumentBuilder());
        olvek::NewCustomSettingCollections();
    }
    void TearDown() override { olvek::ResetAllGlobals(); }

    // Opens the builder's document; unit 71 metric, 70 inch.
    void openDocument(support::DocumentBuilder b, int32_t unit = korven::krvUnitMetric) {
        b.data.unit = unit;
        host->openDocumentData(b.data, "C:\\Korven\\Parts\\part.json");
    }
    void setUnit(int32_t unit) { host->document()->data().unit = unit; }

    // The technology of operation op and of tool n (from 1), and the host's side of the pages.
    korven::Ref<korven::ITechnology> technology(int op) {
        return host->document()->Operations()->Item(korven::Variant(op))->Technology();
    }
    korven::Ref<korven::ITechnology> tool(int n) {
        return korven::query<korven::ITechnology>(
            host->document()->Tools()->Item(korven::Variant(n)));
    }
    hostsim::SimTechnologyUtility &utility() { return host->document()->technologyUtility(); }
    hostsim::TechnologyData &data(int op) {
        return host->document()->data().operations[static_cast<std::size_t>(op - 1)].technology;
    }

    // Runs action, which must show exactly these messages (each answered OK), in this order.
    template <class F> auto showing(const Texts &messages, F &&action) {
        for (const auto &m : messages)
            ui.expectMsgBox(platform::vbOK, m);
        const std::size_t before = ui.messageBoxes().size();
        struct Check {
            DefinitionsTest &t;
            const Texts &expected;
            std::size_t before;
            ~Check() {
                Texts shown;
                for (std::size_t i = before; i < t.ui.messageBoxes().size(); ++i)
                    shown.push_back(t.ui.messageBoxes()[i].prompt);
                EXPECT_EQ(shown, expected);
            }
        } check{*this, messages, before};
        return action();
    }

    // Hands one block's text to the block parser; no message may appear.
    bool define(const std::string &block) {
        std::string text = block;
        return olvek::ParseDefinitionBlock(text);
    }
    // Defines the texts "Lang<id>|<id text>" for each id.
    void texts(std::initializer_list<int> ids) {
        for (int id : ids)
            define("Lang" + std::to_string(id) + "|Text " + std::to_string(id));
    }
    void groups(std::initializer_list<int> numbers) {
        for (int n : numbers)
            define("Group" + std::to_string(n) + "|0|Group " + std::to_string(n));
    }
};

} // namespace cstest
