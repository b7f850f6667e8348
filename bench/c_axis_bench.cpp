// One C-axis orientation by a picked point, the selection N drawn points: 100, 1,000 and 10,000.
#include "bench/bench_machine.h"
#include "geometry_tools/geometry_tools.h"
#include "host_sim/document.h"
#include "korven/constants.h"
#include "platform/ui/ui_driver.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Builds n selected points and one picked point, then times OrientCAxis on a freshly opened copy
// of that document each iteration. The counter divides the host calls of all timed runs by
// iterations times n, so it reads as calls per selected point.
void BM_OrientCAxis(benchmark::State &state) {
    const int64_t n = state.range(0);
    bench::BenchMachine machine;
    auto host = hostsim::SimApplication::create();
    host->core().setRecording(false);
    olvek::gHostApp = host;
    hostsim::DocumentData data;
    data.machineType = 2;
    // The picked point, off the selection, and the selected points.
    const int32_t picked = data.addGraphic(korven::krvGraphicTypePoint);
    data.findGraphic(picked)->points = {{0, 3, 4}};
    std::vector<int32_t> keys;
    for (int64_t i = 0; i < n; ++i) {
        const int32_t key = data.addGraphic(korven::krvGraphicTypePoint);
        // The points are laid out in rows of 100 at z 1, below the picked point's z 4; for
        // example, i = 250 gives (50, 7, 1), because i / 100 is integer division before it is
        // added to 5.0.
        data.findGraphic(key)->points = {{static_cast<double>(i % 100), 5.0 + i / 100, 1}};
        keys.push_back(key);
    }
    // Every pick question gets the same answer, whatever it asks: the key of the picked point.
    host->core().setPicker([picked](const hostsim::PickQuestion &) {
        hostsim::PickReply reply;
        reply.key = picked;
        return std::optional<hostsim::PickReply>(reply);
    });
    bench::TimeCountingHostCalls(
        state, *host, "host_calls_per_point", static_cast<double>(n),
        [&] {
            // Reopening the data every iteration means each timed run starts from the points as
            // built, not from what the previous run left.
            auto doc = host->openDocumentData(data, "C:\\Korven\\Parts\\bench.json");
            doc->select(keys);
        },
        [] { olvek::OrientCAxis(); });
    // This runs before host and machine are destroyed, while gHostApp still points at this host.
    olvek::ResetAllGlobals();
}

} // namespace

BENCHMARK(BM_OrientCAxis)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->ArgName("points")
    ->Unit(benchmark::kMillisecond);
