// A solid's turning silhouette: what a turning tool sees of it about an axis, the same with and
// without the cross holes, keyways and flats it carries, and no turning outline at all for a
// solid that is not turned about the axis.
#include "host_sim/doc_geometry.h"
#include "host_sim/solid_model.h"
#include "tests/support/cross_features.h"
#include "tests/support/crossed_shaft.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

using hostsim::Json;
using hostsim::SolidData;
using hostsim::Xyz;

namespace {

SolidData solid(const std::string &json) {
    int32_t keys = 0;
    return hostsim::solidFromJson(Json::parse(json), "solid", keys, {});
}

// The profile of support::CrossedShaft above the axis, clockwise from its lowest left corner.
const std::vector<std::pair<double, double>> kShaftProfile = {
    {200, 0},    {200, 16}, {250, 16}, {250, 20}, {270, 20}, {270, 18},
    {275, 18},   {275, 20}, {300, 20}, {300, 14}, {310, 14}, {310, 12.5},
    {314, 12.5}, {314, 14}, {330, 14}, {330, 8},  {300, 8},  {300, 0}};

std::vector<std::pair<double, double>> corners(const std::vector<hostsim::ChainElement> &chain) {
    std::vector<std::pair<double, double>> out;
    for (const auto &e : chain)
        out.emplace_back(e.start.x, e.start.y);
    return out;
}

// The corners along the axis and along side.
std::vector<std::pair<double, double>> cornersIn(const std::vector<hostsim::ChainElement> &chain,
                                                 Xyz side) {
    std::vector<std::pair<double, double>> out;
    for (const auto &e : chain)
        out.emplace_back(e.start.x, hostsim::dot(e.start, side));
    return out;
}

// A bar along X from 0 to 60 (support::polygonBar).
std::string prism(int sides, double radius, double angle, double y, double z) {
    return support::polygonBar(sides, radius, angle, y, z, 0, 60);
}

// What turning sees is the shaft itself, whatever crosses it away from the turned surfaces.
TEST(TurningSilhouette, CrossFeaturesLeaveTheTurnedProfile) {
    const std::pair<const char *, std::string> cases[] = {
        {"the shaft", support::CrossedShaft()},
        {"a through hole of diameter 6 along Y at X 285",
         support::CrossedShaft(
             R"({"cylinder": {"base": [285, -30, 0], "axis": [0, 1, 0], "radius": 3,
                               "height": 60}})")},
        {"the hole along Z",
         support::CrossedShaft(
             R"({"cylinder": {"base": [285, 0, -30], "axis": [0, 0, 1], "radius": 3,
                               "height": 60}})")},
        {"a radial hole at 30 degrees ending on the axis",
         support::CrossedShaft(
             R"({"cylinder": {"base": [285, 0, 0], "axis": [0, 0.8660254037844387, 0.5],
                               "radius": 3, "height": 30}})")},
        {"a blind hole that stops short of the axis",
         support::CrossedShaft(
             R"({"cylinder": {"base": [285, 0, 10], "axis": [0, 0, 1], "radius": 3,
                               "height": 20}})")},
        {"a cross hole into the bore",
         support::CrossedShaft(
             R"({"cylinder": {"base": [320, -30, 0], "axis": [0, 1, 0], "radius": 2,
                               "height": 60}})")},
        {"a keyway in the diameter 40",
         support::CrossedShaft(R"({"box": {"min": [252, -3, 17], "max": [268, 3, 25]}})")},
        {"a flat on the diameter 32",
         support::CrossedShaft(R"({"box": {"min": [195, -30, 13], "max": [250, 30, 30]}})")},
    };
    for (const auto &[name, json] : cases) {
        SCOPED_TRACE(name);
        const auto profile =
            hostsim::turningSilhouette(solid(json), {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        EXPECT_TRUE(profile.onAxis);
        ASSERT_EQ(profile.chains.size(), 1u);
        EXPECT_EQ(corners(profile.chains[0]), kShaftProfile);
    }
}

// A hexagon is turned no smaller than its corners: a head across corners 30, its corners 10
// degrees off the even half planes, shows its full radius from end to end.
TEST(TurningSilhouette, AHexagonShowsItsCorners) {
    const std::string head =
        R"({"extrusion": {"profile": [{"line": [[180, 14.772116295183121, 2.6047226650039548], [180, 5.1303021498850327, 14.095389311788624]]}, {"line": [[180, 5.1303021498850327, 14.095389311788624], [180, -9.6418141452980901, 11.490666646784669]]}, {"line": [[180, -9.6418141452980901, 11.490666646784669], [180, -14.772116295183121, -2.604722665003957]]}, {"line": [[180, -14.772116295183121, -2.604722665003957], [180, -5.1303021498850283, -14.095389311788626]]}, {"line": [[180, -5.1303021498850283, -14.095389311788626], [180, 9.6418141452980883, -11.490666646784671]]}, {"line": [[180, 9.6418141452980883, -11.490666646784671], [180, 14.772116295183121, 2.6047226650039548]]}], "direction": [20, 0, 0]}})";
    const std::string json = R"({"fuse": [)" + support::CrossedShaft() + ", " + head + "]}";
    const auto profile = hostsim::turningSilhouette(solid(json), {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    ASSERT_EQ(profile.chains.size(), 1u);
    auto expected = kShaftProfile;
    expected.erase(expected.begin(), expected.begin() + 2);
    expected.insert(expected.begin(), {{180, 0}, {180, 15}, {200, 15}, {200, 16}});
    EXPECT_EQ(corners(profile.chains[0]), expected);
}

// A bar from X 0 to 60 whose section is the triangle with corners at 0, 20 and 40 degrees (from
// +Y towards +Z) on radius.
std::string triangleBar(double radius) {
    using support::detail::num;
    std::string profile;
    for (int k = 0; k < 3; ++k) {
        const double a = 20.0 * k * M_PI / 180, b = 20.0 * ((k + 1) % 3) * M_PI / 180;
        profile += std::string(k ? ", " : "") + R"({"line": [[0, )" + num(radius * std::cos(a)) +
                   ", " + num(radius * std::sin(a)) + "], [0, " + num(radius * std::cos(b)) + ", " +
                   num(radius * std::sin(b)) + "]]}";
    }
    return R"({"extrusion": {"profile": [)" + profile + R"(], "direction": [60, 0, 0]}})";
}

// A solid turned about another line has no turning outline about this axis.
TEST(TurningSilhouette, ASolidNotTurnedAboutTheAxisDoesNotLieOnIt) {
    const std::pair<const char *, const char *> cases[] = {
        {"a shaft upright along Z",
         R"({"cylinder": {"base": [0, 0, 0], "axis": [0, 0, 1], "radius": 20, "height": 130}})"},
        {"a shaft about a line parallel to X at Y 40",
         R"({"cylinder": {"base": [200, 40, 0], "axis": [1, 0, 0], "radius": 20,
                          "height": 130}})"},
        {"a block beside the axis", R"({"box": {"min": [0, 5, -10], "max": [50, 25, 10]}})"},
        {"a hexagon bar about a line parallel to X at Y 3", "hexagon beside"},
        // Wholly beside the axis though three of its edges along it lie at one distance from it.
        {"a triangular bar with corners at 0, 20 and 40 degrees on radius 10", "triangle"},
        // Its faces are turned about the axis and show, but it takes a quarter turn about it.
        {"a quarter tube of radius 20 to 25 from 0 to 90 degrees",
         R"({"common": [{"cut": [
             {"cylinder": {"base": [0, 0, 0], "axis": [1, 0, 0], "radius": 25, "height": 60}},
             {"cylinder": {"base": [-1, 0, 0], "axis": [1, 0, 0], "radius": 20, "height": 62}}]},
             {"box": {"min": [-1, 0, 0], "max": [61, 30, 30]}}]})"},
    };
    for (const auto &[name, json] : cases) {
        SCOPED_TRACE(name);
        const std::string described = std::string(json) == "hexagon beside" ? prism(6, 12, 10, 3, 0)
                                      : std::string(json) == "triangle"     ? triangleBar(10)
                                                                            : json;
        EXPECT_FALSE(
            hostsim::turningSilhouette(solid(described), {0, 0, 0}, {1, 0, 0}, {0, 1, 0}).onAxis);
    }
}

