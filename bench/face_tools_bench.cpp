// Boundary features (command 15) on 10, 100 and 1,000 selected faces: the top faces of as many
// separate blocks, each with four free edges, so that the test of shared edges meets every
// other selected face. Hole features (command 11) on feature trees of 10, 100 and 1,000 holes,
// each hole on one of the ten walls of a drilled plate.
#include "bench/bench_machine.h"
#include "geometry_tools/geometry_tools.h"
#include "host_sim/document.h"
#include "host_sim/solid_model.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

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

hostsim::DocumentData HoleTree(int64_t holes) {
    std::string cut = R"({"cut": [{"box": {"min": [0, 0, 0], "max": [220, 40, 10]}})";
    for (int i = 0; i < 10; ++i)
        cut += R"(, {"cylinder": {"base": [)" + std::to_string(20 + 20 * i) +
               R"(, 20, -1], "radius": 3, "height": 12}})";
    cut += "]}";
    hostsim::DocumentData data;
    data.machineType = 2;
    hostsim::SolidData plate =
        hostsim::solidFromJson(hostsim::Json::parse(cut), "bench", data.lastKey, "");
    data.addSolid("Plate", std::move(plate));
    std::vector<int32_t> walls;
    for (const auto &f : data.graphics.back().solid.faces)
        if (f.surface == "cylinder")
            walls.push_back(f.handle);
    for (int64_t i = 0; i < holes; ++i) {
        hostsim::ModelFeatureData f;
        f.typeName = "CT_SimpleHole";
        f.name = f.displayName = "Hole" + std::to_string(i);
        f.faces = {walls[static_cast<std::size_t>(i) % walls.size()]};
        data.modelFeatures.push_back(std::move(f));
    }
    return data;
}

void BM_BoundaryFeaturesFaces(benchmark::State &state) {
    const hostsim::DocumentData job = Blocks(state.range(0));
    std::vector<int32_t> tops;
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

void BM_HoleFeaturesHoles(benchmark::State &state) {
    const hostsim::DocumentData job = HoleTree(state.range(0));
    bench::BenchMachine machine;
    auto host = hostsim::SimApplication::create();
    host->core().setRecording(false);
    olvek::gHostApp = host;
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
BENCHMARK(BM_HoleFeaturesHoles)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->ArgNames({"holes"})
    ->Unit(benchmark::kMillisecond);
