// Canvas scaling, rectangles against anchors and pivots, and how images and labels are drawn.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

// Compares field by field, so a failure tells which edge or size is off. Callers pass a wider
// tolerance where the canvas scale is a fraction that floats cannot hold exactly.
void ExpectRect(const Rect& r, Rect expected, float tolerance = 0.01f) {
    EXPECT_NEAR(r.x, expected.x, tolerance);
    EXPECT_NEAR(r.y, expected.y, tolerance);
    EXPECT_NEAR(r.width, expected.width, tolerance);
    EXPECT_NEAR(r.height, expected.height, tolerance);
}

// The path matters more than the pixels here: it comes back as the recorded call's `what`, which
// is how the tests find the draws of one image among the others.
std::shared_ptr<Texture> Picture(int w, int h, const std::string& path) {
    auto t = std::make_shared<Texture>(w, h);
    t->SetPath(path);
    return t;
}

using LayoutTest = UiTest;

TEST_F(LayoutTest, CanvasScalesTheReferenceResolutionToTheScreen) {
    struct Case {
        int w, h;
        float match;
        float scale;
        Vector2 size;
    } cases[] = {
        {1080, 1920, 0, 1, {1080, 1920}},
        {720, 1280, 0, 2.f / 3, {1080, 1920}},
        {1080, 2340, 0, 1, {1080, 2340}},  // a tall phone: match the width
        {1080, 2340, 1, 2340.f / 1920, {886.15f, 1920}},
        {1536, 2048, 0.5f, 1.2317f, {1247.08f, 1662.77f}},  // a tablet: half way, in log space
    };
    GameObject* canvas = MakeCanvas();
    for (const Case& c : cases) {
        // One canvas serves all the cases and no frame runs in between, so the scale has to follow
        // the screen size and the match value at the moment it is asked for.
        Screen::SetSize(c.w, c.h);
        auto* cv = canvas->GetComponent<Canvas>();
        cv->matchWidthOrHeight = c.match;
        // Match 0 takes the width ratio, 1 the height ratio, and values between blend their
        // logarithms. For 1536 x 2048 the ratios are 1.4222 and 1.0667, and half way in log space
        // is the square root of their product, 1.2317.
        EXPECT_NEAR(cv->ScaleFactor(), c.scale, 1e-3f) << c.w << "x" << c.h;
        EXPECT_NEAR(cv->Size().x, c.size.x, 0.2f);
        // The size is in canvas units, pixels divided by the scale: 1080 / 1.21875 gives 886.15
        // for the tall phone matched by height.
        EXPECT_NEAR(cv->Size().y, c.size.y, 0.2f);
        ExpectRect(canvas->GetComponent<RectTransform>()->ScreenRect(),
                   {0, 0, static_cast<float>(c.w), static_cast<float>(c.h)}, 0.05f);
    }
}

