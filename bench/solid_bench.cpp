// Solids of growing size: a plate 1,000 by 1,000 by 10 drilled with 10, 100 and 1,000 holes on a
// grid, loaded from its document, measured by the add-in's GetSolidExtents and outlined by the
// host's CreateProfileChains; and a shaft with a row of 1, 10 and 100 cross holes, traced as
// turning sees it.
#include "bench/bench_machine.h"
#include "host_sim/application.h"
#include "host_sim/document.h"
#include "host_sim/solid_model.h"
#include "korven/constants.h"
#include "korven/features.h"
#include "korven/selection.h"
#include "korven/simulation_parts.h"
#include "korven/work_planes.h"
#include "platform/machine.h"
#include "platform/paths.h"
#include "shell/globals.h"
#include "shell/public_measure.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The document text: the plane "XYZ", the drilled plate and a selection set holding it.
std::string DrilledPlate(int holes) {
    std::string cut = R"({"box": {"min": [0, 0, 0], "max": [1000, 1000, 10]}})";
    for (int i = 0; i < holes; ++i) {
        const int row = i / 32, column = i % 32;
        cut += R"(, {"cylinder": {"base": [)" + std::to_string(15 + 30 * column) + ", " +
               std::to_string(15 + 30 * row) + R"(, -1], "radius": 4, "height": 12}})";
    }
    return R"({"workPlanes": [{"key": 1, "name": "XYZ", "origin": [0, 0, 0]}],
               "activeWorkPlane": 1,
               "graphics": [{"key": 2, "type": 10, "name": "Plate", "solid": {"cut": [)" +
           cut + R"(]}}],
               "selectionSets": [{"key": 3, "name": "Plate", "members": [2]}]})";
}

void BM_LoadDrilledPlate(benchmark::State &state) {
    const std::string text = DrilledPlate(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(hostsim::documentFromJson(text));
    state.SetComplexityN(state.range(0));
}

struct OpenPlate {
    bench::BenchMachine machine;
    std::shared_ptr<hostsim::SimApplication> host = hostsim::SimApplication::create();
    std::shared_ptr<hostsim::SimDocument> doc;
    explicit OpenPlate(int holes) {
        host->setPathResolver([](const std::string &name) { return platform::hostPath(name); });
        olvek::gHostApp = host;
        doc = host->openDocumentText(DrilledPlate(holes), "C:\\Korven\\Parts\\plate.json");
    }
    ~OpenPlate() { olvek::ResetAllGlobals(); }
};

void BM_GetSolidExtents(benchmark::State &state) {
    OpenPlate open(static_cast<int>(state.range(0)));
    const auto solid = open.doc->Solids()->Item(korven::Variant(1));
    for (auto _ : state) {
        korven::Ref<korven::IGeoPoint> lo, hi;
        olvek::GetSolidExtents(solid, lo, hi);
        benchmark::DoNotOptimize(hi);
    }
    state.SetComplexityN(state.range(0));
}

void BM_CreateProfileChains(benchmark::State &state) {
    OpenPlate open(static_cast<int>(state.range(0)));
    const auto set = open.doc->SelectionSets()->Item(korven::Variant("Plate"));
    const auto plane = open.doc->WorkPlanes()->Item(korven::Variant("XYZ"));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            open.doc->FeatureRecognition()->CreateProfileChains(set, plane, 0));
    state.SetComplexityN(state.range(0));
}

// A shaft of diameter 40 and length 1,000 along X, bored to 16 over its right 200, with holes of
// diameter 4 through it along Z, evenly along its length, every other one turned 30 degrees; with
// alongY, each turned a further 90 degrees, onto Y (where the turned faces' seam lies).
std::string CrossDrilledShaft(int holes, bool alongY = false) {
    std::string out = R"({"cut": [{"revolution": {"profile": [
        {"line": [[0, 0], [800, 0]]}, {"line": [[800, 0], [800, 8]]},
        {"line": [[800, 8], [1000, 8]]}, {"line": [[1000, 8], [1000, 20]]},
        {"line": [[1000, 20], [0, 20]]}, {"line": [[0, 20], [0, 0]]}],
        "origin": [0, 0, 0], "axis": [1, 0, 0]}})";
    for (int i = 0; i < holes; ++i) {
        const double x = 1000.0 * (i + 0.5) / holes;
        const bool turned = i % 2 == 1;
        if (alongY)
            out += R"(, {"cylinder": {"base": [)" + std::to_string(x) +
                   (turned ? ", -25.98076211353316, 15" : ", -30, 0") + R"(], "axis": [0, )" +
                   (turned ? "0.8660254037844387, -0.5" : "1, 0") +
                   R"(], "radius": 2, "height": 60}})";
        else
            out += R"(, {"cylinder": {"base": [)" + std::to_string(x) +
                   (turned ? ", -15, -25.98076211353316" : ", 0, -30") + R"(], "axis": [0, )" +
                   (turned ? "0.5, 0.8660254037844387" : "0, 1") +
                   R"(], "radius": 2, "height": 60}})";
    }
    return out + "]}";
}

