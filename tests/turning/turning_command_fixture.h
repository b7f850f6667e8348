#pragma once
// A lathe document with the grooved shaft, and what the turning command's tests read back: the
// feature chains' names, the output window, a chain's first point.
#include "tests/turning/turning_test_fixture.h"

#include "host_sim/document_data.h"
#include "tests/support/lathe_machine.h"

#include <algorithm>
#include <string>
#include <vector>

namespace turntest {

using hostsim::Xyz;

// The grooved shaft of the recognition tests: X -100 to 0, radius 20, a groove to radius 15.
const std::vector<Xyz> kShaft = {{-100, 0, 0}, {-100, 20, 0}, {-40, 20, 0}, {-40, 15, 0},
                                 {-30, 15, 0}, {-30, 20, 0},  {0, 20, 0},   {0, 0, 0}};

// A thread relief 1.5 deep into radius 10, right before a shoulder up to radius 15 at X -40.
const std::vector<Xyz> kReliefBeforeAShoulder = {{-100, 0, 0},  {-100, 15, 0}, {-40, 15, 0},
                                                 {-40, 8.5, 0}, {-36, 8.5, 0}, {-36, 10, 0},
                                                 {-1, 10, 0},   {0, 9, 0},     {0, 0, 0}};

class TurningCommand : public TurningTest {
protected:
    int32_t profile = 0;

    // A lathe document with spindle 1 in the orientation and the shaft's profile.
    void openLathe(int16_t orientation = 0) {
        b.data = support::TwoSpindleLathe();
        b.data.latheSetup.wcs.spindles = {orientation, 2};
        profile = b.chain("Shaft", hostsim::polygon(kShaft));
        open();
    }
    // The lathe with spindle 1 in the orientation and the planes a centre hole goes on.
    static hostsim::DocumentData latheWithPlanes(int16_t orientation) {
        hostsim::DocumentData data = support::TwoSpindleLathe();
        data.latheSetup.wcs.spindles = {orientation, 2};
        data.addWorkPlane("YZX", {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
        data.addWorkPlane("Front Face", {0, -1, 0}, {0, 0, 1}, {-1, 0, 0});
        return data;
    }
    // A forging's outline: loose segments through the corners on the layer "Stock".
    void drawStockOutline(const std::vector<Xyz> &corners) {
        b.data.addLayer("Stock");
        for (const auto &e : hostsim::polygon(corners)) {
            b.data.addGraphic(korven::krvGraphicTypeSegment);
            b.data.graphics.back().chain = {e};
            b.data.graphics.back().layer = b.data.layerNamed("Stock");
        }
    }
    std::vector<std::string> names() {
        std::vector<std::string> out;
        auto chains = host->ActiveDocument()->FeatureChains();
        for (int32_t i = 1; i <= chains->Count(); ++i)
            out.push_back(query<korven::IFeature>(chains->Item(korven::Variant(i)))->Name());
        return out;
    }
    bool hasChainNamed(const std::string &name) {
        const auto all = names();
        return std::find(all.begin(), all.end(), name) != all.end();
    }
    std::string output() { return host->outputWindow()->text(); }
    // "(x,y)" of the chain's start.
    std::string firstPoint(int32_t key) {
        const std::string all = pointsOf(geometryOf(key));
        return all.substr(0, all.find(' '));
    }
};

} // namespace turntest
