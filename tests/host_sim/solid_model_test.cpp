// Solids built on the geometry kernel: shapes from their descriptions, their faces and edges,
// their boxes, outlines and half sections, and the documents the host refuses.
#include "tests/support/temp_machine.h"

#include "host_sim/doc_geometry.h"
#include "host_sim/solid_model.h"
#include "korven/host_error.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

using hostsim::Json;
using hostsim::SolidData;
using hostsim::Xyz;
namespace geo = hostsim::geo;

namespace {

const double kR2 = std::sqrt(2.0);

SolidData solid(const std::string &json, const std::string &folder = {}) {
    int32_t keys = 0;
    return hostsim::solidFromJson(Json::parse(json), "solid", keys, folder);
}

// The frame turned 45 degrees about Z: x' = (x + y) / sqrt 2, y' = (y - x) / sqrt 2.
geo::Frame turned() {
    return geo::frameFromAxes({0, 0, 0}, {1, 1, 0}, {-1, 1, 0});
}

struct BoxCase {
    const char *name;
    const char *json;
    Xyz min, max;             // in the world
    Xyz turnedMin, turnedMax; // in the frame turned 45 degrees about Z
};

// A shaft along X turned from the profile: radius 15 from x = 0 to 30, radius 10 to x = 50.
const char *const kShaft = R"({"revolution": {"profile": [
    {"line": [[0, 0], [50, 0]]}, {"line": [[50, 0], [50, 10]]}, {"line": [[50, 10], [30, 10]]},
    {"line": [[30, 10], [30, 15]]}, {"line": [[30, 15], [0, 15]]}, {"line": [[0, 15], [0, 0]]}],
    "origin": [0, 0, 0], "axis": [1, 0, 0]}})";

class SolidBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(SolidBox, IsExactInTheWorldAndInATurnedFrame) {
    const BoxCase &c = GetParam();
    const SolidData s = solid(c.json);
    for (const auto &[frame, lo, hi] :
         {std::tuple{geo::Frame{}, c.min, c.max}, std::tuple{turned(), c.turnedMin, c.turnedMax}}) {
        const auto box = hostsim::solidBox(s, frame);
        ASSERT_TRUE(box.has_value());
        EXPECT_NEAR(box->min.x, lo.x, 1e-7);
        EXPECT_NEAR(box->min.y, lo.y, 1e-7);
        EXPECT_NEAR(box->min.z, lo.z, 1e-7);
        EXPECT_NEAR(box->max.x, hi.x, 1e-7);
        EXPECT_NEAR(box->max.y, hi.y, 1e-7);
        EXPECT_NEAR(box->max.z, hi.z, 1e-7);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Solids, SolidBox,
    ::testing::Values(BoxCase{"box",
                              R"({"box": {"min": [0, 0, 0], "max": [10, 20, 30]}})",
                              {0, 0, 0},
                              {10, 20, 30},
                              {0, -10 / kR2, 0},
                              {30 / kR2, 20 / kR2, 30}},
                      // Lying along X: its end circles reach the radius across the axis.
                      BoxCase{"cylinder",
                              R"({"cylinder": {"base": [0, 0, 0], "axis": [1, 0, 0], "radius": 2,
                    "height": 5}})",
                              {0, -2, -2},
                              {5, 2, 2},
                              {-kR2, -7 / kR2, -2},
                              {7 / kR2, kR2, 2}},
                      // Upright, radius 10 at the base: as wide in every direction across Z.
                      BoxCase{"cone",
                              R"({"cone": {"base": [0, 0, 0], "axis": [0, 0, 1], "radius1": 10,
                    "radius2": 5, "height": 20}})",
                              {-10, -10, 0},
                              {10, 10, 20},
                              {-10, -10, 0},
                              {10, 10, 20}},
                      // A D: a segment and a half circle bulging to y = -5, extruded 3.
                      BoxCase{"extrusion",
                              R"({"extrusion": {"profile": [{"line": [[5, 0], [-5, 0]]},
                    {"arc": {"center": [0, 0], "start": [-5, 0], "end": [5, 0]}}],
                    "direction": [0, 0, 3]}})",
                              {-5, -5, 0},
                              {5, 0, 3},
                              {-5, -5, 0},
                              {5 / kR2, 5 / kR2, 3}},
                      BoxCase{"revolution",
                              kShaft,
                              {0, -15, -15},
                              {50, 15, 15},
                              {-15 / kR2, -60 / kR2, -15},
                              {60 / kR2, 15 / kR2, 15}},
                      // A cube with its half x > 5 cut away.
                      BoxCase{"cut",
                              R"({"cut": [{"box": {"min": [0, 0, 0], "max": [10, 10, 10]}},
                            {"box": {"min": [5, -1, -1], "max": [20, 11, 11]}}]})",
                              {0, 0, 0},
                              {5, 10, 10},
                              {0, -5 / kR2, 0},
                              {15 / kR2, 10 / kR2, 10}},
                      // A cube with a round boss of radius 3 on top.
                      BoxCase{"fuse",
                              R"({"fuse": [{"box": {"min": [0, 0, 0], "max": [10, 10, 10]}},
                    {"cylinder": {"base": [5, 5, 10], "radius": 3, "height": 5}}]})",
                              {0, 0, 0},
                              {10, 10, 15},
                              {0, -10 / kR2, 0},
                              {20 / kR2, 10 / kR2, 15}},
                      // A quarter of a cylinder of radius 10: seen turned, its arc reaches 10, not
                      // the cube's corner at 10 sqrt 2.
                      BoxCase{"common",
                              R"({"common": [{"box": {"min": [0, 0, 0], "max": [10, 10, 10]}},
                    {"cylinder": {"base": [0, 0, -1], "radius": 10, "height": 12}}]})",
                              {0, 0, 0},
                              {10, 10, 10},
                              {0, -10 / kR2, 0},
                              {10, 10 / kR2, 10}},
                      BoxCase{
                          "moved",
                          R"({"box": {"min": [0, 0, 0], "max": [10, 20, 30]}, "move": [1, 2, 3]})",
                          {1, 2, 3},
                          {11, 22, 33},
                          {3 / kR2, -9 / kR2, 3},
                          {33 / kR2, 21 / kR2, 33}}),
    [](const auto &i) { return std::string(i.param.name); });

