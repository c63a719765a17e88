#pragma once
// Breaking text into lines and into runs of one script, shared by the window and the headless
// graphics so that both wrap a label at the same places. Latin, Cyrillic and the like are drawn
// with one face, Chinese, Japanese and Korean with another; a line of mixed text becomes several
// runs side by side.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace textlayout {

enum class Script { Latin, Cjk };

// Decodes UTF-8; malformed bytes become U+FFFD so a bad string still draws something.
std::u32string DecodeUtf8(std::string_view utf8);
void AppendUtf8(std::string& out, char32_t c);

// Han, kana, Hangul, CJK punctuation and full-width forms.
bool IsCjk(char32_t c);
bool IsKana(char32_t c);
bool IsHangul(char32_t c);

struct Run {
    std::string utf8;
    Script script = Script::Latin;
};

// Splits one line into runs of one script. Spaces and other neutral characters stay with the run
// they follow, so "Level 12 关卡" is two runs, not four.
std::vector<Run> SplitRuns(std::u32string_view line);

struct Line {
    std::u32string text;
    float width = 0;
};

// Width of a piece of one line (any mix of scripts) in pixels.
using Measure = std::function<float(std::u32string_view)>;

// Lines of the text: broken at "\n", and when `maxWidth` > 0 also wrapped between words (or
// between any two CJK characters) so no line is wider than `maxWidth` unless a single
// character is. Spaces at a wrap are dropped.
std::vector<Line> BreakLines(std::string_view utf8, float maxWidth, const Measure& measure);

}  // namespace textlayout
