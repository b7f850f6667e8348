// The layer organizer's Apply, renaming in place and renumbering, on documents whose points are
// spread evenly over the layers; the list is sorted first, so that every layer after the first
// changes its name. Objects: 2,000, 20,000 and 200,000 on 20 layers; layers: 20, 200 and 2,000
// with 20,000 objects. And the Sort button alone on 20, 200 and 2,000 layers.
#include "bench/bench_machine.h"
#include "geometry_tools/frm_layer_organizer_dialog.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

hostsim::DocumentData Layered(int64_t layers, int64_t objects) {
    hostsim::DocumentData data;
    data.machineType = 2;
    // Named backwards, so that the sort reverses them.
    for (int64_t l = 0; l < layers; ++l)
        data.addLayer("Layer " + std::to_string(100000 - l));
    for (int64_t i = 0; i < objects; ++i) {
        hostsim::GraphicData g;
        g.key = data.newKey();
        g.type = 1;
        g.points = {{static_cast<double>(i), 0, 0}};
        g.layer = data.layers[static_cast<std::size_t>(i % layers)].key;
        data.graphics.push_back(std::move(g));
    }
    return data;
}

void Apply(benchmark::State &state, int64_t layers, int64_t objects, bool renumber) {
    const hostsim::DocumentData job = Layered(layers, objects);
    bench::BenchMachine machine;
    auto host = hostsim::SimApplication::create();
    host->core().setRecording(false);
    olvek::gHostApp = host;
    uint64_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        host->openDocumentData(job, "C:\\Korven\\Parts\\bench.json");
        auto form = platform::makeForm<olvek::frmLayerOrganizerDialog>();
        form->Load();
        form->btn_sort.setValue(true);
        form->chkRenumber.setValue(renumber ? 1 : 0);
        const uint64_t before = host->core().callCount();
        state.ResumeTiming();
        form->cmdApply.setValue(true);
        state.PauseTiming();
        calls += host->core().callCount() - before;
        form->Unload();
        state.ResumeTiming();
    }
    state.counters["host_calls_per_object"] = benchmark::Counter(
        static_cast<double>(calls) / static_cast<double>(state.iterations() * objects));
    olvek::ResetAllGlobals();
}

// The layers named backwards, so that the sort reverses them; no objects.
void BM_LayerSort(benchmark::State &state) {
    const hostsim::DocumentData job = Layered(state.range(0), 0);
    bench::BenchMachine machine;
    auto host = hostsim::SimApplication::create();
    host->core().setRecording(false);
    olvek::gHostApp = host;
    host->openDocumentData(job, "C:\\Korven\\Parts\\bench.json");
    for (auto _ : state) {
        state.PauseTiming();
        auto form = platform::makeForm<olvek::frmLayerOrganizerDialog>();
        form->Load();
        state.ResumeTiming();
        form->btn_sort.setValue(true);
        state.PauseTiming();
        benchmark::DoNotOptimize(form->lstLayers.List(1));
        form->Unload();
        state.ResumeTiming();
    }
    olvek::ResetAllGlobals();
}

void BM_LayerApplyObjects(benchmark::State &state) {
    Apply(state, 20, state.range(0), state.range(1) != 0);
}

void BM_LayerApplyLayers(benchmark::State &state) {
    Apply(state, state.range(0), 20000, state.range(1) != 0);
}

} // namespace

BENCHMARK(BM_LayerSort)
    ->Arg(20)
    ->Arg(200)
    ->Arg(2000)
    ->ArgName("layers")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerApplyObjects)
    ->ArgsProduct({{2000, 20000, 200000}, {0, 1}})
    ->ArgNames({"objects", "renumber"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayerApplyLayers)
    ->ArgsProduct({{20, 200, 2000}, {0, 1}})
    ->ArgNames({"layers", "renumber"})
    ->Unit(benchmark::kMillisecond);
