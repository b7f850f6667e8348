#pragma once
// A fresh stand-in machine in a temporary folder for the life of one benchmark.
#include "host_sim/application.h"
#include "platform/machine.h"
#include "platform/paths.h"
#include "shell/globals.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace bench {

class BenchMachine {
public:
    BenchMachine() {
        root_ =
            std::filesystem::temp_directory_path() / ("olvek_bench_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "C" / "Olvek Tools");
        std::filesystem::create_directories(root_ / "C" / "Korven" / "USER");
        platform::resetMachine(root_);
        platform::setModulePath("C:\\Olvek Tools\\OlvekTools.so");
    }
    ~BenchMachine() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    BenchMachine(const BenchMachine &) = delete;
    BenchMachine &operator=(const BenchMachine &) = delete;

private:
    std::filesystem::path root_;
};

// Times run on a fresh copy of job opened in a simulated host, once per iteration; state's
// first argument is the size that made job.
template <class Run>
void RunOnDocument(benchmark::State &state, const hostsim::DocumentData &job, Run run) {
    BenchMachine machine;
    auto host = hostsim::SimApplication::create();
    host->setPathResolver([](const std::string &name) { return platform::hostPath(name); });
    olvek::gHostApp = host;
    for (auto _ : state) {
        state.PauseTiming();
        host->openDocumentData(job, "C:\\Korven\\Parts\\bench.json");
        state.ResumeTiming();
        run();
    }
    state.SetComplexityN(state.range(0));
    olvek::ResetAllGlobals();
}

// Runs prepare untimed and run timed once per iteration, and reports the host calls of the timed
// runs in counter, per run and per unit of the size (units: what one run handles).
template <class Prepare, class Run>
void TimeCountingHostCalls(benchmark::State &state, hostsim::SimApplication &host,
                           const char *counter, double units, Prepare prepare, Run run) {
    uint64_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        const uint64_t before = host.core().callCount();
        state.ResumeTiming();
        run();
        state.PauseTiming();
        calls += host.core().callCount() - before;
        state.ResumeTiming();
    }
    state.counters[counter] = benchmark::Counter(static_cast<double>(calls) /
                                                 (static_cast<double>(state.iterations()) * units));
}

} // namespace bench
