// A solid whose faces all face into its material (inside out, as an exchange file may give a
// part) is still the part: its turning silhouette, its half section and what command 19 makes
// of it are the plain solid's, and an exchange file written so reads back as the plain solid.
#include "tests/turning/turning_test_fixture.h"

#include "host_sim/document_data.h"
#include "host_sim/solid_model.h"
#include "host_sim/solid_shape.h"
#include "tests/host_sim/solid_chains_text.h"
#include "tests/support/cross_features.h"
#include "tests/support/lathe_machine.h"
#include "tests/support/temp_machine.h"
#include "turning/turning.h"

#include <BOPTools_AlgoTools.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using hostsim::ChainElement;
using hostsim::SolidData;
using hostsim::Xyz;

// A hole of radius r through the axis at x, its direction at angle degrees from +Y towards +Z.
std::string holeThrough(double x, double angle, double r) {
    const double a = angle * M_PI / 180, c = std::cos(a), s = std::sin(a);
    return support::detail::cylinder({x, -30 * c, -30 * s}, {0, c, s}, r, 60);
}

// The parts about the X axis, each cross feature turned by turn degrees about it.
struct Part {
    std::string name;
    std::string json;
    // What command 19 says of it, if anything.
    std::string refusal;
};

std::vector<Part> parts(double turn) {
    using support::crossFeature;
    using support::CrossKind;
    using support::cutAway;
    return {
        {"a shaft", support::kCrossShaft, ""},
        {"a shaft with a cross hole",
         cutAway(support::kCrossShaft, {crossFeature(CrossKind::HoleThrough, 30 + turn, -50)}), ""},
        // Three holes a sixth of a turn apart, each 6 further along: every full plane through
        // the axis meets a rim over the stretch (asin(11 / 20) is 33 degrees on each side).
        {"a shaft with a stretch no plane clears",
         cutAway(support::kCrossShaft, {holeThrough(-62, turn, 11), holeThrough(-56, turn + 60, 11),
                                        holeThrough(-50, turn + 120, 11)}),
         ""},
        {"a tube with a keyway and a flat",
         cutAway(support::kCrossTube, {crossFeature(CrossKind::Keyway, 200 + turn, -30),
                                       crossFeature(CrossKind::Flat, 80 + turn, -55)}),
         ""},
        // Beside the axis: not a turned part there.
        {"a square bar beside the axis", support::polygonBar(4, 5, turn, 0, 30, -60, 0),
         "the solid \"Part\" does not lie on the turning axis"},
    };
}

SolidData described(const std::string &json) {
    int32_t keys = 0;
    return hostsim::solidFromJson(hostsim::Json::parse(json), "solid", keys, "");
}

// The same solid, its faces and edges with the same handles, inside out.
SolidData insideOut(SolidData s) {
    s.shape = hostsim::measuredShape(s.shape->shape.Reversed());
    return s;
}

bool anyInverted(const TopoDS_Shape &shape) {
    for (TopExp_Explorer x(shape, TopAbs_SOLID); x.More(); x.Next())
        if (BOPTools_AlgoTools::IsInvertedSolid(TopoDS::Solid(x.Current())))
            return true;
    return false;
}

using solidtest::chainsText;

hostsim::TurningSilhouette silhouetteOf(const SolidData &s) {
    return hostsim::turningSilhouette(s, {0, 0, 0}, {1, 0, 0}, {0, 1, 0});
}

TEST(InsideOutSolid, ShowsThePlainSolidsSilhouetteAndHalfSectionHoweverTurned) {
    std::mt19937 random(1988);
    std::uniform_real_distribution<double> angle(0, 360);
    // Each silhouette of the stretch no plane clears takes a second or more: one turn, at random.
    for (const double turn : {angle(random)}) {
        for (const Part &p : parts(turn)) {
            const std::string at = p.name + " turned " + std::to_string(turn);
            const SolidData plain = described(p.json);
            const SolidData reversed = insideOut(plain);
            ASSERT_TRUE(anyInverted(reversed.shape->shape)) << at;
            const auto expected = silhouetteOf(plain);
            ASSERT_FALSE(expected.chains.empty()) << at;
            const auto shown = silhouetteOf(reversed);
            EXPECT_EQ(chainsText(shown.chains), chainsText(expected.chains)) << at;
            EXPECT_TRUE(shown.chains == expected.chains) << at;
            EXPECT_EQ(shown.onAxis, expected.onAxis) << at;
            // Asked again, the solid gives what it gave.
            EXPECT_TRUE(silhouetteOf(reversed).chains == expected.chains) << at;
            // The half sections on two sides of the axis.
            for (const Xyz side : {Xyz{0, 1, 0}, Xyz{0, -std::sin(0.3), std::cos(0.3)}}) {
                const auto section = hostsim::halfSection(plain, {0, 0, 0}, {1, 0, 0}, side);
                EXPECT_EQ(chainsText(hostsim::halfSection(reversed, {0, 0, 0}, {1, 0, 0}, side)),
                          chainsText(section))
                    << at;
            }
        }
    }
}

