// Turning features of a grooved shaft whose profile has 100, 1,000 and 10,000 segments: the
// grooves (four segments each) are recesses of the right outside walk, each a feature of its
// own, and only the axis lies on the bar around it.
#include "bench/bench_machine.h"
#include "host_sim/application.h"
#include "host_sim/document.h"
#include "korven/features.h"
#include "korven/graphics.h"
#include "shell/texts.h"
#include "turning/mod_tf_feature.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Clockwise from the back face's foot: up, then along the top with `grooves` grooves 5 long and
// 2 deep every 10, down the front face and back along the axis.
std::vector<hostsim::Xyz> GroovedShaft(int64_t grooves) {
    const double length = 10.0 * static_cast<double>(grooves + 1);
    std::vector<hostsim::Xyz> corners{{-length, 0, 0}, {-length, 20, 0}};
    for (int64_t g = 0; g < grooves; ++g) {
        const double left = -length + 10.0 * static_cast<double>(g) + 7.5;
        corners.push_back({left, 20, 0});
        corners.push_back({left, 18, 0});
        corners.push_back({left + 5, 18, 0});
        corners.push_back({left + 5, 20, 0});
    }
    corners.push_back({0, 20, 0});
    corners.push_back({0, 0, 0});
    return corners;
}

void BM_RecognizeTurningFeatures(benchmark::State &state) {
    const int64_t segments = state.range(0);
    const int64_t grooves = (segments - 4) / 4;
    const auto corners = GroovedShaft(grooves);
    const double length = -corners.front().x;
    hostsim::DocumentData job;
    job.machineType = 1;
    job.addFeatureChain("Profile", hostsim::polygon(corners));
    job.addFeatureChain(
        "Stock",
        hostsim::polygon(
            {{1.25, 0, 0}, {1.25, 21.25, 0}, {-length - 50, 21.25, 0}, {-length - 50, 0, 0}}));
    bench::BenchMachine machine;
    auto host = hostsim::SimApplication::create();
    host->core().setRecording(false);
    olvek::gHostApp = host;
    olvek::gLanguage = 2;
    olvek::FillTextTable();
    auto document = host->openDocumentData(job, "C:\\Korven\\Parts\\shaft.json");
    auto geometryOf = [&](int32_t position) {
        return korven::query<korven::IGraphicObject>(
                   document->FeatureChains()->Item(korven::Variant(position)))
            ->ChainGeometry();
    };
    auto profile = geometryOf(1);
    auto stock = geometryOf(2);
    std::uint64_t calls = 0;
    // Each run starts from the shaft as it was: an outer edit block takes the features back.
    for (auto _ : state) {
        state.PauseTiming();
        document->BeginTransaction();
        const std::uint64_t before = host->core().callCount();
        state.ResumeTiming();
        olvek::RecognizeTurningFeatures(profile, stock);
        state.PauseTiming();
        calls += host->core().callCount() - before;
        document->EndTransaction(false);
        state.ResumeTiming();
    }
    state.counters["host_calls_per_op"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
    state.SetComplexityN(segments);
    olvek::ResetAllGlobals();
}

} // namespace

BENCHMARK(BM_RecognizeTurningFeatures)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
