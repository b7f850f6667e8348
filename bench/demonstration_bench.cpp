// The demonstration job (command 19 on its machine setup) on turned parts of 10, 100 and 1,000
// faces: a shaft of m steps 20 long whose radius alternates between 15 and 13 from the front,
// with the job's slanted flat across the front step and a hole of diameter 2.5 in the front
// face. Back and front face, m cylinders, m - 1 shoulders, the flat, the hole's wall and bottom:
// 2m + 4 faces.
#include "bench/bench_machine.h"
#include "host_sim/document.h"
#include "host_sim/solid_model.h"
#include "turning/mod_lumora.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

std::string Line(double x0, double y0, double x1, double y1) {
    return R"({"line": [[)" + std::to_string(x0) + ", " + std::to_string(y0) + ", 0], [" +
           std::to_string(x1) + ", " + std::to_string(y1) + ", 0]]}";
}

hostsim::DocumentData SteppedShaft(int64_t faces) {
    const int64_t steps = (faces - 4) / 2;
    const double length = 20.0 * static_cast<double>(steps);
    auto radius = [&](int64_t fromFront) { return fromFront % 2 == 0 ? 15.0 : 13.0; };
    // From the back face's foot up, along the steps to the front, down and back along the axis.
    std::string profile = Line(-length, 0, -length, radius(steps - 1));
    for (int64_t i = 0; i < steps; ++i) {
        const int64_t fromFront = steps - 1 - i;
        const double x0 = -length + 20.0 * static_cast<double>(i), x1 = x0 + 20;
        profile += ", " + Line(x0, radius(fromFront), x1, radius(fromFront));
        if (fromFront > 0)
            profile += ", " + Line(x1, radius(fromFront), x1, radius(fromFront - 1));
    }
    profile += ", " + Line(0, 15, 0, 0) + ", " + Line(0, 0, -length, 0);
    const std::string solid = R"({"cut": [{"revolution": {"profile": [)" + profile +
                              R"(], "origin": [0, 0, 0], "axis": [1, 0, 0]}},
        {"extrusion": {"profile": [{"line": [[-4, 16, -20], [1, 16, -20]]},
            {"line": [[1, 16, -20], [1, 11, -20]]}, {"line": [[1, 11, -20], [-4, 16, -20]]}],
            "direction": [0, 0, 40]}},
        {"cylinder": {"base": [1, 0, 8], "axis": [-1, 0, 0], "radius": 1.25,
                      "height": 1.5}}]})";
    return hostsim::documentFromJson(
        R"({"machineType": 1, "unit": 71,
        "workPlanes": [{"key": 1, "name": "XYZ", "origin": [0, 0, 0], "u": [1, 0, 0],
                        "v": [0, 1, 0], "w": [0, 0, 1]}],
        "activeWorkPlane": 1,
        "graphics": [{"key": 2, "type": 10, "name": "Shaft", "solid": )" +
        solid + "}]}");
}

// Times the job once per iteration on the document that open (untimed) opens; warm runs the job
// once before the timing. Skips a shaft that does not have the faces asked for.
template <class Open>
void TimeTheJob(benchmark::State &state, const hostsim::DocumentData &job, bool warm, Open open) {
    if (static_cast<int64_t>(job.graphics.front().solid.faces.size()) != state.range(0)) {
        state.SkipWithError("the shaft has another number of faces");
        return;
    }
    bench::BenchMachine machine;
    auto host = hostsim::SimApplication::create();
    host->core().setRecording(false);
    olvek::gHostApp = host;
    if (warm) {
        open(*host);
        olvek::RunDemonstrationJob();
    }
    bench::TimeCountingHostCalls(
        state, *host, "host_calls_per_face", static_cast<double>(state.range(0)),
        [&] { open(*host); }, [] { olvek::RunDemonstrationJob(); });
    olvek::ResetAllGlobals();
}

// One run before the timing: the host keeps what it measured of the unchanged shape (its half
// section, its classifier of points), so the timed runs are the job and the host's answers, not
// the kernel's boolean of the first profile.
void BM_DemonstrationJob(benchmark::State &state) {
    const hostsim::DocumentData job = SteppedShaft(state.range(0));
    TimeTheJob(state, job, true, [&](hostsim::SimApplication &host) {
        host.openDocumentData(job, "C:\\Korven\\Parts\\bench.json");
    });
}

// The job as a person meets it once per part: each iteration opens a shaft whose shape the host
// has not measured yet (built untimed), so the timed run pays the host's half section of the
// profile, its classifier of points and its measure of each face.
void BM_DemonstrationJobFirstRun(benchmark::State &state) {
    TimeTheJob(state, SteppedShaft(state.range(0)), false, [&](hostsim::SimApplication &host) {
        host.openDocumentData(SteppedShaft(state.range(0)), "C:\\Korven\\Parts\\bench.json");
    });
}

} // namespace

BENCHMARK(BM_DemonstrationJobFirstRun)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->ArgNames({"faces"})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(BM_DemonstrationJob)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1000)
    ->ArgNames({"faces"})
    ->Unit(benchmark::kMillisecond);
