#pragma once
// Graphics without a window: measures text with plausible glyph widths, keeps the size of
// pictures (their pixels are not needed), and records every draw call of the current frame so
// tests can check what would be on screen and where.

#include <vector>

#include "engine/render/Graphics.h"

class HeadlessGraphics : public Graphics {
public:
    // Installs itself as the current graphics until it goes.
    HeadlessGraphics();
    ~HeadlessGraphics() override;

    // The screen's size (Screen::width() x Screen::height()).
    int Width() const override;
    int Height() const override;

    void DrawTexture(const Texture& texture, const Rect* source, const Rect& dest, float rotation,
                     Color tint) override;
    void DrawTextureEx(const Texture& texture, const Rect* source, const Rect& dest, float rotation,
                       Color tint, const DrawOptions& options) override;
    void FillRect(const Rect& rect, Color color) override;
    void DrawText(std::string_view utf8, const Rect& box, const TextStyle& style) override;
    Vector2 MeasureText(std::string_view utf8, const TextStyle& style, float maxWidth = 0) override;
    void PushClip(const Rect& rect) override;
    void PopClip() override;
    std::shared_ptr<Texture> CreateTexture(int width, int height,
                                           const std::vector<uint8_t>& rgba) override;
    // Reads only the picture's size.
    std::shared_ptr<Texture> DecodePng(const std::string& path, const std::string& bytes) override;

    // What was drawn since the frame's drawing began, in order. Calls cut away entirely by a
    // clip rectangle are not recorded.
    const std::vector<DrawRecord>& Records() const { return records_; }
    // Called when a frame's drawing begins.
    void BeginFrame() { records_.clear(); }
    // Records are kept unless switched off (for runs nobody looks at).
    void SetDrawing(bool drawing) { drawing_ = drawing; }
    bool Draws() const override { return drawing_; }

    // Pixel width of one character in a line of `size` pixels, as headless runs count it.
    static float GlyphWidth(char32_t c, float size);

private:
    bool Visible(const Rect& box) const;

    std::vector<DrawRecord> records_;
    bool drawing_ = true;
    std::vector<Rect> clips_;
    Graphics* previous_;
};
