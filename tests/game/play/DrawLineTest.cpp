// The aim line: where its dots stand for a straight shot and a bounce, what it shows at the top
// border, beyond the angle limit, for a fresh press where the last one ended, and held still.
#include "game/play/DrawLine.h"

#include "engine/render/SpriteRenderer.h"
#include "game/core/Dummy.h"
#include "tests/game/play/PlayFixture.h"

namespace {

class DrawLineTest : public PlayTest {
protected:
    DrawLineTest() {
        RegisterAimLineTemplates();
        MakeLevel();
        shooting = Load(Red, start3);
        GameObject* lineObject = GameObject::Create("DrawLine");
        lineObject->transform().SetPosition(start3);
        line = lineObject->AddComponent<DrawLine>();
        Runner().RunFrames(1);
    }

    // Moves the pointer to a world point (pressing it when asked) and runs a frame.
    void Aim(Vector2 world, bool press = false) {
        Input::QueueMouseMove(ToScreen(world).XY());
        if (press) Input::QueueMouseButton(0, true);
        Runner().RunFrames(1);
    }
    void Release() {
        Input::QueueMouseButton(0, false);
        Runner().RunFrames(1);
    }
    Vector2 Toward(float degrees, float reach = 4) const {
        const float rad = degrees * Mathf::Deg2Rad;
        return start + Vector2(-std::sin(rad), std::cos(rad)) * reach;
    }
    // Where the dots of the line were placed, in order.
    std::vector<Vector2> Shown() const {
        std::vector<Vector2> out;
        for (int i = 0; i < line->PlacedPoints(); ++i)
            out.push_back(
                line->pointers[static_cast<size_t>(i)]->GetComponent<LinePoint>()->startPoint);
        return out;
    }

