/*
 * Gives the stock tests a simulated host, a document builder and helpers to read back chains,
 * simulation parts and host calls. StockDoc builds document data with a work plane and two layers;
 * a test adds solids or parts to it and passes it to open, which hands it to the host. SetUp
 * installs the scripted user and the host into the add-in's globals and fills the text table.
 * TearDown clears those globals again, so each test starts from empty globals. The helpers read
 * the opened document's data directly, and moveSolid changes it through the host's selection sets.
 */
#pragma once
// A simulated host with a document of part solids and simulation parts, the add-in's settings
// file and a scripted user, for the stock tools.
#include "host_sim/application.h"
#include "host_sim/simulation_parts.h"
#include "korven/constants.h"
#include "shell/globals.h"
#include "shell/ini_file.h"
#include "shell/public_document.h"
#include "shell/texts.h"
#include "tests/support/host_fixture.h"
#include "tests/support/scripted_ui_driver.h"
#include "tests/support/temp_machine.h"
#include "wcs_stock/auto_stock.h"
#include "wcs_stock/wcs_stock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace stocktest {

using hostsim::DocumentData;
using hostsim::SimulationPartData;
using hostsim::Xyz;

// A document with the plane "XYZ" and the layers "Default" and "Other".
struct StockDoc {
    DocumentData d;
    int32_t xyz = 0;

    StockDoc() {
        // The plane made first is active, so a test that adds another plane must make it active
        // itself.
        xyz = d.addWorkPlane("XYZ");
        d.activeWorkPlane = xyz;
        d.addLayer("Default");
        d.addLayer("Other");
    }
    int32_t box(Xyz lo, Xyz hi, const std::string &layer = "Default") {
        const int32_t key = d.addSolid("Part", hostsim::makeBox(lo, hi, d.lastKey));
        d.findGraphic(key)->layer = d.layerNamed(layer);
        return key;
    }
    // An L-shaped plate: 100 by 60 with a 40 by 30 corner cut away, from z0 up by height.
    int32_t plate(double z0, double height, const std::string &layer = "Default") {
        auto profile = hostsim::polygon(
            {{0, 0, z0}, {100, 0, z0}, {100, 30, z0}, {60, 30, z0}, {60, 60, z0}, {0, 60, z0}});
        const int32_t key =
            d.addSolid("Plate", hostsim::makeExtrusion(profile, {0, 0, height}, d.lastKey));
        d.findGraphic(key)->layer = d.layerNamed(layer);
        return key;
    }
};

class StockFixture : public ::testing::Test {
protected:
    support::TempMachine machine;
    // Made with the fixture; a test that replaces it must hand the new one to the platform itself
    // or run SetUp again.
    std::shared_ptr<support::ScriptedUiDriver> ui = std::make_shared<support::ScriptedUiDriver>();
    std::shared_ptr<hostsim::SimApplication> host;
    std::shared_ptr<hostsim::SimDocument> doc;

    void SetUp() override {
        platform::setUiDriver(ui);
        host = support::makeHost();
        olvek::gHostApp = host;
        // The language is set before FillTextTable, so the table is filled for language 2, and the
        // message prefixes the tests expect are matched against those texts.
        olvek::gLanguage = 2;
        olvek::FillTextTable();
    }
    void TearDown() override {
        olvek::ResetAllGlobals();
        olvek::ResetWcsStockGlobals();
        platform::setUiDriver(nullptr);
    }

    void open(StockDoc &b) { doc = host->openDocumentData(b.d, "C:\\Korven\\Parts\\part.json"); }
    DocumentData &data() { return doc->data(); }
    std::vector<SimulationPartData> &parts() { return data().simulation.parts; }
    // Returns a pointer into the parts list, valid only until the document's parts change; the
    // kind is 1 unless given.
    const SimulationPartData *part(const std::string &name, int32_t kind = 1) {
        for (const auto &p : parts())
            if (p.name == name && p.kind == kind)
                return &p;
        return nullptr;
    }
    // Pointers into the document's graphics, valid only until the next change to them.
    std::vector<const hostsim::GraphicData *> chainsNamed(const std::string &name) {
        std::vector<const hostsim::GraphicData *> out;
        for (const auto &g : data().graphics)
            if (g.type == korven::krvGraphicTypeFeatureChain && g.name == name)
                out.push_back(&g);
        return out;
    }
    hostsim::geo::Box3 box(const SimulationPartData &p) { return hostsim::partBox(data(), p); }
    void putSetting(const std::string &key, const std::string &value) {
        olvek::gIniFile->setSectionName("Allgemein");
        olvek::gIniFile->PutString(key, value);
    }
    // The solid's lower corner in world coordinates now.
    Xyz lowerCorner(int32_t solid) {
        hostsim::geo::Box3 b;
        for (const auto &e : data().findGraphic(solid)->solid.edges)
            hostsim::addToBox(b, e.curve, hostsim::geo::Frame{});
        return hostsim::toXyz(b.min);
    }
    // Moves a drawn solid by d, as the user would between two runs.
    void moveSolid(int32_t solid, Xyz d) {
        auto set = doc->SelectionSets()->Add("move");
        set->Add(std::dynamic_pointer_cast<korven::IUnknown>(doc->graphic(solid)));
        set->Translate(d.x, d.y, d.z, 0);
        set->RemoveAll();
    }
    // Counts logged host calls whose entry begins with call; it is a prefix match, so entries
    // carrying more text after the member name count too.
    int count(const std::string &call) {
        const auto &calls = host->core().calls();
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(),
                          [&](const std::string &c) { return c.rfind(call, 0) == 0; }));
    }
};

} // namespace stocktest
