#pragma once
// One frame's drawing as a list of commands, recorded instead of drawn at once. Comparing a
// frame's list with the last one shown tells what changed on screen: nothing (the frame need not
// be shown at all), or a few rectangles that are all that must be drawn again. Moving sprites,
// playing clips, particles, new texts and tints all change the list by themselves, so nothing
// that animates has to announce it.

#include <cstddef>
#include <cstdint>
#include <vector>

// A rectangle of whole pixels, origin at the top left.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;

    bool Empty() const { return w <= 0 || h <= 0; }
    int64_t Area() const { return Empty() ? 0 : static_cast<int64_t>(w) * h; }
    bool Overlaps(const PixelRect& o) const {
        return !Empty() && !o.Empty() && x < o.x + o.w && o.x < x + w && y < o.y + o.h &&
               o.y < y + h;
    }
    PixelRect Intersect(const PixelRect& o) const;
    PixelRect Union(const PixelRect& o) const;
    bool operator==(const PixelRect&) const = default;
};

struct DrawCommand {
    enum class Kind : uint8_t { Clear, Copy, Fill, Clip };
    enum class Blend : uint8_t { Alpha, Add };

    Kind kind = Kind::Copy;
    Blend blend = Blend::Alpha;
    uint8_t flip = 0;  // SDL's flip bits
    bool hasSource = false;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    const void* texture = nullptr;     // Copy: the backend's texture
    PixelRect source;                  // Copy with hasSource: texture pixels
    float x = 0, y = 0, w = 0, h = 0;  // Copy and Fill: destination in frame pixels
    float rotation = 0;
    PixelRect clip;  // Clip: the clip rectangle; empty with `clipped` false for none
    bool clipped = false;
    PixelRect bounds;  // the pixels the command may touch

    bool operator==(const DrawCommand&) const = default;
};

class DrawList {
public:
    // Starts an empty frame of that size.
    void Reset(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Whatever was drawn before a clear cannot be seen: it is dropped.
    void AddClear(uint8_t r, uint8_t g, uint8_t b);
    // Adds a copy or fill; its bounds are set from its destination, turn and the current clip.
    // Commands that cannot touch a pixel are not kept.
    void Add(DrawCommand command);
    // Sets the clip rectangle of the commands that follow (none when `clipped` is false).
    void SetClip(bool clipped, PixelRect clip);

    const std::vector<DrawCommand>& Commands() const { return commands_; }
    // Drops the commands that draw `texture` (it went away before the frame was shown).
    void Forget(const void* texture);

    // Where `next` draws differently from `previous`: no rectangle when the two look the same,
    // the whole frame when the sizes differ, otherwise a few rectangles around what changed
    // (they may overlap: each is to be drawn whole, from the bottom up).
    static std::vector<PixelRect> Damage(const DrawList& previous, const DrawList& next);
    // How many commands at the start the two frames share.
    static size_t CommonStart(const DrawList& previous, const DrawList& next);

private:
    PixelRect Full() const { return {0, 0, width_, height_}; }

    std::vector<DrawCommand> commands_;
    int width_ = 0, height_ = 0;
    bool clipped_ = false;
    PixelRect clip_;
};
