// Configuration profiles: saving and loading a profile with its 285 configuration values and the
// layout of 10, 100 and 1,000 visible toolbars, filling the profile list from 10, 100 and 1,000
// saved profiles, and saving and loading the layout alone over 10, 100 and 1,000 toolbars.
#include "bench/bench_machine.h"
#include "host_sim/command_bars.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "profiles/config_store.h"
#include "profiles/frm_toolbar.h"
#include "profiles/profile_transaction.h"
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

// The host's three toolbars and more up to count, all visible, over the five position codes.
void AddToolbars(ProfileHost &h, int64_t count) {
    for (int64_t i = 0; i < count - 3; ++i)
        std::dynamic_pointer_cast<hostsim::SimCommandBar>(
            h.host->commandBars()->Add("Bar " + std::to_string(i)))
            ->place(static_cast<int32_t>(i % 5), static_cast<int32_t>(i * 37 % 1000),
                    static_cast<int32_t>(i * 53 % 700));
}

// A save over the profile as the dialog makes it: the layout and the values in one transaction.
void SaveProfile(olvek::frmToolbar &form) {
    olvek::ProfileTransaction transaction;
    form.Save_Profil("Bench");
    olvek::SaveConfiguration("Bench");
    transaction.commit();
}

// A load with the configuration, as the dialog makes it.
void LoadProfile(olvek::frmToolbar &form) {
    form.Load_Profil("Bench");
    olvek::LoadConfiguration("Bench");
}

void BM_SaveConfiguration(benchmark::State &state) {
    ProfileHost h;
    AddToolbars(h, state.range(0));
    auto form = platform::makeForm<olvek::frmToolbar>();
    for (auto _ : state)
        SaveProfile(*form);
    state.SetComplexityN(state.range(0));
}

void BM_LoadConfiguration(benchmark::State &state) {
    ProfileHost h;
    AddToolbars(h, state.range(0));
    auto form = platform::makeForm<olvek::frmToolbar>();
    SaveProfile(*form);
    for (auto _ : state)
        LoadProfile(*form);
    state.SetComplexityN(state.range(0));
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
    AddToolbars(h, state.range(0));
    auto form = platform::makeForm<olvek::frmToolbar>();
    for (auto _ : state)
        form->Save_Profil("Bench");
    state.SetComplexityN(state.range(0));
}

void BM_LoadToolbarLayout(benchmark::State &state) {
    ProfileHost h;
    AddToolbars(h, state.range(0));
    auto form = platform::makeForm<olvek::frmToolbar>();
    form->Save_Profil("Bench");
    for (auto _ : state)
        form->Load_Profil("Bench");
    state.SetComplexityN(state.range(0));
}

} // namespace

BENCHMARK(BM_SaveConfiguration)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadConfiguration)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefreshProfileList)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveToolbarLayout)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadToolbarLayout)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
