/*
 * Turns styled text into textures and keeps them by key, so a text drawn again costs one lookup. A
 * miss lays the text out, draws its runs onto one canvas and uploads that. Render stamps an entry
 * with the frame counter that EndFrame advances, and EndFrame drops stale entries by that stamp.
 * Measured sizes are kept apart and make no texture.
 */
#include "engine/render/SdlTextCache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/render/SdlFontSet.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextOutline.h"

namespace {

using textlayout::Script;

// Text textures unused for this many frames are let go once the cache is large.
constexpr uint64_t TextTextureIdleFrames = 120;
// Not a hard cap: texts still in use stay, however many there are.
constexpr size_t TextCacheSoftLimit = 256;

uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

// Sizes are keyed in quarter steps, so 20.0 and 20.1 both give 80 and share an entry. Colour is
// left out because plain text is rendered white and tinted when drawn.
std::string Key(std::string_view utf8, const TextStyle& style, float maxWidth) {
    std::string key(utf8);
    key += '\x1f';
    key += std::to_string(std::lround(style.size * 4));
    key += style.bold ? 'b' : 'r';
    key += std::to_string(std::lround(maxWidth));
    key += std::to_string(static_cast<int>(style.align));
    // Han characters take the forms of the language shown, which the player may change.
    key += static_cast<char>('a' + static_cast<int>(Application::TextLanguage()));
    return key;
}

}  // namespace

SdlTextCache::SdlTextCache(SDL_Renderer* renderer, SdlFontSet& fonts)
    : renderer_(renderer), fonts_(fonts) {}

// Must run while the renderer still exists, since destroying an SDL renderer frees its textures
// too.
SdlTextCache::~SdlTextCache() {
    for (auto& [key, entry] : textures_)
        SDL_DestroyTexture(entry.texture);
}

const TextTexture* SdlTextCache::Render(std::string_view utf8, const TextStyle& style,
                                        float maxWidth, int ring) {
    std::string key = Key(utf8, style, maxWidth);
    if (ring > 0) {
        for (const Color& c : {style.color, style.outline}) {
            key += '\x1e';
            for (float v : {c.r, c.g, c.b, c.a})
                key += std::to_string(Byte(v));
        }
        key += 'o' + std::to_string(ring);
    }
    // The pointer returned stays good until EndFrame drops the entry or the cache goes.
    if (auto it = textures_.find(key); it != textures_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    const std::u32string all = textlayout::DecodeUtf8(utf8);
    const int cjkFace = SdlFontSet::CjkFaceFor(all);
    const int points = SdlFontSet::Points(style.size);
    auto lines = fonts_.Layout(utf8, style, maxWidth, cjkFace);
    const int lineHeight = std::max(1, static_cast<int>(std::lround(style.size)));
    const int pad = static_cast<int>(std::ceil(style.size * 0.3f));
    float widest = 0;
    for (auto& l : lines)
        widest = std::max(widest, l.width);
    // One spare pixel and the ring on each side: a widest line of 40.3 with ring 2 gives 41 + 2 +
    // 4 = 47.
    const int width = static_cast<int>(std::ceil(widest)) + 2 + 2 * ring;
    // Two lines of size 24 with ring 2 have a pad of 8, so 48 + 16 + 4 = 68. DrawText takes pad
    // and ring off again to place the block.
    const int height = lineHeight * static_cast<int>(lines.size()) + 2 * pad + 2 * ring;

    SDL_Surface* canvas =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!canvas) {
        Debug::LogError("Text \"{0}\" could not be drawn: {1}", utf8, SDL_GetError());
        return nullptr;
    }
    SDL_FillRect(canvas, nullptr, SDL_MapRGBA(canvas->format, 255, 255, 255, 0));
    TTF_Font* latin = fonts_.Font(Script::Latin, 0, style.bold, points);
    const int latinAscent = latin ? TTF_FontAscent(latin) : points;
    // SDL_ttf gives the descent as a negative number; here it counts downwards as positive.
    const int latinDescent = latin ? -TTF_FontDescent(latin) : 0;
    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& line = lines[i];
        // Lines are aligned within the widest line, not within `maxWidth`; the caller places the
        // whole block in its box.
        float x =
            static_cast<float>(1 + ring) + AlignWithin(style.align, {widest, 0}, {line.width, 0}).x;
        // One baseline for every run of the line, with DejaVu's box centred in the line.
        const int lineTop = ring + pad + lineHeight * static_cast<int>(i);
        // With line height 20, ascent 19 and descent 5 the baseline is 17 below the line's top, so
        // the font's box runs from -2 to 22 and overhangs evenly.
        const int baseline = lineTop + (lineHeight + latinAscent - latinDescent) / 2;
        for (const auto& run : textlayout::SplitRuns(line.text)) {
            TTF_Font* font = fonts_.Font(run.script, cjkFace, style.bold, points);
            // A run without a font leaves no gap, as `x` does not advance.
            if (!font) continue;
            SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, run.utf8.c_str(), white);
            if (!glyphs) continue;
            // Copies the glyphs' alpha as it is instead of mixing it with the canvas.
            SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
            SDL_Rect at{static_cast<int>(std::lround(x)), baseline - TTF_FontAscent(font),
                        glyphs->w, glyphs->h};
            SDL_BlitSurface(glyphs, nullptr, canvas, &at);
            x += static_cast<float>(glyphs->w);
            SDL_FreeSurface(glyphs);
        }
    }
    if (ring > 0) BakeOutline(canvas, ring, style.color, style.outline);
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, canvas);
    SDL_FreeSurface(canvas);
    if (!texture) {
        Debug::LogError("Text \"{0}\" could not be drawn: {1}", utf8, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Only a finished texture is stored, so a text that failed is tried again at its next draw.
    auto& entry = textures_[key];
    entry = {texture, width, height, pad, ring, frame_};
    return &entry;
}

Vector2 SdlTextCache::Measure(std::string_view utf8, const TextStyle& style, float maxWidth) {
    std::string key = Key(utf8, style, maxWidth);
    if (auto it = sizes_.find(key); it != sizes_.end()) return it->second;
    const int cjkFace = SdlFontSet::CjkFaceFor(textlayout::DecodeUtf8(utf8));
    auto lines = fonts_.Layout(utf8, style, maxWidth, cjkFace);
    float width = 0;
    for (auto& l : lines)
        width = std::max(width, l.width);
    // The height is the unrounded size times the lines, without pad or ring: three lines of 20.5
    // give 61.5.
    Vector2 size{width, style.size * static_cast<float>(lines.size())};
    // Sizes carry no last use, so all go at once and are measured again on demand.
    if (sizes_.size() > 4096) sizes_.clear();
    sizes_[key] = size;
    return size;
}

void SdlTextCache::EndFrame(const std::function<void(SDL_Texture*)>& gone) {
    // Counts even while the cache is small, so the ages are right once it passes the limit.
    ++frame_;
    if (textures_.size() <= TextCacheSoftLimit) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // An entry last used in frame 10 goes when the counter reaches 131.
        if (frame_ - it->second.lastUsed > TextTextureIdleFrames) {
            // Told before the texture is destroyed, so that the listener can drop what still
            // refers to it.
            gone(it->second.texture);
            SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}