// A bar of diameter 40 and length 1,000 along X with pairs of holes of diameter 30 crossing
// through it, one along Y and one along Z, evenly along its length: around each pair every angle
// is cut through.
std::string BlockedBar(int pairs) {
    std::string out = R"({"cut": [{"cylinder": {"base": [0, 0, 0], "axis": [1, 0, 0],
        "radius": 20, "height": 1000}})";
    for (int i = 0; i < pairs; ++i) {
        const std::string x = std::to_string(1000.0 * (i + 0.5) / pairs);
        out += R"(, {"cylinder": {"base": [)" + x +
               R"(, -30, 0], "axis": [0, 1, 0], "radius": 15, "height": 60}})";
        out += R"(, {"cylinder": {"base": [)" + x +
               R"(, 0, -30], "axis": [0, 0, 1], "radius": 15, "height": 60}})";
    }
    return out + "]}";
}

// The same shaft with features cut from its outside at angle (degrees from +Y, where the turned
// faces' seam lies, towards +Z), evenly along its length: blind holes of diameter 4 and depth 6,
// or keyways 20 long, 6 wide and 3 deep.
std::string SideFeaturedShaft(int features, bool keyways, int angle) {
    const double a = angle * M_PI / 180, c = std::cos(a), s = std::sin(a);
    auto point = [&](double x, double radius, double across) {
        return "[" + std::to_string(x) + ", " + std::to_string(radius * c - across * s) + ", " +
               std::to_string(radius * s + across * c) + "]";
    };
    std::string out = CrossDrilledShaft(0);
    out.erase(out.size() - 2);
    for (int i = 0; i < features; ++i) {
        const double x = 1000.0 * (i + 0.5) / features;
        if (!keyways) {
            out += R"(, {"cylinder": {"base": )" + point(x, 14, 0) + R"(, "axis": )" +
                   point(0, 1, 0) + R"(, "radius": 2, "height": 10}})";
            continue;
        }
        const std::string corners[] = {point(x - 10, 17, -3), point(x - 10, 25, -3),
                                       point(x - 10, 25, 3), point(x - 10, 17, 3)};
        out += R"(, {"extrusion": {"profile": [)";
        for (int k = 0; k < 4; ++k)
            out += std::string(k ? ", " : "") + R"({"line": [)" + corners[k] + ", " +
                   corners[(k + 1) % 4] + "]}";
        out += R"(], "direction": [20, 0, 0]}})";
    }
    return out + "]}";
}

// The same shaft with pairs of holes of diameter 4 crossing through the axis, one along Y and one
// along Z, evenly along its length.
std::string CrossingHolesShaft(int pairs) {
    std::string out = CrossDrilledShaft(0);
    out.erase(out.size() - 2);
    for (int i = 0; i < pairs; ++i) {
        const std::string x = std::to_string(1000.0 * (i + 0.5) / pairs);
        out += R"(, {"cylinder": {"base": [)" + x +
               R"(, -30, 0], "axis": [0, 1, 0], "radius": 2, "height": 60}})";
        out += R"(, {"cylinder": {"base": [)" + x +
               R"(, 0, -30], "axis": [0, 0, 1], "radius": 2, "height": 60}})";
    }
    return out + "]}";
}

