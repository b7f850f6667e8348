// Captioning a technology page from a caption file of growing size: a subtype operation whose
// own sections stand last, so that every containment rule reads the whole section list, and the
// keys of the chosen section are read from a long file.
#include "bench/bench_machine.h"
#include "custom_settings/cls_custom_tech_captions.h"
#include "host_sim/application.h"
#include "host_sim/document.h"
#include "host_sim/technology.h"
#include "korven/document.h"
#include "platform/files.h"
#include "shell/globals.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string CaptionFile(int sections) {
    std::string text;
    for (int i = 0; i < sections - 2; ++i)
        text += "[Group " + std::to_string(5000 + i) +
                "]\r\nHideEmptyCaption=1\r\nCustom1=A\r\n"
                "ChangeCaption1=221,R\r\n";
    text += "[173_2 drilling]\r\nHideEmptyCaption=1\r\n";
    for (int n = 1; n <= 10; ++n)
        text += "Custom" + std::to_string(n) + "=C" + std::to_string(n) + "\r\n";
    text += "ChangeCaption1=221,Radius\r\nAddCustom1=4444,krvTechnologyCodeReal,Offset\r\n";
    text += "[All]\r\nCustom1=A\r\n";
    return text;
}

void BM_CaptionFromCaptionFile(benchmark::State &state) {
    bench::BenchMachine machine;
    const int sections = static_cast<int>(state.range(0));
    platform::writeTextFile("C:\\Korven\\USER\\CaptionDef.ini", CaptionFile(sections));
    auto host = hostsim::SimApplication::create();
    host->setPathResolver([](const std::string &name) { return platform::hostPath(name); });
    olvek::gHostApp = host;
    hostsim::DocumentData d;
    auto technology = hostsim::standardTechnology(173);
    technology.parameters[0].value = korven::Variant(int32_t{2}); // 211
    d.addOperation("Op", technology);
    host->openDocumentData(d, "C:\\Korven\\Parts\\bench.json");
    olvek::clsCustomTechCaptions captions;
    auto edited = host->document()->Operations()->Item(korven::Variant(1))->Technology();
    for (auto _ : state)
        host->document()->technologyUtility().edit(edited);
    state.SetComplexityN(sections);
    olvek::ResetAllGlobals();
}

} // namespace

BENCHMARK(BM_CaptionFromCaptionFile)
    ->Arg(100)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);
