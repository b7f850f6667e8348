// Command 19 on a part drawn far from the origin gives what it gives where the part's right end
// lies at X 0: a solid's profile, features, part length, stock and centre hole, and a forging's
// stock outline, which goes with the part when the origin moves.
#include "tests/turning/turning_test_fixture.h"

#include "host_sim/document_data.h"
#include "host_sim/solid_model.h"
#include "tests/support/cross_features.h"
#include "tests/support/crossed_shaft.h"
#include "tests/support/lathe_machine.h"
#include "turning/turning.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <sstream>

using namespace korven;
using hostsim::Xyz;

namespace {

hostsim::DocumentData example(const std::string &name) {
    std::ifstream in(std::string(OLVEK_EXAMPLES_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return hostsim::documentFromJson(text.str());
}

// Solids of revolution about the X axis, described with their right end at X 0.
// A pin: diameter 10 for 12, then diameter 6 for 8.
const char *const kSteppedPin = R"({"revolution": {"profile": [
    {"line": [[-20, 0], [0, 0]]}, {"line": [[0, 0], [0, 3]]}, {"line": [[0, 3], [-8, 3]]},
    {"line": [[-8, 3], [-8, 5]]}, {"line": [[-8, 5], [-20, 5]]}, {"line": [[-20, 5], [-20, 0]]}],
    "origin": [0, 0, 0], "axis": [1, 0, 0]}})";
// A sleeve of diameter 40 bored to 20, 60 long, with an inner groove 10 wide to diameter 26.
const char *const kGroovedSleeve = R"({"revolution": {"profile": [
    {"line": [[-60, 10], [-60, 20]]}, {"line": [[-60, 20], [0, 20]]},
    {"line": [[0, 20], [0, 10]]}, {"line": [[0, 10], [-25, 10]]}, {"line": [[-25, 10], [-25, 13]]},
    {"line": [[-25, 13], [-35, 13]]}, {"line": [[-35, 13], [-35, 10]]},
    {"line": [[-35, 10], [-60, 10]]}], "origin": [0, 0, 0], "axis": [1, 0, 0]}})";
// A shaft of diameter 40 stepped to 24 over its right 40, with a groove 4 wide and 2 deep, and a
// centre bore of diameter 6 and depth 10 cut into its right end.
const char *const kBoredGroovedShaft = R"({"cut": [{"revolution": {"profile": [
    {"line": [[-100, 0], [0, 0]]}, {"line": [[0, 0], [0, 12]]}, {"line": [[0, 12], [-40, 12]]},
    {"line": [[-40, 12], [-40, 20]]}, {"line": [[-40, 20], [-56, 20]]},
    {"line": [[-56, 20], [-56, 18]]}, {"line": [[-56, 18], [-60, 18]]},
    {"line": [[-60, 18], [-60, 20]]}, {"line": [[-60, 20], [-100, 20]]},
    {"line": [[-100, 20], [-100, 0]]}], "origin": [0, 0, 0], "axis": [1, 0, 0]}},
    {"cylinder": {"base": [-10, 0, 0], "axis": [1, 0, 0], "radius": 3, "height": 11}}]})";

// A bushing of diameter 24 bored to 20, 58 long, with a collar of diameter 40 and length 8 at
// its right end.
const char *const kBushing = R"({"revolution": {"profile": [
    {"line": [[-58, 10], [-58, 12]]}, {"line": [[-58, 12], [-8, 12]]},
    {"line": [[-8, 12], [-8, 20]]}, {"line": [[-8, 20], [0, 20]]}, {"line": [[0, 20], [0, 10]]},
    {"line": [[0, 10], [-58, 10]]}], "origin": [0, 0, 0], "axis": [1, 0, 0]}})";
// A tube of diameter 40 bored to 20, 100 long.
const char *const kTube = R"({"revolution": {"profile": [
    {"line": [[-100, 10], [-100, 20]]}, {"line": [[-100, 20], [0, 20]]},
    {"line": [[0, 20], [0, 10]]}, {"line": [[0, 10], [-100, 10]]}],
    "origin": [0, 0, 0], "axis": [1, 0, 0]}})";

class PartPosition : public turntest::TurningTest {
protected:
    // What a run leaves: the chains it made (the profile of a solid among them), the part
    // length, the stock and the centre hole's point and depth; and where the picked profile and
    // the forging's outline chain lie then.
    struct Outcome {
        std::vector<turntest::Feature> features;
        double partLength = 0;
        hostsim::LatheStockData stock;
        std::string hole;
        double holeDepth = 0;
        std::vector<hostsim::ChainElement> part, forging;
    };

