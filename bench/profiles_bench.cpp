// Configuration profiles: saving and loading the 285 configuration values of one profile, filling
// the profile list from 10, 100 and 1,000 saved profiles, and saving the layout of 10, 100 and
// 1,000 visible toolbars.
#include "bench/bench_machine.h"
#include "host_sim/command_bars.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "profiles/config_store.h"
#include "profiles/frm_toolbar.h"
#include "shell/texts.h"

#include <benchmark/benchmark.h>

namespace {

struct ProfileHost {
    bench::BenchMachine machine;
    std::shared_ptr<hostsim::SimApplication> host = hostsim::SimApplication::create();

    ProfileHost() {
        // The registry in memory: saving the hive's file after every value would be what is timed.
        platform::resetRegistry({});
        host->core().setRecording(false);
        olvek::gHostApp = host;
        // The profiles' key is made of texts: without them the dialog would look elsewhere.
        olvek::SelectLanguage();
        // Every location exists, so a load reports nothing.
        platform::writeTextFile("C:\\Korven\\USER\\editor.exe", "");
        for (int32_t kind = 0; kind <= 12; ++kind)
            host->configuration()->setFileDir(kind, kind == 9 || kind == 11
                                                        ? "C:\\Korven\\USER\\editor.exe"
                                                        : "C:\\Korven\\USER\\");
    }
    ~ProfileHost() {
        olvek::ResetTexts();
        olvek::gHostApp.reset();
    }
};

void BM_SaveConfiguration(benchmark::State &state) {
    ProfileHost h;
    for (auto _ : state)
        olvek::SaveConfiguration("Bench");
}

void BM_LoadConfiguration(benchmark::State &state) {
    ProfileHost h;
    olvek::SaveConfiguration("Bench");
    for (auto _ : state)
        olvek::LoadConfiguration("Bench");
}

void BM_RefreshProfileList(benchmark::State &state) {
    ProfileHost h;
    {
        auto saver = platform::makeForm<olvek::frmToolbar>();
        for (int64_t i = 0; i < state.range(0); ++i)
            saver->Save_Profil("Profile " + std::to_string(i));
    }
    // Loading the dialog fills its list.
    for (auto _ : state) {
        auto form = platform::makeForm<olvek::frmToolbar>();
        form->Load();
        const int32_t listed = form->cmb_Profil.ListCount();
        form->Unload();
        if (listed != state.range(0)) {
            state.SkipWithError("the dialog does not list the saved profiles");
            break;
        }
    }
    state.SetComplexityN(state.range(0));
}

void BM_SaveToolbarLayout(benchmark::State &state) {
    ProfileHost h;
    for (int64_t i = 0; i < state.range(0) - 3; ++i)
        std::dynamic_pointer_cast<hostsim::SimCommandBar>(
            h.host->commandBars()->Add("Bar " + std::to_string(i)))
            ->place(static_cast<int32_t>(i % 5), static_cast<int32_t>(i * 37 % 1000),
                    static_cast<int32_t>(i * 53 % 700));
    auto form = platform::makeForm<olvek::frmToolbar>();
    for (auto _ : state)
        form->Save_Profil("Bench");
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_SaveConfiguration)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadConfiguration)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshProfileList)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveToolbarLayout)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