    const Vector3 start3{0, -9, 0};
    const Vector2 start{0, -9};
    Ball* shooting = nullptr;
    DrawLine* line = nullptr;
};

TEST_F(DrawLineTest, StraightUpEndsOnTheSlotTheBallWillTake) {
    // A ball right above, 4 rows down: the shot touches it from below and takes the slot under.
    Ball* above = Place(4, 4, Blue);
    Aim(start + Vector2{0.0f, 3}, true);
    ASSERT_TRUE(line->draw);
    ASSERT_EQ(line->Path().end, FlightEnd::Settled);
    const Dummy* slot = Level().Squares()[static_cast<size_t>(line->Path().slot)].get();
    EXPECT_EQ(slot->Row(), 5);
    EXPECT_EQ(line->Waypoints().size(), 2u);
    EXPECT_LT(Vector2::Distance(line->Waypoints().back(), slot->GetBallPosition().XY()), 1e-4f);
    EXPECT_LT(line->Path().stop.y, above->transform().Position().y);
    // Dots every 2/3 of a unit up the line, the last on its end.
    const std::vector<Vector2> dots = Shown();
    const float length = Vector2::Distance(start, line->Waypoints().back());
    ASSERT_EQ(dots.size(), static_cast<size_t>(std::ceil(length * 1.5f)) + 1);
    for (size_t i = 0; i + 1 < dots.size(); ++i)
        EXPECT_NEAR(Vector2::Distance(dots[i], start), i / 1.5f, 1e-3) << i;
    EXPECT_EQ(dots.back(), line->Waypoints().back());
    const Color red = shooting->GetShowColor();
    EXPECT_EQ(line->pointers[0]->GetComponent<SpriteRenderer>()->color, red);
    // A faint copy of the loaded ball waits in that slot.
    const SpriteRenderer* ghost = line->Ghost();
    ASSERT_NE(ghost, nullptr);
    EXPECT_TRUE(ghost->Enabled());
    EXPECT_LT(Vector2::Distance(ghost->transform().Position().XY(), line->Waypoints().back()),
              1e-4f);
    EXPECT_EQ(ghost->SpritePath(), shooting->GetComponent<SpriteRenderer>()->SpritePath());
    EXPECT_LT(ghost->color.a, 0.5f);
}

TEST_F(DrawLineTest, ABankShotTurnsAtTheWallAndEndsAtTheSlot) {
    // A low row open at its left end: a steep shot meets the wall first, then the row.
    for (int col = 2; col < 10; ++col)
        Place(8, col, Yellow);
    Aim(Toward(59.5f), true);
    ASSERT_EQ(line->Path().end, FlightEnd::Settled);
    ASSERT_EQ(line->Waypoints().size(), 3u);
    const Vector2 bounce = line->Waypoints()[1];
    // The ball's centre turns a ball's radius before the wall's face (at -4).
    EXPECT_NEAR(bounce.x, -4 + 0.21f, 1e-3);
    // 2/3 apart to the bounce, two dots on it, then half a unit apart.
    const std::vector<Vector2> dots = Shown();
    const float first = Vector2::Distance(start, bounce);
    const size_t onFirst = static_cast<size_t>(std::ceil(first * 1.5f));
    ASSERT_GT(dots.size(), onFirst + 2);
    EXPECT_EQ(dots[onFirst], bounce);
    EXPECT_EQ(dots[onFirst + 1], bounce);
    EXPECT_NEAR(Vector2::Distance(dots[onFirst + 2], bounce), 0.5f, 1e-3);
    EXPECT_LT(Vector2::Distance(dots.back(), line->Waypoints().back()), 0.5f + 1e-3f);
}

TEST_F(DrawLineTest, ALongLineSpreadsItsDotsToReachItsEnd) {
    for (int col = 0; col < 10; ++col)
        Place(0, col, Yellow);
    Aim(Toward(35), true);
    ASSERT_EQ(line->Waypoints().size(), 3u);
    const std::vector<Vector2> dots = Shown();
    EXPECT_GE(dots.size(), static_cast<size_t>(DrawLine::PointCount - 3));
    EXPECT_LT(Vector2::Distance(dots.back(), line->Waypoints().back()), 1.f);
}

TEST_F(DrawLineTest, NoDotStandsAboveTheTopBorder) {
    // An empty board: the ball flies to the top border and settles in row 0.
    for (float degrees : {0.f, 20.f, -33.f}) {
        Aim(Toward(degrees), true);
        ASSERT_EQ(line->Path().end, FlightEnd::Settled) << degrees;
        EXPECT_EQ(Level().Squares()[static_cast<size_t>(line->Path().slot)]->Row(), 0);
        for (const Ref<GameObject>& dot : line->pointers) {
            EXPECT_LE(dot->transform().Position().y, Level().MapRegion().Top() - Dummy::R + 1e-3f)
                << degrees;
        }
        Release();
    }
}

TEST_F(DrawLineTest, AimsBeyondSixtyDegreesHideTheLine) {
    Place(4, 4, Blue);
    Aim(Toward(0), true);
    EXPECT_FALSE(Shown().empty());
    Aim(Toward(61));
    EXPECT_TRUE(Shown().empty());
    Aim(Toward(-10));
    EXPECT_FALSE(Shown().empty());
    Release();
    EXPECT_FALSE(line->draw);
    EXPECT_TRUE(Shown().empty());
    EXPECT_FALSE(line->Ghost()->Enabled()) << "the faint ball goes with the line";
}

// What the player sees of the line: the dots drawn on screen.
int DotsOnScreen(const DrawLine& line) {
    int shown = 0;
    for (const Ref<GameObject>& dot : line.pointers)
        shown += dot->GetComponent<SpriteRenderer>()->Enabled();
    return shown;
}

// Held down all along: past the limit the line goes, and back on the very path it showed before
// it comes back (the path is the same, but its dots were hidden meanwhile).
TEST_F(DrawLineTest, BackFromBeyondTheLimitOnTheSamePathTheLineShowsAgain) {
    Place(4, 4, Blue);
    Aim(Toward(8), true);
    const int shown = DotsOnScreen(*line);
    ASSERT_GT(shown, 3);
    Aim(Toward(70));
    ASSERT_EQ(DotsOnScreen(*line), 0);
    Aim(Toward(8));
    EXPECT_EQ(DotsOnScreen(*line), shown);
    Runner().RunFrames(3);
    EXPECT_GT(DotsOnScreen(*line), 0) << "the line stays drawn while the pointer holds still";
}

TEST_F(DrawLineTest, AFreshPressWhereTheLastOneEndedShowsTheLine) {
    Place(4, 4, Blue);
    Aim(Toward(12), true);
    const std::vector<Vector2> before = Shown();
    ASSERT_FALSE(before.empty());
    // The release fires; the next ball comes up and is aimed from exactly the same spot.
    Release();
    ASSERT_TRUE(Shown().empty());
    ASSERT_TRUE(RunUntilState(GameState::Result));
    Load(Red, start3);
    Aim(Toward(12), true);
    EXPECT_FALSE(Shown().empty());
}

TEST_F(DrawLineTest, HeldStillTheDotsFlowFromWhereTheyWerePlaced) {
    Place(4, 4, Blue);
    Aim(Toward(5), true);
    const std::vector<Vector2> placed = Shown();
    GameObject* second = line->pointers[1].Get();
    const Vector3 at = second->transform().Position();
    Runner().RunFrames(3);
    EXPECT_EQ(Shown(), placed);
    ASSERT_GT(placed.size(), 3u);
    EXPECT_NE(second->transform().Position(), at);
}

TEST_F(DrawLineTest, LetGoTheDotsHideAndHoldStillUntilTheLineShowsAgain) {
    Place(4, 4, Blue);
    Aim(Toward(5), true);
    Release();
    ASSERT_EQ(line->PlacedPoints(), 0);
    std::vector<Vector3> hidden;
    for (const Ref<GameObject>& dot : line->pointers) {
        EXPECT_FALSE(dot->GetComponent<SpriteRenderer>()->Enabled());
        hidden.push_back(dot->transform().Position());
    }
    // The shot flies and settles meanwhile.
    ASSERT_TRUE(RunUntilState(GameState::Result));
    for (size_t i = 0; i < line->pointers.size(); ++i)
        EXPECT_EQ(line->pointers[i]->transform().Position(), hidden[i]) << "dot " << i;

    // Shown again, they stand on the new line and flow along it.
    Load(Red, start3);
    Aim(Toward(-5), true);
    const std::vector<Vector2> placed = Shown();
    ASSERT_GT(placed.size(), 3u);
    GameObject* second = line->pointers[1].Get();
    const Vector3 at = second->transform().Position();
    Runner().RunFrames(3);
    EXPECT_NE(second->transform().Position(), at);
}

}  // namespace
