// Pictures scaled in memory come out as SDL's own linear stretch makes them, pixel for pixel, so
// a sprite turned in one pass looks like the renderer's own turned copy whatever its size.
#include "engine/render/TurnedBlit.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A picture with soft edges and detail in every channel.
std::vector<uint32_t> Pattern(int w, int h) {
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t a = static_cast<uint32_t>(std::min(255, 30 + 12 * std::min(x, y)));
            const uint32_t r = static_cast<uint32_t>((x * 37 + y * 11) & 0xff);
            const uint32_t g = static_cast<uint32_t>(((x / 5 + y / 5) % 2) * 200 + 20);
            const uint32_t b = static_cast<uint32_t>((x * y) & 0xff);
            pixels[static_cast<size_t>(y * w + x)] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    return pixels;
}

struct Size {
    int fromW, fromH, toW, toH;
};

class ScalePictureTest : public testing::TestWithParam<Size> {};

TEST_P(ScalePictureTest, MatchesSdlsLinearStretch) {
    const Size s = GetParam();
    std::vector<uint32_t> from = Pattern(s.fromW, s.fromH);
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(from.data(), s.fromW, s.fromH, 32,
                                                             s.fromW * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* stretched =
        SDL_CreateRGBSurfaceWithFormat(0, s.toW, s.toH, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(source && stretched);
    ASSERT_EQ(SDL_SoftStretchLinear(source, nullptr, stretched, nullptr), 0) << SDL_GetError();

    std::vector<uint32_t> scaled;
    ScalePicture({from.data(), s.fromW, s.fromH}, s.toW, s.toH, false, false, scaled);
    std::vector<uint32_t> mirrored;
    ScalePicture({from.data(), s.fromW, s.fromH}, s.toW, s.toH, true, true, mirrored);
    int different = 0, mirrorDifferent = 0;
    for (int y = 0; y < s.toH; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(stretched->pixels) + y * stretched->pitch);
        for (int x = 0; x < s.toW; ++x) {
            different += scaled[static_cast<size_t>(y * s.toW + x)] != row[x];
            mirrorDifferent +=
                mirrored[static_cast<size_t>((s.toH - 1 - y) * s.toW + (s.toW - 1 - x))] != row[x];
        }
    }
    EXPECT_EQ(different, 0);
    EXPECT_EQ(mirrorDifferent, 0);
    SDL_FreeSurface(stretched);
    SDL_FreeSurface(source);
}

// A shrinking particle, a sprite drawn a little larger, the same size, and odd shapes.
INSTANTIATE_TEST_SUITE_P(Sizes, ScalePictureTest,
                         testing::Values(Size{64, 64, 13, 13}, Size{64, 64, 3, 3},
                                         Size{64, 48, 88, 66}, Size{40, 40, 40, 40},
                                         Size{37, 53, 120, 19}, Size{512, 512, 437, 437}));

}  // namespace
