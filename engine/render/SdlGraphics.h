#pragma once
// Graphics on an SDL renderer: pictures as SDL textures, text with SDL_ttf. Latin text uses
// DejaVu Sans and Chinese, Japanese and Korean text a Noto Sans CJK face, chosen per run so a
// line that mixes scripts draws whole. Rendered texts are kept as textures while they are in use,
// so a label that stays on screen costs one texture copy a frame.

#include <memory>
#include <string>

#include "engine/render/Graphics.h"

struct SDL_Renderer;

class SdlGraphics : public Graphics {
public:
    // Draws with `renderer` (which must outlive this object); installs itself as the current
    // graphics until it goes.
    explicit SdlGraphics(SDL_Renderer* renderer);
    ~SdlGraphics() override;

    // The renderer's output size in pixels (larger than the window on a high-density display).
    int Width() const override;
    int Height() const override;

    void DrawTexture(const Texture& texture, const Rect* source, const Rect& dest, float rotation,
                     Color tint) override;
    void DrawTextureEx(const Texture& texture, const Rect* source, const Rect& dest, float rotation,
                       Color tint, const DrawOptions& options) override;
    void FillRect(const Rect& rect, Color color) override;
    void Clear(Color color) override;
    void DrawText(std::string_view utf8, const Rect& box, const TextStyle& style) override;
    Vector2 MeasureText(std::string_view utf8, const TextStyle& style, float maxWidth = 0) override;
    void PushClip(const Rect& rect) override;
    void PopClip() override;
    std::shared_ptr<Texture> CreateTexture(int width, int height,
                                           const std::vector<uint8_t>& rgba) override;

    // Starts a frame: clears to `background` and forgets clip rectangles left over.
    void BeginFrame(Color background);
    // Lets go of text textures that were not drawn for a while.
    void EndFrame();
    // Writes what has been drawn so far this frame to a PNG file; false (with an error line)
    // when it cannot. Must be called before the frame is presented.
    bool SaveScreenshot(const std::string& file);

    std::shared_ptr<Texture> DecodePng(const std::string& path, const std::string& bytes) override;

    // Text textures currently kept (for tests of the cache).
    size_t CachedTextCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Graphics* previous_;
};
