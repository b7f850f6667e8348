// Boundary features (command 15) on the top faces of 10, 100 and 1,000 separate blocks, each
// with four free edges. Boundary features and face colour (command 14) on 100, 1,000 and 10,000
// adjacent faces of one solid: the sides of a prism on a regular polygon, each side sharing its two
// upright edges with its neighbours, so that the boundary is the rims of top and bottom. Hole
// features (command 11) on a plate drilled with 10, 100 and 1,000 through holes, one CT hole of
// the feature tree for each.
#include "bench/bench_machine.h"
#include "geometry_tools/geometry_tools.h"
#include "host_sim/document.h"
#include "host_sim/solid_model.h"
#include "platform/ui/ui_driver.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Each block is a 10 by 10 by 10 box, and blocks stand 20 apart along x, leaving a gap of 10
// between neighbours; block 2, for example, spans x 40 to 50.
hostsim::DocumentData Blocks(int64_t count) {
    hostsim::DocumentData data;
    data.machineType = 2;
    for (int64_t i = 0; i < count; ++i) {
        const double x = static_cast<double>(i) * 20;
        data.addSolid("Block" + std::to_string(i),
                      hostsim::makeBox({x, 0, 0}, {x + 10, 10, 10}, data.lastKey));
    }
    return data;
}

// The prism on a polygon of sides corners, radius 1,000, 10 high, and the handles of its sides.
hostsim::DocumentData Prism(int64_t sides, std::vector<int32_t> &sideFaces) {
    hostsim::Json profile = hostsim::Json::array();
    auto corner = [&](int64_t i) {
        // Taking i modulo sides makes corner(sides) equal corner(0), so the last line closes the
        // polygon. With sides = 4 the last line runs from the corner at 270 degrees back to the
        // one at 0 degrees.
        const double a = 2 * M_PI * static_cast<double>(i % sides) / static_cast<double>(sides);
        return hostsim::Json::array({1000 * std::cos(a), 1000 * std::sin(a), 0});
    };
    for (int64_t i = 0; i < sides; ++i)
        profile.push_back({{"line", hostsim::Json::array({corner(i), corner(i + 1)})}});
    const hostsim::Json solid = {{"extrusion", {{"profile", profile}, {"direction", {0, 0, 10}}}}};
    hostsim::DocumentData data;
    data.machineType = 2;
    data.addSolid("Prism", hostsim::solidFromJson(solid, "bench", data.lastKey, ""));
    // Top and bottom have normals along z, so the test abs(normal.z) < 0.5 keeps only the upright
    // sides of the prism, the last graphic added.
    for (const auto &f : data.graphics.back().solid.faces)
        if (std::abs(f.normal.z) < 0.5)
            sideFaces.push_back(f.handle);
    return data;
}

hostsim::DocumentData DrilledPlate(int64_t holes) {
    std::string cut = R"({"cut": [{"box": {"min": [0, 0, 0], "max": [1000, 1000, 10]}})";
    for (int64_t i = 0; i < holes; ++i)
        cut += R"(, {"cylinder": {"base": [)" + std::to_string(15 + 30 * (i % 32)) + ", " +
               std::to_string(15 + 30 * (i / 32)) + R"(, -1], "radius": 4, "height": 12}})";
    cut += "]}";
    hostsim::DocumentData data;
    data.machineType = 2;
    data.addSolid("Plate",
                  hostsim::solidFromJson(hostsim::Json::parse(cut), "bench", data.lastKey, ""));
    int64_t n = 0;
    // Every cylindrical face becomes its own CT_SimpleHole feature, named Drill0, Drill1 and so on
    // in the order the faces are listed.
    for (const auto &f : data.graphics.back().solid.faces)
        if (f.surface == "cylinder") {
            hostsim::ModelFeatureData hole;
            hole.typeName = "CT_SimpleHole";
            hole.name = hole.displayName = "Drill" + std::to_string(n++);
            hole.faces = {f.handle};
            data.modelFeatures.push_back(std::move(hole));
        }
    return data;
}