// A bar whose corners along the axis lie on a circle about it is centred on it, whatever its
// section: it lies on the axis and shows its full radius from end to end.
TEST(TurningSilhouette, ABarCentredOnTheAxisLiesOnIt) {
    struct Row {
        const char *name;
        std::string json;
        double radius;
        double tilt = 0; // radians about Z, as an exchange file to six decimals leaves it
    };
    const Row rows[] = {
        {"a hexagon 24 across corners", prism(6, 12, 0, 0, 0), 12},
        {"a hexagon turned 10 degrees, tilted 1e-8 off the axis", prism(6, 12, 10, 0, 0), 12, 1e-8},
        {"a hexagon turned 25 degrees, tilted 1e-7", prism(6, 12, 25, 0, 0), 12, 1e-7},
        {"a hexagon turned 10 degrees", prism(6, 12, 10, 0, 0), 12},
        {"a square 20 across flats", prism(4, 10 * std::sqrt(2.0), 45, 0, 0), 10 * std::sqrt(2.0)},
        {"a rectangle 30 by 10", R"({"box": {"min": [0, -15, -5], "max": [60, 15, 5]}})",
         std::hypot(15.0, 5.0)},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        SolidData bar = solid(r.json);
        if (r.tilt != 0)
            hostsim::transformSolid(bar,
                                    hostsim::Similarity::rotation({0, 0, 0}, {0, 0, 1}, r.tilt));
        const auto profile = hostsim::turningSilhouette(bar, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        EXPECT_TRUE(profile.onAxis);
        ASSERT_EQ(profile.chains.size(), 1u);
        const auto c = corners(profile.chains[0]);
        if (r.tilt != 0) {
            // A tilt moves a corner at X 60 and radius 12 by up to (60 + 12) tilt, and leaves the
            // end faces that much aslant: the outline spans the bar's length and radius within it.
            const double near = (60 + 12) * r.tilt;
            double x0 = 1e300, x1 = -1e300, reach = 0;
            for (const auto &[x, y] : c) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                reach = std::max(reach, y);
            }
            EXPECT_NEAR(x0, 0, near);
            EXPECT_NEAR(x1, 60, near);
            EXPECT_NEAR(reach, r.radius, near);
            continue;
        }
        ASSERT_EQ(c.size(), 4u);
        EXPECT_EQ(c[0], (std::pair<double, double>{0, 0}));
        EXPECT_EQ(c[1].first, 0);
        EXPECT_NEAR(c[1].second, r.radius, 1e-9);
        EXPECT_EQ(c[2].first, 60);
        EXPECT_NEAR(c[2].second, r.radius, 1e-9);
        EXPECT_EQ(c[3], (std::pair<double, double>{60, 0}));
    }
}

// A pin drawn upright and turned onto the axis is traced as drawn: the turn's rounding (its end
// at X -1.2e-15) is no size anybody drew.
TEST(TurningSilhouette, ASolidTurnedOntoTheAxisIsTracedWithoutNoise) {
    SolidData pin = solid(R"({"revolution": {"profile": [
        {"line": [[0, 0], [20, 0]]}, {"line": [[20, 0], [20, 40]]},
        {"line": [[20, 40], [12, 40]]}, {"line": [[12, 40], [12, 60]]},
        {"line": [[12, 60], [0, 60]]}, {"line": [[0, 60], [0, 0]]}],
        "origin": [0, 0, 0], "axis": [0, 1, 0]}})");
    hostsim::transformSolid(pin, hostsim::Similarity::rotation({0, 0, 0}, {0, 0, 1}, -M_PI / 2));
    const auto profile = hostsim::turningSilhouette(pin, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    ASSERT_EQ(profile.chains.size(), 1u);
    EXPECT_EQ(corners(profile.chains[0]),
              (std::vector<std::pair<double, double>>{
                  {0, 0}, {0, 20}, {40, 20}, {40, 12}, {60, 12}, {60, 0}}));
}

// Whichever side a cross feature lies on, the silhouette is one outline, that of the part without
// it: the half plane the silhouette is drawn in, its far side, the sides across and one in
// between; drawn in the half plane at +Y or at -Z.
TEST(TurningSilhouette, ACrossFeatureOnAnySideLeavesOneOutline) {
    using support::CrossKind;
    for (const Xyz side : {Xyz{0, 1, 0}, Xyz{0, 0, -1}})
        for (const char *part : {support::kCrossShaft, support::kCrossTube}) {
            const auto plain = hostsim::turningSilhouette(solid(part), {0, 0, 0}, {1, 0, 0}, side);
            ASSERT_EQ(plain.chains.size(), 1u);
            for (CrossKind kind : {CrossKind::HoleThrough, CrossKind::BlindHole, CrossKind::Keyway,
                                   CrossKind::Flat, CrossKind::SlantedHole})
                for (double angle : {0.0, 30.0, 90.0, 180.0, 270.0}) {
                    SCOPED_TRACE(std::string(part == support::kCrossShaft ? "shaft, " : "tube, ") +
                                 support::crossKindName(kind) + " at " + std::to_string(angle) +
                                 " degrees, drawn towards " + (side.y > 0 ? "+Y" : "-Z"));
                    const auto crossed = hostsim::turningSilhouette(
                        solid(support::cutAway(part, {support::crossFeature(kind, angle, -50)})),
                        {0, 0, 0}, {1, 0, 0}, side);
                    EXPECT_TRUE(crossed.onAxis);
                    EXPECT_EQ(crossed.chains.size(), 1u);
                    if (!crossed.chains.empty()) {
                        EXPECT_EQ(cornersIn(crossed.chains[0], side),
                                  cornersIn(plain.chains[0], side));
                    }
                }
        }
}

