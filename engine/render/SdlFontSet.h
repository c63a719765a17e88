#pragma once
// The fonts text is drawn with on an SDL renderer: Latin text in DejaVu Sans, Chinese, Japanese
// and Korean text in a Noto Sans CJK face, found through fontconfig once and opened once per
// point size. A missing family falls back to what the system has, with one warning.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/render/FontLookup.h"
#include "engine/render/Graphics.h"
#include "engine/render/TextLayout.h"

typedef struct _TTF_Font TTF_Font;

class SdlFontSet {
public:
    SdlFontSet() = default;
    // Closes the fonts opened; SDL_ttf must still be initialised.
    ~SdlFontSet();
    SdlFontSet(const SdlFontSet&) = delete;
    SdlFontSet& operator=(const SdlFontSet&) = delete;

    // The font for a run of `script` (Latin when the CJK family cannot be had); null when no
    // font at all can be opened.
    TTF_Font* Font(textlayout::Script script, int cjkFace, bool bold, int points);
    // The CJK face a text is drawn with: kana mean Japanese, Hangul Korean, otherwise the
    // language shown picks the Han forms.
    static int CjkFaceFor(const std::u32string& text);
    // The point size for a line of `size` pixels.
    static int Points(float size);
    // The text broken into lines no wider than `maxWidth` (0: only at line breaks).
    std::vector<textlayout::Line> Layout(std::string_view utf8, const TextStyle& style,
                                         float maxWidth, int cjkFace);

private:
    const FontFile* Face(textlayout::Script script, int cjkFace, bool bold);
    float RunWidth(std::u32string_view piece, int cjkFace, bool bold, int points);

    std::map<std::tuple<std::string, bool>, std::optional<FontFile>> faces_;
    std::map<std::tuple<std::string, int, int>, TTF_Font*> fonts_;
    std::map<std::string, bool> missingFontReported_;
};