// Of two bars apart along the axis, the one inside out is turned right side out and the other
// left as it is: two pieces, as the plain pair shows.
TEST(InsideOutSolid, OneOfTwoSolidsInsideOutShowsBoth) {
    const SolidData left = described(support::polygonBar(6, 12, 0, 0, 0, -80, -50));
    const SolidData right = described(support::kCrossTube);
    auto pair = [&](bool reverseRight) {
        BRep_Builder builder;
        TopoDS_Compound both;
        builder.MakeCompound(both);
        builder.Add(both, left.shape->shape.Moved(TopLoc_Location(gp_Trsf())));
        gp_Trsf apart;
        apart.SetTranslation(gp_Vec(100, 0, 0));
        const TopoDS_Shape moved = right.shape->shape.Moved(TopLoc_Location(apart));
        builder.Add(both, reverseRight ? moved.Reversed() : moved);
        SolidData s;
        s.shape = hostsim::measuredShape(both);
        return s;
    };
    const auto expected = silhouetteOf(pair(false));
    ASSERT_EQ(expected.chains.size(), 2u);
    const SolidData reversed = pair(true);
    ASSERT_TRUE(anyInverted(reversed.shape->shape));
    EXPECT_EQ(chainsText(silhouetteOf(reversed).chains), chainsText(expected.chains));
}

// When the kernel fails while the stretches are traced, an inside-out solid gives nothing, as
// the plain one does: never the space around it.
TEST(InsideOutSolid, AKernelFailureGivesNothing) {
    // A bar beside the axis is traced by sections at its faces' angles.
    const SolidData plain = described(parts(0).back().json);
    for (const char *step :
         {"section across the axis", "union of the sections",
          "section across the axis, giving nothing", "union of the sections, giving nothing"}) {
        hostsim::failKernelSteps([&](const std::string &s) { return s == step; });
        const auto shown = silhouetteOf(insideOut(plain));
        const auto expected = silhouetteOf(plain);
        hostsim::failKernelSteps({});
        EXPECT_TRUE(shown.chains.empty()) << step << ": " << chainsText(shown.chains);
        EXPECT_TRUE(expected.chains.empty()) << step;
    }
    EXPECT_FALSE(silhouetteOf(insideOut(plain)).chains.empty());
}

// The host's reader turns a solid that a STEP file gives inside out right side out: the same
// faces facing out of the material, the same silhouette.
TEST(InsideOutSolid, AStepFileWrittenInsideOutReadsAsThePlainSolid) {
    support::TempMachine machine;
    const std::vector<Part> all = parts(25);
    // A cross hole, and a keyway and a flat on a tube: the faces an exchange file writes.
    for (const Part &p : {all[1], all[3]}) {
        const SolidData plain = described(p.json);
        ASSERT_TRUE(hostsim::writeStep(insideOut(plain), (machine.root() / "part.step").string()))
            << p.name;
        int32_t keys = 0;
        const SolidData read =
            hostsim::solidFromJson(hostsim::Json::parse(R"({"step": "part.step"})"), "solid", keys,
                                   machine.root().string());
        EXPECT_FALSE(anyInverted(read.shape->shape)) << p.name;
        ASSERT_EQ(read.faces.size(), plain.faces.size()) << p.name;
        for (std::size_t i = 0; i < plain.faces.size(); ++i)
            if (plain.faces[i].surface == "plane") {
                const Xyz a = read.faces[i].normal, b = plain.faces[i].normal;
                EXPECT_NEAR(a.x * b.x + a.y * b.y + a.z * b.z, 1, 1e-9) << p.name << " face " << i;
            }
        EXPECT_EQ(chainsText(silhouetteOf(read).chains), chainsText(silhouetteOf(plain).chains))
            << p.name;
    }
}

// Command 19 on an inside-out solid makes what it makes of the plain one: the same features,
// part length and stock, and says the same.
class InsideOutTurning : public turntest::TurningTest {
protected:
    struct Outcome {
        std::vector<turntest::Feature> features;
        double partLength = 0;
        hostsim::LatheStockData stock;
        std::vector<std::string> said;
    };

    Outcome run(SolidData solid, const std::string &refusal) {
        SetUp();
        b.data = support::TwoSpindleLathe();
        // The planes a centre hole goes on.
        b.data.addWorkPlane("YZX", {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
        b.data.addWorkPlane("Front Face", {0, -1, 0}, {0, 0, 1}, {-1, 0, 0});
        const int32_t pick = b.data.addSolid("Part", std::move(solid));
        open();
        const int32_t before = featureChainCount();
        const std::size_t shown = ui->messageBoxes().size();
        ui->expectPick(pick);
        if (!refusal.empty())
            ui->expectMsgBox(platform::vbOK, refusal);
        olvek::TurningFeatureCommand();
        Outcome out;
        out.features = featuresAfter(before);
        out.partLength = doc->data().latheSetup.wcs.partLength;
        out.stock = doc->data().latheSetup.stock;
        for (std::size_t i = shown; i < ui->messageBoxes().size(); ++i)
            out.said.push_back(ui->messageBoxes()[i].prompt);
        TearDown();
        return out;
    }
};

TEST_F(InsideOutTurning, GivesThePlainSolidsFeaturesAndStock) {
    std::mt19937 random(2088);
    const double turn = std::uniform_real_distribution<double>(0, 360)(random);
    for (const Part &p : parts(turn)) {
        SCOPED_TRACE(p.name + " turned " + std::to_string(turn));
        const SolidData plain = described(p.json);
        const Outcome expected = run(plain, p.refusal);
        const Outcome shown = run(insideOut(plain), p.refusal);
        EXPECT_EQ(shown.features, expected.features);
        EXPECT_EQ(shown.said, expected.said);
        EXPECT_EQ(shown.partLength, expected.partLength);
        EXPECT_EQ(shown.stock.diameter, expected.stock.diameter);
        EXPECT_EQ(shown.stock.length, expected.stock.length);
        EXPECT_EQ(shown.stock.zOffset, expected.stock.zOffset);
        EXPECT_EQ(expected.features.empty(), !p.refusal.empty());
    }
}

} // namespace
