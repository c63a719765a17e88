// Where labels wrap in each script and how a line of mixed scripts is cut into runs for the two
// font families.
#include <gtest/gtest.h>

#include "engine/render/TextLayout.h"

namespace {

using namespace textlayout;

// Every character is 10 pixels wide, so widths are easy to reason about.
float TenEach(std::u32string_view s) {
    return 10.f * static_cast<float>(s.size());
}

std::vector<std::string> Lines(std::string_view text, float width) {
    std::vector<std::string> out;
    for (const Line& l : BreakLines(text, width, TenEach)) {
        std::string s;
        for (char32_t c : l.text)
            AppendUtf8(s, c);
        out.push_back(s);
    }
    return out;
}

TEST(TextLayoutTest, BreaksAtNewlinesAndWrapsBetweenWords) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        {"", 0, {""}},
        {"one line", 0, {"one line"}},
        {"a\nb\r\nc", 0, {"a", "b", "c"}},
        {"a\n\nb", 0, {"a", "", "b"}},
        {"gold for free", 90, {"gold for", "free"}},
        {"gold for free", 40, {"gold", "for", "free"}},
        // A word wider than the box is cut between characters rather than overflowing.
        {"abcdefgh", 30, {"abc", "def", "gh"}},
        // Chinese and Japanese wrap between any two characters, into lines of even length...
        {"第一关卡开始", 40, {"第一关", "卡开始"}},
        {"すべての動物を助け出そう！", 120, {"すべての動物を", "助け出そう！"}},
        // ...but a closing mark never starts a line and an opening one never ends it.
        {"你好。再见", 30, {"你好。", "再见"}},
        {"你好。再见", 20, {"你", "好。", "再见"}},
        {"あ「いう」", 30, {"あ「い", "う」"}},
        {"ボールがなくなりました！", 100, {"ボールがなく", "なりました！"}},
        {"レベル 12 クリア", 60, {"レベル 12", "クリア"}},
        // A katakana word stays whole, and a number with it.
        {"短い動画を見て、100ゴールドを無料でもらおう！",
         160,
         {"短い動画を見て、100ゴールド", "を無料でもらおう！"}},
        // Cut only when wider than the box, and then not before a small kana.
        {"パーフェクト！", 40, {"パーフェ", "クト！"}},
        {"パーフェクト！", 30, {"パー", "フェク", "ト！"}},
        // A number stays with what it counts.
        {"观看视频，再得5个球", 50, {"观看视频，", "再得5个球"}},
        // Korean wraps between words only, like English...
        {"동물 친구들을 모두 구해 주세요!", 120, {"동물 친구들을 모두", "구해 주세요!"}},
        {"동물 친구들을 모두 구해 주세요!", 50, {"동물", "친구들을", "모두 구해", "주세요!"}},
        {"골드가 부족해요!", 60, {"골드가", "부족해요!"}},
        // ...and English lines come out even too.
        {"Watch a video to get five more balls", 250, {"Watch a video to", "get five more balls"}},
        // Text in Latin letters inside Japanese keeps its words.
        {"Roostで遊ぼう", 50, {"Roost", "で遊ぼう"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.text << " at " << c.width;
    }
}

TEST(TextLayoutTest, WrappingMeasuresEachCharacterAFewTimesAtMost) {
    // Whatever the length, the text is measured in a bounded number of passes: layout time grows
    // with the text, not with its square.
    for (const char* unit : {"すべての動物を助け出そう！", "동물 친구들을 모두 구해 주세요! ",
                             "Rescue all the pets! "}) {
        for (int copies : {10, 400}) {
            std::string text;
            for (int i = 0; i < copies; ++i)
                text += unit;
            size_t measured = 0;
            auto counting = [&](std::u32string_view s) {
                measured += s.size();
                return TenEach(s);
            };
            const size_t length = DecodeUtf8(text).size();
            auto lines = BreakLines(text, 300, counting);
            EXPECT_GT(lines.size(), 1u);
            EXPECT_LE(measured, 4 * length) << unit << " x" << copies;
        }
    }
}

TEST(TextLayoutTest, WrappedLinesReportTheirWidthWithoutTrailingSpaces) {
    auto lines = BreakLines("ab cd", 30, TenEach);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FLOAT_EQ(lines[0].width, 20);
    EXPECT_FLOAT_EQ(lines[1].width, 20);
}

TEST(TextLayoutTest, MixedScriptsSplitIntoRunsWithNeutralsKeptTogether) {
    auto runs = SplitRuns(DecodeUtf8("Level 12 关卡 OK"));
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].utf8, "Level 12 ");
    EXPECT_EQ(runs[0].script, Script::Latin);
    EXPECT_EQ(runs[1].utf8, "关卡 ");
    EXPECT_EQ(runs[1].script, Script::Cjk);
    EXPECT_EQ(runs[2].utf8, "OK");

    // Leading digits take the script of what follows.
    auto korean = SplitRuns(DecodeUtf8("3 레벨"));
    ASSERT_EQ(korean.size(), 1u);
    EXPECT_EQ(korean[0].script, Script::Cjk);
}

TEST(TextLayoutTest, MalformedUtf8DecodesToReplacementCharacters) {
    EXPECT_EQ(DecodeUtf8("a\xff"
                         "b"),
              U"a\uFFFDb");
    EXPECT_EQ(DecodeUtf8("\xe4\xbd"), U"\uFFFD\uFFFD");            // cut short
    EXPECT_EQ(DecodeUtf8("\xc0\xaf"), U"\uFFFD\uFFFD");            // overlong "/"
    EXPECT_EQ(DecodeUtf8("\xed\xa0\x80"), U"\uFFFD\uFFFD\uFFFD");  // a lone surrogate
    EXPECT_EQ(DecodeUtf8("金"), U"金");
    std::string back;
    for (char32_t c : DecodeUtf8("ok 金 \U0001F600"))
        AppendUtf8(back, c);
    EXPECT_EQ(back, "ok 金 \U0001F600");
}

}  // namespace