    // The machine and spindle 1's orientation, each of which lays the bar out its own way.
    struct Layout {
        const char *machine;
        int16_t orientation;
    };
    static constexpr Layout kLathe{"Lathe 200", 0};

    // The lathe of the layout with the planes a centre hole goes on.
    static hostsim::DocumentData lathe(const Layout &layout) {
        hostsim::DocumentData data = support::TwoSpindleLathe();
        data.latheSetup.wcs.spindles = {layout.orientation, 2};
        data.latheSetup.stock.machineName = layout.machine;
        data.addWorkPlane("YZX", {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
        data.addWorkPlane("Front Face", {0, -1, 0}, {0, 0, 1}, {-1, 0, 0});
        return data;
    }

    // That lathe with the solid of the description moved dx along X; key is the solid's.
    static hostsim::DocumentData withSolid(const Layout &layout, const char *json, double dx,
                                           int32_t &key) {
        hostsim::DocumentData data = lathe(layout);
        int32_t keys = data.lastKey;
        auto solid = hostsim::solidFromJson(hostsim::Json::parse(json), "s", keys, "");
        data.lastKey = std::max(data.lastKey, keys);
        hostsim::moveSolid(solid, {dx, 0, 0});
        key = data.addSolid("Part", std::move(solid));
        return data;
    }

    Outcome run(hostsim::DocumentData data, int32_t pick) {
        SetUp();
        b.data = std::move(data);
        open();
        const int32_t before = featureChainCount();
        ui->expectPick(pick);
        olvek::TurningFeatureCommand();
        Outcome out;
        out.features = featuresAfter(before);
        out.partLength = doc->data().latheSetup.wcs.partLength;
        out.stock = doc->data().latheSetup.stock;
        for (const auto &g : doc->data().graphics)
            if (g.type == krvGraphicTypePtopFeature && g.points.size() == 1) {
                const Xyz &p = g.points[0];
                out.hole = "(" + number(p.x) + "," + number(p.y) + "," + number(p.z) + ")";
                out.holeDepth = g.depth;
            }
        if (const hostsim::GraphicData *g = doc->data().findGraphic(pick))
            out.part = g->chain;
        for (const auto &g : doc->data().graphics)
            if (g.type == krvGraphicTypeFeatureChain && g.name == " Forging")
                out.forging = g.chain;
        TearDown();
        return out;
    }

    static void expectSame(const Outcome &there, const Outcome &drawn) {
        EXPECT_EQ(there.features, drawn.features);
        EXPECT_NEAR(there.partLength, drawn.partLength, 1e-9);
        EXPECT_NEAR(there.stock.diameter, drawn.stock.diameter, 1e-9);
        EXPECT_NEAR(there.stock.length, drawn.stock.length, 1e-9);
        EXPECT_NEAR(there.stock.zOffset, drawn.stock.zOffset, 1e-9);
        EXPECT_EQ(there.hole, drawn.hole);
        EXPECT_NEAR(there.holeDepth, drawn.holeDepth, 1e-9);
    }

    static std::vector<hostsim::ChainElement> movedBy(std::vector<hostsim::ChainElement> chain,
                                                      double dx) {
        for (auto &e : chain)
            for (Xyz *p : {&e.start, &e.end, &e.center})
                p->x += dx;
        return chain;
    }
};

// Far from the origin and near it, on either side: a cut measured from the solid's size alone
// would stop short of the solid, and the profile would lose its far end or become the enclosing
// cylinder.
constexpr double kShifts[] = {65, 160, -300, 500, -500, 2000, 2.5};

TEST_F(PartPosition, ASolidGivesTheSameProfileFeaturesAndStockWhereverItLies) {
    struct Solid {
        const char *name;
        std::function<hostsim::DocumentData(const Layout &layout, int32_t &pick)> document;
    };
    auto described = [](const char *json) {
        return [json](const Layout &layout, int32_t &pick) {
            return withSolid(layout, json, 0, pick);
        };
    };
    const Solid solids[] = {
        {"SteppedPin", described(kSteppedPin)},
        {"SleeveWithInnerGroove", described(kGroovedSleeve)},
        {"GroovedShaftBoredByACut", described(kBoredGroovedShaft)},
        {"TurnedShaftExample",
         [](const Layout &layout, int32_t &pick) {
             hostsim::DocumentData data = example("turned_shaft.json");
             data.latheSetup.wcs.spindles = {layout.orientation};
             data.latheSetup.stock.machineName = layout.machine;
             pick = 3;
             return data;
         }},
    };
    for (const Layout &layout : {kLathe, Layout{"Star SR-20R", 0}, Layout{"Lathe 200", 2}}) {
        for (const Solid &s : solids) {
            SCOPED_TRACE(std::string(s.name) + " on " + layout.machine + ", orientation " +
                         std::to_string(layout.orientation));
            int32_t pick = 0;
            hostsim::DocumentData asDrawn = s.document(layout, pick);
            const Outcome drawn = run(std::move(asDrawn), pick);
            ASSERT_FALSE(drawn.features.empty());
            for (double dx : kShifts) {
                SCOPED_TRACE("moved " + number(dx) + " along X");
                hostsim::DocumentData data = s.document(layout, pick);
                hostsim::moveSolid(data.findGraphic(pick)->solid, {dx, 0, 0});
                expectSame(run(std::move(data), pick), drawn);
            }
        }
    }
}

// On the sliding head a bored solid gets the features of its profile drawn as a chain, wherever
// it lies: a bushing keeps its faces, its bore and the outside below the collar with the
// collar's shoulder, and a tube's bore is walked from its right end however the section's
// coordinates round.
TEST_F(PartPosition, OnTheSlidingHeadABoredSolidKeepsItsFacesAndBore) {
    struct Solid {
        const char *name;
        const char *json;
        std::vector<turntest::Feature> made; // after the profile's own chain
    };
    const Solid solids[] = {
        {"Bushing",
         kBushing,
         {{"510 - OD - Left - Main", "(-58,12) (-8,12) (-8,20)"},
          {"310 - ID - Right - Main", "(0,10) (-58,10)"},
          {"110 - Face - Right - Main", "(0,20) (0,10)"},
          {"410 - Face - Left - Main", "(-58,12) (-58,10)"}}},
        {"Tube",
         kTube,
         {{"310 - ID - Right - Main", "(0,10) (-100,10)"},
          {"110 - Face - Right - Main", "(0,20) (0,10)"},
          {"410 - Face - Left - Main", "(-100,20) (-100,10)"}}},
    };
    for (const Solid &s : solids) {
        for (double dx : {0.0, 0.37, -0.37, 160.0}) {
            SCOPED_TRACE(std::string(s.name) + " moved " + number(dx) + " along X");
            int32_t pick = 0;
            hostsim::DocumentData data = withSolid({"Star SR-20R", 0}, s.json, dx, pick);
            const Outcome made = run(std::move(data), pick);
            ASSERT_FALSE(made.features.empty());
            EXPECT_EQ(
                std::vector<turntest::Feature>(made.features.begin() + 1, made.features.end()),
                s.made);
        }
    }
}

// The pin drawn from X 45 to 65 is the pin drawn from -20 to 0: its whole profile, 20 long.
TEST_F(PartPosition, APinDrawnAwayFromTheOriginKeepsItsWholeProfile) {
    for (double dx : {0.0, 65.0}) {
        SCOPED_TRACE("moved " + number(dx) + " along X");
        int32_t pin = 0;
        hostsim::DocumentData data = withSolid(kLathe, kSteppedPin, dx, pin);
        const Outcome made = run(std::move(data), pin);
        ASSERT_FALSE(made.features.empty());
        EXPECT_EQ(
            made.features.front(),
            (turntest::Feature{" Part", "(-20,0) (-20,5) (-8,5) (-8,3) (0,3) (0,0) (-20,0)"}));
        EXPECT_NEAR(made.partLength, 20, 1e-9);
    }
}

// The forging's outline is the stock around the part wherever both are drawn and whichever way
// the main spindle holds the part: after a reversed spindle's mirror and the origin move to the
// part's right end, the setup's outline lies where the outline chain and the part lie.
TEST_F(PartPosition, AForgingsOutlineGoesWithThePart) {
    auto forgingAt = [&](const Layout &layout, double dx) {
        hostsim::DocumentData data = example("turning_forging.json");
        data.latheSetup.wcs.spindles = {layout.orientation, 2};
        data.latheSetup.stock.machineName = layout.machine;
        for (auto &g : data.graphics)
            g.chain = movedBy(std::move(g.chain), dx);
        return run(std::move(data), 10);
    };
    struct Span {
        double left = 1e300, right = -1e300;
    };
    auto spanOf = [](const std::vector<hostsim::ChainElement> &chain) {
        Span s;
        for (const auto &e : chain)
            for (const Xyz &p : {e.start, e.end}) {
                s.left = std::min(s.left, p.x);
                s.right = std::max(s.right, p.x);
            }
        return s;
    };
    // The outline's largest radius over X (its elements are segments).
    auto reach = [](const std::vector<hostsim::ChainElement> &outline, double x) {
        double r = -1;
        for (const auto &e : outline) {
            const double from = std::min(e.start.x, e.end.x), to = std::max(e.start.x, e.end.x);
            if (x < from - 1e-9 || x > to + 1e-9)
                continue;
            if (to - from < 1e-9)
                r = std::max({r, e.start.y, e.end.y});
            else
                r = std::max(r, e.start.y + (e.end.y - e.start.y) * (x - e.start.x) /
                                                (e.end.x - e.start.x));
        }
        return r;
    };
    const Layout layouts[] = {kLathe,           {"Lathe 200", 1}, {"Star SR-20R", 0},
                              {"Lathe 200", 2}, {"Lathe 200", 3}, {"Star SR-20R", 2}};
    for (const Layout &layout : layouts) {
        SCOPED_TRACE(std::string(layout.machine) + ", orientation " +
                     std::to_string(layout.orientation));
        const Outcome drawn = forgingAt(layout, 0);
        ASSERT_EQ(drawn.stock.type, krvLatheStockTypeProfile);
        for (double dx : {0.0, 63.7, -250.0}) {
            SCOPED_TRACE("moved " + number(dx) + " along X");
            const Outcome there = forgingAt(layout, dx);
            EXPECT_EQ(there.features, drawn.features);
            ASSERT_FALSE(there.forging.empty());
            // 3 beyond either end of the part, whose right end is at X 0 now.
            const Span stock = spanOf(there.stock.profile);
            EXPECT_NEAR(stock.left, -103, 1e-9);
            EXPECT_NEAR(stock.right, 3, 1e-9);
            const Span chain = spanOf(there.forging);
            EXPECT_NEAR(stock.left, chain.left, 1e-9);
            EXPECT_NEAR(stock.right, chain.right, 1e-9);
            ASSERT_EQ(there.stock.profile.size(), there.forging.size());
            for (std::size_t i = 0; i < there.forging.size(); ++i) {
                EXPECT_NEAR(there.stock.profile[i].start.x, there.forging[i].start.x, 1e-9);
                EXPECT_NEAR(there.stock.profile[i].start.y, there.forging[i].start.y, 1e-9);
            }
            for (const auto &e : there.part) {
                SCOPED_TRACE("part point (" + number(e.start.x) + "," + number(e.start.y) + ")");
                EXPECT_GE(reach(there.stock.profile, e.start.x), e.start.y - 1e-9);
            }
        }
    }
}

// A reversed spindle's mirror takes the forging's own pieces on the layer "Stock" with the part,
// so a second run finds the outline around the part as it lies then and gives what a first run
// on that drawing gives. The forging keeps the part's diameter 40 left of the groove, so where
// the outline lies decides which stretch is stock.
TEST_F(PartPosition, AReversedSpindleTakesTheForgingsPiecesWithThePart) {
    const std::vector<Xyz> outline = {{3, 0, 0},    {3, 14, 0},   {-38, 14, 0},  {-38, 22, 0},
                                      {-60, 22, 0}, {-60, 20, 0}, {-103, 20, 0}, {-103, 0, 0}};
    auto drawn = [&](double sense) {
        hostsim::DocumentData data = example("turning_forging.json");
        data.latheSetup.wcs.spindles = {krvSpindleOrientation2, 2};
        std::vector<Xyz> corners;
        for (const Xyz &p : outline)
            corners.push_back({sense * p.x, p.y, 0});
        const int32_t layer = data.layerNamed("Stock");
        std::erase_if(data.graphics,
                      [&](const hostsim::GraphicData &g) { return g.layer == layer; });
        for (const auto &e : hostsim::polygon(corners)) {
            data.addGraphic(krvGraphicTypeSegment);
            data.graphics.back().chain = {e};
            data.graphics.back().layer = layer;
        }
        for (auto &e : data.findGraphic(10)->chain)
            for (Xyz *p : {&e.start, &e.end, &e.center})
                p->x *= sense;
        return data;
    };
    // The first run leaves the part mirrored about the Y axis with its right end at X 0.
    const Outcome mirrored = run(drawn(-1), 10);
    ASSERT_FALSE(mirrored.features.empty());

    SetUp();
    b.data = drawn(1);
    open();
    const int32_t before = featureChainCount();
    ui->expectPick(10);
    olvek::TurningFeatureCommand();
    ui->expectPick(10);
    olvek::TurningFeatureCommand();
    // The second run's outline and features in place of the first run's.
    EXPECT_EQ(featuresAfter(before), mirrored.features);
    const auto &stock = doc->data().latheSetup.stock.profile;
    ASSERT_EQ(stock.size(), mirrored.stock.profile.size());
    for (std::size_t i = 0; i < stock.size(); ++i) {
        EXPECT_NEAR(stock[i].start.x, mirrored.stock.profile[i].start.x, 1e-9);
        EXPECT_NEAR(stock[i].start.y, mirrored.stock.profile[i].start.y, 1e-9);
    }
}

// A hole across the shaft is drilled, not turned: the profile, the part length, the stock and
// the features are the shaft's without it, on every layout.
TEST_F(PartPosition, ACrossHoleLeavesTheTurnedPart) {
    const std::string holes[] = {
        R"({"cylinder": {"base": [285, -30, 0], "axis": [0, 1, 0], "radius": 3, "height": 60}})",
        R"({"cylinder": {"base": [285, 0, -30], "axis": [0, 0, 1], "radius": 3, "height": 60}})",
        // Radial at 30 degrees, ending on the axis.
        R"({"cylinder": {"base": [285, 0, 0], "axis": [0, 0.8660254037844387, 0.5],
                         "radius": 3, "height": 30}})",
    };
    for (const Layout &layout : {kLathe, Layout{"Star SR-20R", 0}, Layout{"Lathe 200", 2}}) {
        SCOPED_TRACE(std::string(layout.machine) + ", orientation " +
                     std::to_string(layout.orientation));
        int32_t pick = 0;
        hostsim::DocumentData shaft = withSolid(layout, support::CrossedShaft("").c_str(), 0, pick);
        const Outcome plain = run(std::move(shaft), pick);
        ASSERT_FALSE(plain.features.empty());
        EXPECT_EQ(plain.partLength, 130);
        for (const std::string &hole : holes) {
            SCOPED_TRACE(hole);
            hostsim::DocumentData crossed =
                withSolid(layout, support::CrossedShaft(hole).c_str(), 0, pick);
            expectSame(run(std::move(crossed), pick), plain);
        }
    }
}

