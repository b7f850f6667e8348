#pragma once
// A simulated host with the add-in's globals fresh and a scripted person at the keyboard, for the
// offset tool's tests. Build the document with `b`, then open() it.
#include "chain_tools/chain_tools.h"
#include "chain_tools/offset_state.h"
#include "host_sim/application.h"
#include "host_sim/document.h"
#include "host_sim/drawn_objects.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/features.h"
#include "korven/graphics.h"
#include "shell/globals.h"
#include "shell/texts.h"
#include "tests/support/host_fixture.h"
#include "tests/support/scripted_ui_driver.h"
#include "tests/support/temp_machine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace offset_test {

using hostsim::Xyz;
using korven::Ref;

class OffsetFixture : public ::testing::Test {
protected:
    support::TempMachine machine;
    std::shared_ptr<support::ScriptedUiDriver> ui = std::make_shared<support::ScriptedUiDriver>();
    std::shared_ptr<hostsim::SimApplication> host;
    std::shared_ptr<hostsim::SimDocument> doc;
    support::DocumentBuilder b;

    void SetUp() override {
        olvek::ResetAllGlobals();
        platform::setUiDriver(ui);
        host = support::makeHost();
        olvek::gHostApp = host;
        olvek::gLanguage = 2;
        olvek::FillTextTable();
        assignDisplayConstants();
    }
    void TearDown() override {
        olvek::ResetAllGlobals();
        platform::setUiDriver(nullptr);
    }

    // What the command entry assigns each time it runs.
    static void assignDisplayConstants() {
        auto &s = olvek::modOffset;
        s.gOffsetColorBefore = 255;
        s.gOffsetColorArea = 65280;
        s.gOffsetColorAfter = 16711680;
        s.gOffsetColorMarker = 65535;
        s.gOffsetLineTypeOffset = 0;
        s.gOffsetLineTypeWork = 2;
        s.gOffsetMarkerWeight = 5;
        s.gOffsetHideLayer = "HideFCMain";
    }

    void open() { doc = host->openDocumentData(b.data, "C:\\Korven\\Parts\\part.json"); }

    template <class T = korven::IGraphicObject> Ref<T> object(int32_t key) {
        return korven::query<T>(Ref<korven::IUnknown>(doc->graphic(key)));
    }
    Ref<korven::IFeatureChain> chain(int32_t key) { return object<korven::IFeatureChain>(key); }
};

inline Xyz xyz(const Ref<korven::IPoint> &p) {
    return {p->X(), p->Y(), p->Z()};
}
inline Xyz xyz(const Ref<korven::IGeoPoint> &p) {
    return {p->X(), p->Y(), p->Z()};
}
inline Xyz xyz(const Ref<korven::IVector> &v) {
    return {v->X(), v->Y(), v->Z()};
}
inline bool near(Xyz a, Xyz b, double tolerance = 1e-9) {
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance &&
           std::abs(a.z - b.z) <= tolerance;
}

} // namespace offset_test