// A plate 100 by 60 by 10 with four through holes of radius 5.
const char *const kDrilledPlate = R"({"cut": [
    {"box": {"min": [0, 0, 0], "max": [100, 60, 10]}},
    {"cylinder": {"base": [20, 15, -1], "radius": 5, "height": 12}},
    {"cylinder": {"base": [80, 15, -1], "radius": 5, "height": 12}},
    {"cylinder": {"base": [20, 45, -1], "radius": 5, "height": 12}},
    {"cylinder": {"base": [80, 45, -1], "radius": 5, "height": 12}}]})";

const hostsim::BrepFace *faceAt(const SolidData &s, const std::string &surface, Xyz normal,
                                double level) {
    for (const auto &f : s.faces)
        if (f.surface == surface && hostsim::length(f.normal - normal) < 1e-9 &&
            std::abs(hostsim::dot(f.origin, normal) - level) < 1e-9)
            return &f;
    return nullptr;
}

TEST(SolidTopology, DrilledPlateHasItsFacesLoopsAndSharedEdges) {
    const SolidData s = solid(kDrilledPlate);
    auto count = [](const auto &list, const std::string &kind, auto member) {
        return std::count_if(list.begin(), list.end(),
                             [&](const auto &x) { return x.*member == kind; });
    };
    // Six sides and four bores; the box's twelve edges, and per bore two circles and a seam.
    EXPECT_EQ(s.faces.size(), 10u);
    EXPECT_EQ(count(s.faces, "plane", &hostsim::BrepFace::surface), 6);
    EXPECT_EQ(count(s.faces, "cylinder", &hostsim::BrepFace::surface), 4);
    EXPECT_EQ(s.edges.size(), 24u);
    EXPECT_EQ(count(s.edges, "line", &hostsim::BrepEdge::kind), 16);
    EXPECT_EQ(count(s.edges, "circle", &hostsim::BrepEdge::kind), 8);

    const hostsim::BrepFace *top = faceAt(s, "plane", {0, 0, 1}, 10);
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(top->loops.size(), 5u); // the outline first, then one loop per hole
    EXPECT_EQ(top->loops[0].size(), 4u);
    for (std::size_t i = 1; i < 5; ++i) {
        ASSERT_EQ(top->loops[i].size(), 1u);
        const hostsim::BrepEdge *rim = s.edge(top->loops[i][0]);
        ASSERT_NE(rim, nullptr);
        EXPECT_EQ(rim->kind, "circle");
        EXPECT_NEAR(hostsim::arcRadius(rim->curve), 5, 1e-9);
        // The rim is shared by the top and its bore.
        ASSERT_EQ(rim->faces.size(), 2u);
        EXPECT_TRUE(std::find(rim->faces.begin(), rim->faces.end(), top->handle) !=
                    rim->faces.end());
    }
    for (const auto &f : s.faces) {
        if (f.surface != "cylinder")
            continue;
        EXPECT_NEAR(f.radius, 5, 1e-9);
        EXPECT_NEAR(std::abs(f.normal.z), 1, 1e-9);
        // Rim, seam, rim, seam: the seam bounds the bore on both sides.
        ASSERT_EQ(f.loops.size(), 1u);
        ASSERT_EQ(f.loops[0].size(), 4u);
        EXPECT_EQ(f.loops[0][1], f.loops[0][3]);
        EXPECT_EQ(s.edge(f.loops[0][1])->faces, std::vector<int32_t>{f.handle});
    }
    // Every other edge lies between two faces.
    for (const auto &e : s.edges)
        EXPECT_EQ(e.faces.size(), e.kind == "line" &&
                                          std::abs(e.curve.start.z - e.curve.end.z) > 9.9 &&
                                          e.curve.start.x != 0 && e.curve.start.x != 100
                                      ? 1u
                                      : 2u);
}

