// The default turning stock: rounding up to the allowance, the bar in its three layouts with the
// centre hole, the forging drawn on the stock layer, and the profile of a solid.
#include "tests/turning/turning_stock_fixture.h"

#include "host_sim/solid_model.h"
#include "korven/constants.h"
#include "korven/document.h"
#include "korven/machine_setup.h"
#include "korven/simulation.h"
#include "turning/mod_tf_lathe_turning_profile.h"
#include "turning/mod_tf_recog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

using namespace korven;
using hostsim::Xyz;

namespace {

// --- rounding

struct StepCase {
    double value, step, expected;
};

class RoundUp : public ::testing::TestWithParam<StepCase> {};

TEST_P(RoundUp, GivesTheNearestMultipleAndOneStepMore) {
    EXPECT_DOUBLE_EQ(olvek::RoundUpToStep(GetParam().value, GetParam().step), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Allowances, RoundUp,
                         ::testing::Values(StepCase{40, 1.25, 41.25}, StepCase{30.9, 1.25, 32.5},
                                           // 24.5 steps: the half goes to the even 24
                                           StepCase{30.625, 1.25, 31.25},
                                           StepCase{31.875, 1.25, 33.75}, // 25.5 goes to 26
                                           StepCase{1.52, 0.05, 1.55}));

TEST(RoundUpOverflow, AMultipleBeyondA32BitIntegerIsAnOverflow) {
    for (double value : {3e9, 2147483647.0, -3e9}) {
        try {
            olvek::RoundUpToStep(value, 1);
            ADD_FAILURE() << value << " gave no error";
        } catch (const HostError &e) {
            EXPECT_EQ(e.number(), kErrOverflow) << value;
        }
    }
    EXPECT_DOUBLE_EQ(olvek::RoundUpToStep(2147483646, 1), 2147483647.0);
}

// --- extents where an arc bulges beyond its ends

// A profile clockwise as drawn, or the same outline drawn the other way round.
std::vector<hostsim::ChainElement> drawn(std::vector<hostsim::ChainElement> clockwise, bool ccw) {
    if (!ccw)
        return clockwise;
    std::reverse(clockwise.begin(), clockwise.end());
    for (auto &e : clockwise) {
        std::swap(e.start, e.end);
        e.normal = {-e.normal.x, -e.normal.y, -e.normal.z};
    }
    return clockwise;
}

struct BulgeCase {
    const char *name;
    std::vector<hostsim::ChainElement> clockwise;
    double Dmax, Zmin, Zmax;
    double barDiameter; // the diameter rounded up to the allowance 1.25
};

const double kBallStart = -std::sqrt(15 * 15 - 7.5 * 7.5);
const double kCapStart = -std::sqrt(10 * 10 - 2.5 * 2.5);
const Xyz kClockwise{0, 0, -1};

const BulgeCase kBulges[] = {
    // A shaft of radius 7.5 from X -60 ending in a ball of radius 15 about the origin: the
    // ball's top (0, 15) is the thickest place.
    {"BallEnd",
     {hostsim::segment({-60, 0, 0}, {-60, 7.5, 0}),
      hostsim::segment({-60, 7.5, 0}, {kBallStart, 7.5, 0}),
      hostsim::arc({0, 0, 0}, {kBallStart, 7.5, 0}, {15, 0, 0}, kClockwise),
      hostsim::segment({15, 0, 0}, {-60, 0, 0})},
     30,
     -60,
     15,
     31.25},
    // A cylinder of radius 20 from X -60 to 0 whose right face is a dome of radius 12.5 about
    // (-7.5, 10), reaching X 5 at (5, 10).
    {"Dome",
     {hostsim::segment({-60, 0, 0}, {-60, 20, 0}), hostsim::segment({-60, 20, 0}, {0, 20, 0}),
      hostsim::arc({-7.5, 10, 0}, {0, 20, 0}, {0, 0, 0}, kClockwise),
      hostsim::segment({0, 0, 0}, {-60, 0, 0})},
     40,
     -60,
     5,
     41.25},
    // A cap of radius 10 about (0, 5) on a shaft of radius 7.5: the arc passes its top (0, 15)
    // and its right-hand point (10, 5) before it meets the axis.
    {"ArcOverTwoQuadrants",
     {hostsim::segment({-50, 0, 0}, {-50, 7.5, 0}),
      hostsim::segment({-50, 7.5, 0}, {kCapStart, 7.5, 0}),
      hostsim::arc({0, 5, 0}, {kCapStart, 7.5, 0}, {std::sqrt(75.0), 0, 0}, kClockwise),
      hostsim::segment({std::sqrt(75.0), 0, 0}, {-50, 0, 0})},
     30,
     -50,
     10,
     31.25},
};

class Bulge : public turntest::TurningStockTest,
              public ::testing::WithParamInterface<std::tuple<BulgeCase, bool>> {};

TEST_P(Bulge, TheExtentsAndTheBarHoldThePart) {
    const auto &[c, ccw] = GetParam();
    const int32_t part = b.chain("Part", drawn(c.clockwise, ccw));
    open();
    double Dmax = 0, Dmin = 0, Zmin = 0, Zmax = 0;
    olvek::GetProfileExtents(chainOf(part), Dmax, Dmin, Zmin, Zmax);
    EXPECT_NEAR(Dmax, c.Dmax, 1e-9);
    EXPECT_NEAR(Dmin, 0, 1e-9);
    EXPECT_NEAR(Zmin, c.Zmin, 1e-9);
    EXPECT_NEAR(Zmax, c.Zmax, 1e-9);
    olvek::SetDefaultBarStock(chainOf(part));
    const double length = c.Zmax - c.Zmin;
    EXPECT_NEAR(stock().diameter, c.barDiameter, 1e-9);
    EXPECT_NEAR(doc->data().latheSetup.wcs.partLength, length, 1e-9);
    EXPECT_NEAR(stock().length, length + 50, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Arcs, Bulge,
                         ::testing::Combine(::testing::ValuesIn(kBulges), ::testing::Bool()),
                         [](const auto &row) {
                             return std::string(std::get<0>(row.param).name) +
                                    (std::get<1>(row.param) ? "Counterclockwise" : "Clockwise");
                         });

// A ring of diameters 80 and 40 from X -20 to 0 is as big drawn as one circle as drawn as two
// half circles: the bar holds its outside, the part is 20 long and the centre hole is its bore.
class RingProfile : public turntest::TurningStockTest {};

TEST_F(RingProfile, IsSizedByItsCurveDrawnEitherWay) {
    const Xyz centre{-10, 30, 0};
    const std::vector<hostsim::ChainElement> drawings[] = {
        {hostsim::circle(centre, 10)},
        {hostsim::arc(centre, {0, 30, 0}, {-20, 30, 0}),
         hostsim::arc(centre, {-20, 30, 0}, {0, 30, 0})},
    };
    for (const auto &ring : drawings) {
        SCOPED_TRACE(ring.size() == 1 ? "one circle" : "two half circles");
        SetUp();
        const int32_t part = b.chain("Ring", ring);
        open();
        double Dmax = 0, Dmin = 0, Zmin = 0, Zmax = 0;
        olvek::GetProfileExtents(chainOf(part), Dmax, Dmin, Zmin, Zmax);
        EXPECT_NEAR(Dmax, 80, 1e-9);
        EXPECT_NEAR(Dmin, 40, 1e-9);
        EXPECT_NEAR(Zmin, -20, 1e-9);
        EXPECT_NEAR(Zmax, 0, 1e-9);
        olvek::SetDefaultBarStock(chainOf(part));
        EXPECT_DOUBLE_EQ(stock().diameter, 81.25);
        EXPECT_NEAR(doc->data().latheSetup.wcs.partLength, 20, 1e-9);
        EXPECT_NEAR(stock().length, 70, 1e-9);
        const auto holes = ofType(krvGraphicTypePtopFeature);
        ASSERT_EQ(holes.size(), 1u);
        EXPECT_NEAR(holes[0]->diameter, 40, 1e-9);
        EXPECT_NEAR(holes[0]->depth, 20, 1e-9);
        TearDown();
    }
}

// --- the bar

struct BarCase {
    const char *name;
    int32_t unit;
    int16_t orientation;
    const char *machine;
    double length, radius; // the part from X -length to 0, the bar's radius
    double diameter, stockLength, zOffset;
    std::optional<double> spindlePosition; // the layouts that place the spindle
    std::optional<double> assembly;        // the one that places the machine model
};

class BarStock : public turntest::TurningStockTest,
                 public ::testing::WithParamInterface<BarCase> {};

TEST_P(BarStock, IsSizedAndPlacedByItsLayout) {
    const BarCase &c = GetParam();
    b.data.unit = c.unit;
    b.data.latheSetup.wcs.spindles[0] = c.orientation;
    b.data.latheSetup.stock.machineName = c.machine;
    b.data.machineModel.lathe.spindles[0].position = 7;
    const int32_t part =
        profile({{-c.length, 0, 0}, {0, 0, 0}, {0, c.radius, 0}, {-c.length, c.radius, 0}});
    open();
    olvek::SetDefaultBarStock(chainOf(part));
    const auto &s = stock();
    EXPECT_EQ(s.type, krvLatheStockTypeBar);
    EXPECT_DOUBLE_EQ(s.diameter, c.diameter);
    EXPECT_EQ(s.innerDiameter, 0);
    EXPECT_DOUBLE_EQ(s.length, c.stockLength);
    EXPECT_DOUBLE_EQ(doc->data().latheSetup.wcs.partLength, c.length);
    EXPECT_DOUBLE_EQ(s.zOffset, c.zOffset);
    EXPECT_DOUBLE_EQ(doc->data().machineModel.lathe.spindles[0].position,
                     c.spindlePosition.value_or(7));
    EXPECT_DOUBLE_EQ(s.assemblyPosition, c.assembly.value_or(0));
    EXPECT_TRUE(ofType(krvGraphicTypePtopFeature).empty()); // the part reaches the axis
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, BarStock,
    ::testing::Values(
        // Rounded up to the allowance; the model placed behind the bar's end.
        BarCase{"Metric", 71, 0, "Lathe", 80, 20, 41.25, 130, 1.25, {}, 1.25 - 130 - 7},
        BarCase{"Inch", 70, 0, "Lathe", 3, 0.76, 1.55, 5, 0.05, {}, 0.05 - 5 - 7},
        // Diameter as it is, the spindle placed in front of the part.
        BarCase{"SlidingHead", 71, 0, "Star SR-20R", 80, 20, 40, 130, 1.25, -82, {}},
        BarCase{"SlidingHeadInOtherCase",
                71,
                0,
                "star sr-20r",
                80,
                20,
                41.25,
                130,
                1.25,
                {},
                1.25 - 130 - 7},
        // A reversed main spindle whatever the machine; 2 is 2.0 in an inch document too. Its
        // bar is rounded up as the upright one's, so that the part's largest diameter is turned.
        BarCase{"Reversed2", 71, 2, "Star SR-20R", 80, 20, 41.25, 130, -1.25, 82, {}},
        BarCase{"Reversed3Inch", 70, 3, "Lathe", 3, 0.76, 1.55, 5, -0.05, 5, {}}),
    [](const auto &row) { return std::string(row.param.name); });

class CentreHole : public turntest::TurningStockTest {};

// A tube from X -80 to 0 with a bore of diameter 20 gets its centre hole on the plane of its
// layout, as deep as the part is long.
TEST_F(CentreHole, ATubeGetsOneOnThePlaneOfItsLayout) {
    for (int16_t orientation : {0, 2}) {
        SetUp();
        b.data.latheSetup.wcs.spindles[0] = orientation;
        const int32_t front = b.data.addWorkPlane("Front Face", {0, -1, 0}, {0, 0, 1}, {-1, 0, 0});
        const int32_t yzx = b.data.findWorkPlaneNamed("YZX")->key;
        const int32_t tube = profile({{-80, 10, 0}, {0, 10, 0}, {0, 20, 0}, {-80, 20, 0}});
        open();
        olvek::SetDefaultBarStock(chainOf(tube));
        const auto holes = ofType(krvGraphicTypePtopFeature);
        ASSERT_EQ(holes.size(), 1u) << orientation;
        const hostsim::GraphicData &hole = *holes[0];
        EXPECT_EQ(hole.points, (std::vector<Xyz>{{0, 0, 0}}));
        EXPECT_EQ(hole.wcs.workPlane, orientation == 2 ? front : yzx);
        EXPECT_EQ(hole.diameter, 20);
        EXPECT_EQ(hole.depth, 80);
        EXPECT_EQ(hole.name, "Center Hole");
        ASSERT_EQ(hole.properties.size(), 1u);
        EXPECT_EQ(hole.properties[0].name, "CAD Feature");
        EXPECT_EQ(hole.properties[0].type, krvPropertySetKind30);
        ASSERT_EQ(hole.properties[0].list.size(), 1u);
        EXPECT_EQ(hole.properties[0].list[0].name, "Description");
        EXPECT_EQ(hole.properties[0].list[0].value.asText(), "Center Hole");
        TearDown();
    }
}

// An axis line drawn a hair off the axis (within the turning tolerance of 1e-4) is the axis, not
// a bore: the part gets no centre hole. A fine bore beyond it gets one.
TEST_F(CentreHole, NoneForAnAxisLineDrawnAHairOffTheAxis) {
    struct Row {
        const char *name;
        double innerRadius;
        double hole; // its diameter, 0: none
    };
    const Row rows[] = {
        {"OnTheAxis", 0, 0},
        {"ANanometreAbove", 1e-9, 0},
        {"WithinTheJoiningTolerance", 5e-7, 0},
        {"JustBeyondTheJoiningTolerance", 1.1e-6, 0},
        {"TenTimesTheJoiningTolerance", 1e-5, 0},
        {"AFineBore", 0.01, 0.02},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        SetUp();
        const double y = r.innerRadius;
        const int32_t part = profile({{-80, y, 0}, {0, y, 0}, {0, 20, 0}, {-80, 20, 0}});
        open();
        olvek::SetDefaultBarStock(chainOf(part));
        const auto holes = ofType(krvGraphicTypePtopFeature);
        if (r.hole == 0) {
            EXPECT_TRUE(holes.empty());
        } else {
            ASSERT_EQ(holes.size(), 1u);
            EXPECT_NEAR(holes[0]->diameter, r.hole, 1e-12);
        }
        TearDown();
    }
}

// The lengths the stock takes are those drawn, wherever the part lies: the difference of two
// drawn coordinates carries their rounding (-123.45 - -183.45 is 59.999999999999986), which is
// no length anybody drew.
TEST_F(CentreHole, TheStockTakesTheLengthsAsDrawnWhereverThePartLies) {
    for (double right : {0.0, -123.45, 0.37, 1234.567, -0.1}) {
        SCOPED_TRACE("the right end at X " + std::to_string(right));
        SetUp();
        // A tube 60 long with a bore of diameter 10, and a forging 3 beyond either end.
        const double left = right - 60;
        const int32_t part = profile({{left, 5, 0}, {right, 5, 0}, {right, 20, 0}, {left, 20, 0}});
        open();
        olvek::SetDefaultBarStock(chainOf(part));
        EXPECT_EQ(doc->data().latheSetup.wcs.partLength, 60);
        EXPECT_EQ(stock().length, 110);
        const auto holes = ofType(krvGraphicTypePtopFeature);
        ASSERT_EQ(holes.size(), 1u);
        EXPECT_EQ(holes[0]->depth, 60);
        TearDown();
    }
}

// Without its plane no feature is added at all, and the failure reaches the caller; the stock
// stays as it was set.
TEST_F(CentreHole, WithoutItsPlaneNoneIsAddedAndTheStepFails) {
    b.data.workPlanes.clear();
    const int32_t tube = profile({{-80, 10, 0}, {0, 10, 0}, {0, 20, 0}, {-80, 20, 0}});
    open();
    EXPECT_THROW(olvek::SetDefaultBarStock(chainOf(tube)), HostError);
    EXPECT_TRUE(ofType(krvGraphicTypePtopFeature).empty());
    EXPECT_DOUBLE_EQ(stock().diameter, 41.25);
}

// A feature that cannot be completed does not stay half made.
TEST_F(CentreHole, OneThatCannotBeNamedIsTakenOutAgain) {
    const int32_t tube = profile({{-80, 10, 0}, {0, 10, 0}, {0, 20, 0}, {-80, 20, 0}});
    open();
    host->core().failOn("IFeature.Name");
    EXPECT_THROW(olvek::SetDefaultBarStock(chainOf(tube)), HostError);
    EXPECT_TRUE(ofType(krvGraphicTypePtopFeature).empty());
}

// --- the forging

class Forging : public turntest::TurningStockTest {
protected:
    // Loose segments through the corners on a layer (closed when asked).
    void drawOn(const std::string &layer, const std::vector<Xyz> &corners, bool closed = true) {
        const auto elements = closed ? hostsim::polygon(corners) : hostsim::polyline(corners);
        for (const auto &e : elements) {
            b.data.addGraphic(krvGraphicTypeSegment);
            b.data.graphics.back().chain = {e};
            b.data.graphics.back().layer = b.data.layerNamed(layer);
        }
    }
    void SetUp() override {
        TurningStockTest::SetUp();
        part = profile({{-80, 10, 0}, {0, 10, 0}, {0, 20, 0}, {-80, 20, 0}});
    }
    int32_t chainCount() { return static_cast<int32_t>(ofType(krvGraphicTypeFeatureChain).size()); }
    bool tempSetExists() {
        for (const auto &s : doc->data().selectionSets)
            if (s.name == "Temp")
                return true;
        return false;
    }
    int32_t part = 0;
};

// The outline from X -83 to 2, diameters 16 to 44; its layer in the case the user wrote it.
TEST_F(Forging, AClosedOutlineOnTheStockLayerBecomesTheStock) {
    for (const char *layer : {"Stock", "STOCK"}) {
        SetUp();
        b.data.addLayer(layer);
        drawOn(layer, {{2, 8, 0}, {2, 22, 0}, {-83, 22, 0}, {-83, 8, 0}});
        open();
        EXPECT_TRUE(olvek::SetForgingStock(chainOf(part))) << layer;
        const auto &s = stock();
        EXPECT_EQ(s.type, krvLatheStockTypeProfile);
        EXPECT_EQ(s.diameter, 40); // the part's
        EXPECT_EQ(doc->data().latheSetup.wcs.partLength, 80);
        EXPECT_EQ(s.length, 85); // the outline's
        EXPECT_EQ(s.innerDiameter, 16);
        EXPECT_EQ(s.profile.size(), 4u);
        const auto chains = ofType(krvGraphicTypeFeatureChain);
        ASSERT_EQ(chains.size(), 2u);
        EXPECT_EQ(chains[1]->name, " Forging");
        EXPECT_FALSE(tempSetExists());
        TearDown();
    }
}

TEST_F(Forging, OfTwoClosedOutlinesTheFirstIsTakenAndTheOtherRemoved) {
    b.data.addLayer("Stock");
    drawOn("Stock", {{2, 8, 0}, {2, 22, 0}, {-83, 22, 0}, {-83, 8, 0}});
    drawOn("Stock", {{10, 0, 0}, {10, 30, 0}, {-90, 30, 0}, {-90, 0, 0}});
    open();
    EXPECT_TRUE(olvek::SetForgingStock(chainOf(part)));
    EXPECT_EQ(chainCount(), 2);
    EXPECT_EQ(stock().length, 85);
}

TEST_F(Forging, AnOpenOutlineIsRemovedWithMessage667) {
    b.data.addLayer("Stock");
    drawOn("Stock", {{2, 8, 0}, {2, 22, 0}, {-83, 22, 0}}, false);
    open();
    ui->expectMsgBox(platform::vbOK, "Stock Profile in the Forging Layer is not closed.");
    EXPECT_FALSE(olvek::SetForgingStock(chainOf(part)));
    EXPECT_EQ(chainCount(), 1);
    EXPECT_EQ(stock(), hostsim::LatheStockData{});
    EXPECT_FALSE(tempSetExists());
}

// Nothing on the layer, or no layer (which is then made): no forging and no message; the empty
// set stays.
TEST_F(Forging, AnEmptyOrMissingLayerGivesNoForging) {
    for (bool withLayer : {true, false}) {
        SetUp();
        if (withLayer)
            b.data.addLayer("Stock");
        open();
        EXPECT_FALSE(olvek::SetForgingStock(chainOf(part)));
        EXPECT_EQ(chainCount(), 1);
        EXPECT_TRUE(tempSetExists());
        ASSERT_EQ(doc->data().layers.size(), 1u);
        EXPECT_EQ(doc->data().layers[0].name, "Stock");
        TearDown();
    }
}

// --- the profile of a solid

// A shaft along X: radius 15 from x = -50 to -20, radius 10 to x = 0.
const char *const kShaft = R"({"revolution": {"profile": [
    {"line": [[-50, 0], [0, 0]]}, {"line": [[0, 0], [0, 10]]}, {"line": [[0, 10], [-20, 10]]},
    {"line": [[-20, 10], [-20, 15]]}, {"line": [[-20, 15], [-50, 15]]},
    {"line": [[-50, 15], [-50, 0]]}], "origin": [0, 0, 0], "axis": [1, 0, 0]}})";

