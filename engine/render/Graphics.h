#pragma once
// Immediate drawing in screen pixels, the one way anything reaches the screen. Sprites, text
// meshes, particles and the interface toolkit all draw through it. Coordinates here have their
// origin at the top left of the window, y down; the camera converts world positions first.
//
// The window backend draws with SDL2; the headless backend measures text and records draw calls
// (tests read them back) without a window.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/core/Math.h"

// A picture loaded from a ".png" asset, or made at run time.
class Texture : public Asset {
public:
    Texture(int width, int height) : width_(width), height_(height) {}
    ~Texture() override;
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Backend data (an SDL texture in the window backend); null in headless runs.
    void* native = nullptr;
    void (*releaseNative)(void*) = nullptr;

private:
    int width_;
    int height_;
};

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// Where `content` starts inside `space` (both sizes) for an alignment: 0, half or all of the room
// left over, across and down.
Vector2 AlignWithin(TextAlign align, Vector2 space, Vector2 content);

// How a text is drawn. Any text of the five languages can be drawn with any style: the
// backend picks a face that has the glyphs.
struct TextStyle {
    float size = 24;  // pixel height of a line
    bool bold = false;
    TextAlign align = TextAlign::MiddleCenter;
    Color color = Color::White();
    Color outline = Color(0, 0, 0, 0);  // drawn when alpha > 0
    float outlineWidth = 0;
    bool wrap = false;  // wrap at the box width
    // Drawn this many times the size it is rendered at (a size that animates renders fewer
    // pictures); measure at `size` and scale the result.
    float scale = 1;
};

// Extra ways of drawing a texture: mirrored, or added onto what is below (light above 1,
// sparkles).
struct DrawOptions {
    bool flipX = false;
    bool flipY = false;
    bool additive = false;
};

// One recorded draw call (headless backend).
struct DrawRecord {
    enum class Kind { Texture, Rect, Text } kind;
    std::string what;  // texture path or text
    Rect box;
    Color color;
    float rotation = 0;
    DrawOptions options;  // textures only
};

class Graphics {
public:
    virtual ~Graphics() = default;

    // The graphics of the running backend; never null while an engine exists.
    static Graphics& Current();
    // The current graphics, or nullptr when no backend installed one.
    static Graphics* Installed();
    // Installs a backend's graphics (nullptr for none).
    static void SetCurrent(Graphics* graphics);

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // False when nobody looks at the frames (headless runs of tools and benchmarks): the world
    // and the interface then build no drawing at all.
    virtual bool Draws() const { return true; }

    // Draws part of a texture (`source` in texture pixels, whole texture when null) into `dest`,
    // turned by `rotation` degrees clockwise on screen about the centre of `dest`, tinted.
    virtual void DrawTexture(const Texture& texture, const Rect* source, const Rect& dest,
                             float rotation, Color tint) = 0;
    // The same with mirroring or additive blending.
    virtual void DrawTextureEx(const Texture& texture, const Rect* source, const Rect& dest,
                               float rotation, Color tint, const DrawOptions& options) {
        (void)options;
        DrawTexture(texture, source, dest, rotation, tint);
    }
    virtual void FillRect(const Rect& rect, Color color) = 0;
    // Fills the whole target, before anything else of the frame is drawn (the camera's
    // background). Headless runs record nothing for it.
    virtual void Clear(Color color) { (void)color; }
    virtual void DrawText(std::string_view utf8, const Rect& box, const TextStyle& style) = 0;
    // Width and height the text takes in the style (wrapped at `maxWidth` when wrapping).
    virtual Vector2 MeasureText(std::string_view utf8, const TextStyle& style,
                                float maxWidth = 0) = 0;

    // Nested clip rectangles (scroll areas); drawing outside the top one is cut.
    virtual void PushClip(const Rect& rect) = 0;
    virtual void PopClip() = 0;

    // Makes a texture from the bytes of a ".png" file; nullptr with an error line naming `path`
    // when they are not a picture. The asset store's ".png" decoder calls the current graphics.
    virtual std::shared_ptr<Texture> DecodePng(const std::string& path, const std::string& bytes);

    // Makes a texture from RGBA pixels (row-major, 4 bytes a pixel).
    virtual std::shared_ptr<Texture> CreateTexture(int width, int height,
                                                   const std::vector<uint8_t>& rgba) = 0;

protected:
    // A positive size with all its pixels given; false with an error line otherwise.
    static bool EnoughPixels(int width, int height, size_t bytes);
};
