// Preloaded into the benchmarks under callgrind by bench/count_instructions.sh: instructions are
// counted only while a benchmark's timer runs (from ResumeTiming to PauseTiming, which is also
// how the start and the end of the timed loop switch the timer), so the setup, timed or not, and
// the library's own bookkeeping are left out. At exit it tells how many iterations were timed.
//
// Instrumentation is switched rather than collection, since collection is switched per thread
// and the geometry kernel may work on threads of its own; the setup also runs faster without it.
#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>

namespace {

using Member = void (*)(benchmark::State *);

Member Next(const char *symbol) {
    auto next = reinterpret_cast<Member>(dlsym(RTLD_NEXT, symbol));
    if (!next) {
        std::fprintf(stderr, "timed_region: %s not found\n", symbol);
        std::abort();
    }
    return next;
}

bool counting = false;
long long timedIterations = 0;

void Count(bool on) {
    if (on == counting)
        return;
    if (on)
        CALLGRIND_START_INSTRUMENTATION;
    else
        CALLGRIND_STOP_INSTRUMENTATION;
    counting = on;
}

struct Report {
    ~Report() { std::fprintf(stderr, "timed iterations: %lld\n", timedIterations); }
} report;

} // namespace

void benchmark::State::ResumeTiming() {
    static const Member resume = Next("_ZN9benchmark5State12ResumeTimingEv");
    resume(this);
    Count(true);
}

void benchmark::State::PauseTiming() {
    Count(false);
    static const Member pause = Next("_ZN9benchmark5State11PauseTimingEv");
    pause(this);
}

void benchmark::State::FinishKeepRunning() {
    if (!error_occurred())
        timedIterations += max_iterations;
    static const Member finish = Next("_ZN9benchmark5State17FinishKeepRunningEv");
    finish(this);
}
