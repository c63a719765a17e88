// Cost of wrapping a paragraph into balanced lines, per script, at growing lengths. The layout
// is linear in the text: the fitted complexity should read O(N).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/render/TextLayout.h"

namespace {

constexpr const char* kUnits[] = {
    "Rescue all the pets before the balls run out! ",
    "동물 친구들을 모두 구해 주세요! ",
    "すべての動物を助け出そう！",
    "生命已用完，观看一段短视频即可继续挑战本关！",
};

void BreakLines(benchmark::State& state, const char* unit) {
    std::string text;
    while (static_cast<int64_t>(textlayout::DecodeUtf8(text).size()) < state.range(0))
        text += unit;
    // Glyph widths as the headless graphics gives them: CJK square, Latin narrower.
    auto measure = [](std::u32string_view s) {
        float w = 0;
        for (char32_t c : s)
            w += textlayout::IsCjk(c) ? 24.f : c == U' ' ? 7.f : 13.f;
        return w;
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(textlayout::BreakLines(text, 700, measure));
    state.SetComplexityN(state.range(0));
}
BENCHMARK_CAPTURE(BreakLines, English, kUnits[0])->Range(64, 32768)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BreakLines, Korean, kUnits[1])->Range(64, 32768)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BreakLines, Japanese, kUnits[2])->Range(64, 32768)->Complexity(benchmark::oN);
BENCHMARK_CAPTURE(BreakLines, Chinese, kUnits[3])->Range(64, 32768)->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