// A cross feature that a plane through the axis clears is traced by the half section of the part
// without it, whichever side it lies on: +Y too, where a revolution's profile is drawn and the
// seam of its turned faces lies, however the part is turned about its axis afterwards and
// whichever half plane the silhouette is drawn in; holes crossing each other too, whose edges
// where they meet pass through the axis. No section at an angle is needed (here each fails), and
// the outline is the part's own without the features.
TEST(TurningSilhouette, ACrossFeatureOnAnySideIsTracedByTheHalfSection) {
    using support::CrossKind;
    const std::vector<CrossKind> all = {CrossKind::HoleThrough, CrossKind::BlindHole,
                                        CrossKind::Keyway, CrossKind::Flat, CrossKind::SlantedHole};
    // A shaft tapered from radius 15 at X -80 to 20 at -60, with a ball end of radius 20 from -20,
    // and holes on its cone and its sphere.
    const std::string tapered = R"({"revolution": {"profile": [
        {"line": [[-80, 0], [0, 0]]},
        {"arc": {"center": [-20, 0], "start": [0, 0], "end": [-20, 20]}},
        {"line": [[-20, 20], [-60, 20]]}, {"line": [[-60, 20], [-80, 15]]},
        {"line": [[-80, 15], [-80, 0]]}], "origin": [0, 0, 0], "axis": [1, 0, 0]}})";
    struct Part {
        std::string name, json;
        std::vector<double> at;
        std::vector<CrossKind> kinds;
        std::vector<std::pair<double, double>> outline;
    };
    const Part parts[] = {
        {"shaft",
         support::kCrossShaft,
         {-50},
         all,
         {{-80, 0}, {-80, 20}, {-20, 20}, {-20, 15}, {0, 15}, {0, 0}}},
        {"tube", support::kCrossTube, {-50}, all, {{-80, 10}, {-80, 20}, {0, 20}, {0, 10}}},
        {"tapered shaft",
         tapered,
         {-70, -10},
         {CrossKind::HoleThrough, CrossKind::BlindHole},
         {{-80, 0}, {-80, 15}, {-60, 20}, {-20, 20}, {0, 0}}}};
    struct Case {
        std::string name, json;
        const std::vector<std::pair<double, double>> *outline;
    };
    std::vector<Case> cases;
    for (const Part &part : parts)
        for (CrossKind kind : part.kinds)
            for (double angle : {0.0, 90.0, 180.0}) {
                std::vector<std::string> cuts;
                for (double x : part.at)
                    cuts.push_back(support::crossFeature(kind, angle, x));
                cases.push_back({part.name + ", " + support::crossKindName(kind) + " at " +
                                     std::to_string(angle) + " degrees",
                                 support::cutAway(part.json, cuts), &part.outline});
            }
    // Holes crossing through the axis at one position, k of them 180 / k degrees apart, the first
    // at angle: each takes asin(6 / 20) = 17.5 degrees on either side of its own, which leaves
    // room between them.
    for (int k : {2, 3})
        for (double angle : {0.0, 10.0}) {
            std::vector<std::string> cuts;
            for (int i = 0; i < k; ++i) {
                const double a = (angle + 180.0 * i / k) * M_PI / 180;
                const double c = std::cos(a), sn = std::sin(a);
                cuts.push_back(support::detail::cylinder({-50, -30 * c, -30 * sn}, {0, c, sn},
                                                         k == 2 ? 6 : 4, 60));
            }
            cases.push_back(
                {std::to_string(k) + " holes crossing at " + std::to_string(angle) + " degrees",
                 support::cutAway(support::kCrossShaft, cuts), &parts[0].outline});
        }
    // How much the part is turned about its axis (degrees), and the half plane drawn in.
    const std::pair<double, Xyz> views[] = {{0, {0, 1, 0}}, {73, {0, 1, 0}}, {0, {0, 0, -1}}};
    bool sectioned = false;
    hostsim::failKernelSteps([&](const std::string &step) {
        sectioned = sectioned || step == "section across the axis";
        return step == "section across the axis";
    });
    for (const Case &c : cases)
        for (const auto &[turn, side] : views) {
            SCOPED_TRACE(c.name + ", turned " + std::to_string(turn) + ", drawn towards " +
                         (side.y > 0 ? "+Y" : "-Z"));
            SolidData crossed = solid(c.json);
            hostsim::transformSolid(
                crossed, hostsim::Similarity::rotation({0, 0, 0}, {1, 0, 0}, turn * M_PI / 180));
            sectioned = false;
            const auto profile = hostsim::turningSilhouette(crossed, {0, 0, 0}, {1, 0, 0}, side);
            EXPECT_FALSE(sectioned);
            EXPECT_EQ(profile.chains.size(), 1u);
            if (profile.chains.size() != 1)
                continue;
            const auto got = cornersIn(profile.chains[0], side);
            EXPECT_EQ(got.size(), c.outline->size());
            if (got.size() != c.outline->size())
                continue;
            for (std::size_t i = 0; i < got.size(); ++i) {
                EXPECT_NEAR(got[i].first, (*c.outline)[i].first, 1e-9) << i;
                EXPECT_NEAR(got[i].second, (*c.outline)[i].second, 1e-9) << i;
            }
        }
    hostsim::failKernelSteps({});
}