TEST(SolidTopology, FacesOfEachSurfaceKind) {
    const SolidData cone = solid(R"({"cone": {"radius1": 10, "radius2": 5, "height": 20}})");
    EXPECT_EQ(std::count_if(cone.faces.begin(), cone.faces.end(),
                            [](const auto &f) { return f.surface == "cone"; }),
              1);
    // A ring turned from a circle away from the axis is a torus.
    const SolidData ring = solid(R"({"revolution": {"profile": [{"circle": {"center": [0, 20],
        "radius": 5}}], "origin": [0, 0, 0], "axis": [1, 0, 0]}})");
    ASSERT_EQ(ring.faces.size(), 1u);
    EXPECT_EQ(ring.faces[0].surface, "torus");
    EXPECT_NEAR(ring.faces[0].radius, 20, 1e-9);
    // Turned from a half circle on the axis: a sphere.
    const SolidData ball = solid(R"({"revolution": {"profile": [{"line": [[-5, 0], [5, 0]]},
        {"arc": {"center": [0, 0], "start": [5, 0], "end": [-5, 0]}}],
        "origin": [0, 0, 0], "axis": [1, 0, 0]}})");
    EXPECT_TRUE(std::any_of(ball.faces.begin(), ball.faces.end(),
                            [](const auto &f) { return f.surface == "sphere"; }));
}

TEST(SolidTopology, HandlesAndFaceColoursSurviveASaveAndALoad) {
    const std::string text = R"({"graphics": [{"key": 1, "type": 10, "color": 7, "solid": )" +
                             std::string(kDrilledPlate).insert(1, R"("faceColors": [{"face": 2,
                             "color": 255}], )") +
                             "}]}";
    const hostsim::DocumentData first = hostsim::documentFromJson(text);
    const std::string saved = hostsim::documentToJson(first);
    const hostsim::DocumentData again = hostsim::documentFromJson(saved);
    EXPECT_EQ(hostsim::documentToJson(again), saved);
    const SolidData &a = first.graphics[0].solid, &b = again.graphics[0].solid;
    ASSERT_EQ(a.faces.size(), b.faces.size());
    for (std::size_t i = 0; i < a.faces.size(); ++i) {
        EXPECT_EQ(a.faces[i].handle, b.faces[i].handle);
        EXPECT_EQ(a.faces[i].loops, b.faces[i].loops);
        EXPECT_EQ(b.faces[i].color, i == 1 ? 255 : -1);
    }
    // Handles are unique within the document and above its keys.
    std::vector<int32_t> handles;
    for (const auto &f : b.faces)
        handles.push_back(f.handle);
    for (const auto &e : b.edges)
        handles.push_back(e.handle);
    std::sort(handles.begin(), handles.end());
    EXPECT_EQ(std::adjacent_find(handles.begin(), handles.end()), handles.end());
    EXPECT_GT(handles.front(), 1);
}