// Whichever side a cross feature lies on (the half plane the profile is drawn in, its far side,
// the sides across, one in between), a shaft and a tube keep the profile, part length, stock and
// features they have without it, on every layout.
TEST_F(PartPosition, ACrossFeatureOnAnySideLeavesTheTurnedPart) {
    using support::CrossKind;
    const CrossKind kinds[] = {CrossKind::HoleThrough, CrossKind::BlindHole, CrossKind::Keyway,
                               CrossKind::Flat, CrossKind::SlantedHole};
    for (const Layout &layout : {kLathe, Layout{"Star SR-20R", 0}, Layout{"Lathe 200", 2}}) {
        for (const char *part : {support::kCrossShaft, support::kCrossTube}) {
            SCOPED_TRACE(std::string(part == support::kCrossShaft ? "shaft" : "tube") + " on " +
                         layout.machine + ", orientation " + std::to_string(layout.orientation));
            int32_t pick = 0;
            hostsim::DocumentData drawn = withSolid(layout, part, 0, pick);
            const Outcome plain = run(std::move(drawn), pick);
            ASSERT_FALSE(plain.features.empty());
            EXPECT_EQ(plain.partLength, 80);
            for (CrossKind kind : kinds)
                for (double angle : {0.0, 30.0, 90.0, 180.0, 270.0}) {
                    SCOPED_TRACE(std::string(support::crossKindName(kind)) + " at " +
                                 number(angle) + " degrees");
                    const std::string crossed =
                        support::cutAway(part, {support::crossFeature(kind, angle, -50)});
                    hostsim::DocumentData data = withSolid(layout, crossed.c_str(), 0, pick);
                    expectSame(run(std::move(data), pick), plain);
                }
        }
    }
}