// Two cross holes of diameter 30, along Y and along Z, through a bar of diameter 40 leave no
// material within 5 of their centre at any angle: the silhouette is two pieces apart there, on
// either side, whichever side it is drawn on, though the bar beside the holes is whole.
TEST(TurningSilhouette, CrossHolesThatCutThroughAtEveryAngleSplitIt) {
    const std::string bar = R"({"cut": [
        {"cylinder": {"base": [0, 0, 0], "axis": [1, 0, 0], "radius": 20, "height": 1000}},
        {"cylinder": {"base": [500, -30, 0], "axis": [0, 1, 0], "radius": 15, "height": 60}},
        {"cylinder": {"base": [500, 0, -30], "axis": [0, 0, 1], "radius": 15, "height": 60}}]})";
    for (const Xyz side : {Xyz{0, 1, 0}, Xyz{0, 0, -1}}) {
        SCOPED_TRACE(side.y > 0 ? "drawn towards +Y" : "drawn towards -Z");
        const auto profile = hostsim::turningSilhouette(solid(bar), {0, 0, 0}, {1, 0, 0}, side);
        ASSERT_EQ(profile.chains.size(), 2u);
        std::vector<std::pair<double, double>> spans;
        for (const auto &chain : profile.chains) {
            double low = 1e300, high = -1e300, radius = 0;
            for (const auto &e : chain) {
                low = std::min(low, e.start.x);
                high = std::max(high, e.start.x);
                radius = std::max(radius, hostsim::dot(e.start, side));
            }
            EXPECT_NEAR(radius, 20, 1e-9);
            spans.emplace_back(low, high);
        }
        std::sort(spans.begin(), spans.end());
        EXPECT_NEAR(spans[0].first, 0, 1e-9);
        EXPECT_LE(spans[0].second, 495 + 1e-6);
        EXPECT_GE(spans[1].first, 505 - 1e-6);
        EXPECT_NEAR(spans[1].second, 1000, 1e-9);
    }
}

// Holes through the axis at one position, k of them 180/k degrees apart, of radius r in a bar of
// radius R: wherever asin(r / R) < 90 / k the bar reaches its full radius between the holes, so
// the silhouette is the plain bar's outline however the bar is turned about its axis.
TEST(TurningSilhouette, CrossingHolesLeaveTheBarWholeHoweverItIsTurned) {
    using support::detail::cylinder;
    struct Row {
        int holes;
        double radius;
    };
    // A bar of radius 20 from X 0 to 100, and a shaft of radius 25 to X 60 and 15 beyond, holes
    // at X 50 and 30.
    const std::string bar =
        R"({"cylinder": {"base": [0, 0, 0], "axis": [1, 0, 0], "radius": 20, "height": 100}})";
    const std::string shaft = R"({"fuse": [
        {"cylinder": {"base": [0, 0, 0], "axis": [1, 0, 0], "radius": 25, "height": 60}},
        {"cylinder": {"base": [60, 0, 0], "axis": [1, 0, 0], "radius": 15, "height": 40}}]})";
    struct Case {
        std::string part;
        double x, barRadius;
        Row holes;
        std::vector<std::pair<double, double>> outline;
    };
    const std::vector<std::pair<double, double>> plainBar = {{0, 0}, {0, 20}, {100, 20}, {100, 0}};
    const std::vector<std::pair<double, double>> plainShaft = {{0, 0},   {0, 25},   {60, 25},
                                                               {60, 15}, {100, 15}, {100, 0}};
    const Case cases[] = {
        {bar, 50, 20, {2, 12}, plainBar},     {bar, 50, 20, {6, 3}, plainBar},
        {bar, 50, 20, {4, 6}, plainBar},      {bar, 50, 20, {3, 8}, plainBar},
        {shaft, 30, 25, {3, 11}, plainShaft},
    };
    for (const Case &c : cases) {
        ASSERT_LT(std::asin(c.holes.radius / c.barRadius), M_PI / 2 / c.holes.holes);
        std::vector<std::string> cuts;
        for (int k = 0; k < c.holes.holes; ++k) {
            const double a = M_PI * k / c.holes.holes, cy = std::cos(a), cz = std::sin(a);
            const double half = c.barRadius + 5;
            cuts.push_back(
                cylinder({c.x, -half * cy, -half * cz}, {0, cy, cz}, c.holes.radius, 2 * half));
        }
        for (double degrees : {0.0, 10.0, 15.0, 17.0, 20.0, 73.0}) {
            SCOPED_TRACE(std::to_string(c.holes.holes) + " holes of radius " +
                         std::to_string(c.holes.radius) + " turned " + std::to_string(degrees));
            SolidData crossed = solid(support::cutAway(c.part, cuts));
            hostsim::transformSolid(
                crossed, hostsim::Similarity::rotation({0, 0, 0}, {1, 0, 0}, degrees * M_PI / 180));
            const auto profile =
                hostsim::turningSilhouette(crossed, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
            EXPECT_TRUE(profile.onAxis);
            EXPECT_EQ(profile.chains.size(), 1u);
            const auto got =
                profile.chains.empty() ? decltype(corners({})){} : corners(profile.chains[0]);
            EXPECT_EQ(got.size(), c.outline.size());
            for (std::size_t i = 0; i < got.size() && got.size() == c.outline.size(); ++i) {
                EXPECT_NEAR(got[i].first, c.outline[i].first, 1e-7) << i;
                EXPECT_NEAR(got[i].second, c.outline[i].second, 1e-7) << i;
            }
        }
    }
}

