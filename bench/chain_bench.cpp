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
#include <random>

namespace {

// The n corners of a closed comb: a zigzag along x (steps of 10 up and down by 5), so that half
// its corners open up and half close in, and a straight way back 20 below it. Its sides keep
// their size whatever n is.
std::vector<hostsim::Xyz> combCorners(int n) {
    std::vector<hostsim::Xyz> corners;
    for (int i = 0; i < n - 2; ++i)
        corners.push_back({10.0 * i, i % 2 ? 5.0 : 0.0, 0});
    corners.push_back({10.0 * (n - 3), -20, 0});
    corners.push_back({0, -20, 0});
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

// The sides of the comb as loose segments in a shuffled order, every third one reversed, all in
// the selection set "Pieces".
void BM_CreateFeatureChains(benchmark::State &state) {
    const int n = static_cast<int>(state.range(0));
    const auto corners = combCorners(n);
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

// The comb as one closed chain, offset 1 outwards with loop removal: blend 1 rounds the corners
// that open up, 0 extends their neighbours.
void BM_OffsetChain(benchmark::State &state) {
    hostsim::DocumentData data;
    const int32_t chain = data.addFeatureChain(
        "Comb", hostsim::polygon(combCorners(static_cast<int>(state.range(0)))));
    data.addSelectionSet("Comb", {chain});
    OpenDocument open(data);
    const auto set = open.doc->SelectionSets()->Item(korven::Variant("Comb"));
    const bool blend = state.range(1) != 0;
    timeOnFreshDocument(state, open, [&] {
        set->Offset(1, korven::krvOffsetSideLeft, blend, korven::krvOffsetCollisionOn, true);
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
