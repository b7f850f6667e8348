// The work coordinate run on milled parts of growing size: operations spread over planes, each
// on a feature chain, every fifth on a feature set, every tenth a simultaneous one with RTCP on a
// freeform feature (it goes onto "XYZ"). The second run on the same document finds every system
// in place, which is the case before each NC output.
#include "bench/bench_machine.h"
#include "host_sim/application.h"
#include "host_sim/work_coordinates.h"
#include "korven/constants.h"
#include "platform/machine.h"
#include "platform/paths.h"
#include "shell/globals.h"
#include "wcs_stock/aks.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

hostsim::DocumentData MilledPart(int operations, int planes) {
    hostsim::DocumentData d;
    d.machineType = 2;
    d.activeWorkPlane = d.addWorkPlane("XYZ");
    const int32_t xyz = hostsim::addWorkCoordinate(d, "XYZ", d.activeWorkPlane, 0);
    std::vector<int32_t> planeKeys;
    for (int p = 0; p < planes; ++p) {
        const double a = 0.05 * p;
        planeKeys.push_back(d.addWorkPlane("Plane " + std::to_string(p), {1, 0, 0},
                                           {0, std::cos(a), std::sin(a)},
                                           {0, -std::sin(a), std::cos(a)}, {0, 0, 10.0 * p}));
    }
    for (int i = 0; i < operations; ++i) {
        const int32_t plane = planeKeys[static_cast<std::size_t>(i % planes)];
        const int32_t chain = hostsim::addFeature(d, korven::krvGraphicTypeFeatureChain,
                                                  "Chain " + std::to_string(i), plane);
        int32_t feature = chain;
        if (i % 5 == 4) {
            feature = hostsim::addFeature(d, korven::krvGraphicTypeFeatureSet,
                                          "Set " + std::to_string(i), plane, 0, 0, {chain});
        }
        hostsim::TechnologyData t;
        t.type = 275;
        const bool simultaneous = i % 10 == 9;
        if (simultaneous) {
            t.operationType = 1900;
            t.parameters.push_back({3200, "RTCP", korven::Variant(true)});
            feature = hostsim::addFeature(d, korven::krvGraphicTypeFreeformFeature,
                                          "Surface " + std::to_string(i), plane);
        }
        d.addOperation("Operation " + std::to_string(i), t, feature);
        if (simultaneous)
            d.operations.back().wcs.workCoordinate = xyz;
    }
    return d;
}

void BM_WorkCoordinateRun(benchmark::State &state) {
    BenchMachine machine;
    const int operations = static_cast<int>(state.range(0));
    const int planes = static_cast<int>(state.range(1));
    auto host = hostsim::SimApplication::create();
    host->setPathResolver([](const std::string &name) { return platform::hostPath(name); });
    olvek::gHostApp = host;
    const hostsim::DocumentData part = MilledPart(operations, planes);
    for (auto _ : state) {
        state.PauseTiming();
        host->openDocumentData(part, "C:\\Korven\\Parts\\bench.json");
        state.ResumeTiming();
        olvek::CreateWorkCoordinates(); // makes one system per plane
        olvek::CreateWorkCoordinates(); // finds them all again
    }
    state.SetComplexityN(operations);
    olvek::ResetAllGlobals();
}

BENCHMARK(BM_WorkCoordinateRun)->Args({100, 20})->Args({1000, 100})->Unit(benchmark::kMillisecond);

} // namespace
