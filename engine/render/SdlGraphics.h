#pragma once
// Graphics on an SDL renderer: pictures as SDL textures, text with SDL_ttf. Latin text uses
// DejaVu Sans and Chinese, Japanese and Korean text a Noto Sans CJK face, chosen per run so a
// line that mixes scripts draws whole (SdlFontSet.h). Rendered texts are kept as textures while
// they are in use (SdlTextCache.h). A frame is recorded as a list of commands and drawn into the
// window where it changed (SdlFramePainter.h).

#include <memory>
#include <string>

#include "engine/render/Graphics.h"
#include "engine/render/SdlFramePainter.h"

struct SDL_Renderer;

class SdlGraphics : public Graphics {
public:
    // Draws with `renderer` (which must outlive this object); installs itself as the current
    // graphics until it goes.
    explicit SdlGraphics(SDL_Renderer* renderer);
    ~SdlGraphics() override;

    // The frame's size in pixels: the part of the window the game draws on (the renderer's
    // output, larger than the window on a high-density display, less any bars).
    int Width() const override;
    int Height() const override;
    // Where in the renderer's output the frame sits; the rest of the window is black.
    void SetFrameArea(int x, int y, int width, int height);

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

    // Starts recording a frame: clears to `background` and forgets clip rectangles left over.
    void BeginFrame(Color background);
    // Draws what changed since the frame on screen into the window; false, drawing nothing,
    // when the frame looks like the one shown (then it need not be presented) unless `always`.
    bool ShowFrame(bool always);
    // Whether the frame being recorded draws anything besides its clear colour.
    bool FrameDrawsAnything() const;
    // The next frame is drawn whole (the window's contents were lost).
    void RedrawAll();
    // Lets go of text textures that were not drawn for a while.
    void EndFrame();
    // Writes the window as shown by the last ShowFrame to a PNG file; false (with an error
    // line) when it cannot. Must be called before the frame is presented.
    bool SaveScreenshot(const std::string& file);
    // Frames drawn into the window and frames left out because nothing had changed.
    uint64_t FramesShown() const;
    uint64_t FramesSkipped() const;

    std::shared_ptr<Texture> DecodePng(const std::string& path, const std::string& bytes) override;

    // What drawing the last shown frame took (for the benchmarks' frame-by-frame traces).
    using FrameWork = SdlFramePainter::FrameWork;
    const FrameWork& LastFrameWork() const;

    // Text textures currently kept (for tests of the cache).
    size_t CachedTextCount() const;
    // Whether scaled, turned and tinted copies are kept as drawn (CopyCache.h); on by itself
    // with the software renderer only. Pictures kept now (for tests).
    void KeepDrawnCopies(bool keep);
    size_t KeptCopyCount() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Graphics* previous_;
};