// The corners an outline passes through, as (x, y) in the frame, in its order from its lowest
// left corner.
std::vector<std::pair<double, double>> corners(const std::vector<hostsim::ChainElement> &chain) {
    std::vector<std::pair<double, double>> out;
    for (const auto &e : chain)
        out.emplace_back(std::round(e.start.x * 1e6) / 1e6, std::round(e.start.y * 1e6) / 1e6);
    std::rotate(out.begin(), std::min_element(out.begin(), out.end()), out.end());
    return out;
}

struct OutlineCase {
    const char *name;
    const char *json;
    std::vector<std::pair<double, double>> corners; // clockwise seen from above
};

class SolidOutline : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(SolidOutline, IsTheSilhouetteSeenFromAbove) {
    const OutlineCase &c = GetParam();
    // A work plane at z = 50: the outline lies in it.
    const geo::Frame plane = geo::frameFromAxes({0, 0, 50}, {1, 0, 0}, {0, 1, 0});
    const auto outlines = hostsim::solidOutline(solid(c.json), plane);
    ASSERT_EQ(outlines.size(), 1u);
    for (const auto &e : outlines[0]) {
        EXPECT_FALSE(e.arc);
        EXPECT_NEAR(e.start.z, 50, 1e-9);
    }
    EXPECT_EQ(corners(outlines[0]), c.corners);
    EXPECT_LT(geo::signedArea(hostsim::toChain(outlines[0]), {0, 0, 1}), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Solids, SolidOutline,
    ::testing::Values(
        OutlineCase{"box",
                    R"({"box": {"min": [0, 0, 0], "max": [10, 20, 30]}})",
                    {{0, 0}, {0, 20}, {10, 20}, {10, 0}}},
        OutlineCase{"cylinderAlongX",
                    R"({"cylinder": {"base": [0, 0, 0], "axis": [1, 0, 0], "radius": 2,
                        "height": 5}})",
                    {{0, -2}, {0, 2}, {5, 2}, {5, -2}}},
        // 100 by 60 with the corner x > 60, y > 30 cut away.
        OutlineCase{"lShapedExtrusion",
                    R"({"extrusion": {"profile": [{"line": [[0, 0], [100, 0]]},
                        {"line": [[100, 0], [100, 30]]}, {"line": [[100, 30], [60, 30]]},
                        {"line": [[60, 30], [60, 60]]}, {"line": [[60, 60], [0, 60]]},
                        {"line": [[0, 60], [0, 0]]}], "direction": [0, 0, 20]}})",
                    {{0, 0}, {0, 60}, {60, 60}, {60, 30}, {100, 30}, {100, 0}}},
        OutlineCase{"drilledPlate", kDrilledPlate, {{0, 0}, {0, 60}, {100, 60}, {100, 0}}}),
    [](const auto &i) { return std::string(i.param.name); });

TEST(SolidOutline, ARoundPartGivesItsCircleAndSeparatePartsTheirOwnOutlines) {
    const auto round = hostsim::solidOutline(
        solid(R"({"cylinder": {"base": [3, 4, 0], "radius": 6, "height": 2}})"), geo::Frame{});
    ASSERT_EQ(round.size(), 1u);
    double sweep = 0;
    for (const auto &e : round[0]) {
        ASSERT_TRUE(e.arc);
        EXPECT_NEAR(hostsim::arcRadius(e), 6, 1e-9);
        EXPECT_NEAR(hostsim::length(e.center - Xyz{3, 4, 0}), 0, 1e-9);
        sweep += geo::arcSweep(std::get<geo::Arc>(hostsim::toPiece(e)));
    }
    EXPECT_NEAR(sweep, 2 * geo::kPi, 1e-9);

    const auto two =
        hostsim::solidOutline(solid(R"({"fuse": [{"box": {"min": [0, 0, 0], "max": [10, 10, 10]}},
                           {"box": {"min": [20, 0, 0], "max": [25, 5, 5]}}]})"),
                              geo::Frame{});
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(corners(two[0]), (std::vector<std::pair<double, double>>{
                                   {0, 0}, {0, 10}, {10, 10}, {10, 0}})); // the larger first
}