// A cross hole that cuts into an end face around the axis leaves the end face whole: the
// features, and their numbers on the sliding head, are those of the shaft without it.
TEST_F(PartPosition, ACrossHoleIntoAnEndFaceLeavesTheTurnedPart) {
    const std::pair<double, double> holes[] = {{-1, 90}, {-1, 0}, {-79, 90}, {-79.5, 30}};
    for (const Layout &layout : {kLathe, Layout{"Star SR-20R", 0}, Layout{"Lathe 200", 2}}) {
        SCOPED_TRACE(std::string(layout.machine) + ", orientation " +
                     std::to_string(layout.orientation));
        int32_t pick = 0;
        hostsim::DocumentData drawn = withSolid(layout, support::kCrossShaft, 0, pick);
        const Outcome plain = run(std::move(drawn), pick);
        ASSERT_FALSE(plain.features.empty());
        for (const auto &[x, angle] : holes) {
            SCOPED_TRACE("a hole at X " + number(x) + ", " + number(angle) + " degrees");
            const std::string crossed = support::cutAway(
                support::kCrossShaft,
                {support::crossFeature(support::CrossKind::HoleThrough, angle, x)});
            hostsim::DocumentData data = withSolid(layout, crossed.c_str(), 0, pick);
            expectSame(run(std::move(data), pick), plain);
        }
    }
}

