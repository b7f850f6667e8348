// The simulation stock made before a simulation starts.
#include "tests/wcs_stock/stock_fixture.h"

namespace stocktest {
namespace {

using olvek::AutoStockBeforeSimulation;

// Each run reads the four allowance globals set below, so every test sets them before calling
// AutoStockBeforeSimulation.
class AutoStock : public StockFixture {
protected:
    // Type 1 makes a block and type 2 an extrusion; type 3 makes no stock. The side allowance
    // grows X and Y, top raises the upper Z and bottom lowers the lower Z.
    void allowances(int16_t type, double side, double top, double bottom) {
        olvek::gAutoStockType = type;
        olvek::gAutoStockOffsetXY = side;
        olvek::gAutoStockOffsetZ = top;
        olvek::gAutoStockOffsetZminus = bottom;
    }
    // An extrusion stock leaves a feature chain under this name, keyed by the solid's key, and
    // later runs expect to find exactly one.
    std::string outlineName(int32_t solid) { return "AutoStock feature " + std::to_string(solid); }
};

TEST_F(AutoStock, BlockAroundThePartSolidWithTheAllowances) {
    StockDoc b;
    const int32_t solid = b.box({0, 0, 0}, {100, 50, 20});
    open(b);
    data().simulation.solidColor = 777;
    allowances(1, 5, 1, 2);

    AutoStockBeforeSimulation();

    // The stock is found as a part named by the solid's key.
    const auto *stock = part(std::to_string(solid));
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->stockType, korven::krvSimStockTypeBlock);
    // The lower corner is the box's minimum less the allowances: 0-5, 0-5 and, on Z, 0-2 for the
    // bottom allowance.
    EXPECT_EQ(stock->point1, (Xyz{-5, -5, -2}));
    // The upper corner is the box's maximum plus the allowances: 100+5, 50+5 and, on Z, 20+1 for
    // the top allowance.
    EXPECT_EQ(stock->point2, (Xyz{105, 55, 21}));
    EXPECT_EQ(stock->color, 777);
    EXPECT_EQ(stock->displayMode, 2);
    EXPECT_FALSE(stock->transparent);
    // Screen updating is switched off exactly once during the run and is on again afterwards.
    EXPECT_EQ(count("IApplication.ScreenUpdating = False"), 1);
    EXPECT_TRUE(host->ScreenUpdating());
}

// The stock keeps its key only when all three allowances match those it was made with. The parts
// linked to the old stock follow the new one either way.
TEST_F(AutoStock, SecondBlockRunKeepsTheStockUnlessAnAllowanceChanged) {
    struct Case {
        const char *name;
        double side, top, bottom;
        bool replaced;
    };
    const Case cases[] = {
        {"same allowances", 5, 1, 2, false},
        {"side", 6, 1, 2, true},
        {"top", 5, 1.5, 2, true},
        {"bottom", 5, 1, 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StockDoc b;
        const int32_t solid = b.box({0, 0, 0}, {100, 50, 20});
        open(b);
        allowances(1, 5, 1, 2);
        AutoStockBeforeSimulation();
        const int32_t first = part(std::to_string(solid))->key;
        // A solid part and a block part are both linked to the first stock, so the test can see
        // whether each link moves to the replacement.
        hostsim::addSolidPart(data(), "Target", 2, solid, first);
        hostsim::addBlockPart(data(), "Fixture", 7, {0, 0, -10}, {10, 10, -5});
        parts().back().linked = first;

        allowances(1, c.side, c.top, c.bottom);
        AutoStockBeforeSimulation();

        const auto *stock = part(std::to_string(solid));
        ASSERT_NE(stock, nullptr);
        // A new key means the stock was replaced.
        EXPECT_EQ(stock->key != first, c.replaced);
        EXPECT_EQ(part("Target", 2)->linked, stock->key);
        EXPECT_EQ(part("Fixture", 7)->linked, stock->key);
        // No part named "sslold" may remain after the run.
        EXPECT_EQ(part("sslold"), nullptr);
        // Only one part of kind 1 is left, so a replacement does not leave the earlier stock
        // beside it.
        EXPECT_EQ(std::count_if(parts().begin(), parts().end(),
                                [](const auto &p) { return p.kind == 1; }),
                  1);
    }
}

// The host's default layer, named "Default" or "Standard" by language; a solid that was never
// put on a layer lies there too, without a layer object. Solids on other layers are no parts.
TEST_F(AutoStock, OnlySolidsOnTheDefaultLayerGetAStock) {
    StockDoc b;
    b.d.addLayer("Standard");
    // "default2" checks that the layer name must match in full: a name that only starts like the
    // default one does not count.
    b.d.addLayer("default2");
    const int32_t named = b.box({0, 0, 0}, {1, 1, 1}, "Default");
    const int32_t standard = b.box({0, 0, 0}, {1, 1, 1}, "Standard");
    const int32_t other = b.box({0, 0, 0}, {1, 1, 1}, "Other");
    const int32_t similar = b.box({0, 0, 0}, {1, 1, 1}, "default2");
    // An empty layer name gives a solid with no layer object, which the next line asserts.
    const int32_t none = b.box({0, 0, 0}, {1, 1, 1}, "");
    open(b);
    ASSERT_EQ(doc->graphic(none)->Layer(), nullptr);
    allowances(1, 0, 0, 0);

    AutoStockBeforeSimulation();

    EXPECT_NE(part(std::to_string(named)), nullptr);
    EXPECT_NE(part(std::to_string(standard)), nullptr);
    EXPECT_NE(part(std::to_string(none)), nullptr);
    EXPECT_EQ(part(std::to_string(other)), nullptr);
    EXPECT_EQ(part(std::to_string(similar)), nullptr);
    // The three solids on "Default", "Standard" and no layer each get a stock. Nothing else is
    // added.
    EXPECT_EQ(parts().size(), 3u);
}

TEST_F(AutoStock, ForeignStocksAndUnknownTypesAreLeftAlone) {
    {
        // A block part named "Raw" already exists. After the run it is still the only part, so no
        // stock is added beside it.
        StockDoc b;
        b.box({0, 0, 0}, {1, 1, 1});
        hostsim::addBlockPart(b.d, "Raw", 1, {-1, -1, -1}, {2, 2, 2});
        open(b);
        allowances(1, 5, 5, 5);
        AutoStockBeforeSimulation();
        EXPECT_EQ(parts().size(), 1u);
    }
    {
        StockDoc b;
        b.box({0, 0, 0}, {1, 1, 1});
        open(b);
        // With type 3 no part is made, and screen updating is still on when the run returns.
        allowances(3, 5, 5, 5);
        AutoStockBeforeSimulation();
        EXPECT_TRUE(parts().empty());
        EXPECT_TRUE(host->ScreenUpdating());
    }
}

TEST_F(AutoStock, ExtrusionOfTheOutlineGrownByTheSideAllowance) {
    StockDoc b;
    // The plate covers (0,0) to (100,60) in the XY plane and runs from Z 10 to 30.
    const int32_t solid = b.plate(10, 20);
    open(b);
    allowances(2, 3, 1, 2);

    AutoStockBeforeSimulation();

    const auto *stock = part(std::to_string(solid));
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->stockType, korven::krvSimStockTypeExtrusion);
    const auto extent = box(*stock);
    EXPECT_NEAR(extent.min.x, -3, 1e-9);
    // The plate's Y edge of 60 plus the side allowance of 3 gives 63.
    EXPECT_NEAR(extent.max.y, 63, 1e-9);
    EXPECT_NEAR(extent.min.z, 8, 1e-9);  // lower Z less the bottom allowance
    EXPECT_NEAR(extent.max.z, 31, 1e-9); // upper Z plus the top allowance
    auto outlines = chainsNamed(outlineName(solid));
    ASSERT_EQ(outlines.size(), 1u);
    // The outline lies at the plate's lower face, Z 10, not at the allowance-shifted Z.
    EXPECT_NEAR(outlines.front()->chain.front().start.z, 10, 1e-9);
    // Only the outline is left of the recognition.
    EXPECT_EQ(
        std::count_if(data().graphics.begin(), data().graphics.end(),
                      [](const auto &g) { return g.type == korven::krvGraphicTypeFeatureChain; }),
        1);
}

// Beyond the allowances, an extrusion stock is also replaced when the solid's height changes.
TEST_F(AutoStock, SecondExtrusionRunReplacesTheStockWhenAnythingChanged) {
    struct Case {
        const char *name;
        double side, top, bottom, height;
        bool replaced;
    };
    const Case cases[] = {
        {"nothing changed", 3, 1, 2, 20, false},   {"side allowance", 4, 1, 2, 20, true},
        {"top allowance only", 3, 2, 2, 20, true}, {"bottom allowance only", 3, 1, 0, 20, true},
        {"solid only higher", 3, 1, 2, 25, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StockDoc b;
        const int32_t solid = b.plate(0, 20);
        open(b);
        allowances(2, 3, 1, 2);
        AutoStockBeforeSimulation();
        const int32_t first = part(std::to_string(solid))->key;
        hostsim::addSolidPart(data(), "Target", 2, solid, first);
        if (c.height != 20) {
            // The solid is swapped for an L-shaped extrusion of height 25. The test expects max Z
            // of 25+1=26, against 21 for the original plate.
            auto profile =
                hostsim::polygon({{0, 0}, {100, 0}, {100, 30}, {60, 30}, {60, 60}, {0, 60}});
            data().findGraphic(solid)->solid =
                hostsim::makeExtrusion(profile, {0, 0, c.height}, data().lastKey);
        }

        allowances(2, c.side, c.top, c.bottom);
        AutoStockBeforeSimulation();

        const auto *stock = part(std::to_string(solid));
        ASSERT_NE(stock, nullptr);
        EXPECT_EQ(stock->key != first, c.replaced);
        EXPECT_EQ(part("Target", 2)->linked, stock->key);
        // The stock's top tracks the solid's current height plus the top allowance, e.g. 20+1=21
        // when nothing changed.
        EXPECT_NEAR(box(*stock).max.z, c.height + c.top, 1e-9);
        EXPECT_EQ(chainsNamed(outlineName(solid)).size(), 1u);
    }
}

// Even a shift of 0.001 along Y counts as a change and replaces the stock.
TEST_F(AutoStock, ExtrusionFollowsThePartMovedSideways) {
    struct Case {
        const char *name;
        Xyz move;
        bool replaced;
    };
    const Case cases[] = {
        {"not moved", {0, 0, 0}, false},
        {"moved along X", {10, 0, 0}, true},
        {"moved along Y", {0, -0.001, 0}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StockDoc b;
        const int32_t solid = b.plate(0, 20);
        open(b);
        allowances(2, 3, 1, 2);
        AutoStockBeforeSimulation();
        const int32_t first = part(std::to_string(solid))->key;
        moveSolid(solid, c.move);

        AutoStockBeforeSimulation();

        const auto *stock = part(std::to_string(solid));
        ASSERT_NE(stock, nullptr);
        EXPECT_EQ(stock->key != first, c.replaced);
        // The plate runs from (0, 0) to (100, 60), grown by 3 all round.
        EXPECT_NEAR(box(*stock).min.x, -3 + c.move.x, 1e-9);
        EXPECT_NEAR(box(*stock).min.y, -3 + c.move.y, 1e-9);
        EXPECT_NEAR(box(*stock).max.x, 103 + c.move.x, 1e-9);
    }
}

TEST_F(AutoStock, FailedReplacementKeepsTheOldStockAndItsLinks) {
    // Each failing call is the one that adds the new stock.
    for (const char *failing : {"ISimulation.AddBlockSolid", "ISimulation.AddExtrudedSolid"}) {
        SCOPED_TRACE(failing);
        const bool block = std::string(failing).find("Block") != std::string::npos;
        StockDoc b;
        const int32_t solid = b.plate(0, 20);
        open(b);
        allowances(block ? 1 : 2, 3, 1, 2);
        AutoStockBeforeSimulation();
        const int32_t first = part(std::to_string(solid))->key;
        hostsim::addSolidPart(data(), "Target", 2, solid, first);
        host->core().failOn(failing);

        allowances(block ? 1 : 2, 5, 1, 2);
        // The block path passes the host error on to the caller, while the extrusion path returns
        // without throwing.
        if (block)
            EXPECT_THROW(AutoStockBeforeSimulation(), korven::HostError);
        else
            EXPECT_NO_THROW(AutoStockBeforeSimulation());

        host->core().clearFailures();
        // Either way the old stock, its key and its link stay in place, and screen updating is
        // restored.
        ASSERT_NE(part(std::to_string(solid)), nullptr);
        EXPECT_EQ(part(std::to_string(solid))->key, first);
        EXPECT_EQ(part("Target", 2)->linked, first);
        EXPECT_EQ(part("sslold"), nullptr);
        EXPECT_TRUE(host->ScreenUpdating());
    }
}

TEST_F(AutoStock, BlockStockMadeButNotStyledStillTakesOverTheLinks) {
    StockDoc b;
    const int32_t solid = b.box({0, 0, 0}, {100, 50, 20});
    open(b);
    allowances(1, 5, 1, 2);
    AutoStockBeforeSimulation();
    const int32_t first = part(std::to_string(solid))->key;
    hostsim::addSolidPart(data(), "Target", 2, solid, first);
    // Here the block is added, but setting its colour fails.
    host->core().failOn("ISimulationSolid.Color");

    allowances(1, 6, 1, 2);
    // The error reaches the caller, yet the new block (side 6, so point1 is -6,-6,-2) has already
    // replaced the old one and holds its links.
    EXPECT_THROW(AutoStockBeforeSimulation(), korven::HostError);

    host->core().clearFailures();
    EXPECT_EQ(
        std::count_if(parts().begin(), parts().end(), [](const auto &p) { return p.kind == 1; }),
        1);
    const auto *stock = part(std::to_string(solid));
    ASSERT_NE(stock, nullptr);
    EXPECT_EQ(stock->point1, (Xyz{-6, -6, -2}));
    EXPECT_EQ(part("Target", 2)->linked, stock->key);
    EXPECT_EQ(part("sslold"), nullptr);
    EXPECT_TRUE(host->ScreenUpdating());
}

// When the old stock's corner cannot be read, it cannot be compared, so it is replaced rather than
// kept.
TEST_F(AutoStock, ExtrusionReplacedWhenItCannotBeCompared) {
    StockDoc b;
    const int32_t solid = b.plate(0, 20);
    open(b);
    allowances(2, 3, 1, 2);
    AutoStockBeforeSimulation();
    const int32_t first = part(std::to_string(solid))->key;
    host->core().failOn("ISimulationSolid.Point1");

    AutoStockBeforeSimulation();

    EXPECT_NE(part(std::to_string(solid))->key, first);
}

TEST_F(AutoStock, FailedExtrusionReplacementIsMadeUpOnTheNextRun) {
    StockDoc b;
    const int32_t solid = b.plate(0, 20);
    open(b);
    allowances(2, 3, 1, 2);
    AutoStockBeforeSimulation();
    const int32_t first = part(std::to_string(solid))->key;
    // The side allowance changes from 3 to 5 while adding the extrusion fails, so the first stock
    // survives that run.
    allowances(2, 5, 1, 2);
    host->core().failOn("ISimulation.AddExtrudedSolid");
    AutoStockBeforeSimulation();
    host->core().clearFailures();
    ASSERT_EQ(part(std::to_string(solid))->key, first);

    // The next run still sees the stored stock with side 3 against the wanted 5, and replaces it:
    // min.x becomes 0-5.
    AutoStockBeforeSimulation();

    const auto *stock = part(std::to_string(solid));
    EXPECT_NE(stock->key, first);
    EXPECT_NEAR(box(*stock).min.x, -5, 1e-9);
    EXPECT_EQ(chainsNamed(outlineName(solid)).size(), 1u);
}

TEST_F(AutoStock, NoOutlineRecognisedKeepsTheOldStockAndOutline) {
    StockDoc b;
    const int32_t solid = b.plate(0, 20);
    open(b);
    allowances(2, 3, 1, 2);
    AutoStockBeforeSimulation();
    const int32_t first = part(std::to_string(solid))->key;
    // When outline recognition fails, no new stock is made, and the old stock keeps its key and
    // its single outline.
    host->core().failOn("IFeatureRecognition.CreateProfileChains");

    allowances(2, 5, 1, 2);
    AutoStockBeforeSimulation();

    EXPECT_EQ(part(std::to_string(solid))->key, first);
    EXPECT_EQ(chainsNamed(outlineName(solid)).size(), 1u);
}

} // namespace
} // namespace stocktest