// The shaft of the examples: radius 20 to x = 60, a shoulder down to radius 12 up to x = 100, a
// groove 4 wide and 2 deep at x = 40 and a centre bore of radius 3 and depth 10 at x = 100.
const char *const kGroovedShaft = R"({"cut": [{"revolution": {"profile": [
    {"line": [[0, 0], [100, 0]]}, {"line": [[100, 0], [100, 12]]},
    {"line": [[100, 12], [60, 12]]}, {"line": [[60, 12], [60, 20]]},
    {"line": [[60, 20], [44, 20]]}, {"line": [[44, 20], [44, 18]]},
    {"line": [[44, 18], [40, 18]]}, {"line": [[40, 18], [40, 20]]},
    {"line": [[40, 20], [0, 20]]}, {"line": [[0, 20], [0, 0]]}],
    "origin": [0, 0, 0], "axis": [1, 0, 0]}},
    {"cylinder": {"base": [90, 0, 0], "axis": [1, 0, 0], "radius": 3, "height": 11}}]})";

// Its half section above the X axis, from its lowest left corner.
const std::vector<std::pair<double, double>> kGroovedShaftProfile = {
    {0, 0},   {0, 20},  {40, 20},  {40, 18}, {44, 18}, {44, 20},
    {60, 20}, {60, 12}, {100, 12}, {100, 3}, {90, 3},  {90, 0}};

TEST(SolidSection, TheShaftsHalfSectionIsItsTurningProfile) {
    const auto sections =
        hostsim::halfSection(solid(kGroovedShaft), {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(corners(sections[0]), kGroovedShaftProfile);
    // Seen from the other side of the axis it is the same profile mirrored.
    const auto below = hostsim::halfSection(solid(kGroovedShaft), {0, 0, 0}, {1, 0, 0}, {0, -1, 0});
    ASSERT_EQ(below.size(), 1u);
    EXPECT_EQ(below[0].size(), sections[0].size());
}

// The section reaches the whole solid wherever along the axis the solid lies, and wherever on
// the axis the section is taken from: far beyond its own length from either.
TEST(SolidSection, ReachesTheWholeSolidWhereverItLiesAlongTheAxis) {
    struct Row {
        double shift;  // the solid moved along X
        double axisAt; // the X of the axis's origin
    };
    const Row rows[] = {{45, 0},     {160, 0},   {-300, 0},    {500, 0},    {-500, 0},
                        {2000, 0},   {-2000, 0}, {0, 2000},    {0, -2000},  {2000, -2000},
                        {-500, 500}, {160, 160}, {-300, -300}, {2000, 1950}};
    for (const Row &r : rows) {
        SCOPED_TRACE("moved " + std::to_string(r.shift) + ", axis at " + std::to_string(r.axisAt));
        SolidData s = solid(kGroovedShaft);
        hostsim::moveSolid(s, {r.shift, 0, 0});
        const auto sections = hostsim::halfSection(s, {r.axisAt, 0, 0}, {1, 0, 0}, {0, 1, 0});
        ASSERT_EQ(sections.size(), 1u);
        auto expected = kGroovedShaftProfile;
        for (auto &corner : expected)
            corner.first += r.shift;
        EXPECT_EQ(corners(sections[0]), expected);
    }
}

TEST(SolidStep, AShapeWrittenAsStepReadsBackAsTheSameSolid) {
    support::TempMachine machine;
    const SolidData shaft = solid(kGroovedShaft);
    ASSERT_TRUE(hostsim::writeStep(shaft, (machine.root() / "shaft.step").string()));
    const SolidData read = solid(R"({"step": "shaft.step"})", machine.root().string());
    EXPECT_EQ(read.faces.size(), shaft.faces.size());
    EXPECT_EQ(read.edges.size(), shaft.edges.size());
    const auto box = hostsim::solidBox(read, geo::Frame{});
    ASSERT_TRUE(box.has_value());
    EXPECT_NEAR(box->min.x, 0, 1e-7);
    EXPECT_NEAR(box->max.x, 100, 1e-7);
    EXPECT_NEAR(box->max.y, 20, 1e-7);
    EXPECT_EQ(hostsim::stepFilesOf(Json::parse(R"({"graphics": [{"solid": {"cut": [
                  {"step": "a.step"}, {"box": {}}]}}]})")),
              std::vector<std::string>{"a.step"});
}

