// What turning a light show's rays costs in the game's own one-pass blit (TurnedBlit.h): a
// 420-pixel picture with soft rays, turned a little further each time, lit by a light above 1
// (so the brighter pass is added too) into a 540 x 960 frame. Reported per pixel of the picture.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/TurnedBlit.h"

namespace {

// Rays from the middle fading outwards, clear between them and beyond the circle.
std::vector<uint32_t> Rays(int side) {
    std::vector<uint32_t> pixels(static_cast<size_t>(side) * static_cast<size_t>(side));
    const double middle = side / 2.0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const double dx = x - middle, dy = y - middle;
            const double r = std::sqrt(dx * dx + dy * dy) / middle;
            const double ray = std::cos(std::atan2(dy, dx) * 16);
            const double a = r < 1 && ray > 0 ? (1 - r) * ray : 0;
            const auto alpha = static_cast<uint32_t>(a * 255);
            pixels[static_cast<size_t>(y * side + x)] = alpha << 24 | 0xfffae0;
        }
    }
    return pixels;
}

void BM_DrawTurnedRays(benchmark::State& state) {
    const int side = 420;
    const std::vector<uint32_t> rays = Rays(side);
    std::vector<uint32_t> frame(540 * 960, 0xff204060);
    const TurnedTarget target{frame.data(), 540, 0, 0, 540, 960};
    TurnedCopy copy;
    copy.x = 270 - side / 2.f;
    copy.y = 480 - side / 2.f;
    copy.centreX = 270;
    copy.centreY = 480;
    copy.a = 230;
    copy.g = 230;
    copy.brighter = state.range(0) != 0;
    copy.brightG = 255;
    float degrees = 1;
    for (auto _ : state) {
        copy.degrees = degrees;
        degrees += 2.5f;
        DrawTurned({rays.data(), side, side}, target, copy);
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_pixel"] = benchmark::Counter(
        static_cast<double>(side) * side * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DrawTurnedRays)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
