#pragma once
// Draws a picture turned about its centre straight into 32-bit pixels: sampled between its
// pixels, tinted, then blended over or added onto what is there, in one pass. SDL's software
// renderer turns a picture by making a turned copy of all of it and blending that, which for a
// large sprite that keeps turning (a light show's rays) costs a frame's whole time.

#include <cstdint>
#include <vector>

struct TurnedPicture {
    const uint32_t* pixels = nullptr;  // ARGB, row after row
    int width = 0, height = 0;
};

struct TurnedTarget {
    uint32_t* pixels = nullptr;  // xRGB or ARGB, row after row; alpha is left as it is
    int pitch = 0;               // pixels from one row to the next
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;  // nothing is drawn outside
};

struct TurnedCopy {
    // The picture's top left corner before turning, and its centre, in target pixels.
    float x = 0, y = 0;
    float centreX = 0, centreY = 0;
    float degrees = 0;  // clockwise on screen
    // The size drawn, when not the picture's own: the picture is sampled scaled to it as it
    // turns (a shrinking particle then needs no scaled copy first); and mirrored as asked.
    float width = 0, height = 0;
    bool flipX = false, flipY = false;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool add = false;
    // Lit brighter than the picture itself: after blending, this tint of it is added too (the
    // light's second pass, done with the same samples).
    bool brighter = false;
    uint8_t brightR = 0, brightG = 0, brightB = 0;
};

void DrawTurned(const TurnedPicture& picture, const TurnedTarget& target, const TurnedCopy& copy);

// The picture tinted as SDL tints a copy it draws without blending (each channel times the
// tint, rounded down), into `to`: a picture kept ready for a tint that holds.
void TintPicture(const TurnedPicture& picture, uint8_t r, uint8_t g, uint8_t b, uint8_t a,
                 std::vector<uint32_t>& to);
