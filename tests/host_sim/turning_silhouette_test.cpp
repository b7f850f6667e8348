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
    };
    for (const auto &[name, json] : cases) {
        SCOPED_TRACE(name);
        const std::string described =
            std::string(json) == "hexagon beside" ? prism(6, 12, 10, 3, 0) : json;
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
    };
    const Row rows[] = {
        {"a hexagon 24 across corners", prism(6, 12, 0, 0, 0), 12},
        {"a hexagon turned 10 degrees", prism(6, 12, 10, 0, 0), 12},
        {"a square 20 across flats", prism(4, 10 * std::sqrt(2.0), 45, 0, 0), 10 * std::sqrt(2.0)},
        {"a rectangle 30 by 10", R"({"box": {"min": [0, -15, -5], "max": [60, 15, 5]}})",
         std::hypot(15.0, 5.0)},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const auto profile =
            hostsim::turningSilhouette(solid(r.json), {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        EXPECT_TRUE(profile.onAxis);
        ASSERT_EQ(profile.chains.size(), 1u);
        const auto c = corners(profile.chains[0]);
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
    // The corners in the half plane: along the axis and along side.
    auto cornersIn = [](const std::vector<hostsim::ChainElement> &chain, Xyz side) {
        std::vector<std::pair<double, double>> out;
        for (const auto &e : chain)
            out.emplace_back(e.start.x, hostsim::dot(e.start, side) + 0.0);
        return out;
    };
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

} // namespace
