// The stock tools with a work plane other than "XYZ" active: stock, origin and outlines still
// land on the part, because points are taken at document coordinates.
#include "tests/wcs_stock/stock_fixture.h"
#include "wcs_stock/frm_wcs_set.h"
#include "wcs_stock/mod_stock.h"

namespace stocktest {
namespace {

// One test parameter: a named work plane given by its U, V and W axes and its origin.
struct ActivePlane {
    const char *name;
    Xyz u, v, w, origin;
};

// Lets googletest print a parameter as its plane name.
void PrintTo(const ActivePlane &plane, std::ostream *os) {
    *os << plane.name;
}

// The plane a user happened to leave active.
const ActivePlane kPlanes[] = {
    {"XYZ", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}},
    {"Front", {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {0, -40, 15}},
    {"Tilted", {1, 0, 0}, {0, 0.6, 0.8}, {0, -0.8, 0.6}, {5, 7, 30}},
};

// Each test below runs once for each plane in kPlanes; the "Tilted" plane uses 0.6 and 0.8 so its
// axes stay unit length.
class StockOnActivePlane : public StockFixture, public ::testing::WithParamInterface<ActivePlane> {
protected:
    // Makes the plane of the case active (the document's "XYZ" stays as the world plane).
    void activate(StockDoc &b) {
        const ActivePlane &p = GetParam();
        // The "XYZ" case adds no plane, so the document's own world plane stays active.
        if (std::string(p.name) == "XYZ")
            return;
        b.d.activeWorkPlane = b.d.addWorkPlane(p.name, p.u, p.v, p.w, p.origin);
    }
    static void expectNear(Xyz actual, Xyz expected) {
        EXPECT_NEAR(actual.x, expected.x, 1e-9);
        EXPECT_NEAR(actual.y, expected.y, 1e-9);
        EXPECT_NEAR(actual.z, expected.z, 1e-9);
    }
};

// Stock built automatically before simulation must lie on the part in document coordinates,
// whatever plane is active.
TEST_P(StockOnActivePlane, AutomaticStockSurroundsThePart) {
    // Type 1 is the block stock and type 2 the extrusion, as the trace labels say.
    for (const int16_t type : {1, 2}) {
        SCOPED_TRACE(type == 1 ? "block" : "extrusion");
        StockDoc b;
        const int32_t solid = b.box({10, 20, 30}, {40, 60, 90});
        activate(b);
        open(b);
        olvek::gAutoStockType = type;
        olvek::gAutoStockOffsetXY = 5;
        olvek::gAutoStockOffsetZ = 1;
        olvek::gAutoStockOffsetZminus = 2;

        olvek::AutoStockBeforeSimulation();

        const auto *stock = part(std::to_string(solid));
        ASSERT_NE(stock, nullptr);
        const auto extent = box(*stock);
        // Box (10, 20, 30)–(40, 60, 90) grown by 5 in X and Y, 2 below and 1 above: min (5, 15,
        // 28), max (45, 65, 91).
        expectNear(hostsim::toXyz(extent.min), {5, 15, 28});
        expectNear(hostsim::toXyz(extent.max), {45, 65, 91});
    }
}

// Each case gives the expected new origin in document coordinates; the stock spans (9, 18,
// 27)–(44, 65, 96) once the allowances are added.
TEST_P(StockOnActivePlane, OriginDialogMovesTheOriginOntoThePart) {
    // Solid from (10, 20, 30) to (40, 60, 90); low allowances 1, 2, 3, high 4, 5, 6.
    struct Case {
        const char *name;
        const char *origin;
        int index;
        Xyz point;
    };
    const Case cases[] = {
        {"on stock, 24", "opt_OriginOnStock", 24, {9, 18, 27}},
        {"on stock, 0", "opt_OriginOnStock", 0, {9, 65, 96}},
        {"on solid, 26", "opt_OriginOnSolid", 26, {40, 20, 30}},
        {"on solid, 13", "opt_OriginOnSolid", 13, {25, 40, 60}},
    };
    // Worked case "on solid, 13": the origin goes to the solid's centre (25, 40, 60), so the lower
    // corner becomes (10 − 25, 20 − 40, 30 − 60) = (−15, −20, −30).
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        StockDoc b;
        const int32_t solid = b.box({10, 20, 30}, {40, 60, 90});
        activate(b);
        open(b);
        // Low allowances go under StockOffsetX/Y/Z, high ones under the keys ending in 2.
        for (auto [key, value] : {std::pair{"StockOffsetX", "1"},
                                  {"StockOffsetY", "2"},
                                  {"StockOffsetZ", "3"},
                                  {"StockOffsetX2", "4"},
                                  {"StockOffsetY2", "5"},
                                  {"StockOffsetZ2", "6"}})
            putSetting(key, value);
        ui->expectForm("frm_WCSSet")
            .click(c.origin)
            .click("opt_WCS(" + std::to_string(c.index) + ")")
            .set("chk_CreateStock", "1")
            .click("btn_Ok");
        olvek::ShowFastStockDialog();

        // The solid's lower corner (10, 20, 30) seen from the new origin.
        expectNear(lowerCorner(solid), {10 - c.point.x, 20 - c.point.y, 30 - c.point.z});
        // The block stock is built around the moved solid.
        const auto *stock = part(std::to_string(solid));
        ASSERT_NE(stock, nullptr);
        // The stock's corners shift by the same origin as the solid, so the allowances stay
        // relative to the part.
        expectNear(stock->point1, {9 - c.point.x, 18 - c.point.y, 27 - c.point.z});
        expectNear(stock->point2, {44 - c.point.x, 65 - c.point.y, 96 - c.point.z});
    }
}

// The origin is left unused, so the extrusion's extent is checked in the document's unmoved
// coordinates.
TEST_P(StockOnActivePlane, DialogExtrusionStockSurroundsThePart) {
    StockDoc b;
    const int32_t solid = b.plate(0, 20);
    activate(b);
    open(b);
    putSetting("StockOffsetX2", "3");
    putSetting("StockOffsetZ2", "1");
    putSetting("StockOffsetZ", "2");
    ui->expectForm("frm_WCSSet")
        .click("opt_OriginNotUsed")
        .set("chk_CreateStock", "1")
        .click("opt_Extrusion")
        .click("btn_Ok");
    olvek::ShowFastStockDialog();

    const auto *stock = part(std::to_string(solid));
    ASSERT_NE(stock, nullptr);
    const auto extent = box(*stock);
    expectNear(hostsim::toXyz(extent.min), {-3, -3, -2});
    expectNear(hostsim::toXyz(extent.max), {103, 63, 21});
}

// The outline of a block part and of a cylinder part are drawn on the stock, whatever plane was
// active.
TEST_P(StockOnActivePlane, StockOutlinesLieOnTheStock) {
    StockDoc b;
    hostsim::addBlockPart(b.d, "Block", 1, {0, 0, -20}, {100, 50, 0});
    hostsim::addCylinderPart(b.d, "Bar", 1, {0, 0, 10}, {0, 0, -90}, 25);
    activate(b);
    const int32_t active = b.d.activeWorkPlane;
    open(b);

    olvek::CreateStockFeatures();

    auto block = chainsNamed("Block_Feature");
    ASSERT_EQ(block.size(), 1u);
    // Corners are the first edge's start followed by each edge's end, so four edges give five
    // points and the last closes on the first.
    std::vector<Xyz> corners{block.front()->chain.front().start};
    for (const auto &e : block.front()->chain)
        corners.push_back(e.end);
    ASSERT_EQ(corners.size(), 5u);
    // The block's outline lies on its top face at Z 0, going round (0, 0)–(0, 50)–(100, 50)–(100,
    // 0).
    const Xyz expected[] = {{0, 0, 0}, {0, 50, 0}, {100, 50, 0}, {100, 0, 0}, {0, 0, 0}};
    for (std::size_t i = 0; i < 5; ++i)
        expectNear(corners[i], expected[i]);
    // Both outlines are drawn in the world plane, whatever plane the user had active, so that
    // their depth runs down world Z.
    const auto *world = data().findWorkPlaneNamed("XYZ");
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(block.front()->wcs.workPlane, world->key);

    auto bar = chainsNamed("Bar_Feature");
    ASSERT_EQ(bar.size(), 1u);
    ASSERT_EQ(bar.front()->chain.size(), 1u);
    const auto &circle = bar.front()->chain.front();
    EXPECT_TRUE(circle.arc);
    // The cylinder starts at Z 10, so its outline is one arc of radius 25 centred there, with its
    // normal along world Z in either sense.
    expectNear(circle.center, {0, 0, 10});
    EXPECT_NEAR(std::abs(circle.normal.z), 1, 1e-12);
    EXPECT_NEAR(hostsim::length(circle.start - circle.center), 25, 1e-9);
    EXPECT_EQ(bar.front()->wcs.workPlane, world->key);
    // Making the outlines must leave the user's active plane as it was.
    EXPECT_EQ(data().activeWorkPlane, active);
}

// An outline that cannot be finished ends the command, told, with the user's plane active again.
TEST_P(StockOnActivePlane, AFailingOutlineGivesTheUsersPlaneBack) {
    for (const bool block : {true, false}) {
        SCOPED_TRACE(block ? "block" : "cylinder");
        StockDoc b;
        if (block)
            hostsim::addBlockPart(b.d, "Block", 1, {0, 0, -20}, {100, 50, 0});
        else
            hostsim::addCylinderPart(b.d, "Bar", 1, {0, 0, 10}, {0, 0, -90}, 25);
        activate(b);
        const int32_t active = b.d.activeWorkPlane;
        open(b);
        // Failures left by earlier setup are cleared first, so only the chain's Add call fails.
        host->core().clearFailures();
        host->core().failOn("IFeatureChain.Add");
        // The user must see one OK message whose text includes "could not be made".
        ui->expectMsgBox(platform::vbOK, "could not be made");

        olvek::CreateStockFeatures();

        EXPECT_TRUE(ui->allAnswered());
        EXPECT_EQ(data().activeWorkPlane, active);
    }
}

// Each instantiation is named after its plane, for example
// "Planes/StockOnActivePlane.AutomaticStockSurroundsThePart/Tilted".
INSTANTIATE_TEST_SUITE_P(Planes, StockOnActivePlane, ::testing::ValuesIn(kPlanes),
                         [](const auto &planeCase) { return std::string(planeCase.param.name); });

} // namespace
} // namespace stocktest
