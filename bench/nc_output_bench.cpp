// The NC output preparation over a document of growing size: the whole preparation before NC
// output with the post values on and the "B=2" block form, and the NC code written per tool (ten
// tools, each on a run of consecutive operations; the wait after each post run advances the
// clock, it does not sleep).
#include "bench/bench_machine.h"
#include "custom_settings/custom_settings.h"
#include "host_sim/application.h"
#include "host_sim/document.h"
#include "host_sim/simulation_parts.h"
#include "korven/document.h"
#include "korven/machine_setup.h"
#include "nc_output/frm_nc_code.h"
#include "nc_output/nc_output.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "shell/globals.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

constexpr int kTools = 10;

std::shared_ptr<hostsim::SimApplication> OpenDocument(int operations) {
    platform::createFolder("C:\\Korven\\Post\\", true);
    platform::createFolder("C:\\Korven\\NC\\", true);
    platform::writeBinaryFile("C:\\Korven\\Post\\Bench.pst", "post");
    auto host = hostsim::SimApplication::create();
    host->setPathResolver([](const std::string &name) { return platform::hostPath(name); });
    olvek::gHostApp = host;
    hostsim::DocumentData d;
    d.millSetup.ncSettings.push_back({{"Bench.pst"}, true, "<NCCodeDirectory>", "Bench", "nc"});
    d.millSetup.wcs.mst10 = "B=2";
    hostsim::addBlockPart(d, "Stock", 1, {0, 0, 0}, {100, 80, 20});
    for (int i = 0; i < operations; ++i) {
        hostsim::TechnologyData tech;
        const int tool = i * kTools / operations;
        tech.parameters.push_back({498, "ToolID", korven::Variant("T" + std::to_string(tool))});
        d.addOperation("Op" + std::to_string(i), tech);
    }
    host->openDocumentData(d, "C:\\Korven\\Parts\\Bench.prj");
    return host;
}

void BM_DoPostOut_CommandRun(benchmark::State &state) {
    bench::BenchMachine machine;
    const int operations = static_cast<int>(state.range(0));
    auto host = OpenDocument(operations);
    olvek::NewCustomSettingCollections();
    olvek::gMSPostCode = true;
    for (auto _ : state)
        olvek::DoPostOut_CommandRun(0);
    state.SetComplexityN(operations);
    olvek::ResetAllGlobals();
}

void BM_NcCodePerTool(benchmark::State &state) {
    bench::BenchMachine machine;
    const int operations = static_cast<int>(state.range(0));
    auto host = OpenDocument(operations);
    auto entry = host->document()->MillMachineSetup()->NcSettingsList()->Item(1);
    const auto folder = *platform::hostPath("C:\\Korven\\NC\\");
    for (auto _ : state) {
        olvek::frmNcCode form;
        form.DoPostbyTool(false, false, entry);
        state.PauseTiming();
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        state.ResumeTiming();
    }
    state.SetComplexityN(operations);
    olvek::ResetAllGlobals();
}

} // namespace

BENCHMARK(BM_DoPostOut_CommandRun)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NcCodePerTool)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