TEST(SolidRefusals, TheDocumentNamesTheSolidAndTheReason) {
    support::TempMachine machine;
    { std::ofstream(machine.root() / "notes.step") << "not a STEP file\n"; }
    const std::pair<const char *, const char *> cases[] = {
        // Two boxes apart have nothing in common.
        {R"({"common": [{"box": {"min": [0, 0, 0], "max": [1, 1, 1]}},
                        {"box": {"min": [5, 5, 5], "max": [6, 6, 6]}}]})",
         "graphics[0].solid.common leaves no solid"},
        {R"({"cut": [{"box": {"min": [0, 0, 0], "max": [1, 1, 1]}}]})",
         "graphics[0].solid.cut is not a list of two solids or more"},
        {R"({"step": "missing.step"})", "names the file missing.step, which is missing"},
        {R"({"step": "notes.step"})", "which is not a readable STEP file"},
        {R"({"step": "../notes.step"})", "is not the name of a file beside the document"},
        {R"({"extrusion": {"profile": [{"line": [[0, 0], [10, 0]]}, {"line": [[10, 0], [10, 5]]}]}})",
         "graphics[0].solid.extrusion.profile is not closed"},
        // A bow tie: its second and fourth sides cross.
        {R"({"extrusion": {"profile": [{"line": [[0, 0], [10, 0]]}, {"line": [[10, 0], [0, 10]]},
             {"line": [[0, 10], [10, 10]]}, {"line": [[10, 10], [0, 0]]}]}})",
         "graphics[0].solid.extrusion.profile crosses itself"},
        {R"({"revolution": {"profile": [{"line": [[0, -5], [10, -5]]},
             {"line": [[10, -5], [10, 5]]}, {"line": [[10, 5], [0, 5]]},
             {"line": [[0, 5], [0, -5]]}], "axis": [1, 0, 0]}})",
         "graphics[0].solid.revolution.profile crosses its axis"},
        {R"({"sphere": {"radius": 3}})", "graphics[0].solid is neither a box"},
        {R"({"box": {"min": [0, 0, 0], "max": [10, 0, 10]}})", "is not above .min"},
    };
    for (const auto &[solidJson, reason] : cases) {
        const std::string text =
            std::string(R"({"graphics": [{"key": 1, "solid": )") + solidJson + "}]}";
        try {
            hostsim::documentFromJson(text, machine.root().string());
            ADD_FAILURE() << "loaded: " << solidJson;
        } catch (const korven::HostError &e) {
            EXPECT_EQ(e.description().rfind("Invalid document: graphics[0].solid", 0), 0u)
                << e.description();
            EXPECT_NE(e.description().find(reason), std::string::npos) << e.description();
        }
    }
}

} // namespace

namespace {

TEST(SolidExamples, LoadAndSaveBackAsWritten) {
    const std::filesystem::path examples(OLVEK_EXAMPLES_DIR);
    for (const char *name :
         {"drilled_plate.json", "turned_shaft.json", "turned_pin.json", "bracket.json"}) {
        std::ifstream in(examples / name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        const hostsim::DocumentData d = hostsim::documentFromJson(text, examples.string());
        EXPECT_EQ(hostsim::documentToJson(d), text) << name;
        ASSERT_EQ(d.graphics.size(), 1u) << name;
        EXPECT_FALSE(d.graphics[0].solid.faces.empty()) << name;
    }
}

} // namespace
