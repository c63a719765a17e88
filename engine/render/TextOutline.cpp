/*
 * Composes coloured, outlined text in two passes: the first saves the canvas's alpha, the second
 * builds each pixel from that copy and writes it back.
 */
#include "engine/render/TextOutline.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

uint8_t Byte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}

}  // namespace

void BakeOutline(SDL_Surface* canvas, int ring, Color text, Color outline) {
    const int w = canvas->w, h = canvas->h;
    // The second pass overwrites the canvas, so neighbours are read from this copy; otherwise
    // finished outline would spread further.
    std::vector<uint8_t> alpha(static_cast<size_t>(w) * static_cast<size_t>(h));
    auto* px = static_cast<uint32_t*>(canvas->pixels);
    // The pitch is in bytes and may include row padding.
    const int stride = canvas->pitch / 4;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            alpha[static_cast<size_t>(y * w + x)] = px[y * stride + x] >> 24;
    }
    auto at = [&](int x, int y) -> int {
        return x < 0 || y < 0 || x >= w || y >= h ? 0 : alpha[static_cast<size_t>(y * w + x)];
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int around = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    // Keeps the strongest of eight samples `ring` steps away; with ring 2, pixel
                    // (10, 10) reads (8, 8), (10, 8) and so on.
                    if (dx || dy) around = std::max(around, at(x - dx * ring, y - dy * ring));
                }
            }
            const float ta = static_cast<float>(at(x, y)) / 255 * text.a;
            const float oa = static_cast<float>(around) / 255 * outline.a;
            // Text over outline: ta 0.5 and oa 1 give a = 1, each colour weighing half.
            const float a = ta + oa * (1 - ta);
            uint32_t out = 0;
            if (a > 0) {
                // Dividing by a leaves the colour not premultiplied.
                auto mix = [&](float t, float o) { return Byte((t * ta + o * oa * (1 - ta)) / a); };
                out = static_cast<uint32_t>(Byte(a)) << 24 |
                      static_cast<uint32_t>(mix(text.r, outline.r)) << 16 |
                      static_cast<uint32_t>(mix(text.g, outline.g)) << 8 | mix(text.b, outline.b);
            }
            px[y * stride + x] = out;
        }
    }
}
