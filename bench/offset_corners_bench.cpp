// The offset tool's corners on working chains of 100, 1,000 and 10,000 elements each: a
// before-part along y = 0 ending at (5,0), an offset stretch standing on x = 8 from y = 2 up, and
// an after-part along y = n + 4 from x = 10. Each corner rebuilds the working chain from its
// source (and the start corner takes the snapshot), so its time grows with the stretch.
#include "bench/bench_machine.h"
#include "chain_tools/chain_tools.h"
#include "chain_tools/offset_corners.h"
#include "chain_tools/offset_state.h"
#include "host_sim/application.h"
#include "host_sim/document.h"
#include "korven/graphics.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

std::vector<hostsim::Xyz> Line(hostsim::Xyz from, hostsim::Xyz step, int n) {
    std::vector<hostsim::Xyz> points;
    for (int i = 0; i <= n; ++i)
        points.push_back({from.x + i * step.x, from.y + i * step.y, 0});
    return points;
}

enum class Side { Start, End };

void RunCorner(benchmark::State &state, Side side) {
    bench::BenchMachine machine;
    auto host = hostsim::SimApplication::create();
    host->core().setRecording(false);
    olvek::gHostApp = host;
    const int n = static_cast<int>(state.range(0));
    hostsim::DocumentData data;
    const int32_t before =
        data.addFeatureChain("Before", hostsim::polyline(Line({5.0 - n, 0}, {1, 0}, n)));
    const int32_t result =
        data.addFeatureChain("Result", hostsim::polyline(Line({8, 2}, {0, 1}, n)));
    const int32_t after =
        data.addFeatureChain("After", hostsim::polyline(Line({10, n + 4.0}, {1, 0}, n)));
    auto doc = host->openDocumentData(data, "C:\\Korven\\Parts\\bench.json");
    auto chain = [&](int32_t key) {
        return korven::query<korven::IFeatureChain>(
            korven::Ref<korven::IUnknown>(doc->graphic(key)));
    };
    olvek::ResetChainToolsGlobals();
    auto &s = olvek::modOffset;
    s.gOffsetHideLayer = "HideFCMain";
    s.gOffsetBefore = chain(before);
    s.gOffsetResult = chain(result);
    s.gOffsetAfter = chain(after);
    olvek::ShowStartCorner();
    if (side == Side::End) {
        olvek::StartTrim();
        olvek::ShowEndCorner();
    }
    std::uint64_t calls = 0;
    for (auto _ : state) {
        const std::uint64_t callsBefore = host->core().callCount();
        const bool built = side == Side::Start ? olvek::StartTrim() : olvek::EndTrim();
        calls += host->core().callCount() - callsBefore;
        if (!built)
            state.SkipWithError("the corner was not built");
    }
    state.counters["host_calls_per_op"] =
        benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kAvgIterations);
    state.SetComplexityN(state.range(0));
    olvek::ResetAllGlobals();
}

void BM_OffsetStartCorner(benchmark::State &state) {
    RunCorner(state, Side::Start);
}
void BM_OffsetEndCorner(benchmark::State &state) {
    RunCorner(state, Side::End);
}

} // namespace

BENCHMARK(BM_OffsetStartCorner)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OffsetEndCorner)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
