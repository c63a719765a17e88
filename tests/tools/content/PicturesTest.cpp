// The generated pictures: every picture the game and its scenes load exists at its asset path,
// at the size the layouts are made for, and the ball pictures are round balls that fill their
// square (the board places them edge to edge).
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/content/ContentFiles.h"

namespace {

using content_test::Find;
using content_test::Picture;

// One row of the table below. The rows are filled by position, so the fields must stay in the
// order path, width, height. Width and height are both ints, so swapping them would still compile
// and would only show up as failures on the pictures that are not square.
struct Expected {
    // Path without its extension: the tests pass ".png" to Find separately, so a row that included
    // it would name it twice.
    const char* path;
    // In pixels, compared exactly and with no tolerance.
    int width;
    int height;
};

// Every picture of tools/art/README.md.
const Expected kPictures[] = {{"Sprites/AimDot", 32, 32},
                              {"Sprites/Ball/ANY", 128, 128},
                              {"Sprites/Ball/BLUE", 128, 128},
                              {"Sprites/Ball/Destory", 128, 128},
                              {"Sprites/Ball/Devour", 128, 128},
                              {"Sprites/Ball/GREEN", 128, 128},
                              {"Sprites/Ball/NONE", 128, 128},
                              {"Sprites/Ball/ORANGE", 128, 128},
                              {"Sprites/Ball/RED", 128, 128},
                              {"Sprites/Ball/Random", 128, 128},
                              {"Sprites/Ball/VIOLET", 128, 128},
                              {"Sprites/Ball/YELLOW", 128, 128},
                              {"Sprites/Change/BLUE", 128, 128},
                              {"Sprites/Change/GREEN", 128, 128},
                              {"Sprites/Change/ORANGE", 128, 128},
                              {"Sprites/Change/RED", 128, 128},
                              {"Sprites/Change/VIOLET", 128, 128},
                              {"Sprites/Change/YELLOW", 128, 128},
                              {"Sprites/Character/Body", 220, 240},
                              {"Sprites/Character/EyesClosed", 160, 80},
                              {"Sprites/Character/EyesOpen", 160, 80},
                              {"Sprites/Character/Feet", 160, 48},
                              {"Sprites/Character/Hat", 150, 110},
                              {"Sprites/Character/Head", 240, 200},
                              {"Sprites/Character/WingLeft", 110, 160},
                              {"Sprites/Character/WingRight", 110, 160},
                              {"Sprites/Effect/BurstFlash", 128, 128},
                              {"Sprites/Effect/BurstPiece", 64, 64},
                              {"Sprites/Effect/FallPuff", 128, 128},
                              {"Sprites/Effect/HitWaveRing", 256, 256},
                              {"Sprites/Effect/LightRays", 512, 512},
                              {"Sprites/Effect/PowerSpark", 64, 64},
                              {"Sprites/Effect/Star", 64, 64},
                              {"Sprites/Field/BorderLeft", 96, 1024},
                              {"Sprites/Field/BorderRight", 96, 1024},
                              {"Sprites/Field/Ground", 1152, 320},
                              {"Sprites/Field/Sky", 576, 1024},
                              {"Sprites/Field/TopBorder", 1152, 96},
                              {"Sprites/Field/Trees", 1152, 1024},
                              {"Sprites/Launcher/Base", 320, 200},
                              {"Sprites/Launcher/Wheel", 320, 320},
                              {"Sprites/Map/Arrow", 64, 64},
                              {"Sprites/Map/Background", 576, 1024},
                              {"Sprites/Map/Bush", 192, 128},
                              {"Sprites/Map/Flowers", 128, 80},
                              {"Sprites/Map/Lantern", 96, 160},
                              {"Sprites/Map/Mushroom", 96, 96},
                              {"Sprites/Map/PathStone", 48, 48},
                              {"Sprites/Map/Rock", 128, 96},
                              {"Sprites/Map/Tree", 256, 320},
                              {"Sprites/Pet/BLUE", 128, 128},
                              {"Sprites/Pet/GREEN", 128, 128},
                              {"Sprites/Pet/ORANGE", 128, 128},
                              {"Sprites/Pet/RED", 128, 128},
                              {"Sprites/Pet/Rescued", 256, 256},
                              {"Sprites/Pet/VIOLET", 128, 128},
                              {"Sprites/Pet/YELLOW", 128, 128},
                              {"Sprites/UI/BallsLeft", 96, 96},
                              {"Sprites/UI/ButtonBlue", 320, 128},
                              {"Sprites/UI/ButtonGreen", 320, 128},
                              {"Sprites/UI/ButtonOrange", 320, 128},
                              {"Sprites/UI/ButtonRed", 320, 128},
                              {"Sprites/UI/Chevron", 64, 64},
                              {"Sprites/UI/Close", 96, 96},
                              {"Sprites/UI/Coin", 128, 128},
                              {"Sprites/UI/FlashBright", 96, 96},
                              {"Sprites/UI/FlashGlow", 96, 96},
                              {"Sprites/UI/GoalIcon", 128, 128},
                              {"Sprites/UI/HiddenPet", 128, 144},
                              {"Sprites/UI/Hand", 128, 128},
                              {"Sprites/UI/Heart", 128, 128},
                              {"Sprites/UI/Home", 96, 96},
                              {"Sprites/UI/LevelNode", 128, 128},
                              {"Sprites/UI/Lock", 96, 96},
                              {"Sprites/UI/MusicOff", 96, 96},
                              {"Sprites/UI/MusicOn", 96, 96},
                              {"Sprites/UI/Next", 96, 96},
                              {"Sprites/UI/Panel", 512, 512},
                              {"Sprites/UI/Plus", 96, 96},
                              {"Sprites/UI/ProgressFill", 512, 48},
                              {"Sprites/UI/ProgressFrame", 512, 48},
                              {"Sprites/UI/Restart", 96, 96},
                              {"Sprites/UI/Ribbon", 512, 128},
                              {"Sprites/UI/Settings", 96, 96},
                              {"Sprites/UI/SoundOff", 96, 96},
                              {"Sprites/UI/SoundOn", 96, 96},
                              {"Sprites/UI/Spinner", 128, 128},
                              {"Sprites/UI/StarEmpty", 128, 128},
                              {"Sprites/UI/StarFull", 128, 128},
                              {"Sprites/UI/StarWhite", 128, 128},
                              {"Sprites/UI/SwitchBackground", 192, 96},
                              {"Sprites/UI/Trophy", 96, 96},
                              {"Sprites/UI/Video", 96, 96}};

// Goes through the table only, so a new picture is covered once it has a row there. The ASSERT
// lines leave the whole test at the first picture that is missing or does not load, and the rows
// after it are then not checked; a wrong size is reported and the loop goes on.
TEST(Pictures, EachListedPictureExistsAtItsSize) {
    for (const Expected& e : kPictures) {
        // The size checks below print only numbers; this trace adds the picture's path to their
        // failures.
        SCOPED_TRACE(e.path);
        const auto file = Find(e.path, ".png");
        // Checked before the picture is opened, so that a missing file is reported differently
        // from one that is there but does not load.
        ASSERT_FALSE(file.empty()) << "no PNG for " << e.path;
        Picture picture(file);
        ASSERT_TRUE(picture.Loaded()) << file;
        // Both sides are expected, not asserted, so one run reports both: HiddenPet drawn as 144
        // by 128 instead of 128 by 144 fails here and on the next line.
        EXPECT_EQ(picture.Width(), e.width);
        EXPECT_EQ(picture.Height(), e.height);
    }
}

// A ball picture: opaque in the middle and just inside each edge, clear in the corners.
void ExpectFillsItsSquare(const std::string& path) {
    // The ASSERT lines below leave only this helper, not the test that calls it, so the caller
    // carries on with its next picture. The trace tells which of the many calls failed.
    SCOPED_TRACE(path);
    Picture ball(Find(path, ".png"));
    ASSERT_TRUE(ball.Loaded());
    // The sample points below are fixed pixels of a 128 by 128 picture, with indexes 0 to 127, so
    // the size has to be settled before any of them is read.
    ASSERT_EQ(ball.Width(), 128);
    ASSERT_EQ(ball.Height(), 128);
    EXPECT_GT(ball.Alpha(64, 64), 200);
    // Each point lies 3 pixels in from one edge, since 127 - 3 = 124. A ball drawn too small
    // leaves at least one of them clear and would show gaps between neighbours on the board. Only
    // the first pair spells out its type; the list takes its element type from that one.
    for (auto [x, y] : {std::pair{64, 3}, {64, 124}, {3, 64}, {124, 64}})
        EXPECT_GT(ball.Alpha(x, y), 200) << x << "," << y;
    // One pixel in from each corner, since 127 - 1 = 126. The point (1, 1) is about 88 pixels from
    // the centre, well outside a circle of radius 64, so a picture that fills its square without
    // being round fails here.
    for (auto [x, y] : {std::pair{1, 1}, {126, 1}, {1, 126}, {126, 126}})
        EXPECT_EQ(ball.Alpha(x, y), 0) << x << "," << y;
}

// Checks 22 pictures: six colours in three folders, and four special balls.
TEST(Pictures, BallsAreRoundAndFillTheirSquare) {
    for (const char* color : {"RED", "YELLOW", "GREEN", "BLUE", "VIOLET", "ORANGE"}) {
        ExpectFillsItsSquare(std::string("Sprites/Ball/") + color);
        ExpectFillsItsSquare(std::string("Sprites/Pet/") + color);
        ExpectFillsItsSquare(std::string("Sprites/Change/") + color);
    }
    // Destory is left out because its inside is see-through and would fail the opaque middle
    // check; it has its own test below.
    for (const char* kind : {"Random", "Devour", "ANY", "NONE"})
        ExpectFillsItsSquare(std::string("Sprites/Ball/") + kind);
}

// The soap bubble is see-through by design, but its rim still marks the whole square.
TEST(Pictures, DestoryBubbleIsClearInsideWithAFullRim) {
    Picture bubble(Find("Sprites/Ball/Destory", ".png"));
    ASSERT_TRUE(bubble.Loaded());
    // A point inside the bubble, about 29 pixels from the centre. The 128 here is an alpha level,
    // not the picture's side.
    EXPECT_LT(bubble.Alpha(40, 80), 128);
    // Near the top edge, about 58 pixels from the centre, where the rim must be more opaque than
    // the inside: the same level of 128 separates the two.
    EXPECT_GT(bubble.Alpha(64, 6), 128);
    EXPECT_EQ(bubble.Alpha(1, 1), 0);
}

}  // namespace
