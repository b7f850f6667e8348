// Sorting 100, 1,000 and 10,000 grouped operations by their start points, and plunge points on
// an operation whose toolpath holds 100, 1,000 and 10,000 line records.
#include "bench/bench_machine.h"
#include "chain_tools/plunge_mill.h"
#include "chain_tools/sort_op.h"
#include "host_sim/application.h"
#include "host_sim/document.h"
#include "korven/constants.h"
#include "korven/graphics.h"
#include "korven/operations.h"
#include "korven/selection.h"
#include "platform/ui/ui_driver.h"
#include "shell/globals.h"
#include "tests/support/host_fixture.h"
#include "tests/support/scripted_ui_driver.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Only the two ends are set; every other field of the element keeps its default.
hostsim::ChainElement Line(hostsim::Xyz from, hostsim::Xyz to) {
    hostsim::ChainElement e;
    e.start = from;
    e.end = to;
    return e;
}

// A closed unit square in the z = 0 plane, with its lower left corner at (x, y).
std::vector<hostsim::ChainElement> Square(double x, double y) {
    return hostsim::polygon({{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}, {x, y + 1, 0}});
}

// Start points on a walk that visits the plate out of order.
void BM_SortOperations(benchmark::State &state) {
    const int64_t n = state.range(0);
    hostsim::DocumentData job;
    std::vector<int32_t> keys;
    for (int64_t i = 0; i < n; ++i) {
        // The two multipliers scatter the chains over a 1,000 by 1,000 area in no order of i. For
        // example, i = 1 gives (919, 729) and i = 2 gives (838, 458).
        const double x = static_cast<double>((i * 7919) % 1000);
        const double y = static_cast<double>((i * 104729) % 1000);
        const int32_t chain = job.addFeatureChain("C" + std::to_string(i), Square(x, y));
        keys.push_back(job.addOperation("Op" + std::to_string(i), {}, chain));
        // The start record lies at the chain's corner, and the end record lies 5 above it at the
        // same x and y.
        job.operations.back().toolpath = {
            {korven::krvToolpathRecordStartPoint, {}, hostsim::Xyz{x, y, 0}},
            {korven::krvToolpathRecordEndPoint, {}, hostsim::Xyz{x, y, 5}}};
    }
    bench::BenchMachine machine;
    auto host = hostsim::SimApplication::create();
    host->core().setRecording(false);
    olvek::gHostApp = host;
    auto document = host->openDocumentData(job, "C:\\Korven\\Parts\\plate.json");
    for (int32_t key : keys)
        korven::query<korven::IGraphicObject>(document->objectByKey(key))->setGrouped(true);
    olvek::clsSortParam by;
    by.SortType = 2;
    by.Xwise = true;
    by.SmallToBig = true;
    // Each run starts from the list as it was: an outer edit block takes the moves back.
    for (auto _ : state) {
        state.PauseTiming();
        document->BeginTransaction();
        state.ResumeTiming();
        olvek::SortOperations(by);
        // The rollback is paused as well, so only SortOperations itself is timed.
        state.PauseTiming();
        document->EndTransaction(false);
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
    olvek::ResetAllGlobals();
}

// A zigzag of records one unit long, spacing 5.
void BM_CreatePlungePoints(benchmark::State &state) {
    const int64_t n = state.range(0);
    hostsim::DocumentData job;
    const int32_t chain = job.addFeatureChain("Contour", Square(0, 0));
    job.addOperation("Pocket", {}, chain);
    auto &records = job.operations.back().toolpath;
    // The toolpath is one start point followed by n line records along y = 0 from x = i to x = i +
    // 1. For n = 100 it holds 101 records and ends at x = 100.
    records.push_back({korven::krvToolpathRecordStartPoint, {}, hostsim::Xyz{0, 0, 0}});
    for (int64_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i);
        records.push_back(
            {korven::krvToolpathRecordLine1, Line({x, 0, 0}, {x + 1, 0, 0}), std::nullopt});
    }
    bench::BenchMachine machine;
    auto host = support::makeHost(); // its picks go to the scripted person
    host->core().setRecording(false);
    olvek::gHostApp = host;
    auto document = host->openDocumentData(job, "C:\\Korven\\Parts\\pocket.json");
    // The document holds only this one operation, so item 1 is the pocket, and its graphic key is
    // what the scripted pick returns.
    const int32_t key =
        korven::query<korven::IGraphicObject>(document->Operations()->Item(korven::Variant(1)))
            ->Key();
    auto ui = std::make_shared<support::ScriptedUiDriver>();
    platform::setUiDriver(ui);
    for (auto _ : state) {
        state.PauseTiming();
        // A pick is queued afresh before each run, so the run's pick question is answered with the
        // pocket operation.
        ui->expectPick(key);
        document->BeginTransaction();
        state.ResumeTiming();
        olvek::CreatePlungePoints(5, "PlungeMill");
        state.PauseTiming();
        document->EndTransaction(false);
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
    // The driver is detached before ui goes out of scope and before the globals are reset.
    platform::setUiDriver(nullptr);
    olvek::ResetAllGlobals();
}

} // namespace

BENCHMARK(BM_SortOperations)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreatePlungePoints)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
