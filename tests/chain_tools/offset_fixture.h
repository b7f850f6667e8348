#pragma once
// The chain tools' fixture with the offset tool's display constants assigned, as the command
// entry assigns them. Build the document with `b`, then open() it.
#include "chain_tools/chain_tools.h"
#include "chain_tools/offset_state.h"
#include "host_sim/document_data.h"
#include "host_sim/drawn_objects.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/features.h"
#include "korven/graphics.h"
#include "tests/chain_tools/chain_tool_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace offset_test {

using hostsim::Xyz;
using korven::Ref;

class OffsetFixture : public chaintest::ChainToolTest {
protected:
    void SetUp() override {
        ChainToolTest::SetUp();
        assignDisplayConstants();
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

    template <class T = korven::IGraphicObject> Ref<T> object(int32_t key) {
        return korven::query<T>(Ref<korven::IUnknown>(doc->graphic(key)));
    }
    Ref<korven::IFeatureChain> chain(int32_t key) { return object<korven::IFeatureChain>(key); }
    // The selection set of that name as the document stores it (a read through the host would
    // pass over members that are gone); none where there is no such set.
    const hostsim::SelectionSetData *storedSet(const std::string &name) const {
        for (const auto &set : doc->data().selectionSets)
            if (set.name == name)
                return &set;
        return nullptr;
    }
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
