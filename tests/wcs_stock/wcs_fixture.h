/*
 * Builds a document in memory and opens it in a simulated host so the code under test meets it as
 * a real document. DocBuilder adds planes, systems, features and operations to a DocumentData
 * through the host_sim helpers, and WcsFixture::open hands that data to the host. After that,
 * tests read and edit data(), which is the document the code under test works on. SetUp installs
 * the scripted UI driver, the host, language 2 with its text table and cleared work coordinate
 * globals before each test body runs. TearDown clears those globals, the debug flag and the
 * driver, so no test leaves state for the next.
 */
#pragma once
// A simulated host with a document built in a few lines, the add-in's settings file and a
// scripted user, for the work coordinate run.
#include "host_sim/application.h"
#include "host_sim/work_coordinates.h"
#include "shell/globals.h"
#include "shell/ini_file.h"
#include "shell/public_document.h"
#include "shell/texts.h"
#include "tests/support/host_fixture.h"
#include "tests/support/scripted_ui_driver.h"
#include "tests/support/temp_machine.h"
#include "wcs_stock/aks.h"
#include "wcs_stock/aks_turn.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace wcstest {

using hostsim::DocumentData;
using hostsim::Xyz;

// Graphic type codes for feature(); kChain and kSet are the 6 (chain) and 11 (feature set) that
// the JSON tests write.
inline constexpr int32_t kChain = 6;
inline constexpr int32_t kPtop = 7;
inline constexpr int32_t kSet = 11;
inline constexpr int32_t kFreeform = 1003;

// A document under construction: planes "XYZ" (active) and the others a test adds.
struct DocBuilder {
    DocumentData d;
    // Key of the "XYZ" plane. The constructor makes it active, and tests compare against it to
    // check that the active plane is unchanged.
    int32_t xyz = 0;

    explicit DocBuilder(int32_t machineType = 2) {
        d.machineType = machineType;
        xyz = d.addWorkPlane("XYZ");
        d.activeWorkPlane = xyz;
    }
    int32_t plane(const std::string &name, Xyz u, Xyz v, Xyz w, Xyz origin = {}) {
        return d.addWorkPlane(name, u, v, w, origin);
    }
    // "Top": the XYZ axes at Z 50; "Front": X, Z, -Y at the origin.
    int32_t top() { return plane("Top", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 50}); }
    int32_t front() { return plane("Front", {1, 0, 0}, {0, 0, 1}, {0, -1, 0}); }
    // Returns the new system's key. By default it uses rotation type 1, standard number 54 and
    // additional number 0.
    int32_t wcs(const std::string &name, int32_t plane, int32_t rotateType = 1,
                int32_t standard = 54, int32_t additional = 0) {
        return hostsim::addWorkCoordinate(d, name, plane, rotateType, standard, additional);
    }
    int32_t feature(int32_t type, const std::string &name, int32_t plane, int32_t wcs = 0,
                    int32_t featureType = 0, std::vector<int32_t> members = {}) {
        return hostsim::addFeature(d, type, name, plane, wcs, featureType, std::move(members));
    }
    // An operation on a feature; technology type 1 (milling) unless given.
    int32_t op(const std::string &name, int32_t feature, int32_t techType = 1,
               int32_t operationType = 0, std::vector<hostsim::TechParameter> params = {}) {
        hostsim::TechnologyData t;
        t.type = techType;
        t.operationType = operationType;
        t.parameters = std::move(params);
        return d.addOperation(name, std::move(t), feature);
    }
    // Dereferences without a check, so the key must name an operation already in d.
    hostsim::OperationData &operation(int32_t key) { return *d.findOperation(key); }
};

class WcsFixture : public ::testing::Test {
protected:
    support::TempMachine machine;
    // Made at construction so a test can queue expected message boxes before it calls the code;
    // SetUp installs it as the platform driver.
    std::shared_ptr<support::ScriptedUiDriver> ui = std::make_shared<support::ScriptedUiDriver>();
    std::shared_ptr<hostsim::SimApplication> host;
    std::shared_ptr<hostsim::SimDocument> doc;

    void SetUp() override {
        platform::setUiDriver(ui);
        host = support::makeHost();
        olvek::gHostApp = host;
        olvek::gLanguage = 2;
        // Runs after gLanguage is set, so message texts come from the table for language 2.
        olvek::FillTextTable();
        olvek::ResetAksGlobals();
        olvek::ResetAksTurnGlobals();
    }
    void TearDown() override {
        olvek::ResetAksGlobals();
        olvek::ResetAksTurnGlobals();
        olvek::gDebugMode = false;
        olvek::ResetAllGlobals();
        platform::setUiDriver(nullptr);
    }

    // Every document opens under the same part path. After this, tests change data(), not b.d.
    void open(DocBuilder &b) { doc = host->openDocumentData(b.d, "C:\\Korven\\Parts\\part.json"); }
    // Selects WCS_SETTINGS again before each write, so the value lands there whatever section the
    // shared ini object last used.
    void setting(const std::string &key, const std::string &value) {
        olvek::gIniFile->setSectionName("WCS_SETTINGS");
        olvek::gIniFile->PutString(key, value);
    }
    DocumentData &data() { return doc->data(); }
    // The name of the system a feature (or operation) holds; empty for none.
    std::string wcsOfFeature(int32_t key) {
        // Key 0 or a key with no matching system gives an empty name.
        const int32_t w = data().findGraphic(key)->wcs.workCoordinate;
        auto *found = hostsim::findWorkCoordinate(data(), w);
        return found ? found->name : std::string();
    }
    hostsim::WorkCoordinateData &wcsNamed(const std::string &name) {
        for (auto &w : data().workCoordinates)
            if (w.name == name)
                return w;
        // Records the failure but returns a shared static blank record so the test can go on;
        // writes to it carry over between calls.
        ADD_FAILURE() << "no system " << name;
        static hostsim::WorkCoordinateData none;
        return none;
    }
    std::vector<std::string> wcsNames() {
        // Names in document order, so vector comparisons also check the order.
        std::vector<std::string> names;
        for (const auto &w : data().workCoordinates)
            names.push_back(w.name);
        return names;
    }
};

} // namespace wcstest
