// Chains of growing size in the simulated host: loose segments joined into chains by
// CreateFeatureChains, and a chain offset to the side with either kind of corner.
#include "bench/bench_machine.h"
#include "host_sim/application.h"
#include "host_sim/document.h"
#include "host_sim/drawn_objects.h"
#include "korven/constants.h"
#include "korven/selection.h"
#include "korven/simulation_parts.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The corners of a closed star with n corners round (0, 0): every second corner lies further
// out, so that half the corners open up and half close in.
std::vector<hostsim::Xyz> starCorners(int n) {
    std::vector<hostsim::Xyz> corners;
    for (int i = 0; i < n; ++i) {
        const double a = 2 * kPi * i / n, r = i % 2 ? 1000 : 990;
        corners.push_back({r * std::cos(a), r * std::sin(a), 0});
    }
    return corners;
}

struct OpenDocument {
    bench::BenchMachine machine;
    std::shared_ptr<hostsim::SimApplication> host = hostsim::SimApplication::create();
    std::shared_ptr<hostsim::SimDocument> doc;
    explicit OpenDocument(const hostsim::DocumentData &data) {
        host->core().setRecording(false);
        doc =
            host->openDocumentText(hostsim::documentToJson(data), "C:\\Korven\\Parts\\chain.json");
    }
};

// Times one call of work on the document, each time on the document as it was before.
template <class Work>
void timeOnFreshDocument(benchmark::State &state, OpenDocument &open, Work work) {
    std::uint64_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        open.doc->BeginTransaction();
        const std::uint64_t before = open.host->core().callCount();
        state.ResumeTiming();
        work();
        state.PauseTiming();
        calls += open.host->core().callCount() - before;
        open.doc->EndTransaction(false);
        state.ResumeTiming();
    }
    state.counters["host_calls_per_op"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
    state.SetComplexityN(state.range(0));
}

// The sides of the star as loose segments in a shuffled order, every third one reversed, all in
// the selection set "Pieces".
void BM_CreateFeatureChains(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const auto corners = starCorners(n);
    std::vector<hostsim::ChainElement> sides;
    for (int i = 0; i < n; ++i) {
        const auto &a = corners[static_cast<std::size_t>(i)];
        const auto &b = corners[static_cast<std::size_t>((i + 1) % n)];
        sides.push_back(i % 3 ? hostsim::segment(a, b) : hostsim::segment(b, a));
    }
    std::shuffle(sides.begin(), sides.end(), std::mt19937(20));
    hostsim::DocumentData data;
    std::vector<int32_t> keys;
    for (auto &side : sides)
        keys.push_back(
            hostsim::addDrawnCurve(data, korven::krvGraphicTypeSegment, std::move(side)));
    data.addSelectionSet("Pieces", keys);
    OpenDocument open(data);
    const auto set = open.doc->SelectionSets()->Item(korven::Variant("Pieces"));
    timeOnFreshDocument(state, open, [&] {
        benchmark::DoNotOptimize(open.doc->FeatureRecognition()->CreateFeatureChains(set));
    });
}

// The star as one closed chain, offset 5 outwards with loop removal: blend 1 rounds the corners
// that open up, 0 extends their neighbours.
void BM_OffsetChain(benchmark::State &state) {
    hostsim::DocumentData data;
    const int32_t chain = data.addFeatureChain(
        "Star", hostsim::polygon(starCorners(static_cast<int>(state.range(0)))));
    data.addSelectionSet("Star", {chain});
    OpenDocument open(data);
    const auto set = open.doc->SelectionSets()->Item(korven::Variant("Star"));
    const bool blend = state.range(1) != 0;
    timeOnFreshDocument(state, open, [&] {
        set->Offset(5, korven::krvOffsetSideRight, blend, korven::krvOffsetCollisionOn, true);
    });
}

BENCHMARK(BM_CreateFeatureChains)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetChain)
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace
