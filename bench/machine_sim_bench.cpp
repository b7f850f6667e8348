// The speed/feed check before NC output and the bar-feed re-linking before a simulation on lathe
// documents of growing size: turning operations on two spindles, every 50th a bar feed on
// spindle 1, and one synchronisation entry per operation in lists of ten (kind 1 for a bar
// feed, kind 2 for the others). Each bar feed rewrites every list, so the re-linking grows with
// the number of bar feeds times the number of entries.
#include "host_sim/application.h"
#include "machine_sim/machine_sim.h"
#include "platform/machine.h"
#include "platform/paths.h"
#include "shell/globals.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "bench/bench_machine.h"

namespace {

namespace fs = std::filesystem;

using bench::BenchMachine;

hostsim::DocumentData LatheJob(int operations) {
    hostsim::DocumentData d;
    d.machineType = 1;
    d.machineSetupType = 2;
    d.latheSetup.wcs.spindles = {0, 2};
    hostsim::SyncListData list;
    for (int i = 0; i < operations; ++i) {
        hostsim::TechnologyData t;
        const bool barFeed = i % 50 == 49;
        if (barFeed) {
            t.type = 154;
            t.parameters = {{793, "", korven::Variant(int32_t{1})},
                            {0, "BarFeedType", korven::Variant(int32_t{1})}};
        } else {
            t.type = 146;
            t.parameters = {{793, "", korven::Variant(int32_t{1 + i % 2})},
                            {194, "", korven::Variant(1000.0 + i)},
                            {191, "", korven::Variant(0.2)},
                            {192, "", korven::Variant(0.1)}};
        }
        const int32_t key = d.addOperation("Operation " + std::to_string(i), t);
        list.entries.push_back({barFeed ? 1 : 2, key, 0, 0, ""});
        if (list.entries.size() == 10) {
            d.syncLists.push_back(list);
            list.entries.clear();
        }
    }
    if (!list.entries.empty())
        d.syncLists.push_back(list);
    return d;
}

template <class Run> void OnLatheJob(benchmark::State &state, Run run) {
    bench::RunOnDocument(state, LatheJob(static_cast<int>(state.range(0))), run);
}

void BM_CheckAllOperationsSpeedFeed(benchmark::State &state) {
    OnLatheJob(state, [] { olvek::CheckAllOperationsSpeedFeed(); });
}

void BM_ResyncBarFeedOperations(benchmark::State &state) {
    OnLatheJob(state, [] { olvek::ResyncBarFeedOperations(); });
}

BENCHMARK(BM_CheckAllOperationsSpeedFeed)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ResyncBarFeedOperations)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

} // namespace
