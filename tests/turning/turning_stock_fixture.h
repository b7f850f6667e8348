#pragma once
// A lathe document for the default stock and part transfer: the two-spindle lathe of the tests'
// machine, with the plane "YZX" and a point on the default layer, opened in a connected host
// with the English texts and a scripted person.
#include "tests/chain_tools/chain_tool_fixture.h"
#include "tests/support/lathe_machine.h"

#include "host_sim/doc_geometry.h"
#include "korven/constants.h"
#include "korven/features.h"
#include "korven/graphics.h"

#include <string>
#include <vector>

namespace turntest {

class TurningStockTest : public chaintest::ChainToolTest {
protected:
    void SetUp() override {
        ChainToolTest::SetUp();
        b.data = support::TwoSpindleLathe();
        b.data.addWorkPlane("YZX", {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
        b.data.addGraphic(korven::krvGraphicTypePoint);
        b.data.graphics.back().points = {{5, 5, 0}};
    }
    // A closed profile through the corners, as a feature chain.
    int32_t profile(const std::vector<hostsim::Xyz> &corners, const std::string &name = "Part") {
        return b.chain(name, hostsim::polygon(corners));
    }
    // The chain geometry of a drawn feature chain.
    korven::Ref<korven::IChainGeometry> chainOf(int32_t key) {
        return korven::Obj(korven::query<korven::IGraphicObject>(doc->objectByKey(key)))
            .ChainGeometry();
    }
    hostsim::LatheStockData &stock() { return doc->data().latheSetup.stock; }
    // The document's drawn objects of a graphic type.
    std::vector<const hostsim::GraphicData *> ofType(int32_t type) {
        std::vector<const hostsim::GraphicData *> out;
        for (const auto &g : doc->data().graphics)
            if (g.type == type)
                out.push_back(&g);
        return out;
    }
};

} // namespace turntest
