// The graphics window drawn as the set-up sheet's 640 by 480 BMP: 100, 1,000 and 10,000 segments
// in a grid over a plate of 1,000 by 1,000 (a document without a view, so fitted from the top),
// and the same count of circles.
#include "host_sim/window_picture.h"
#include "korven/constants.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace {

hostsim::DocumentData Plate(int64_t count, bool circles) {
    hostsim::DocumentData d;
    const auto side = static_cast<int64_t>(std::ceil(std::sqrt(static_cast<double>(count))));
    const double pitch = 1000.0 / static_cast<double>(side);
    for (int64_t i = 0; i < count; ++i) {
        const double x = static_cast<double>(i % side) * pitch;
        const double y = static_cast<double>(i / side) * pitch;
        d.addGraphic(circles ? korven::krvGraphicTypeCircle : korven::krvGraphicTypeSegment);
        d.graphics.back().chain = {
            circles ? hostsim::circle({x, y, 0}, pitch / 3)
                    : hostsim::segment({x, y, 0}, {x + pitch * 0.8, y + pitch * 0.5, 0})};
    }
    return d;
}

void Draw(benchmark::State &state, bool circles) {
    const hostsim::DocumentData d = Plate(state.range(0), circles);
    const hostsim::PictureSettings settings;
    for (auto _ : state)
        benchmark::DoNotOptimize(hostsim::bitmapPicture(d, settings));
    state.SetComplexityN(state.range(0));
}

void BM_WindowPictureSegments(benchmark::State &state) {
    Draw(state, false);
}
void BM_WindowPictureCircles(benchmark::State &state) {
    Draw(state, true);
}

BENCHMARK(BM_WindowPictureSegments)
    ->ArgName("segments")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_WindowPictureCircles)
    ->ArgName("circles")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

} // namespace
