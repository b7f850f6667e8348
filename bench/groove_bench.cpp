// The relief groove dialog opening on a groove table of the settings file: 300, 3,000 and 30,000
// rows in the section of form E, each with its name and its seven numbers, among the sections
// of the other forms.
#include "bench/bench_machine.h"
#include "geometry_tools/frm_freistich.h"
#include "korven/host_classes.h"
#include "platform/files.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

std::string SettingsWithTable(int64_t rows) {
    std::string text =
        "[Groove_DIN]\r\nForm=0\r\nExtendedTable=0\r\n"
        "[Groove_DIN_Table_509F_N]\r\nCount=1\r\nParameter_1=15,2,0.2,0.4,0.1,8,18\r\n"
        "[Groove_DIN_Table_509E_N]\r\nCount=" +
        std::to_string(rows) + "\r\n";
    for (int64_t k = 1; k <= rows; ++k) {
        const std::string n = std::to_string(k);
        text += "Description_" + n + "=bis " + n + "\r\n";
        text += "Parameter_" + n + "=15,2.5,0.3,0.8,0.2,8," + n + "\r\n";
    }
    return text + "[Groove_DIN_Table_76_O]\r\nCount=0\r\n";
}

void BM_GrooveTableRows(benchmark::State &state) {
    const int64_t rows = state.range(0);
    bench::BenchMachine machine;
    auto host = hostsim::SimApplication::create();
    host->core().setRecording(false);
    olvek::gHostApp = host;
    host->openDocumentData(hostsim::DocumentData{}, "C:\\Korven\\Parts\\bench.json");
    platform::writeTextFile("C:\\Olvek Tools\\Olvektools.ini", SettingsWithTable(rows));
    auto corner = korven::createObject<korven::IGeoPoint>(korven::kClassGeoPoint);
    corner->setY(static_cast<double>(rows) / 4); // the row for half the table's diameters
    for (auto _ : state) {
        auto form = platform::makeForm<olvek::frmFreistich>();
        form->Load();
        form->InitForm(corner, 1, true, true);
        benchmark::DoNotOptimize(form->cmbTable.ListIndex());
        form->Unload();
    }
    state.SetComplexityN(rows);
    olvek::ResetAllGlobals();
}

} // namespace

BENCHMARK(BM_GrooveTableRows)
    ->Arg(300)
    ->Arg(3000)
    ->Arg(30000)
    ->ArgName("rows")
    ->Unit(benchmark::kMillisecond);
