// One page of the custom machine-setup dialog built over a growing number of settings: the page's
// group holds a master list, a second master in the first one's sub-group and, behind them,
// settings of a sub-group that neither master selects, so each of them asks for its master.
#include "bench/bench_machine.h"
#include "custom_settings/custom_settings.h"
#include "custom_settings/frm_cust_machine_setup.h"
#include "host_sim/application.h"
#include "platform/paths.h"
#include "shell/globals.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void define(std::string block) {
    olvek::ParseDefinitionBlock(block);
}

void BM_ShowGroupPage(benchmark::State &state) {
    bench::BenchMachine machine;
    auto host = hostsim::SimApplication::create();
    host->setPathResolver([](const std::string &name) { return platform::hostPath(name); });
    olvek::gHostApp = host;
    host->openDocumentData(hostsim::DocumentData{}, "C:\\Korven\\Parts\\bench.json");
    const int settings = static_cast<int>(state.range(0));
    olvek::NewCustomSettingCollections();
    for (const char *block :
         {"Lang1|Setting", "Lang2|Off", "Lang3|On", "Group1|0|Page", "Group2|0|Other",
          "MST1|L,5,7|I|1|1|0|2,3", "MST2|L,6|I|1,5|1|1|2,3", "MSS1|R|R|1,6|1|0"})
        define(block);
    // Behind the masters: hidden settings of the page's group, and settings of another group.
    for (int i = 0; i < settings; ++i) {
        const std::string key = "CL" + std::to_string(4444 + i % 554) + "_" + std::to_string(i);
        auto s = std::make_shared<olvek::clsCustomSetting>();
        s->setCustType(key);
        std::string line = i % 2 ? "R|R|1,7|1|0" : "R|R|2|1|0";
        s->parse(line);
        olvek::gCustomSettings->Add(s, key);
    }
    auto form = platform::makeForm<olvek::frm_CustMachineSetup>();
    form->FillGroupTree();
    form->ShowGroupPage();
    if (!form->CuSetName(3).Visible() || form->CuSetName(4).Visible())
        state.SkipWithError("the page should show the two masters and one setting");
    for (auto _ : state) {
        form->ShowGroupPage();
        benchmark::DoNotOptimize(form->CuSetName(3).Visible());
    }
    state.SetComplexityN(settings);
    olvek::ResetAllGlobals();
}

BENCHMARK(BM_ShowGroupPage)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace
