// The machine preparation around NC output of an "Index-T1" lathe and the collinear shift of a
// "COLLASUBP" lathe on documents of growing size: milling operations on turret 1 (every third
// with its tool axis at 0, the others at 0.5 rad), every fifth a turning operation on turret 2;
// every other operation on the sub-spindle, each with its collinear axis and a second axis fixed.
#include "host_sim/application.h"
#include "machine_sim/machine_sim.h"
#include "platform/paths.h"
#include "shell/globals.h"

#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_machine.h"

namespace {

using korven::Variant;

hostsim::DocumentData MachineJob(int operations) {
    hostsim::DocumentData d;
    d.machineType = 1;
    d.machineSetupType = 2;
    d.latheSetup.wcs.spindles = {0, 2};
    auto &lathe = d.machineModel.lathe;
    lathe.mst1 = "Index-T1 COLLASUBP";
    lathe.spindles = {{"Main", 1, 0, 0, 0, "C1", {}}, {"Sub", 2, 0, 0, 250, "C2", {}}};
    lathe.spindles[1].assembly.axes = {{"Z3", 5, 1}};
    lathe.spindles[1].assembly.position = 200;
    hostsim::TurretData t1{"T1", 1, 4, {}, {}};
    t1.assembly.axes = {{"X1", 1, 1}, {"B1", 3, 1}, {"Q1", 4, 1}};
    lathe.turrets = {t1, {"T2", 2, 4, {}, {}}};
    for (int i = 0; i < operations; ++i) {
        const bool turning = i % 5 == 4;
        hostsim::TechnologyData t;
        t.type = turning ? 146 : 1;
        t.parameters = {{0, "TurretID", Variant(int32_t{turning ? 2 : 1})},
                        {0, "SpindleID", Variant(int32_t{1 + i % 2})},
                        {194, "", Variant(1000.0)}};
        const int32_t key = d.addOperation("Operation " + std::to_string(i), t);
        auto *op = d.findOperation(key);
        op->wcs.axes = {{"X1", 20}, {"Q1", i % 3 == 0 ? 0 : 0.5}};
        op->fixedAxes = {{"Z3", 10}, {"X3", 5}};
    }
    return d;
}

template <class Run> void OnMachineJob(benchmark::State &state, Run run) {
    bench::RunOnDocument(state, MachineJob(static_cast<int>(state.range(0))), run);
}

void BM_IndexG200AroundNcOutput(benchmark::State &state) {
    OnMachineJob(state, [] {
        olvek::clsIndexG200 prep;
        prep.doNCInit();
        prep.UndoNCInit();
    });
}

void BM_CollinearAroundSimulation(benchmark::State &state) {
    OnMachineJob(state, [] {
        olvek::clsCollinear collinear;
        bool enable = true;
        collinear.doCollAxisSimu(enable);
        enable = false;
        collinear.doCollAxisSimu(enable);
    });
}

BENCHMARK(BM_IndexG200AroundNcOutput)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollinearAroundSimulation)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

} // namespace
