#pragma once
// Texts rendered into SDL textures and kept while they are in use, so a label that stays on
// screen costs one texture copy a frame; and the sizes of texts measured, kept likewise.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/render/Graphics.h"

struct SDL_Renderer;
struct SDL_Texture;
class SdlFontSet;

struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    int pad = 0;   // room above the first line for tall glyphs
    int ring = 0;  // an outline baked in: room it takes on every side
    uint64_t lastUsed = 0;
};

class SdlTextCache {
public:
    // Renders with `renderer` and `fonts`, which must outlive the cache.
    SdlTextCache(SDL_Renderer* renderer, SdlFontSet& fonts);
    ~SdlTextCache();
    SdlTextCache(const SdlTextCache&) = delete;
    SdlTextCache& operator=(const SdlTextCache&) = delete;

    // The text rendered white (tinted when drawn) into one texture, lines broken at `maxWidth`
    // (0: only at line breaks); with `ring` its colours and an outline that wide are baked in
    // instead. Null (with an error line) when it cannot be drawn.
    const TextTexture* Render(std::string_view utf8, const TextStyle& style, float maxWidth,
                              int ring);
    // The size the text takes, as Render would lay it out.
    Vector2 Measure(std::string_view utf8, const TextStyle& style, float maxWidth);
    // Ends a frame: once many texts are kept, those not drawn for a while go, each handed to
    // `gone` just before its texture is destroyed.
    void EndFrame(const std::function<void(SDL_Texture*)>& gone);
    size_t Count() const { return textures_.size(); }

private:
    SDL_Renderer* renderer_;
    SdlFontSet& fonts_;
    std::unordered_map<std::string, TextTexture> textures_;
    std::unordered_map<std::string, Vector2> sizes_;
    uint64_t frame_ = 0;
};
