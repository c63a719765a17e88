// Whether the start of a frame is the kept background under one light, and how that light lights
// the background's pixels.
#include "engine/render/LitBackground.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks that a frame's opening commands are recognised as the background under one light, that
// the light is read back from their tints, and that it is applied to pixels. The two ints stand in
// for textures by address alone. `Layer` gives a plain or tinted copy, and `Added` the same copy
// blended additively, which carries the light beyond full colour.
const int sky = 0, trees = 0;

DrawCommand Clear() {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Clear;
    c.r = c.g = c.b = 20;
    return c;
}

DrawCommand Layer(const void* texture, uint8_t r = 255, uint8_t g = 255, uint8_t b = 255,
                  DrawCommand::Blend blend = DrawCommand::Blend::Alpha) {
    DrawCommand c;
    c.texture = texture;
    c.w = 540;
    c.h = 960;
    c.a = 200;
    c.r = r;
    c.g = g;
    c.b = b;
    c.blend = blend;
    return c;
}

DrawCommand Added(const void* texture, uint8_t r, uint8_t g, uint8_t b) {
    return Layer(texture, r, g, b, DrawCommand::Blend::Add);
}

const std::vector<DrawCommand> background = {Clear(), Layer(&sky), Layer(&trees)};

TEST(LitBackgroundTest, MatchesTheBackgroundUnderOneLight) {
    struct Case {
        const char* what;
        std::vector<DrawCommand> frame;
        size_t covered;
    };
    // Shares its picture with the last layer, yet must not be counted: the frame holds one command
    // more than `covered` in both cases that use it.
    const DrawCommand ball = Layer(&trees, 100, 0, 0);
    const Case cases[] = {
        {"darkened", {Clear(), Layer(&sky, 0, 255, 0), Layer(&trees, 0, 255, 0), ball}, 3},
        {"brightened past its colours",
         {Clear(), Layer(&sky, 0, 255, 0), Added(&sky, 0, 90, 0), Layer(&trees, 0, 255, 0),
          Added(&trees, 0, 90, 0), ball},
         5},
        {"two lights", {Clear(), Layer(&sky, 0, 255, 0), Layer(&trees, 255, 0, 0)}, 0},
        {"added over one layer only",
         {Clear(), Layer(&sky, 0, 255, 0), Added(&sky, 0, 90, 0), Layer(&trees, 0, 255, 0)},
         0},
        {"another picture", {Clear(), Layer(&sky, 0, 255, 0), Layer(&sky, 0, 255, 0)}, 0},
        {"cut short", {Clear(), Layer(&sky, 0, 255, 0)}, 0},
    };
    for (const Case& c : cases) {
        UniformLight light;
        EXPECT_EQ(LitBackground::Match(background, c.frame, light), c.covered) << c.what;
    }
    UniformLight light;
    LitBackground::Match(background, cases[1].frame, light);
    EXPECT_EQ(light.multiply[0], 0);
    EXPECT_EQ(light.multiply[1], 255);
    EXPECT_EQ(light.add[1], 90);
}

TEST(LitBackgroundTest, OnlyWhiteCopiesOverAClearCanBeLit) {
    EXPECT_TRUE(LitBackground::CanLight(background));
    EXPECT_FALSE(LitBackground::CanLight({Layer(&sky)}));
    EXPECT_FALSE(LitBackground::CanLight({Clear(), Layer(&sky, 200, 255, 255)}));
    // Differs from an accepted layer in its kind alone, so the kind is what gets it refused.
    DrawCommand fill = Layer(&sky);
    fill.kind = DrawCommand::Kind::Fill;
    EXPECT_FALSE(LitBackground::CanLight({Clear(), fill}));
}

TEST(LitBackgroundTest, LightsAsMultiplyThenAddSaturating) {
    UniformLight light;
    light.multiply[0] = 128;  // red halved
    light.add[1] = 255;       // green doubled
    // The added part is scaled by the pixel too: green 0x40 gains 0x40 * 255 / 255 and becomes
    // 0x80, while red 0x80 * 128 / 255 gives 0x40. In the white pixel green would pass 255 and
    // stays at 0xff instead of spilling into red.
    const std::vector<uint32_t> from = {0xff804020, 0xffffffff};
    std::vector<uint32_t> to(from.size());
    LitBackground::LightPixels(from.data(), to.data(), from.size(), light);
    EXPECT_EQ(to[0], 0xff408020u);
    EXPECT_EQ(to[1], 0xff80ffffu);
}

}  // namespace