// A hexagon or square bar centred on the axis is turned as the round bar through its corners.
TEST_F(PartPosition, APolygonBarCentredOnTheAxisIsTurnedAsItsRoundBar) {
    const std::string round =
        R"({"cylinder": {"base": [-60, 0, 0], "axis": [1, 0, 0], "radius": 12, "height": 60}})";
    const std::pair<const char *, std::string> bars[] = {
        {"a hexagon", support::polygonBar(6, 12, 0, 0, 0, -60, 0)},
        {"a hexagon turned 10 degrees", support::polygonBar(6, 12, 10, 0, 0, -60, 0)},
        {"a square", support::polygonBar(4, 12, 45, 0, 0, -60, 0)},
    };
    for (const Layout &layout : {kLathe, Layout{"Star SR-20R", 0}, Layout{"Lathe 200", 2}}) {
        SCOPED_TRACE(std::string(layout.machine) + ", orientation " +
                     std::to_string(layout.orientation));
        int32_t pick = 0;
        hostsim::DocumentData drawn = withSolid(layout, round.c_str(), 0, pick);
        const Outcome turned = run(std::move(drawn), pick);
        ASSERT_FALSE(turned.features.empty());
        for (const auto &[name, json] : bars) {
            SCOPED_TRACE(name);
            hostsim::DocumentData data = withSolid(layout, json.c_str(), 0, pick);
            expectSame(run(std::move(data), pick), turned);
        }
    }
}