TEST_F(LayoutTest, AnchorsPivotsAndSizesPlaceRectangles) {
    Screen::SetSize(720, 1280);  // two thirds of a pixel per canvas unit
    GameObject* canvas = MakeCanvas();
    const float s = 2.f / 3;
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect expected;  // canvas units, window orientation (y down from the top)
    } cases[] = {
        {"centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {440, 910, 200, 100}},
        {"top left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {100, 50}, {20, 30, 100, 50}},
        {"bottom right", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 50}, {970, 1860, 100, 50}},
        {"top strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-40, 200}, {20, 0, 1040, 200}},
        {"full, inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-100, -100}, {50, 50, 980, 1820}},
    };
    // Anchors count y upwards, the expected rectangles downwards. For "bottom right" the anchor is
    // at (1080, 1920) in window terms; the offset (-10, 10) moves the pivot corner to (1070,
    // 1910), so a 100 x 50 box starts at (970, 1860). Where the anchors lie apart, the size delta
    // is added to their span: the top strip is 1080 - 40 = 1040 wide.
    for (const Case& c : cases) {
        GameObject* o =
            MakeRect(c.name, canvas, c.anchorMin, c.anchorMax, c.pivot, c.position, c.sizeDelta);
        auto* rt = o->GetComponent<RectTransform>();
        Rect e{c.expected.x * s, c.expected.y * s, c.expected.width * s, c.expected.height * s};
        SCOPED_TRACE(c.name);
        ExpectRect(rt->ScreenRect(), e, 0.05f);
        // Unlike the screen rectangle, the local one stays in canvas units, so it is compared
        // without the factor of two thirds.
        EXPECT_NEAR(rt->rect().width, c.expected.width, 0.01f);
    }
}

TEST_F(LayoutTest, ChildrenFollowParentsAndTransformsTurnAndScaleAboutThePivot) {
    GameObject* canvas = MakeCanvas();
    GameObject* bar = MakeBox("Bar", canvas, {0, 500}, {400, 40});
    // A marker at x = +140 of the bar's centre, as the score bar places its stars.
    GameObject* marker = MakeBox("Marker", bar, {140, 0}, {20, 20});
    marker->AddComponent<Image>()->sprite = Picture(8, 8, "Star");
    // The bar's centre is 500 above the middle, at window y 460. The marker's centre is 140 to its
    // right, and half its size of 20 comes off both coordinates to give the top left corner.
    ExpectRect(marker->GetComponent<RectTransform>()->ScreenRect(), {540 + 130, 960 - 510, 20, 20});

    // An object without a rectangle spans its parent: its child anchors to the bar's corner.
    GameObject* group = GameObject::Create("Group", bar);
    GameObject* corner = MakeRect("Corner", group, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {10, 10});
    // The bar covers x 340 to 740 and y 440 to 480. With anchor and pivot both at the top right,
    // the 10 x 10 box ends at x 740 and starts at y 440.
    ExpectRect(corner->GetComponent<RectTransform>()->ScreenRect(), {730, 440, 10, 10});

    // Turned and scaled: drawn about its centre, turned clockwise on screen for a positive
    // (counter-clockwise) rotation of its transform reads as -90.
    GameObject* arrow = MakeBox("Arrow", canvas, {0, 0}, {40, 20});
    arrow->AddComponent<Image>()->sprite = Picture(4, 2, "Arrow");
    arrow->transform().SetLocalRotation(90);
    arrow->transform().SetLocalScale(2);
    auto draws = DrawFrame();
    RecordingGraphics::Call a{};
    for (auto& c : draws)
        if (c.what == "Arrow") a = c;
    // The recorded box is the scaled one before turning: 40 x 20 doubled to 80 x 40 around (540,
    // 960). The turn is reported apart from it, so the width and height are not swapped.
    ExpectRect(a.box, {500, 940, 80, 40});
    EXPECT_NEAR(a.rotation, -90, 1e-3f);

    // Mirrored: flipped, not turned.
    arrow->transform().SetLocalRotation(0);
    arrow->transform().SetLocalScale({-1, 1, 1});
    draws = DrawFrame();
    for (auto& c : draws)
        if (c.what == "Arrow") a = c;
    // A negative x scale must show up as a flip with a positive width, and not as a half turn,
    // which would also put the picture upside down.
    EXPECT_TRUE(a.flipX);
    EXPECT_NEAR(a.rotation, 0, 1e-3f);
    ExpectRect(a.box, {520, 950, 40, 20});
}

TEST_F(LayoutTest, ImagesDrawTintedFilledAndSliced) {
    GameObject* canvas = MakeCanvas();
    auto* panel = MakeBox("Panel", canvas, {0, 0}, {300, 200})->AddComponent<Image>();
    panel->color = Color(0, 0, 0, 0.5f);
    auto* bar = MakeBox("Bar", canvas, {0, -300}, {400, 20})->AddComponent<Image>();
    bar->sprite = Picture(100, 10, "Bar");
    bar->type = Image::Type::Filled;
    bar->SetFillAmount(0.25f);
    auto* button = MakeBox("Button", canvas, {0, 300}, {200, 100})->AddComponent<Image>();
    button->sprite = Picture(30, 30, "Frame");
    button->type = Image::Type::Sliced;
    // Borders of 10 cut the 30 x 30 picture into nine equal squares. On the 200 x 100 button the
    // corners keep their size and the other parts stretch.
    button->borderLeft = button->borderRight = button->borderTop = button->borderBottom = 10;
    auto* hidden = MakeBox("Empty", canvas, {0, 0}, {10, 10})->AddComponent<Image>();
    hidden->SetFillAmount(2);  // clamped
    hidden->color = Color::Clear();

    DrawFrame();
    // Images without a sprite are recorded as plain rectangles, those with one as textures. The
    // panel and the clear image both lack a sprite, so a count of one shows that the clear one was
    // skipped.
    auto rects = graphics_.Of(RecordingGraphics::Call::Kind::Rect);
    ASSERT_EQ(rects.size(), 1u);  // a clear image draws nothing
    ExpectRect(rects[0].box, {390, 860, 300, 200});
    EXPECT_EQ(rects[0].color, Color(0, 0, 0, 0.5f));
    EXPECT_EQ(hidden->fillAmount(), 1);

    std::vector<RecordingGraphics::Call> barDraws, frameDraws;
    for (auto& c : graphics_.Of(RecordingGraphics::Call::Kind::Texture)) {
        (c.what == "Bar" ? barDraws : frameDraws).push_back(c);
    }
    ASSERT_EQ(barDraws.size(), 1u);
    // The fill cuts the box and the source by the same share, 100 of 400 units and 25 of 100
    // pixels, so the picture is cropped instead of squeezed.
    ExpectRect(barDraws[0].box, {340, 1250, 100, 20});  // a quarter, from the left
    ExpectRect(barDraws[0].source, {0, 0, 25, 10});
    ASSERT_EQ(frameDraws.size(), 9u);                   // corners, edges and centre
    // The button spans y 610 to 710 in the window, so its bottom row starts at 700. The matching
    // source row starts at 20, as picture rows also count from the top.
    ExpectRect(frameDraws[0].box, {440, 700, 10, 10});  // lower left corner
    ExpectRect(frameDraws[0].source, {0, 20, 10, 10});
    // Fifth of nine pieces, the centre gets what the borders leave: 200 - 20 by 100 - 20.
    ExpectRect(frameDraws[4].box, {450, 620, 180, 80});  // the stretched centre
}

TEST_F(LayoutTest, LabelsScaleWithTheCanvasAndShrinkToFitWhenAsked) {
    Screen::SetSize(540, 960);  // half a pixel per unit
    GameObject* canvas = MakeCanvas();
    auto* label = MakeBox("Score", canvas, {0, 0}, {400, 60})->AddComponent<Text>();
    label->text = "1200/3000";
    label->fontSize = 40;
    label->color = Color(1, 0.9f, 0, 1);
    auto* title = MakeBox("Title", canvas, {0, 200}, {200, 50})->AddComponent<Text>();
    title->text = "Bienvenue dans le monde des animaux";  // 35 characters
    title->fontSize = 50;
    // Without wrapping, a smaller size is the one way left to fit the width. At the full 50 units,
    // 25 pixels here, the line would need 35 * 12.5 = 437.5 pixels and has 100.
    title->wrap = false;
    title->bestFit = true;

    DrawFrame();
    auto texts = graphics_.Of(RecordingGraphics::Call::Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].what, "1200/3000");
    ExpectRect(texts[0].box, {170, 465, 200, 30});
    EXPECT_FLOAT_EQ(texts[0].textSize, 20);
    EXPECT_EQ(texts[0].color, Color(1, 0.9f, 0, 1));
    // 35 characters at half their size each must fit 100 pixels: about 5.7 pixels a line.
    EXPECT_LE(texts[1].textSize * 35 / 2, 100.5f);
    // The lower bound keeps a fit that shrinks far more than needed from passing.
    EXPECT_GT(texts[1].textSize, 5);
}

TEST_F(LayoutTest, DrawOrderMasksAndCulling) {
    GameObject* back = MakeCanvas("Back", 0);
    GameObject* front = MakeCanvas("Front", 10);
    // Made before anything on the back canvas, yet expected last in the recording: the order of
    // the canvases decides, not the order in which the images were created.
    MakeBox("Dialog", front, {0, 0}, {100, 100})->AddComponent<Image>()->color = Color(1, 0, 0);
    GameObject* view = MakeBox("View", back, {0, 0}, {400, 400});
    view->AddComponent<RectMask>();
    MakeBox("First", view, {0, 0}, {50, 50})->AddComponent<Image>()->color = Color(0, 1, 0);
    // Overlaps the first box, so which sibling is drawn later would be visible on screen.
    MakeBox("Second", view, {10, 0}, {50, 50})->AddComponent<Image>()->color = Color(0, 0, 1);
    // Its window y range is 35 to 85, while the mask covers 760 to 1160. It lies wholly outside
    // and must not be drawn at all, not merely clipped.
    MakeBox("Far away", view, {0, 900}, {50, 50})->AddComponent<Image>();
    GameObject* off = MakeBox("Inactive", back, {0, 0}, {50, 50});
    off->AddComponent<Image>();
    off->SetActive(false);

    auto calls = DrawFrame();
    using K = RecordingGraphics::Call::Kind;
    std::vector<K> kinds;
    for (auto& c : calls)
        kinds.push_back(c.kind);
    // The back canvas (mask around its two visible children), then the front one.
    ASSERT_EQ(kinds, (std::vector<K>{K::PushClip, K::Rect, K::Rect, K::PopClip, K::Rect}));
    ExpectRect(calls[0].box, {340, 760, 400, 400});
    EXPECT_EQ(calls[1].color, Color(0, 1, 0));
    EXPECT_EQ(calls[2].color, Color(0, 0, 1));
    EXPECT_EQ(calls[4].color, Color(1, 0, 0));
    // Two boxes in the view and the dialog; pushing and popping the clip does not count as an
    // element.
    EXPECT_EQ(ui_->DrawnElements(), 3);
}

}  // namespace
