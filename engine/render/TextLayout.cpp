#include "engine/render/TextLayout.h"

namespace textlayout {

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char b = static_cast<unsigned char>(s[i]);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        const size_t extra = (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : 0;
        bool ok = extra > 0 && i + extra < s.size();
        char32_t c = b & (0x3F >> extra);
        for (size_t k = 1; ok && k <= extra; ++k) {
            const unsigned char n = static_cast<unsigned char>(s[i + k]);
            ok = (n & 0xC0) == 0x80;
            c = (c << 6) | (n & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are not text.
        static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || c < minimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        out.push_back(c);
        i += extra + 1;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool IsKana(char32_t c) {
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF);
}

bool IsHangul(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) ||
           (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7FF);
}

bool IsCjk(char32_t c) {
    return IsKana(c) || IsHangul(c) || (c >= 0x2E80 && c <= 0x2FDF) ||  // radicals
           (c >= 0x3000 && c <= 0x303F) ||                              // CJK punctuation
           (c >= 0x3100 && c <= 0x312F) ||                              // Bopomofo
           (c >= 0x3190 && c <= 0x9FFF) ||                              // Han and friends
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) ||  // full-width forms
           (c >= 0x20000 && c <= 0x3FFFF);
}

namespace {

bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Neutral characters take the script of the run they are in.
bool IsNeutral(char32_t c) {
    return IsSpace(c) || (c >= U'0' && c <= U'9') || c == U'%';
}

// Marks that must not start a line (closing punctuation, small kana, the long vowel mark), and
// openers that must not end one.
bool NoBreakBefore(char32_t c) {
    static constexpr std::u32string_view marks =
        U"、。，．！？：；）」』】〉》〕〗〙〛｝］’”〞ー々〻ゝゞヽヾ・…‥〜～"
        U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿ"
        U",.!?:;)]}%";
    return marks.find(c) != std::u32string_view::npos;
}
bool NoBreakAfter(char32_t c) {
    static constexpr std::u32string_view openers = U"（「『【〈《〔〖〘〚｛［‘“〝([{";
    return openers.find(c) != std::u32string_view::npos;
}

bool IsDigit(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'０' && c <= U'９');
}

// Chinese and Japanese may wrap between any two of these; Korean wraps between words, as Latin.
bool BreaksBetweenCharacters(char32_t c) {
    return IsCjk(c) && !IsHangul(c);
}

// Katakana letters and the long vowel mark: the loanwords of Japanese ("ゴールド").
bool IsKatakanaLetter(char32_t c) {
    return (c >= 0x30A1 && c <= 0x30FA) || (c >= 0x30FC && c <= 0x30FF) ||
           (c >= 0x31F0 && c <= 0x31FF);
}

// Whether a line may wrap between two characters that touch (no space between them).
bool BreakBetween(char32_t before, char32_t after) {
    if (NoBreakBefore(after) || NoBreakAfter(before)) return false;
    if (!BreaksBetweenCharacters(before) && !BreaksBetweenCharacters(after)) return false;
    // A katakana word stays whole, as a Latin one does ("ゴー" over "ルド" reads badly).
    if (IsKatakanaLetter(before) && IsKatakanaLetter(after)) return false;
    // A number stays with the word it counts ("100ゴールド", "第12关").
    return !IsDigit(before) && !IsDigit(after);
}

// A piece between two places where a line may wrap: its characters and the spaces after them,
// with both widths measured once.
struct Token {
    std::u32string_view text;    // without the trailing spaces
    std::u32string_view spaces;  // the spaces after it
    float width = 0;
    float spaceWidth = 0;
};

std::vector<Token> Tokens(std::u32string_view line, const Measure& measure) {
    std::vector<Token> out;
    size_t start = 0, i = 0;
    auto push = [&](size_t textEnd, size_t end) {
        Token t;
        t.text = line.substr(start, textEnd - start);
        t.spaces = line.substr(textEnd, end - textEnd);
        t.width = t.text.empty() ? 0 : measure(t.text);
        t.spaceWidth = t.spaces.empty() ? 0 : measure(t.spaces);
        out.push_back(t);
        start = end;
    };
    while (i < line.size()) {
        // The characters of one piece, up to a space or a place it may wrap.
        size_t end = i + 1;
        while (end < line.size() && !IsSpace(line[end]) && !BreakBetween(line[end - 1], line[end]))
            ++end;
        if (IsSpace(line[i])) end = i;  // spaces that open the paragraph stand alone
        size_t spaces = end;
        while (spaces < line.size() && IsSpace(line[spaces]))
            ++spaces;
        start = i;
        push(end, spaces);
        i = spaces;
    }
    return out;
}

// Cuts pieces wider than the box between their characters, so every piece fits; the cut pieces
// wrap without a space.
std::vector<Token> FitTokens(std::vector<Token> tokens, float maxWidth, const Measure& measure) {
    std::vector<Token> out;
    out.reserve(tokens.size());
    for (const Token& t : tokens) {
        if (t.width <= maxWidth || t.text.size() < 2) {
            out.push_back(t);
            continue;
        }
        size_t from = 0;
        float width = 0;
        float last = 0;  // the width of the character before k
        for (size_t k = 0; k < t.text.size(); ++k) {
            const float w = measure(t.text.substr(k, 1));
            if (k > from && width + w > maxWidth) {
                // Not before a closing mark or a small kana, when the piece can give one back.
                const bool back = NoBreakBefore(t.text[k]) && k - 1 > from;
                const size_t cut = back ? k - 1 : k;
                const float cutWidth = back ? width - last : width;
                out.push_back({t.text.substr(from, cut - from), {}, cutWidth, 0});
                from = cut;
                width = back ? last : 0;
            }
            width += w;
            last = w;
        }
        out.push_back({t.text.substr(from), t.spaces, width, t.spaceWidth});
    }
    return out;
}

// Greedy wrap at `width`: the index of the first piece of each line.
std::vector<size_t> Wrap(const std::vector<Token>& tokens, float width) {
    std::vector<size_t> starts{0};
    float x = 0;  // the line so far, with the spaces of its last piece
    for (size_t k = 0; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if (k > starts.back() && x + t.width > width) {
            starts.push_back(k);
            x = 0;
        }
        x += t.width + t.spaceWidth;
    }
    return starts;
}

void WrapParagraph(std::u32string_view para, float maxWidth, const Measure& measure,
                   std::vector<Line>& out) {
    const std::vector<Token> tokens = FitTokens(Tokens(para, measure), maxWidth, measure);
    std::vector<size_t> starts = Wrap(tokens, maxWidth);
    if (starts.size() > 1) {
        // Balanced lines: the narrowest width that needs no more lines, so a last line never
        // holds a lone "う！" or "세요!" under a full one.
        float lo = 0, hi = maxWidth;
        for (const Token& t : tokens)
            lo = std::max(lo, t.width);
        for (int step = 0; step < 24 && hi - lo > 0.5f; ++step) {
            const float mid = (lo + hi) / 2;
            (Wrap(tokens, mid).size() <= starts.size() ? hi : lo) = mid;
        }
        starts = Wrap(tokens, hi);
    }
    for (size_t l = 0; l < starts.size(); ++l) {
        const size_t first = starts[l];
        const size_t last = l + 1 < starts.size() ? starts[l + 1] : tokens.size();
        if (first >= last) {
            out.push_back({});  // an empty paragraph is an empty line
            continue;
        }
        // The pieces are views into the paragraph, side by side; spaces at a wrap are dropped.
        const char32_t* begin = tokens[first].text.data();
        const char32_t* end = tokens[last - 1].text.data() + tokens[last - 1].text.size();
        const std::u32string_view text(begin, static_cast<size_t>(end - begin));
        out.push_back({std::u32string(text), text.empty() ? 0 : measure(text)});
    }
}

}  // namespace

