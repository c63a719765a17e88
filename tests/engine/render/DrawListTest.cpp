// What changed between two recorded frames: nothing, a few rectangles around what moved, or the
// whole frame.
#include "engine/render/DrawList.h"

#include <gtest/gtest.h>

namespace {

// Makes a 20 by 20 command. Its texture serves only as an identity, so the tests pass addresses of
// local ints. The expected boxes reach two pixels beyond the picture on each side: at (100, 100)
// it touches {98, 98, 24, 24}.
DrawCommand Sprite(float x, float y, const void* texture = nullptr, uint8_t alpha = 255) {
    DrawCommand c;
    c.texture = texture;
    c.x = x;
    c.y = y;
    c.w = 20;
    c.h = 20;
    c.a = alpha;
    return c;
}

// The clear has to go in before the sprites, because adding one drops the commands recorded ahead
// of it.
DrawList Frame(std::initializer_list<DrawCommand> sprites, uint8_t background = 10) {
    DrawList list;
    list.Reset(200, 300);
    list.AddClear(background, background, background);
    for (const DrawCommand& c : sprites)
        list.Add(c);
    return list;
}

TEST(DrawListTest, DamageIsWhereTheFramesDiffer) {
    // Both hold 0, but their addresses differ, and that is what makes them two textures.
    const int a = 0, b = 0;
    const PixelRect whole{0, 0, 200, 300};
    struct Case {
        const char* what;
        DrawList next;
        // Compared as a whole vector, so the order of the rectangles counts too: for a sprite that
        // moved apart from itself, the old place comes before the new one. Where the two overlap
        // they become one: x 98 to 122 and 103 to 127 give 98 to 127, 29 wide.
        std::vector<PixelRect> damage;
    } cases[] = {
        {"the same frame", Frame({Sprite(10, 10, &a), Sprite(100, 100, &b)}), {}},
        {"one sprite moved",
         Frame({Sprite(10, 10, &a), Sprite(100, 150, &b)}),
         {{98, 98, 24, 24}, {98, 148, 24, 24}}},
        {"moved onto itself",
         Frame({Sprite(10, 10, &a), Sprite(105, 100, &b)}),
         {{98, 98, 29, 24}}},
        {"a tint changed",
         Frame({Sprite(10, 10, &a, 128), Sprite(100, 100, &b)}),
         {{8, 8, 24, 24}}},
        {"a sprite came",
         Frame({Sprite(10, 10, &a), Sprite(50, 50, &a), Sprite(100, 100, &b)}),
         {{48, 48, 24, 24}}},
        {"the background changed", Frame({Sprite(10, 10, &a), Sprite(100, 100, &b)}, 11), {whole}},
        {"most of the frame moved",
         Frame({Sprite(10, 10, &a),
                [&] {
                    // Covers 56000 of the frame's 60000 pixels, and the answer is the whole frame
                    // rather than a box that stops short of its bottom edge.
                    DrawCommand big = Sprite(0, 0, &b);
                    big.w = 200;
                    big.h = 280;
                    return big;
                }()}),
         {whole}},
    };
    const DrawList shown = Frame({Sprite(10, 10, &a), Sprite(100, 100, &b)});
    for (const Case& c : cases) {
        EXPECT_EQ(DrawList::Damage(shown, c.next), c.damage) << c.what;
    }
    // Between two sprites that moved, one that stayed is not drawn again.
    const DrawList three = Frame({Sprite(10, 10, &a), Sprite(100, 100, &b), Sprite(150, 250, &a)});
    // Each outer sprite moves by two pixels, so its old and new boxes join: x 8 to 32 and 10 to 34
    // make a width of 26.
    const DrawList moved = Frame({Sprite(12, 10, &a), Sprite(100, 100, &b), Sprite(150, 252, &a)});
    EXPECT_EQ(DrawList::Damage(three, moved),
              (std::vector<PixelRect>{{8, 8, 26, 24}, {148, 248, 24, 26}}));
    DrawList resized;
    resized.Reset(300, 200);
    // With a different size the damage is the whole of the new frame, 300 by 200, not of the one
    // shown before.
    EXPECT_EQ(DrawList::Damage(shown, resized),
              std::vector<PixelRect>{(PixelRect{0, 0, 300, 200})});
}

TEST(DrawListTest, CommandsThatCameOrWentDoNotMakeTheOnesAroundThemCount) {
    const int a = 0, b = 0, spark = 0;
    // Matching commands by position alone would pair the wrong ones after an insertion or a
    // removal, and would count sprites that stayed where they were.
    const DrawList shown = Frame({Sprite(10, 10, &a), Sprite(100, 100, &b), Sprite(150, 250, &a)});
    struct Case {
        const char* what;
        DrawList next;
        std::vector<PixelRect> damage;
    } cases[] = {
        {"a spark came before a sprite that moved",
         Frame({Sprite(10, 10, &a), Sprite(60, 20, &spark), Sprite(100, 100, &b),
                Sprite(150, 200, &a)}),
         {{58, 18, 24, 24}, {148, 248, 24, 24}, {148, 198, 24, 24}}},
        {"a sprite went and one after it moved",
         Frame({Sprite(10, 10, &a), Sprite(150, 200, &a)}),
         {{98, 98, 24, 24}, {148, 248, 24, 24}, {148, 198, 24, 24}}},
        {"a sprite came and went elsewhere",
         Frame({Sprite(60, 20, &spark), Sprite(10, 10, &a), Sprite(150, 250, &a)}),
         {{58, 18, 24, 24}, {98, 98, 24, 24}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DrawList::Damage(shown, c.next), c.damage) << c.what;
    }
}

TEST(DrawListTest, ClipsAndTheFrameEdgeBoundWhatACommandTouches) {
    DrawList list;
    list.Reset(200, 300);
    list.SetClip(true, {0, 0, 50, 50});
    list.Add(Sprite(40, 40));
    list.Add(Sprite(60, 60));  // clipped away: not kept
    list.SetClip(false, {});
    DrawCommand turned = Sprite(190, 10);
    turned.rotation = 45;
    list.Add(turned);
    ASSERT_EQ(list.Commands().size(), 4u);  // clip, sprite, clip, turned sprite
    // The touched box 38 to 62 is cut at the clip's edge, 50, which leaves 12.
    EXPECT_EQ(list.Commands()[1].bounds, (PixelRect{38, 38, 12, 12}));
    // Turned, the picture may reach its half-diagonal out from its centre; the edge cuts it.
    EXPECT_EQ(list.Commands()[3].bounds, (PixelRect{183, 3, 17, 34}));
}

TEST(DrawListTest, AClearDropsWhatWasDrawnBeforeAndAGoneTextureIsForgotten) {
    const int a = 0;
    DrawList list;
    list.Reset(200, 300);
    list.Add(Sprite(10, 10, &a));
    list.AddClear(1, 2, 3);
    list.Add(Sprite(20, 20, &a));
    list.Add(Sprite(30, 30));
    ASSERT_EQ(list.Commands().size(), 3u);
    EXPECT_EQ(list.Commands()[0].kind, DrawCommand::Kind::Clear);
    // Takes out the sprite drawn with this texture; the clear and the sprite without a texture
    // stay.
    list.Forget(&a);
    EXPECT_EQ(list.Commands().size(), 2u);
}

}  // namespace
