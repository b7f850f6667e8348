// The host maker's sort library on the start points of 100, 1,000 and 10,000 operations spread
// over a plate of 1,000 by 1,000, in each mode.
#include "bench/bench_machine.h"
#include "host_sim/application.h"
#include "korven/host_classes.h"
#include "korven/sort_utility.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

using korven::SortRecord;

// The same points at every run: a linear congruential walk, coordinates to 0.1.
std::vector<SortRecord> StartPoints(int64_t count) {
    std::vector<SortRecord> records;
    uint64_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        // Keeps the upper 31 bits of the 64-bit state, reduces them to 0..10000 and divides by 10,
        // so each coordinate lies from 0.0 to 1000.0 in steps of 0.1; a shifted value of 25003
        // gives 25003 % 10001 = 5001, so 500.1.
        return static_cast<double>((seed >> 33) % 10001) / 10;
    };
    for (int64_t i = 0; i < count; ++i) {
        // X is drawn into its own variable first, so each record takes two successive draws in a
        // fixed order, x then y.
        const double x = next();
        // Ids run from 1 to count in the order the points are made; the last field is left
        // value-initialised.
        records.push_back({x, next(), static_cast<int32_t>(i + 1), {}});
    }
    return records;
}

void Sort(benchmark::State &state,
          const std::function<void(korven::ISortUtility &, std::vector<SortRecord> &)> &sort) {
    bench::BenchMachine machine;
    auto host = hostsim::SimApplication::create();
    // One sorter object serves every run of this case.
    auto sorter = korven::createObject<korven::ISortUtility>(korven::kClassSortUtility);
    const auto given = StartPoints(state.range(0));
    for (auto _ : state) {
        // The sort receives the vector by reference and may reorder it, so each run copies the
        // unsorted points; the copy is inside the timed loop and counts in the measurement.
        auto records = given;
        sort(*sorter, records);
        benchmark::DoNotOptimize(records.data());
    }
    // The point count is reported as N for the complexity fit.
    state.SetComplexityN(state.range(0));
}

void BM_SortShortestWay(benchmark::State &state) {
    Sort(state, [](auto &s, auto &r) { s.SortShortestWay(r, 0); });
}

void BM_SortByReference(benchmark::State &state) {
    // Sorts about the point 500, 500, the middle of the plate.
    Sort(state, [](auto &s, auto &r) { s.SortByReference(r, 500, 500, true); });
}

void BM_SortByCoordinate(benchmark::State &state) {
    Sort(state, [](auto &s, auto &r) { s.SortByCoordinate(r, true, true); });
}

void BM_SortZigZagHorizontal(benchmark::State &state) {
    // The band width comes from the case's second argument.
    const double band = static_cast<double>(state.range(1));
    Sort(state, [band](auto &s, auto &r) {
        s.SortZigZagHorizontal(r, band, korven::krvSortCornerUpperLeft);
    });
}

void BM_SortZigZagVertical(benchmark::State &state) {
    const double band = static_cast<double>(state.range(1));
    Sort(state, [band](auto &s, auto &r) {
        s.SortZigZagVertical(r, band, korven::krvSortCornerLowerLeft);
    });
}

void BM_SortZigZagVector(benchmark::State &state) {
    const double band = static_cast<double>(state.range(1));
    // The two direction pairs, 0.6, 0.8 and 0.8, -0.6, each have length 1 and are at right angles
    // (0.48 - 0.48 = 0).
    Sort(state, [band](auto &s, auto &r) { s.SortZigZagVector(r, band, 0.6, 0.8, 0.8, -0.6); });
}

} // namespace

BENCHMARK(BM_SortShortestWay)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortByReference)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortByCoordinate)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
// Band width 50: twenty bands over the plate.
BENCHMARK(BM_SortZigZagHorizontal)
    ->Args({100, 50})
    ->Args({1000, 50})
    ->Args({10000, 50})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortZigZagVertical)
    ->Args({100, 50})
    ->Args({1000, 50})
    ->Args({10000, 50})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortZigZagVector)
    ->Args({100, 50})
    ->Args({1000, 50})
    ->Args({10000, 50})
    ->Unit(benchmark::kMicrosecond);