// A tube of diameter 40 and length 1,000, bored to 24, with rings of four holes through the
// axis evenly along its length, each as wide as leaves a degree between neighbours at the outside
// (the bore is cut away at every angle there), each ring turned 10 degrees on from the one
// before.
std::string BoreCutTube(int rings) {
    std::string out = R"({"cut": [{"cylinder": {"base": [0, 0, 0], "axis": [1, 0, 0],
        "radius": 20, "height": 1000}}, {"cylinder": {"base": [-1, 0, 0], "axis": [1, 0, 0],
        "radius": 12, "height": 1002}})";
    const double radius = 20 * std::sin((45.0 - 1) / 2 * M_PI / 180);
    for (int i = 0; i < rings; ++i) {
        const std::string x = std::to_string(1000.0 * (i + 0.5) / rings);
        for (int k = 0; k < 4; ++k) {
            const double a = (10.0 * i + 45.0 * k) * M_PI / 180, c = std::cos(a), s = std::sin(a);
            out += R"(, {"cylinder": {"base": [)" + x + ", " + std::to_string(-30 * c) + ", " +
                   std::to_string(-30 * s) + R"(], "axis": [0, )" + std::to_string(c) + ", " +
                   std::to_string(s) + R"(], "radius": )" + std::to_string(radius) +
                   R"(, "height": 60}})";
        }
    }
    return out + "]}";
}

// The host's turning silhouette of the solid about X, as ISpindle.StockProfile and
// IFeatureRecognition.CreateSolidProfile trace it; the solid is built afresh (untimed) for each
// run, since a shape keeps what was measured on it.
void TimeSilhouette(benchmark::State &state, const std::string &json) {
    const hostsim::Json description = hostsim::Json::parse(json);
    for (auto _ : state) {
        state.PauseTiming();
        int32_t keys = 0;
        const hostsim::SolidData shaft = hostsim::solidFromJson(description, "shaft", keys, {});
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            hostsim::turningSilhouette(shaft, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}));
    }
    state.SetComplexityN(state.range(0));
}

void BM_TurningSilhouette(benchmark::State &state) {
    TimeSilhouette(state, CrossDrilledShaft(static_cast<int>(state.range(0))));
}

void BM_TurningSilhouetteHolesAlongY(benchmark::State &state) {
    TimeSilhouette(state, CrossDrilledShaft(static_cast<int>(state.range(0)), true));
}

void BM_TurningSilhouetteBlocked(benchmark::State &state) {
    TimeSilhouette(state, BlockedBar(static_cast<int>(state.range(0))));
}

void BM_TurningSilhouetteBoreCut(benchmark::State &state) {
    TimeSilhouette(state, BoreCutTube(static_cast<int>(state.range(0))));
}

void BM_TurningSilhouetteCrossingHoles(benchmark::State &state) {
    TimeSilhouette(state, CrossingHolesShaft(static_cast<int>(state.range(0))));
}

void BM_TurningSilhouetteBlindHoles(benchmark::State &state) {
    TimeSilhouette(state, SideFeaturedShaft(static_cast<int>(state.range(0)), false,
                                            static_cast<int>(state.range(1))));
}

void BM_TurningSilhouetteKeyways(benchmark::State &state) {
    TimeSilhouette(state, SideFeaturedShaft(static_cast<int>(state.range(0)), true,
                                            static_cast<int>(state.range(1))));
}

BENCHMARK(BM_LoadDrilledPlate)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetSolidExtents)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateProfileChains)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurningSilhouette)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurningSilhouetteHolesAlongY)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurningSilhouetteBlocked)->Arg(1)->Arg(3)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurningSilhouetteBoreCut)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurningSilhouetteCrossingHoles)
    ->Arg(1)
    ->Arg(3)
    ->Arg(10)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurningSilhouetteBlindHoles)
    ->ArgsProduct({{1, 3, 10}, {0, 90, 180}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TurningSilhouetteKeyways)
    ->ArgsProduct({{1, 3, 10}, {0, 180}})
    ->Unit(benchmark::kMillisecond);

} // namespace
