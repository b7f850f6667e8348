// The offset tool's steps on a closed chain of 100, 1,000 and 10,000 elements: choosing an area
// that runs over the closing point (the chain is run round from a new start and copied piece by
// piece), offsetting it, and writing the result back into the picked chain.
#include "bench/bench_machine.h"
#include "chain_tools/chain_tools.h"
#include "chain_tools/offset_area.h"
#include "chain_tools/offset_state.h"
#include "host_sim/application.h"
#include "host_sim/document.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <memory>
#include <optional>

namespace {

// A closed zigzag of n elements whose sides keep their size whatever n is.
hostsim::DocumentData ZigzagJob(int n) {
    std::vector<hostsim::Xyz> corners;
    for (int i = 0; i < n - 2; ++i)
        corners.push_back({10.0 * i, i % 2 ? 5.0 : 0.0, 0});
    corners.push_back({10.0 * (n - 3), -20, 0});
    corners.push_back({0, -20, 0});
    hostsim::DocumentData data;
    const int32_t plane = data.addWorkPlane("XYZ");
    const int32_t key = data.addFeatureChain("Zigzag", hostsim::polygon(corners));
    data.findGraphic(key)->wcs.workPlane = plane;
    return data;
}

enum class Step { Area, Offset, Finish };

void RunSteps(benchmark::State &state, Step timed) {
    bench::BenchMachine machine;
    auto host = hostsim::SimApplication::create();
    host->core().setRecording(false);
    // The person picks the queued elements.
    std::deque<hostsim::PickReply> picks;
    host->core().setPicker([&picks](const hostsim::PickQuestion &) {
        std::optional<hostsim::PickReply> reply;
        if (!picks.empty()) {
            reply = picks.front();
            picks.pop_front();
        }
        return reply;
    });
    olvek::gHostApp = host;
    const int n = static_cast<int>(state.range(0));
    const auto job = ZigzagJob(n);
    const int32_t key = job.graphics.back().key;
    std::uint64_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = host->openDocumentData(job, "C:\\Korven\\Parts\\bench.json");
        olvek::ResetChainToolsGlobals();
        olvek::modOffset.gOffsetHideLayer = "HideFCMain";
        picks = {{key, 3 * n / 4}, {key, n / 4}};
        auto timedStep = [&](Step step, auto &&work) {
            if (step == timed) {
                const std::uint64_t before = host->core().callCount();
                state.ResumeTiming();
                work();
                state.PauseTiming();
                calls += host->core().callCount() - before;
            } else {
                work();
            }
        };
        timedStep(Step::Area, [] { olvek::SelectOffsetArea(); });
        timedStep(Step::Offset, [] { olvek::OffsetSelectedArea(1, true, false, 1); });
        if (timed == Step::Finish)
            timedStep(Step::Finish, [] { olvek::FinishOffset("", false); });
        state.ResumeTiming();
    }
    state.counters["host_calls_per_op"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
    state.SetComplexityN(state.range(0));
    olvek::ResetAllGlobals();
}

void BM_OffsetSelectArea(benchmark::State &state) {
    RunSteps(state, Step::Area);
}
void BM_OffsetSelectedArea(benchmark::State &state) {
    RunSteps(state, Step::Offset);
}
void BM_FinishOffset(benchmark::State &state) {
    RunSteps(state, Step::Finish);
}

} // namespace

BENCHMARK(BM_OffsetSelectArea)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetSelectedArea)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FinishOffset)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
