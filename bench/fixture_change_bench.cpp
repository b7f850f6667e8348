// The fixture and station helper of the simulation on mill documents of growing size:
// checkCFSimu rewriting the entries of one definition operation of growing length (each line one
// entry of six properties on the target), and ShowMatchingComponents on a setup whose further
// parts and display items grow, one component matching the pattern.
#include "bench/bench_machine.h"
#include "host_sim/application.h"
#include "korven/document.h"
#include "korven/geometry.h"
#include "korven/host_classes.h"
#include "korven/operations.h"
#include "machine_sim/component_lookup.h"
#include "machine_sim/simu_change_fixture.h"
#include "platform/paths.h"
#include "shell/globals.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using bench::BenchMachine;

std::string Numbered(const char *prefix, int i) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%05d", prefix, i);
    return buf;
}

hostsim::DocumentData MillJob(int lines, int components) {
    hostsim::DocumentData d;
    d.machineType = 2;
    d.machineSetupType = 1;
    d.machineModel.mill.stations.resize(1);
    for (int i = 0; i < components; ++i) {
        d.machineModel.mill.parts.push_back(Numbered("Part_", i));
        hostsim::DisplayItemData item;
        item.name = Numbered("Part_", i);
        d.machineModel.displayItems.push_back(item);
    }
    std::string text;
    for (int i = 0; i < lines; ++i)
        text += Numbered("Part_", i) + " = 1A X=1,5 Y=-2 Z=10\r\n";
    hostsim::TechnologyData custom;
    custom.type = 283;
    custom.text = text;
    hostsim::TechnologyData pocket;
    pocket.type = 5;
    d.addOperation("Face", pocket);
    d.addOperation("Set-SimulationSolid clamps", custom);
    d.addOperation("Pocket", pocket);
    d.addOperation("Contour", pocket);
    return d;
}

// Runs what on a fresh copy of the job per iteration and reports the host calls per unit of size.
template <class Run>
void OnMillJob(benchmark::State &state, int lines, int components, int size, Run run) {
    BenchMachine machine;
    auto host = hostsim::SimApplication::create();
    host->setPathResolver([](const std::string &name) { return platform::hostPath(name); });
    olvek::gHostApp = host;
    const hostsim::DocumentData job = MillJob(lines, components);
    host->openDocumentData(job, "C:\\Korven\\Parts\\bench.json");
    auto helper = std::make_unique<olvek::clsSimu_ChangeFixture>();
    std::uint64_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        host->openDocumentData(job, "C:\\Korven\\Parts\\bench.json");
        const std::uint64_t before = host->core().callCount();
        state.ResumeTiming();
        run(*helper, *host);
        calls += host->core().callCount() - before;
    }
    state.counters["host_calls_per_op"] = benchmark::Counter(
        static_cast<double>(calls) / (static_cast<double>(state.iterations()) * size));
    helper.reset();
    olvek::ResetAllGlobals();
}

// Lines grow at 10 components: BM_CheckCFSimu/lines/components.
void BM_CheckCFSimu(benchmark::State &state) {
    const int lines = static_cast<int>(state.range(0));
    OnMillJob(state, lines, static_cast<int>(state.range(1)), lines,
              [](olvek::clsSimu_ChangeFixture &helper, hostsim::SimApplication &) {
                  benchmark::DoNotOptimize(helper.checkCFSimu());
              });
}

// Components and display items grow together: BM_ShowMatchingComponents/components.
void BM_ShowMatchingComponents(benchmark::State &state) {
    const int components = static_cast<int>(state.range(0));
    const std::string pattern = Numbered("Part_", components / 2);
    OnMillJob(state, 0, components, components,
              [&](olvek::clsSimu_ChangeFixture &, hostsim::SimApplication &host) {
                  auto shift = korven::createObject<korven::IVector>(korven::kClassVector);
                  shift->SetXYZ(1, 0, 0);
                  auto machine = host.document()->Simulation()->MachineSimulation();
                  benchmark::DoNotOptimize(olvek::ShowMatchingComponents(
                      pattern, false, shift, olvek::eMatchContains, machine));
              });
}

// The start or end handler of the operation that carries the entries, with entries growing at
// 10 components: BM_FixtureChangeStart/entries/components, BM_FixtureChangeEnd/... Each entry is
// looked up by name; the names of the list are read once per handler.
void FixtureHandler(benchmark::State &state, bool ending) {
    const int entries = static_cast<int>(state.range(0));
    BenchMachine machine;
    auto host = hostsim::SimApplication::create();
    host->setPathResolver([](const std::string &name) { return platform::hostPath(name); });
    olvek::gHostApp = host;
    host->openDocumentData(MillJob(entries, static_cast<int>(state.range(1))),
                           "C:\\Korven\\Parts\\bench.json");
    auto helper = std::make_unique<olvek::clsSimu_ChangeFixture>();
    helper->MySimul_OnBegin();
    auto target = host->document()->Operations()->Item(korven::Variant(int32_t{3}));
    const std::uint64_t before = host->core().callCount();
    for (auto _ : state) {
        if (ending)
            helper->MySimul_OnOperationEnd(target);
        else
            helper->MySimul_OnOperationStart(target);
    }
    state.counters["host_calls_per_op"] =
        benchmark::Counter(static_cast<double>(host->core().callCount() - before) /
                           (static_cast<double>(state.iterations()) * entries));
    helper.reset();
    olvek::ResetAllGlobals();
}

void BM_FixtureChangeStart(benchmark::State &state) {
    FixtureHandler(state, false);
}
void BM_FixtureChangeEnd(benchmark::State &state) {
    FixtureHandler(state, true);
}

BENCHMARK(BM_FixtureChangeStart)
    ->Args({100, 10})
    ->Args({1000, 10})
    ->Args({10000, 10})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FixtureChangeEnd)
    ->Args({100, 10})
    ->Args({1000, 10})
    ->Args({10000, 10})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckCFSimu)
    ->Args({100, 10})
    ->Args({1000, 10})
    ->Args({10000, 10})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowMatchingComponents)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

} // namespace
