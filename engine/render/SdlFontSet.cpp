/*
 * Picks the fonts that can draw a text and works out the line breaks those fonts give. Layout
 * hands the line breaker a width function; it splits each piece into script runs and gets a font
 * for each through Font, which takes the file from Face and opens it at the point size. The CJK
 * face is chosen from a whole text and then passed down, so pieces of one text don't switch Han
 * forms. Faces and open fonts stay in maps until the set is destroyed.
 */
#include "engine/render/SdlFontSet.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"

namespace {

using textlayout::Script;

// The CJK faces: each draws Han characters the way its readers expect.
enum CjkFace { Japanese = 0, Korean = 1, SimplifiedChinese = 2, TraditionalChinese = 3 };

// The family and language asked of fontconfig for a script (and a CJK face).
struct FontWish {
    const char* family;
    const char* language;
};

FontWish WishFor(Script script, int cjkFace) {
    if (script == Script::Latin) return {"DejaVu Sans", "en"};
    switch (cjkFace) {
        case Japanese:
            return {"Noto Sans CJK JP", "ja"};
        case Korean:
            return {"Noto Sans CJK KR", "ko"};
        case TraditionalChinese:
            return {"Noto Sans CJK TC", "zh-tw"};
        default:
            return {"Noto Sans CJK SC", "zh-cn"};
    }
}

// Point size of a font for a line of `size` pixels: DejaVu's glyph box is then about 0.93 of
// the line, leaving room between lines.
constexpr float PointsPerLinePixel = 0.8f;

}  // namespace

SdlFontSet::~SdlFontSet() {
    for (auto& [key, font] : fonts_) {
        // Font also stores null, for a regular Latin face that would not open.
        if (font) TTF_CloseFont(font);
    }
}

// The installed face for a script, found once; a missing family falls back with a warning.
const FontFile* SdlFontSet::Face(Script script, int cjkFace, bool bold) {
    const FontWish wish = WishFor(script, script == Script::Latin ? 0 : cjkFace);
    // The language can stay out of the key because WishFor pairs each family with one language.
    auto key = std::make_tuple(std::string(wish.family), bold);
    // A stored empty face means the search already failed, so fontconfig is not asked again.
    if (auto it = faces_.find(key); it != faces_.end()) return it->second ? &*it->second : nullptr;
    std::optional<FontFile>& face = faces_[key];
    face = FontLookup::Find(wish.family, wish.language, bold);
    if (!face) {
        if (!missingFontReported_[wish.family]) {
            missingFontReported_[wish.family] = true;
            Debug::LogError("No font was found for {0} ({1}): fontconfig knows none", wish.family,
                            wish.language);
        }
        return nullptr;
    }
    if (face->family != wish.family && !missingFontReported_[wish.family]) {
        missingFontReported_[wish.family] = true;
        Debug::LogWarning("Font {0} is not installed; {1} text is drawn with {2}", wish.family,
                          wish.language, face->family);
    }
    // The pointer stays good as more faces are added, since a map does not move its entries.
    return &*face;
}

// Each fallback drops bold or goes to Latin, so the recursion ends: a bold Korean file that won't
// open leads to regular Korean, then regular Latin, then null.
TTF_Font* SdlFontSet::Font(Script script, int cjkFace, bool bold, int points) {
    const FontFile* face = Face(script, cjkFace, bold);
    if (!face) {
        // The other family still draws Latin letters and digits.
        return script == Script::Cjk ? Font(Script::Latin, 0, bold, points) : nullptr;
    }
    // Keyed by file, not family, so families that fell back to the same face share one open font.
    auto key = std::make_tuple(face->path, face->index, points);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFontIndex(face->path.c_str(), points, face->index);
    if (!font && bold) return Font(script, cjkFace, false, points);
    if (!font && !missingFontReported_[face->path]) {
        missingFontReported_[face->path] = true;
        Debug::LogError("Font {0} could not be opened: {1}", face->path, TTF_GetError());
    }
    if (!font && script == Script::Cjk) return Font(Script::Latin, 0, false, points);
    fonts_[key] = font;
    return font;
}

// One kana anywhere decides for Japanese, even beside Hangul; text with neither, such as Han
// alone, follows the language shown.
int SdlFontSet::CjkFaceFor(const std::u32string& text) {
    bool kana = false, hangul = false;
    for (char32_t c : text) {
        kana |= textlayout::IsKana(c);
        hangul |= textlayout::IsHangul(c);
    }
    if (kana) return Japanese;
    if (hangul) return Korean;
    switch (Application::TextLanguage()) {
        case SystemLanguage::Japanese:
            return Japanese;
        case SystemLanguage::Korean:
            return Korean;
        case SystemLanguage::ChineseTraditional:
            return TraditionalChinese;
        default:
            return SimplifiedChinese;
    }
}

int SdlFontSet::Points(float size) {
    // 24 pixels give 19.2, so 19 points; 0.5 gives 0.4, which rounds to 0 and is raised to 1.
    return std::max(1, static_cast<int>(std::lround(size * PointsPerLinePixel)));
}

float SdlFontSet::RunWidth(std::u32string_view piece, int cjkFace, bool bold, int points) {
    float w = 0;
    for (const auto& run : textlayout::SplitRuns(piece)) {
        TTF_Font* font = Font(run.script, cjkFace, bold, points);
        int rw = 0, rh = 0;
        // A run without a font, or one that fails to measure, adds no width.
        if (font && TTF_SizeUTF8(font, run.utf8.c_str(), &rw, &rh) == 0)
            w += static_cast<float>(rw);
    }
    return w;
}

std::vector<textlayout::Line> SdlFontSet::Layout(std::string_view utf8, const TextStyle& style,
                                                 float maxWidth, int cjkFace) {
    // Only `size` counts here; `scale` is left for the caller to apply to the result.
    const int points = Points(style.size);
    return textlayout::BreakLines(utf8, maxWidth, [&](std::u32string_view s) {
        return RunWidth(s, cjkFace, style.bold, points);
    });
}
