/*
 * Recognises a frame that begins with the kept background under one uniform light, and computes
 * that lit picture on the processor. Match walks the background and the frame side by side, reads
 * the light out of the tints of the copies, and reports how many frame commands the picture
 * replaces. LightPixels then applies the light found to the background's pixels.
 */
#include "engine/render/LitBackground.h"

#include <algorithm>
#include <array>

namespace {

bool IsWhiteCopy(const DrawCommand& c) {
    return c.kind == DrawCommand::Kind::Copy && c.blend == DrawCommand::Blend::Alpha &&
           c.r == 255 && c.g == 255 && c.b == 255;
}

// `lit` is the white `plain` drawn with another tint (and blend), all else the same.
bool SameButTint(const DrawCommand& plain, const DrawCommand& lit, DrawCommand::Blend blend) {
    if (lit.blend != blend) return false;
    // Taking tint and blend back to the plain values lets the ordinary comparison cover the
    // remaining fields.
    DrawCommand undone = lit;
    undone.r = undone.g = undone.b = 255;
    undone.blend = plain.blend;
    return undone == plain;
}

}  // namespace

namespace LitBackground {

bool CanLight(const std::vector<DrawCommand>& background) {
    // The test for empty also protects begin() + 1 below.
    if (background.empty() || background.front().kind != DrawCommand::Kind::Clear) return false;
    return std::all_of(background.begin() + 1, background.end(), [](const DrawCommand& c) {
        return c.kind == DrawCommand::Kind::Clip || IsWhiteCopy(c);
    });
}

size_t Match(const std::vector<DrawCommand>& background, const std::vector<DrawCommand>& frame,
             UniformLight& light) {
    if (!CanLight(background)) return 0;
    bool first = true, added = false;
    UniformLight found;
    size_t j = 0;
    for (const DrawCommand& b : background) {
        if (j >= frame.size()) return 0;
        const DrawCommand& f = frame[j];
        // Clears and clips are not lit, so they have to be identical.
        if (b.kind != DrawCommand::Kind::Copy) {
            if (!(f == b)) return 0;
            ++j;
            continue;
        }
        if (!SameButTint(b, f, DrawCommand::Blend::Alpha)) return 0;
        // A light above 1 draws a copy twice, the second time additively, so one background
        // command may use up two of the frame. A clear and two copies lit that way match 5
        // commands.
        const bool hasAdd =
            j + 1 < frame.size() && SameButTint(b, frame[j + 1], DrawCommand::Blend::Add);
        UniformLight here;
        here.multiply[0] = f.r;
        here.multiply[1] = f.g;
        here.multiply[2] = f.b;
        if (hasAdd) {
            here.add[0] = frame[j + 1].r;
            here.add[1] = frame[j + 1].g;
            here.add[2] = frame[j + 1].b;
        }
        // One light over all of them, or the picture cannot stand for them.
        if (!first && (hasAdd != added || !(here == found))) return 0;
        first = false;
        added = hasAdd;
        found = here;
        j += hasAdd ? 2 : 1;
    }
    // Written only after the whole background matched; on a return of 0 the caller's light is
    // untouched.
    light = found;
    return j;
}

void LightPixels(const uint32_t* from, uint32_t* to, size_t count, const UniformLight& light) {
    // The renderer multiplies a channel by the tint truncating, then adds the brighter pass
    // (also truncated), saturating: one table a channel.
    std::array<std::array<uint32_t, 256>, 3> table;
    for (int ch = 0; ch < 3; ++ch) {
        for (uint32_t v = 0; v < 256; ++v) {
            // Each product is divided separately to truncate as two passes do. With multiply 255
            // and add 128, a value of 200 gives 200 + 100, capped at 255.
            const uint32_t lit =
                std::min<uint32_t>(255, v * light.multiply[ch] / 255 + v * light.add[ch] / 255);
            // Stored already shifted into place, red by 16, green by 8 and blue by 0, so a pixel
            // takes three lookups and no arithmetic on its channels.
            table[static_cast<size_t>(ch)][v] = lit << (16 - 8 * ch);
        }
    }
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = from[i];
        to[i] = 0xff000000u | table[0][(p >> 16) & 0xff] | table[1][(p >> 8) & 0xff] |
                table[2][p & 0xff];
    }
}

}  // namespace LitBackground
