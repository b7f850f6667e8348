// One tick of a running dynamic move, scale and rotate: the cursor has moved, the selection of N
// points is moved, scaled or turned by the change. Points: 100, 1,000 and 10,000. The add-in's
// own part of a tick is a fixed number of host calls; what grows is the host's transform.
#include "bench/bench_machine.h"
#include "geometry_tools/geometry_tools.h"
#include "host_sim/document.h"
#include "korven/constants.h"
#include "platform/clock.h"
#include "platform/ui/ui_driver.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

void Tick(benchmark::State &state, void (*command)()) {
    const int64_t n = state.range(0);
    bench::BenchMachine machine;
    auto host = hostsim::SimApplication::create();
    host->core().setRecording(false);
    olvek::gHostApp = host;
    // The person picks (0, 0, 0), then (10, 0, 0), and moves the cursor.
    int picks = 0;
    host->core().setPicker([&picks](const hostsim::PickQuestion &) {
        hostsim::PickReply reply;
        reply.point = true;
        reply.x = picks++ == 0 ? 0 : 10;
        return std::optional<hostsim::PickReply>(reply);
    });
    auto driver = std::make_shared<platform::UnattendedUiDriver>();
    platform::setUiDriver(driver);
    hostsim::DocumentData data;
    data.machineType = 2;
    std::vector<int32_t> keys;
    for (int64_t i = 0; i < n; ++i) {
        const int32_t key = data.addGraphic(korven::krvGraphicTypePoint);
        data.findGraphic(key)->points = {{static_cast<double>(i % 100), 5.0 + i / 100, 0}};
        keys.push_back(key);
    }
    auto doc = host->openDocumentData(data, "C:\\Korven\\Parts\\bench.json");
    doc->select(keys);
    driver->setCursorPos({0, 0});
    command();
    uint64_t calls = 0;
    int step = 0;
    for (auto _ : state) {
        // Round the centre, so every tick moves, grows or turns the points a little.
        ++step;
        driver->setCursorPos({1100 + (step % 2) * 40, 400 + ((step / 2) % 2) * 40});
        const uint64_t before = host->core().callCount();
        platform::advance(200);
        calls += host->core().callCount() - before;
    }
    state.counters["host_calls_per_tick"] =
        benchmark::Counter(static_cast<double>(calls) / static_cast<double>(state.iterations()));
    olvek::CancelDynamicMove();
    olvek::ResetAllGlobals();
    platform::setUiDriver(nullptr);
}

void BM_DynamicMoveTick(benchmark::State &state) {
    Tick(state, olvek::DynamicMove);
}
void BM_DynamicScaleTick(benchmark::State &state) {
    Tick(state, olvek::DynamicScale);
}
void BM_DynamicRotateTick(benchmark::State &state) {
    Tick(state, olvek::DynamicRotate);
}

} // namespace

BENCHMARK(BM_DynamicMoveTick)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->ArgName("points")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DynamicScaleTick)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->ArgName("points")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DynamicRotateTick)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->ArgName("points")
    ->Unit(benchmark::kMicrosecond);