// A kernel step that fails while the stretches of the cross features are traced leaves no
// outline at all: a stretch left out would split the part into pieces it does not lie in.
TEST(TurningSilhouette, AKernelFailureOverTheCrossFeaturesTracesNothing) {
    using support::detail::cylinder;
    // Four holes of radius 9 through a bar of radius 20, 15 apart, each turned 45 degrees from the
    // one before: each takes asin(9 / 20) = 26.7 degrees on either side of its own, so together
    // they take every angle of the stretch they share, and no plane traces it whole, though at
    // every position the material reaches the full radius at some angle.
    std::vector<std::string> holes;
    for (int k = 0; k < 4; ++k) {
        const double a = M_PI / 4 * k, c = std::cos(a), sn = std::sin(a);
        holes.push_back(cylinder({20.0 + 15 * k, -25 * c, -25 * sn}, {0, c, sn}, 9, 50));
    }
    const std::string crossed = support::cutAway(
        R"({"cylinder": {"base": [0, 0, 0], "axis": [1, 0, 0], "radius": 20, "height": 100}})",
        holes);
    for (const std::string step : {"section across the axis", "union of the sections"}) {
        SCOPED_TRACE(step);
        bool asked = false;
        hostsim::failKernelSteps([&](const std::string &s) {
            asked = asked || s == step;
            return s == step;
        });
        const SolidData part = solid(crossed);
        const auto failed = hostsim::turningSilhouette(part, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        hostsim::failKernelSteps({});
        EXPECT_TRUE(asked);
        EXPECT_TRUE(failed.chains.empty()) << failed.chains.size() << " pieces";
        // The failure is not kept: asked again, the silhouette is traced.
        const auto traced = hostsim::turningSilhouette(part, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        ASSERT_EQ(traced.chains.size(), 1u);
        EXPECT_EQ(corners(traced.chains[0]),
                  (std::vector<std::pair<double, double>>{{0, 0}, {0, 20}, {100, 20}, {100, 0}}));
    }
}

// A cross hole cutting into an end face leaves the end face whole down to the axis: the bay
// around the axis that the hole leaves at every angle was made by no turning tool. A bore turned
// into the end face stays.
TEST(TurningSilhouette, ACrossHoleIntoAnEndFaceLeavesTheEndFaceWhole) {
    const auto shaft =
        hostsim::turningSilhouette(solid(support::kCrossShaft), {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    ASSERT_EQ(shaft.chains.size(), 1u);
    const auto plain = corners(shaft.chains[0]);
    struct Row {
        std::string cut;
        std::vector<std::pair<double, double>> expected;
    };
    auto hole = [](double x, double angle) {
        return support::crossFeature(support::CrossKind::HoleThrough, angle, x);
    };
    const Row rows[] = {
        {hole(-1, 90), plain},
        {hole(-1, 0), plain},
        {hole(-1, 30), plain},
        {hole(-79, 90), plain},
        {hole(-79.5, 180), plain},
        {R"({"cylinder": {"base": [-5, 0, 0], "axis": [1, 0, 0], "radius": 3, "height": 6}})",
         {{-80, 0}, {-80, 20}, {-20, 20}, {-20, 15}, {0, 15}, {0, 3}, {-5, 3}, {-5, 0}}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.cut);
        const auto profile =
            hostsim::turningSilhouette(solid(support::cutAway(support::kCrossShaft, {r.cut})),
                                       {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        EXPECT_TRUE(profile.onAxis);
        ASSERT_EQ(profile.chains.size(), 1u);
        EXPECT_EQ(corners(profile.chains[0]), r.expected);
    }
}

// A lug on the shaft is turned off with it: whichever side it stands on, the silhouette shows
// its farthest corners, which lie hypot(3, 25) from the axis, over its length.
TEST(TurningSilhouette, ALugOnAnySideShowsItsFarthestCorners) {
    const double corner = std::hypot(3.0, 25.0);
    for (double angle : {0.0, 30.0, 90.0, 180.0, 250.0}) {
        SCOPED_TRACE(std::to_string(angle) + " degrees");
        const std::string lugged = R"({"fuse": [)" + std::string(support::kCrossShaft) + ", " +
                                   support::detail::prism(angle, -60, -40, 15, 25, 3) + "]}";
        const auto profile =
            hostsim::turningSilhouette(solid(lugged), {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        ASSERT_EQ(profile.chains.size(), 1u);
        const auto c = corners(profile.chains[0]);
        ASSERT_EQ(c.size(), 10u);
        const std::vector<std::pair<double, double>> expected = {
            {-80, 0},  {-80, 20}, {-60, 20}, {-60, corner}, {-40, corner},
            {-40, 20}, {-20, 20}, {-20, 15}, {0, 15},       {0, 0}};
        for (std::size_t i = 0; i < c.size(); ++i) {
            EXPECT_EQ(c[i].first, expected[i].first) << i;
            EXPECT_NEAR(c[i].second, expected[i].second, 1e-9) << i;
        }
    }
}

struct Step {
    double x0, x1, radius;
};

struct Part {
    std::vector<Step> steps;
    double bore = 0;
    std::vector<std::string> cuts;
    int crossings = 0; // positions along the axis where holes cross through it
    std::string described;
};

std::string line(double xa, double ya, double xb, double yb) {
    using support::detail::num;
    return R"({"line": [[)" + num(xa) + ", " + num(ya) + "], [" + num(xb) + ", " + num(yb) + "]]}";
}

// The part turned about the X axis: its steps from left to right above the bore (or the axis).
std::string turned(const Part &p) {
    std::string profile =
        line(p.steps.front().x0, p.bore, p.steps.front().x0, p.steps.front().radius);
    for (std::size_t i = 0; i < p.steps.size(); ++i) {
        const Step &s = p.steps[i];
        profile += ", " + line(s.x0, s.radius, s.x1, s.radius);
        const double next = i + 1 < p.steps.size() ? p.steps[i + 1].radius : p.bore;
        profile += ", " + line(s.x1, s.radius, s.x1, next);
    }
    profile += ", " + line(p.steps.back().x1, p.bore, p.steps.front().x0, p.bore);
    return R"({"revolution": {"profile": [)" + profile +
           R"(], "origin": [0, 0, 0], "axis": [1, 0, 0]}})";
}

// An angle about the axis (degrees from +Y towards +Z): as often as not one of the four sides,
// +Y (where the profile is drawn, and the seam of the turned faces lies) among them.
double sideAngle(std::mt19937 &rng) {
    if (std::uniform_int_distribution<>(0, 1)(rng))
        return 90.0 * std::uniform_int_distribution<>(0, 3)(rng);
    return std::uniform_real_distribution<>(0, 360)(rng);
}

// A cross feature on the step, clear of its shoulders by 2, that leaves at most the angles of
// two sectors of 2 asin(0.3) (a hole through), or one of 2 acos(0.75) (a flat), cut at any
// position: three of them never cut a whole turn.
std::string crossFeature(std::mt19937 &rng, const Step &s, double bore) {
    using support::detail::cylinder;
    using support::detail::P3;
    using support::detail::prism;
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<>(a, b)(rng); };
    const double angle = sideAngle(rng), a = angle * M_PI / 180;
    const double c = std::cos(a), sn = std::sin(a), R = s.radius, length = s.x1 - s.x0;
    // The wall a feature may cut into, from the bore (or the axis) out.
    const double wall = R - bore;
    switch (std::uniform_int_distribution<>(0, 4)(rng)) {
    case 0: { // a hole through, narrower than the bore
        const double r = std::min({0.3 * R, length / 2 - 2.5, bore > 0 ? bore - 1 : R});
        if (r < 0.5)
            break;
        const double radius = uniform(0.5, r), x = uniform(s.x0 + 2 + radius, s.x1 - 2 - radius);
        return cylinder({x, -(R + 10) * c, -(R + 10) * sn}, {0, c, sn}, radius, 2 * R + 20);
    }
    case 1: { // a blind hole from the outside
        const double r = std::min(0.3 * R, length / 2 - 2.5);
        if (r < 0.5 || wall < 3)
            break;
        const double radius = uniform(0.5, r), x = uniform(s.x0 + 2 + radius, s.x1 - 2 - radius);
        const double depth = uniform(1, wall - 1.5);
        return cylinder({x, (R - depth) * c, (R - depth) * sn}, {0, c, sn}, radius, depth + 10);
    }
    case 2: { // a keyway
        if (length < 8 || wall < 3)
            break;
        const double width = uniform(1, std::min(0.5 * R, 8.0)), depth = uniform(0.5, wall - 1.5);
        const double from = uniform(s.x0 + 2, s.x1 - 6), to = uniform(from + 2, s.x1 - 2);
        return prism(angle, from, to, R - depth, R + 5, width / 2);
    }
    case 3: { // a flat
        const double most = std::min(0.25 * R, wall - 1.5);
        if (length < 8 || most < 0.5)
            break;
        const double depth = uniform(0.5, most);
        const double from = uniform(s.x0 + 2, s.x1 - 6), to = uniform(from + 2, s.x1 - 2);
        return prism(angle, from, to, R - depth, R + 10, R + 10);
    }
    default: { // a hole through the axis at 60 degrees to it, narrower than the bore
        const double r = std::min({0.3 * R, bore > 0 ? bore - 1 : R});
        // Along the axis it reaches R tan 30 and its radius over sin 60 from where it crosses.
        const double reach = R * std::tan(M_PI / 6);
        const double room = (length - 5) / 2 - reach;
        const double radius = std::min(r, room * std::sin(M_PI / 3));
        if (radius < 0.5)
            break;
        const double spread = reach + radius / std::sin(M_PI / 3) + 2;
        const double x = uniform(s.x0 + spread, s.x1 - spread);
        const P3 d{0.5, 0.8660254037844387 * c, 0.8660254037844387 * sn};
        const double half = 2 * (R + 10);
        return cylinder({x - half * d.x, -half * d.y, -half * d.z}, d, radius, 2 * half);
    }
    }
    return {};
}

// A hole through the axis: where along it, its angle about it (radians from +Y towards +Z),
// its radius.
struct Hole {
    double x, angle, radius;
};

// True when, at every position along the axis that the holes reach (sampled every 0.01), the
// holes leave a gap of at least half a degree about the axis at distance rho from it, and so
// also farther out: at x a hole of radius r at along the axis takes the angles within
// asin(sqrt(r^2 - (x - at)^2) / rho) of its own, on both sides of the axis.
bool wholeAtSomeAngle(const std::vector<Hole> &holes, double rho) {
    double from = 1e300, to = -1e300;
    for (const Hole &h : holes) {
        from = std::min(from, h.x - h.radius);
        to = std::max(to, h.x + h.radius);
    }
    for (double x = from; x <= to; x += 0.01) {
        std::vector<std::pair<double, double>> taken;
        for (const Hole &h : holes) {
            const double d = h.radius * h.radius - (x - h.x) * (x - h.x);
            if (d <= 0)
                continue;
            if (std::sqrt(d) >= rho)
                return false;
            const double half = std::asin(std::sqrt(d) / rho);
            const double a = std::fmod(std::fmod(h.angle - half, M_PI) + M_PI, M_PI);
            taken.emplace_back(a, std::min(a + 2 * half, M_PI));
            if (a + 2 * half > M_PI)
                taken.emplace_back(0.0, a + 2 * half - M_PI);
        }
        if (taken.empty())
            continue;
        std::sort(taken.begin(), taken.end());
        double gap = 0, reached = taken.front().second;
        for (const auto &[a, b] : taken) {
            gap = std::max(gap, a - reached);
            reached = std::max(reached, b);
        }
        gap = std::max(gap, M_PI + taken.front().first - reached);
        if (gap < 0.5 * M_PI / 180)
            return false;
    }
    return true;
}

Part randomPart(std::mt19937 &rng) {
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<>(a, b)(rng); };
    Part p;
    double x = std::uniform_int_distribution<>(0, 1)(rng) ? uniform(-2000, 2000) : 0;
    const int steps = std::uniform_int_distribution<>(1, 4)(rng);
    double last = 0;
    for (int i = 0; i < steps; ++i) {
        double radius = 0;
        do
            radius = std::round(uniform(12, 30) * 4) / 4;
        while (std::abs(radius - last) < 1);
        const double length = std::round(uniform(15, 50) * 4) / 4;
        p.steps.push_back({x, x + length, radius});
        x += length;
        last = radius;
    }
    double thinnest = 1e9;
    for (const Step &s : p.steps)
        thinnest = std::min(thinnest, s.radius);
    if (std::uniform_int_distribution<>(0, 2)(rng) == 0)
        p.bore = std::round(uniform(4, thinnest - 6) * 4) / 4;
    // One part in three has holes crossing through the axis at one position on a step of its
    // own, which no other feature shares; one in two of those, a second such position
    // overlapping the first along the axis, its holes turned between the first's.
    std::size_t crossed = p.steps.size();
    if (std::uniform_int_distribution<>(0, 2)(rng) == 0) {
        crossed = std::uniform_int_distribution<std::size_t>(0, p.steps.size() - 1)(rng);
        const Step &s = p.steps[crossed];
        const int k = std::uniform_int_distribution<>(2, 6)(rng);
        // Each hole leaves the turned faces whole beyond asin(r / radius) of its axis; below
        // 90 / k less 1.5 degrees the k of them leave gaps of 3 degrees or more between them,
        // outside and in the bore: one part in two has gaps that narrow.
        const double inner = std::min(s.radius, p.bore > 0 ? p.bore : s.radius);
        const double widest = inner * std::sin(M_PI / 2 / k - 1.5 * M_PI / 180);
        const double r = std::min(widest, (s.x1 - s.x0) / 2 - 1);
        if (r >= 0.5) {
            const double radius = std::uniform_int_distribution<>(0, 1)(rng) ? r : uniform(0.5, r),
                         at = uniform(s.x0 + radius + 1, s.x1 - radius - 1);
            const double first = sideAngle(rng);
            std::vector<Hole> holes;
            for (int i = 0; i < k; ++i)
                holes.push_back({at, (first + 180.0 * i / k) * M_PI / 180, radius});
            const double room0 = at - radius - (s.x0 + radius + 1),
                         room1 = s.x1 - radius - 1 - (at + radius);
            if (std::uniform_int_distribution<>(0, 1)(rng) && std::max(room0, room1) > 0) {
                // The second position apart from the first by less than a hole's diameter.
                const bool right = room1 >= room0;
                const double apart =
                    uniform(radius, std::min(2 * radius, radius + std::max(room0, room1)));
                std::vector<Hole> both = holes;
                for (int i = 0; i < k; ++i)
                    both.push_back({right ? at + apart : at - apart,
                                    (first + 90.0 / k + 180.0 * i / k) * M_PI / 180, radius});
                if (wholeAtSomeAngle(both, inner))
                    holes = both;
            }
            p.crossings = holes.size() > static_cast<std::size_t>(k) ? 2 : 1;
            for (const Hole &h : holes) {
                const double half = s.radius + 5, c = std::cos(h.angle), sn = std::sin(h.angle);
                p.cuts.push_back(support::detail::cylinder({h.x, -half * c, -half * sn}, {0, c, sn},
                                                           h.radius, 2 * half));
            }
        }
    }
    const int features = std::uniform_int_distribution<>(1, 3)(rng);
    for (int tries = 0, made = 0; made < features && tries < 20; ++tries) {
        // Features crowd one step more often than not, so that they share a stretch.
        std::size_t at =
            made == 0 || std::uniform_int_distribution<>(0, 1)(rng)
                ? std::uniform_int_distribution<std::size_t>(0, p.steps.size() - 1)(rng)
                : 0;
        if (at == crossed)
            continue;
        if (std::string cut = crossFeature(rng, p.steps[at], p.bore); !cut.empty()) {
            p.cuts.push_back(std::move(cut));
            ++made;
        }
    }
    return p;
}

// The outline of the part without its cross features, as the test knows it from its steps:
// clockwise from the foot of its left face.
std::vector<std::pair<double, double>> plainOutline(const Part &p) {
    std::vector<std::pair<double, double>> out{{p.steps.front().x0, p.bore}};
    for (const Step &s : p.steps) {
        out.emplace_back(s.x0, s.radius);
        out.emplace_back(s.x1, s.radius);
    }
    out.emplace_back(p.steps.back().x1, p.bore);
    return out;
}

// Random stepped shafts and tubes with up to three cross features, and holes crossing through the
// axis, that leave every position along the axis whole at some angle: their silhouette is the
// outline of their steps, wherever the part lies along the axis, however it is turned about it
// (not at all in a third of the runs, so that features lie on +Y and the other sides exactly)
// and whichever half plane it is drawn in.
TEST(TurningSilhouette, RandomCrossFeaturesThatLeaveAnAngleWholeLeaveThePlainPart) {
    std::mt19937 rng(20261216);
    int withCuts = 0, overlapping = 0;
    for (int run = 0; run < 60; ++run) {
        const Part part = randomPart(rng);
        if (part.cuts.empty())
            continue;
        ++withCuts;
        overlapping += part.crossings == 2;
        const double turn = std::uniform_int_distribution<>(0, 2)(rng) == 0
                                ? 0
                                : std::uniform_real_distribution<>(0, 2 * M_PI)(rng);
        const double sideAt = sideAngle(rng) * M_PI / 180;
        const Xyz side{0, std::cos(sideAt), std::sin(sideAt)};
        SCOPED_TRACE("run " + std::to_string(run) + ": " +
                     support::cutAway(turned(part), part.cuts) + " turned " + std::to_string(turn));
        SolidData crossed = solid(support::cutAway(turned(part), part.cuts));
        hostsim::transformSolid(crossed, hostsim::Similarity::rotation({0, 0, 0}, {1, 0, 0}, turn));
        const auto profile = hostsim::turningSilhouette(crossed, {0, 0, 0}, {1, 0, 0}, side);
        EXPECT_TRUE(profile.onAxis);
        ASSERT_EQ(profile.chains.size(), 1u);
        const auto want = plainOutline(part);
        const auto got = cornersIn(profile.chains[0], side);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, want[i].first, 1e-7) << i;
            EXPECT_NEAR(got[i].second, want[i].second, 1e-7) << i;
        }
    }
    EXPECT_GE(withCuts, 50);
    EXPECT_GE(overlapping, 4);
}

// Random sectors of tubes (from the axis or off it) and triangular bars, each within less than a
// half turn about the axis and turned anywhere about it: they do not lie on the axis, and a
// sector's silhouette spans its length from its inner to its outer radius.
TEST(TurningSilhouette, RandomSolidsBesideTheAxisShowTheirReach) {
    using support::detail::num;
    std::mt19937 rng(20261217);
    auto uniform = [&](double a, double b) { return std::uniform_real_distribution<>(a, b)(rng); };
    auto at = [](double x, double r, double a) {
        return "[" + num(x) + ", " + num(r * std::cos(a)) + ", " + num(r * std::sin(a)) + "]";
    };
    for (int run = 0; run < 16; ++run) {
        const double x0 = std::round(uniform(-100, 100)), x1 = x0 + std::round(uniform(10, 80));
        const double first = uniform(0, 2 * M_PI), span = uniform(10, 170) * M_PI / 180;
        std::string profile;
        double nearest = 0, farthest = 0;
        if (run % 2 == 0) { // a sector of a tube, from the axis every fourth run
            const double r0 = run % 4 == 0 ? 0 : std::round(uniform(2, 15)),
                         r1 = r0 + std::round(uniform(3, 15));
            const double a1 = first + span;
            const std::string centre = "[" + num(x0) + ", 0, 0]";
            profile = R"({"line": [)" + at(x0, r0, first) + ", " + at(x0, r1, first) +
                      R"(]}, {"arc": {"center": )" + centre + R"(, "start": )" + at(x0, r1, first) +
                      R"(, "end": )" + at(x0, r1, a1) + R"(, "normal": [1, 0, 0]}}, )";
            if (r0 > 0)
                profile += R"({"line": [)" + at(x0, r1, a1) + ", " + at(x0, r0, a1) +
                           R"(]}, {"arc": {"center": )" + centre + R"(, "start": )" +
                           at(x0, r0, a1) + R"(, "end": )" + at(x0, r0, first) +
                           R"(, "normal": [-1, 0, 0]}})";
            else
                profile += R"({"line": [)" + at(x0, r1, a1) + ", " + at(x0, 0, 0) + "]}";
            nearest = r0;
            farthest = r1;
        } else { // a triangle, its corners within the span
            double a[3], r[3];
            for (int k = 0; k < 3; ++k) {
                a[k] = first + span * k / 2 + (k == 1 ? uniform(-0.4, 0.4) * span : 0);
                r[k] = uniform(5, 25);
            }
            nearest = 1e300;
            for (int k = 0; k < 3; ++k) {
                const int n = (k + 1) % 3;
                profile += std::string(k ? ", " : "") + R"({"line": [)" + at(x0, r[k], a[k]) +
                           ", " + at(x0, r[n], a[n]) + "]}";
                farthest = std::max(farthest, r[k]);
                // The nearest point of the side from corner k to corner n.
                const double py = r[k] * std::cos(a[k]), pz = r[k] * std::sin(a[k]);
                const double dy = r[n] * std::cos(a[n]) - py, dz = r[n] * std::sin(a[n]) - pz;
                const double t = std::clamp(-(py * dy + pz * dz) / (dy * dy + dz * dz), 0.0, 1.0);
                nearest = std::min(nearest, std::hypot(py + t * dy, pz + t * dz));
            }
        }
        const std::string json = R"({"extrusion": {"profile": [)" + profile +
                                 R"(], "direction": [)" + num(x1 - x0) + ", 0, 0]}}";
        const double sideAt = sideAngle(rng) * M_PI / 180;
        const Xyz side{0, std::cos(sideAt), std::sin(sideAt)};
        SCOPED_TRACE("run " + std::to_string(run) + ": " + json);
        const auto profileSeen =
            hostsim::turningSilhouette(solid(json), {0, 0, 0}, {1, 0, 0}, side);
        EXPECT_FALSE(profileSeen.onAxis);
        if (run % 2 == 1)
            continue;
        EXPECT_EQ(profileSeen.chains.size(), 1u);
        if (profileSeen.chains.size() != 1)
            continue;
        const std::vector<std::pair<double, double>> want = {
            {x0, nearest}, {x0, farthest}, {x1, farthest}, {x1, nearest}};
        const auto got = cornersIn(profileSeen.chains[0], side);
        EXPECT_EQ(got.size(), want.size());
        if (got.size() != want.size())
            continue;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, want[i].first, 1e-7) << i;
            EXPECT_NEAR(got[i].second, want[i].second, 1e-7) << i;
        }
    }
}

} // namespace

// A rounded shoulder or end is one arc about the same centre however the part is turned about its
// axis and whichever half plane it is drawn in: only where the half plane meets the seam the
// part was turned from does the kernel hand its section back as a circle.
TEST(TurningSilhouette, RoundedShouldersAreOneArcAtEveryTurn) {
    struct Case {
        const char *name;
        const char *profile;
        // The outline clockwise from its lowest left corner, along the axis and out from it.
        std::vector<std::pair<double, double>> corners;
        std::size_t arc; // the element that is the arc
        std::pair<double, double> centre;
        double radius;
        double turning; // the sign of the arc's normal along the plane's normal
    };
    const Case cases[] = {
        {"a convex shoulder",
         R"({"line": [[0, 0], [60, 0]]}, {"line": [[60, 0], [60, 10]]},
            {"line": [[60, 10], [30, 10]]}, {"line": [[30, 10], [30, 15]]},
            {"arc": {"center": [25, 15], "start": [30, 15], "end": [25, 20]}},
            {"line": [[25, 20], [0, 20]]}, {"line": [[0, 20], [0, 0]]})",
         {{0, 0}, {0, 20}, {25, 20}, {30, 15}, {30, 10}, {60, 10}, {60, 0}},
         2,
         {25, 15},
         5,
         -1},
        {"a concave fillet",
         R"({"line": [[0, 0], [0, 20]]}, {"line": [[0, 20], [30, 20]]},
            {"line": [[30, 20], [30, 15]]},
            {"arc": {"center": [35, 15], "start": [30, 15], "end": [35, 10]}},
            {"line": [[35, 10], [60, 10]]}, {"line": [[60, 10], [60, 0]]},
            {"line": [[60, 0], [0, 0]]})",
         {{0, 0}, {0, 20}, {30, 20}, {30, 15}, {35, 10}, {60, 10}, {60, 0}},
         3,
         {35, 15},
         5,
         1},
        {"a ball end",
         R"({"line": [[0, 0], [50, 0]]},
            {"arc": {"center": [40, 0], "start": [50, 0], "end": [40, 10]}},
            {"line": [[40, 10], [0, 10]]}, {"line": [[0, 10], [0, 0]]})",
         {{0, 0}, {0, 10}, {40, 10}, {50, 0}},
         2,
         {40, 0},
         10,
         -1},
    };
    for (const Case &c : cases)
        for (const double degrees : {0.0, 17.0, 73.0, 180.0, 271.0})
            for (const Xyz side : {Xyz{0, 1, 0}, Xyz{0, 0, -1}}) {
                SCOPED_TRACE(std::string(c.name) + " turned " + std::to_string(degrees) +
                             " drawn towards " + std::to_string(side.y) + ", " +
                             std::to_string(side.z));
                SolidData part = solid(R"({"revolution": {"profile": [)" + std::string(c.profile) +
                                       R"(], "origin": [0, 0, 0], "axis": [1, 0, 0]}})");
                hostsim::transformSolid(part, hostsim::Similarity::rotation({0, 0, 0}, {1, 0, 0},
                                                                            degrees * M_PI / 180));
                const auto profile = hostsim::turningSilhouette(part, {0, 0, 0}, {1, 0, 0}, side);
                EXPECT_TRUE(profile.onAxis);
                // The profile a turning tool works on is the half section's, the same arc.
                const std::pair<const char *, std::vector<std::vector<hostsim::ChainElement>>>
                    outlines[] = {
                        {"silhouette", profile.chains},
                        {"half section", hostsim::halfSection(part, {0, 0, 0}, {1, 0, 0}, side)}};
                for (const auto &[what, chains] : outlines) {
                    SCOPED_TRACE(what);
                    EXPECT_EQ(chains.size(), 1u);
                    if (chains.size() != 1)
                        continue;
                    const auto &chain = chains[0];
                    const auto got = cornersIn(chain, side);
                    EXPECT_EQ(got.size(), c.corners.size());
                    if (got.size() != c.corners.size())
                        continue;
                    for (std::size_t i = 0; i < got.size(); ++i) {
                        EXPECT_NEAR(got[i].first, c.corners[i].first, 1e-6) << i;
                        EXPECT_NEAR(got[i].second, c.corners[i].second, 1e-6) << i;
                        EXPECT_EQ(chain[i].arc, i == c.arc) << i;
                    }
                    const hostsim::ChainElement &arc = chain[c.arc];
                    EXPECT_NEAR(hostsim::length(arc.center - Xyz{1, 0, 0} * c.centre.first -
                                                side * c.centre.second),
                                0, 1e-6);
                    EXPECT_NEAR(hostsim::length(arc.start - arc.center), c.radius, 1e-6);
                    EXPECT_NEAR(hostsim::length(arc.end - arc.center), c.radius, 1e-6);
                    EXPECT_GT(c.turning *
                                  hostsim::dot(arc.normal, hostsim::cross(Xyz{1, 0, 0}, side)),
                              0.99);
                }
            }
}