class SolidProfile : public turntest::TurningStockTest {
protected:
    void SetUp() override {
        TurningStockTest::SetUp();
        int32_t keys = b.data.lastKey;
        shaft = b.data.addSolid(
            "Shaft", hostsim::solidFromJson(hostsim::Json::parse(kShaft), "s", keys, ""));
        b.data.lastKey = std::max(b.data.lastKey, keys);
        b.data.latheSetup.stock.diameter = 40;
        b.data.latheSetup.stock.length = 130;
    }
    Ref<ISolid> solid() { return query<ISolid>(doc->objectByKey(shaft)); }
    int32_t shaft = 0;
};

TEST_F(SolidProfile, IsTheShaftsHalfSectionAndLeavesTheSimulationAsItWas) {
    for (bool enabled : {true, false}) {
        SetUp();
        b.data.simulation.enabled = enabled;
        open();
        auto chain = olvek::ProfileFromSolid(solid());
        ASSERT_TRUE(chain);
        auto object = query<IGraphicObject>(chain);
        EXPECT_EQ(query<IFeature>(chain)->Name(), " Part");
        double Dmax = 0, Dmin = 0, Zmin = 0, Zmax = 0;
        olvek::GetProfileExtents(object->ChainGeometry(), Dmax, Dmin, Zmin, Zmax);
        EXPECT_NEAR(Dmax, 30, 1e-7);
        EXPECT_NEAR(Dmin, 0, 1e-7);
        EXPECT_NEAR(Zmin, -50, 1e-7);
        EXPECT_NEAR(Zmax, 0, 1e-7);
        EXPECT_EQ(doc->data().simulation.enabled, enabled);
        EXPECT_TRUE(doc->data().simulation.parts.empty());
        EXPECT_EQ(stock().diameter, 40);
        TearDown();
    }
}

// Whatever step fails, the switch, the parts, the stock diameter and the chains are as before.
TEST_F(SolidProfile, AFailingStepPutsBackWhatItSetAside) {
    for (const char *member :
         {"ISimulation.AddSolid", "ISimulationSolid.Spindle", "ILatheSetup.StockDiameter",
          "ISpindle.StockProfile", "IFeature.Name"}) {
        SetUp();
        open();
        const auto chainsBefore = ofType(krvGraphicTypeFeatureChain).size();
        host->core().failOn(member);
        EXPECT_THROW(olvek::ProfileFromSolid(solid()), HostError) << member;
        host->core().clearFailures();
        EXPECT_TRUE(doc->data().simulation.enabled) << member;
        EXPECT_TRUE(doc->data().simulation.parts.empty()) << member;
        EXPECT_EQ(stock().diameter, 40) << member;
        EXPECT_EQ(ofType(krvGraphicTypeFeatureChain).size(), chainsBefore) << member;
        TearDown();
    }
}

} // namespace
