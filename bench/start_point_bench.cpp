// The start point of a closed feature chain of 100, 1,000 and 10,000 segments (a polygon round a
// circle of radius 100), moved to the middle of the segment half way round, or (ctrl 1) split
// there.
#include "bench/bench_machine.h"
#include "chain_tools/start_point.h"
#include "host_sim/application.h"
#include "host_sim/document.h"
#include "korven/features.h"
#include "korven/host_classes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kTurn = 6.28318530717958;

hostsim::Xyz Corner(int64_t i, int64_t n) {
    const double a = kTurn * static_cast<double>(i) / static_cast<double>(n);
    return {100 * std::cos(a), 100 * std::sin(a), 0};
}

void BM_ChangeStartPointChain(benchmark::State &state) {
    const int64_t n = state.range(0);
    const bool ctrl = state.range(1) != 0;
    std::vector<hostsim::Xyz> corners;
    for (int64_t i = 0; i < n; ++i)
        corners.push_back(Corner(i, n));
    hostsim::DocumentData job;
    job.addFeatureChain("Ring", hostsim::polygon(corners));
    const auto a = Corner(n / 2, n);
    const auto b = Corner(n / 2 + 1, n);
    bench::BenchMachine machine;
    auto host = hostsim::SimApplication::create();
    host->core().setRecording(false);
    olvek::gHostApp = host;
    auto document = host->openDocumentData(job, "C:\\Korven\\Parts\\ring.json");
    auto chain = document->FeatureChains()->Item(korven::Variant(1));
    auto point = korven::createObject<korven::IGeoPoint>(korven::kClassGeoPoint);
    point->setX((a.x + b.x) / 2);
    point->setY((a.y + b.y) / 2);
    point->setZ(0);
    // Each run starts from the ring as it was: an outer edit block takes every change back.
    for (auto _ : state) {
        state.PauseTiming();
        document->BeginTransaction();
        state.ResumeTiming();
        olvek::ChangeStartPointChain(chain, point, false, ctrl);
        state.PauseTiming();
        document->EndTransaction(false);
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
    olvek::ResetAllGlobals();
}

} // namespace

BENCHMARK(BM_ChangeStartPointChain)
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMicrosecond);