// Answers the colour dialog with red.
class RedPicker : public platform::UnattendedUiDriver {
public:
    std::optional<uint32_t> colorDialog(const platform::ColorDialogRequest &) override {
        return 255;
    }
};

// Builds the prism once, then, each iteration and untimed, opens it afresh and selects its sides
// before timing command. The counter divides host calls by iterations times the number of sides.
template <class Command>
void OnSelectedSides(benchmark::State &state, const char *counter, Command command) {
    std::vector<int32_t> sides;
    const hostsim::DocumentData job = Prism(state.range(0), sides);
    bench::BenchMachine machine;
    auto host = hostsim::SimApplication::create();
    host->core().setRecording(false);
    olvek::gHostApp = host;
    // The dialog driver is installed before timing, so a colour question gets an answer instead of
    // waiting on a person.
    platform::setUiDriver(std::make_shared<RedPicker>());
    bench::TimeCountingHostCalls(
        state, *host, counter, static_cast<double>(state.range(0)),
        [&] {
            auto doc = host->openDocumentData(job, "C:\\Korven\\Parts\\bench.json");
            doc->select(sides);
        },
        command);
    platform::setUiDriver(nullptr);
    olvek::ResetAllGlobals();
}

void BM_BoundaryFeaturesFaces(benchmark::State &state) {
    const hostsim::DocumentData job = Blocks(state.range(0));
    std::vector<int32_t> tops;
    // Only planar faces whose normal points up are kept, which gives one top face per block;
    // range(0) therefore equals the number of selected faces.
    for (const auto &g : job.graphics)
        for (const auto &f : g.solid.faces)
            if (f.surface == "plane" && f.normal.z > 0.5)
                tops.push_back(f.handle);
    bench::BenchMachine machine;
    auto host = hostsim::SimApplication::create();
    host->core().setRecording(false);
    olvek::gHostApp = host;
    bench::TimeCountingHostCalls(
        state, *host, "host_calls_per_face", static_cast<double>(state.range(0)),
        [&] {
            auto doc = host->openDocumentData(job, "C:\\Korven\\Parts\\bench.json");
            doc->select(tops);
        },
        [] { olvek::CreateFaceBoundaryFeatures(); });
    olvek::ResetAllGlobals();
}

void BM_BoundaryFeaturesAdjacentFaces(benchmark::State &state) {
    OnSelectedSides(state, "host_calls_per_face", [] { olvek::CreateFaceBoundaryFeatures(); });
}

void BM_FaceColourFaces(benchmark::State &state) {
    OnSelectedSides(state, "host_calls_per_face", [] { olvek::ChangeFaceColor(); });
}

void BM_HoleFeaturesHoles(benchmark::State &state) {
    const hostsim::DocumentData job = DrilledPlate(state.range(0));
    bench::BenchMachine machine;
    auto host = hostsim::SimApplication::create();
    host->core().setRecording(false);
    olvek::gHostApp = host;
    // Nothing is selected here: AutoCreateHoleFX is timed on the freshly opened plate alone, and
    // the counter is per hole.
    bench::TimeCountingHostCalls(
        state, *host, "host_calls_per_hole", static_cast<double>(state.range(0)),
        [&] { host->openDocumentData(job, "C:\\Korven\\Parts\\bench.json"); },
        [] { olvek::AutoCreateHoleFX(); });
    olvek::ResetAllGlobals();
}

} // namespace

BENCHMARK(BM_BoundaryFeaturesFaces)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->ArgNames({"faces"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoundaryFeaturesAdjacentFaces)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->ArgNames({"faces"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FaceColourFaces)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->ArgNames({"faces"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HoleFeaturesHoles)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->ArgNames({"holes"})
    ->Unit(benchmark::kMillisecond);
