// Loading the custom-setting definitions of a source post of growing size: compiling it,
// scanning its bytes and parsing every block. Each block stands among lines of other post text
// and a "##" comment; per-operation settings, settings (while the CL codes last) and texts
// alternate.
#include "bench/bench_machine.h"
#include "custom_settings/custom_settings.h"
#include "host_sim/application.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "shell/globals.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string SourcePost(int blocks) {
    std::string post = "++Lang1|Speed|Vitesse||Drehzahl++\r\n++Group1|0|Machine++\r\n";
    for (int i = 1; i <= blocks; ++i) {
        const std::string n = std::to_string(i);
        post += "## block " + n + " ++ not a block ++\r\n";
        post += "IF (TOOL_NUMBER > " + n + ") THEN CALL OUT_LINE(\"N\" + SEQ)\r\n";
        const int cl = 4444 + i / 3; // each code once, while the codes last
        if (i % 3 == 1)
            post += "++OPSET|Custom" + std::to_string(i % 20 + 1) +
                    "|101 173_2 TOOL|1|R|0.5:0.02++\r\n";
        else if (i % 3 == 2 && cl <= 4997)
            post += "++CL" + std::to_string(cl) + "|I|I|1|1|" + n + "++\r\n";
        else
            post += "++Lang" + n + "|Text " + n + "|Texte " + n + "||Text " + n + "++\r\n";
    }
    return post;
}

void BM_LoadCustomSettingDefinitions(benchmark::State &state) {
    bench::BenchMachine machine;
    const int blocks = static_cast<int>(state.range(0));
    platform::createFolder("C:\\Korven\\Post\\", true);
    platform::writeBinaryFile("C:\\Korven\\Post\\Bench.asc", SourcePost(blocks));
    auto host = hostsim::SimApplication::create();
    host->setPathResolver([](const std::string &name) { return platform::hostPath(name); });
    olvek::gHostApp = host;
    hostsim::DocumentData d;
    d.millSetup.ncSettings.push_back({{"Bench.asc"}, true, "", "", ""});
    host->openDocumentData(d, "C:\\Korven\\Parts\\bench.json");
    std::string postName;
    for (auto _ : state) {
        olvek::NewCustomSettingCollections();
        benchmark::DoNotOptimize(olvek::LoadCustomSettingDefinitions(postName));
    }
    state.SetComplexityN(blocks);
    olvek::ResetAllGlobals();
}

BENCHMARK(BM_LoadCustomSettingDefinitions)
    ->Arg(200)
    ->Arg(2000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond);

} // namespace