std::vector<Run> SplitRuns(std::u32string_view line) {
    std::vector<Run> runs;
    bool strong = false;  // the last run holds a character of its own script
    for (char32_t c : line) {
        const bool neutral = IsNeutral(c);
        const Script s = IsCjk(c) ? Script::Cjk : Script::Latin;
        if (runs.empty()) {
            runs.push_back({{}, s});
            strong = !neutral;
        } else if (!neutral) {
            if (!strong) {
                runs.back().script = s;  // leading digits and spaces join what follows
            } else if (runs.back().script != s) {
                runs.push_back({{}, s});
            }
            strong = true;
        }
        AppendUtf8(runs.back().utf8, c);
    }
    return runs;
}

std::vector<Line> BreakLines(std::string_view utf8, float maxWidth, const Measure& measure) {
    std::u32string all = DecodeUtf8(utf8);
    std::vector<Line> lines;
    size_t start = 0;
    while (true) {
        size_t end = all.find(U'\n', start);
        std::u32string_view para(all.data() + start,
                                 (end == std::u32string::npos ? all.size() : end) - start);
        if (!para.empty() && para.back() == U'\r') para.remove_suffix(1);
        if (maxWidth > 0) {
            WrapParagraph(para, maxWidth, measure, lines);
        } else {
            lines.push_back({std::u32string(para), measure(para)});
        }
        if (end == std::u32string::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace textlayout
