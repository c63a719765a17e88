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

// CJK marks that must not start a line, and openers that must not end one.
bool NoBreakBefore(char32_t c) {
    static constexpr std::u32string_view marks =
        U"、。，．！？：；）」』】〉》〕ー々ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮ…,.!?:;)%";
    return marks.find(c) != std::u32string_view::npos;
}
bool NoBreakAfter(char32_t c) {
    static constexpr std::u32string_view openers = U"（「『【〈《〔(";
    return openers.find(c) != std::u32string_view::npos;
}

// Pieces between which a line may wrap: a word with its trailing spaces, or one CJK character
// with the marks that cling to it.
std::vector<std::u32string> Tokens(std::u32string_view line) {
    std::vector<std::u32string> out;
    std::u32string cur;
    auto flush = [&] {
        if (!cur.empty()) out.push_back(std::move(cur));
        cur.clear();
    };
    for (size_t i = 0; i < line.size(); ++i) {
        char32_t c = line[i];
        bool endsWithSpace = !cur.empty() && IsSpace(cur.back());
        if (IsSpace(c)) {
            cur.push_back(c);
        } else if (NoBreakBefore(c)) {
            if (endsWithSpace) flush();
            cur.push_back(c);
        } else if (IsCjk(c)) {
            if (!cur.empty() && !NoBreakAfter(cur.back())) flush();
            cur.push_back(c);
        } else {
            bool afterCjk = !cur.empty() && IsCjk(cur.back()) && !NoBreakAfter(cur.back());
            if (endsWithSpace || afterCjk) flush();
            cur.push_back(c);
        }
    }
    flush();
    return out;
}

std::u32string_view TrimEnd(std::u32string_view s) {
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

void WrapParagraph(std::u32string_view para, float maxWidth, const Measure& measure,
                   std::vector<Line>& out) {
    auto emit = [&](std::u32string_view text) {
        std::u32string_view t = TrimEnd(text);
        out.push_back({std::u32string(t), measure(t)});
    };
    std::u32string line;
    for (const std::u32string& token : Tokens(para)) {
        std::u32string candidate = line + token;
        if (line.empty() || measure(TrimEnd(candidate)) <= maxWidth) {
            line = std::move(candidate);
        } else {
            emit(line);
            line = token;
        }
        if (measure(TrimEnd(line)) <= maxWidth) continue;
        // A single word wider than the box is cut between characters.
        std::u32string piece;
        for (char32_t c : line) {
            std::u32string next = piece + c;
            if (!piece.empty() && measure(TrimEnd(next)) > maxWidth) {
                emit(piece);
                next = IsSpace(c) ? std::u32string() : std::u32string(1, c);
            }
            piece = std::move(next);
        }
        line = std::move(piece);
    }
    emit(line);  // an empty paragraph is an empty line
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