// A solid turned about another line, or of two bodies apart along the axis, is told and gives
// no profile, stock or feature.
TEST_F(PartPosition, ASolidNotTurnedAboutTheAxisIsToldAndMakesNothing) {
    struct Row {
        std::string json;
        const char *told;
    };
    const Row rows[] = {
        {R"({"cylinder": {"base": [0, 0, 0], "axis": [0, 0, 1], "radius": 20, "height": 130}})",
         "Turning feature recognition failed: the solid "},
        {R"({"cylinder": {"base": [200, 40, 0], "axis": [1, 0, 0], "radius": 20,
                         "height": 130}})",
         "does not lie on the turning axis"},
        {R"({"fuse": [)" + std::string(kSteppedPin) +
             R"(, {"cylinder": {"base": [-60, 0, 0], "axis": [1, 0, 0], "radius": 8,
                                 "height": 30}}]})",
         "Turning feature recognition failed: The solid is not one turned part: its pieces lie "
         "apart along the turning axis."},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.json);
        SetUp();
        int32_t pick = 0;
        b.data = withSolid(kLathe, r.json.c_str(), 0, pick);
        open();
        const auto before = doc->data();
        ui->expectPick(pick);
        ui->expectMsgBox(platform::vbOK, r.told);
        olvek::TurningFeatureCommand();
        EXPECT_EQ(featureChainCount(), 0);
        EXPECT_EQ(doc->data().latheSetup.stock, before.latheSetup.stock);
        EXPECT_EQ(doc->data().simulation.parts.size(), 0u);
        EXPECT_EQ(doc->data().simulation.enabled, before.simulation.enabled);
        TearDown();
    }
}

} // namespace
