// The post's custom parameters over a document of growing size: adding the per-operation
// parameters to every operation before NC output (20 per-operation definitions, 103 codes asked
// for each operation), and the 50 stored settings put into and taken out of every operation
// around its output.
#include "bench/bench_machine.h"
#include "custom_settings/custom_settings.h"
#include "host_sim/application.h"
#include "host_sim/document.h"
#include "host_sim/technology.h"
#include "korven/document.h"
#include "korven/operations.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "shell/globals.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Writes a post with one language line and 20 per-operation lines, points the mill setup's NC
// settings at it, adds properties stored settings and operations operations, and opens the result.
// The returned host is also gHostApp, so it must stay alive while the add-in is called.
std::shared_ptr<hostsim::SimApplication> OpenDocument(int operations, int properties) {
    std::string post = "++Lang1|Caption++\r\n";
    // With i = 0 this gives ++OPSET|AddCust4444|ALL|1|R|0.5++, and the last of the 20 lines uses
    // code 4463.
    for (int i = 0; i < 20; ++i)
        post += "++OPSET|AddCust" + std::to_string(4444 + i) + "|ALL|1|R|0.5++\r\n";
    // The post folder is created before the post is written into it.
    platform::createFolder("C:\\Korven\\Post\\", true);
    platform::writeBinaryFile("C:\\Korven\\Post\\Bench.pst", post);
    auto host = hostsim::SimApplication::create();
    host->setPathResolver([](const std::string &name) { return platform::hostPath(name); });
    olvek::gHostApp = host;
    hostsim::DocumentData d;
    d.millSetup.ncSettings.push_back({{"Bench.pst"}, true, "", "", ""});
    for (int i = 0; i < properties; ++i)
        d.addProperty(d.millSetup.properties,
                      "AdditionalCustomSetting_CL" + std::to_string(4500 + i), 5,
                      korven::Variant(1.5));
    for (int i = 0; i < operations; ++i)
        d.addOperation("Op" + std::to_string(i), hostsim::standardTechnology(1));
    host->openDocumentData(d, "C:\\Korven\\Parts\\bench.json");
    return host;
}

void BM_AddNotExistingCL(benchmark::State &state) {
    bench::BenchMachine machine;
    const int operations = static_cast<int>(state.range(0));
    auto host = OpenDocument(operations, 0);
    olvek::clsCustomTechCaptionsPP captions;
    // Nothing is reset between iterations, so every call after the first runs on the document as
    // the previous call left it.
    for (auto _ : state)
        captions.AddNotExistingCL();
    state.SetComplexityN(operations);
    olvek::ResetAllGlobals();
}

void BM_CustomParamsAroundOutput(benchmark::State &state) {
    bench::BenchMachine machine;
    const int operations = static_cast<int>(state.range(0));
    auto host = OpenDocument(operations, 50);
    auto list = host->document()->Operations();
    std::vector<korven::Ref<korven::IOperation>> ops;
    // Operations are fetched untimed and by 1-based index, so the timed loop only pays for the two
    // calls on each one.
    for (int i = 1; i <= operations; ++i)
        ops.push_back(list->Item(korven::Variant(i)));
    for (auto _ : state) {
        for (const auto &op : ops) {
            // Add and remove are paired per operation inside the timed loop, as they are around
            // the output of that operation.
            olvek::AddCustomClParams(op);
            olvek::RemoveCustomClParams(op);
        }
    }
    state.SetComplexityN(operations);
    olvek::ResetAllGlobals();
}

} // namespace

BENCHMARK(BM_AddNotExistingCL)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomParamsAroundOutput)
    ->Arg(100)
    ->Arg(300)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond);
