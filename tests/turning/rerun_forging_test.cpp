// A forging's outline edited on the stock layer between two runs: the second run's outline takes
// the place of the first's, on either spindle direction; an earlier run's outline of a part drawn
// elsewhere stays.
#include "tests/turning/whole_run_fixture.h"

#include "korven/constants.h"

#include <algorithm>
#include <string>
#include <vector>

namespace turntest {
namespace {

class RerunForging : public WholeRunTest {
protected:
    std::vector<const hostsim::GraphicData *> forgings() {
        std::vector<const hostsim::GraphicData *> out;
        for (const auto &g : doc->data().graphics)
            if (g.type == korven::krvGraphicTypeFeatureChain && g.name == " Forging")
                out.push_back(&g);
        return out;
    }
    static double largestRadius(const hostsim::GraphicData &g) {
        double r = 0;
        for (const auto &e : g.chain)
            r = std::max({r, e.start.y, e.end.y});
        return r;
    }
};

TEST_F(RerunForging, AnEditedOutlineReplacesTheOneTheRunBeforeTook) {
    for (int16_t orientation : {0, 2, 3}) {
        SCOPED_TRACE(orientation);
        SetUp();
        auto person = answerAnything();
        const int32_t pick = openLathe(Part::Forging, orientation);
        ui->expectPick(pick);
        olvek::TurningFeatureCommand();
        ASSERT_FALSE(person->saidItFailed());
        ASSERT_EQ(forgings().size(), 1u);
        ASSERT_NEAR(largestRadius(*forgings()[0]), 22, 1e-9);
        // The user draws the forging thicker: its pieces on the layer "Stock" reach radius 25.
        const int32_t stockLayer = doc->data().layerNamed("Stock");
        for (auto &g : doc->data().graphics)
            if (g.type == korven::krvGraphicTypeSegment && g.layer == stockLayer)
                for (auto &e : g.chain)
                    for (auto *p : {&e.start, &e.end})
                        if (std::abs(p->y - 22) < 1e-9)
                            p->y = 25;
        // Another part's forging, as its run left it, far along the axis.
        doc->data().addFeatureChain(
            " Forging", hostsim::polygon({{402, 0, 0}, {402, 30, 0}, {298, 30, 0}, {298, 0, 0}}));
        person = answerAnything();
        ui->expectPick(pick);
        olvek::TurningFeatureCommand();
        EXPECT_FALSE(person->saidItFailed());
        auto left = forgings();
        std::sort(left.begin(), left.end(), [&](const auto *one, const auto *other) {
            return largestRadius(*one) < largestRadius(*other);
        });
        ASSERT_EQ(left.size(), 2u);
        EXPECT_NEAR(largestRadius(*left[0]), 25, 1e-9);
        EXPECT_NEAR(largestRadius(*left[1]), 30, 1e-9);
        EXPECT_EQ(doc->data().latheSetup.stock.type, korven::krvLatheStockTypeProfile);
        TearDown();
    }
}

} // namespace
} // namespace turntest
