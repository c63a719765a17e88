// The aim line tells the truth: for a table of aims on real boards, the slot the line ends on is
// the slot the fired ball takes (or the black hole the line ends in swallows it).

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <fmt/format.h>

#include "engine/input/Input.h"
#include "engine/physics/CircleCollider2D.h"
#include "game/core/Dummy.h"
#include "game/play/DrawLine.h"
#include "game/play/FlightPath.h"
#include "tests/game/board/BoardFixture.h"

namespace boardfix {
namespace {

constexpr int kDevour = 25, kDestory = 26;

struct Landing {
    bool swallowed = false;
    int row = -1;
    int col = -1;
    bool operator==(const Landing&) const = default;
};

std::string Describe(const Landing& l) {
    return l.swallowed ? "swallowed" : fmt::format("slot {},{}", l.row, l.col);
}

class AimLineTruthTest : public BoardTest {
protected:
    // Loads the board afresh and compares the line and the shot at `degrees` from straight up.
    void Compare(const std::shared_ptr<LevelData>& level, float degrees, const std::string& what) {
        StartLevel(level);
        ASSERT_TRUE(RunUntilState(GameState::Playing, 20)) << what;
        CompareNow(degrees, what);
    }

    // The moment the launcher is ready again: a shot has just landed, and the balls around it
    // are still springing back.
    bool ReadyAgain() {
        const Ball* ball = Runtime().ShootBall().Get();
        return State() == GameState::Playing && ball && ball->IsActiveAndEnabled();
    }

    // Presses at `degrees` from the loaded ball (positive to the left).
    void Press(float degrees) {
        const float rad = degrees * Mathf::Deg2Rad;
        const Vector3 from = Runtime().ShootBall()->transform().Position();
        const Vector3 aim = from + Vector3(-std::sin(rad), std::cos(rad), 0) * 5;
        const Vector3 screen = Camera::main()->WorldToScreenPoint(aim);
        Input::QueueMouseMove({screen.x, screen.y});
        Input::QueueMouseButton(0, true);
        Runner().RunFrames(1);
    }

    // Fires at `degrees` and waits for the launcher to be ready again.
    void Shoot(float degrees, const std::string& what) {
        Press(degrees);
        Input::QueueMouseButton(0, false);
        Runner().RunFrames(1);
        ASSERT_EQ(State(), GameState::Blocked) << what;
        ASSERT_TRUE(Runner().RunUntil([&] { return ReadyAgain(); }, 20))
            << what << " state " << static_cast<int>(State());
    }

    // Holds the pointer at `degrees`, reads where the line ends, lets go and follows the fired
    // ball to where it ends.
    void CompareNow(float degrees, const std::string& what) {
        Ref<Ball> ball = Runtime().ShootBall();
        ASSERT_TRUE(ball);
        Press(degrees);

        const DrawLine* line = GameObject::Find("DrawLine")->GetComponent<DrawLine>();
        const FlightPath& path = line->Path();
        Landing foreseen;
        if (path.end == FlightEnd::Swallowed) {
            foreseen.swallowed = true;
        } else {
            ASSERT_EQ(path.end, FlightEnd::Settled) << what;
            foreseen.row = Runtime().Squares()[static_cast<size_t>(path.slot)]->Row();
            foreseen.col = Runtime().Squares()[static_cast<size_t>(path.slot)]->Col();
            // The line ends where the ball will rest.
            const Vector2 end =
                Runtime().GetSquare(foreseen.row, foreseen.col)->GetBallPosition().XY();
            EXPECT_LT(Vector2::Distance(line->Waypoints().back(), end), 1e-4f) << what;
        }

        Input::QueueMouseButton(0, false);
        Landing landed;
        ASSERT_TRUE(Runner().RunUntil(
            [&] {
                if (ball && ball->Square()) {
                    landed.row = ball->Square()->Row();
                    landed.col = ball->Square()->Col();
                    return true;
                }
                // Gone or on its way out without a slot: swallowed.
                landed.swallowed = !ball || ball->gameObject().CompareTag(Constant::TagInvalid);
                return landed.swallowed;
            },
            10))
            << what;
        EXPECT_EQ(Describe(foreseen), Describe(landed)) << what;
        ++compared;
    }

    std::shared_ptr<LevelData> Authored(int number) {
        auto level = AssetStore::Instance().Load<LevelData>("Level/" + std::to_string(number));
        EXPECT_TRUE(level) << number;
        return level;
    }

    // The board of an authored level in rows of two colours, with red dealt first: no shot of
    // the first two clears anything, so each leaves a wave behind it. Pets stay pets (the level
    // goes on), soap bubbles and black holes stay what they are.
    std::shared_ptr<LevelData> InStripes(const std::shared_ptr<LevelData>& authored) {
        auto level = std::make_shared<LevelData>(*authored);
        level->fixedColor = {ItemColor::RED, ItemColor::RED, ItemColor::RED};
        for (int row = 0; row < LevelData::MaxRow; ++row) {
            for (int col = 0; col < LevelData::GetMaxCol(row); ++col) {
                const int v = level->GetMapData(row, col);
                if (v < 0 || v == kDevour || v == kDestory) continue;
                const bool pet = v >= kRedPet && v < kRedPet + 6;
                const int stripe = row % 2 == 0 ? kYellow : kGreen;
                level->SetMapData(col, row, pet ? stripe + kRedPet : stripe);
            }
        }
        return level;
    }

    int compared = 0;
};

// Every aim across the launcher's range on authored boards: open boards, deep ones, stones,
// soap bubbles and black holes.
TEST_F(AimLineTruthTest, TheLineEndsWhereTheBallLandsOnRealBoards) {
    for (int number : {1, 10, 24, 47}) {
        const auto level = Authored(number);
        ASSERT_TRUE(level);
        for (float degrees = -59.5f; degrees <= 59.5f; degrees += 1.5f) {
            Compare(level, degrees, fmt::format("level {} at {} degrees", number, degrees));
        }
    }
    EXPECT_GE(compared, 4 * 80);
}

// A nearly empty board: most shots fly all the way to the top border, which stops the ball where
// its circle meets the border line, a ball's radius below it. The slot it takes in the top row
// is the one nearest that point, so the line must stop there too, or its end is a slot off for
// every aim that meets the border near the middle between two slots.
TEST_F(AimLineTruthTest, AtTheTopBorderTheLineEndsWhereTheBallLands) {
    std::vector<int> top(LevelData::GetMaxCol(0), -1);
    top.front() = kBlue;
    top.back() = kRedPet;
    const auto level = Level({top});
    for (float degrees = -59.5f; degrees <= 59.5f; degrees += 0.5f)
        Compare(level, degrees, fmt::format("{} degrees", degrees));
    EXPECT_GE(compared, 230);
}

// The trace skips rows whose balls stand out of a touch's reach: on real boards (soap bubbles,
// black holes, balls off their slots while the board wobbles after a shot) it foresees exactly
// what looking at every row foresees, to the last bounce.
TEST_F(AimLineTruthTest, SkippingRowsOutOfReachChangesNoFlight) {
    for (int number : {1, 10, 24, 47, 88, 110}) {
        StartLevel(Authored(number));
        ASSERT_TRUE(RunUntilState(GameState::Playing, 20)) << number;
        const Vector2 from = Runtime().ShootBall()->transform().Position().XY();
        const FlightBoard board = FlightBoard::FromLevel(Runtime());
        ASSERT_EQ(board.ballSpans.size(), board.rowStart.size()) << number;
        FlightBoard everyRow = board;
        everyRow.ballSpans.clear();
        for (float degrees = -59.5f; degrees <= 59.5f; degrees += 0.25f) {
            const float rad = degrees * Mathf::Deg2Rad;
            const Vector2 aim = from + Vector2(-std::sin(rad), std::cos(rad)) * 5;
            const FlightPath skipped = TraceFlight(board, from, aim);
            const FlightPath full = TraceFlight(everyRow, from, aim);
            const std::string what = fmt::format("level {} at {} degrees", number, degrees);
            EXPECT_EQ(skipped.end, full.end) << what;
            EXPECT_EQ(skipped.slot, full.slot) << what;
            EXPECT_EQ(skipped.touched, full.touched) << what;
            EXPECT_EQ(skipped.stop, full.stop) << what;
            EXPECT_EQ(skipped.bounces, full.bounces) << what;
            EXPECT_EQ(skipped.passedDestory, full.passedDestory) << what;
        }
    }
}

// The grid kept between traces is the one a fresh build gives, also once the board has moved.
TEST_F(AimLineTruthTest, AKeptGridIsBuiltAgainWhenTheBoardMoves) {
    StartLevel(Authored(47));
    ASSERT_TRUE(RunUntilState(GameState::Playing, 20));
    FlightGrids grids;
    EXPECT_EQ(FlightBoard::FromLevel(Runtime(), grids), FlightBoard::FromLevel(Runtime()));
    const float top = Runtime().MapRegion().Top();
    Runtime().MapRegion().SetTop(top - 0.84f);
    const FlightBoard moved = FlightBoard::FromLevel(Runtime(), grids);
    EXPECT_EQ(moved, FlightBoard::FromLevel(Runtime()));
    Runtime().MapRegion().SetTop(top);
    EXPECT_NEAR(FlightBoard::FromLevel(Runtime(), grids).slots.front().pos.y,
                moved.slots.front().pos.y + 0.84f, 1e-4f);
}

// Aimed the moment the launcher is ready after a shot that cleared nothing, while the balls
// around its landing still spring back: the line shows where the ball goes, straight, off a wall,
// past black holes and through soap bubbles. The balls' colliders wait on their slots for the
// wave to bring the pictures back, so the ball meets them where the line does.
TEST_F(AimLineTruthTest, TheLineIsTrueTheMomentTheLauncherIsReadyAfterAShot) {
    int waved = 0;
    for (int number : {47, 88}) {
        const auto level = InStripes(Authored(number));
        for (float degrees = -59.5f; degrees <= 59.5f; degrees += 0.5f) {
            const std::string what =
                fmt::format("level {} at {} degrees after a shot", number, degrees);
            StartLevel(level);
            ASSERT_TRUE(RunUntilState(GameState::Playing, 20)) << what;
            // The first shot lands a little beside where the second goes, so that the second
            // meets balls still on their way back.
            Shoot(degrees > 0 ? degrees - 4 : degrees + 4, what);
            bool moving = false;
            for (GameObject* o : GameObject::FindGameObjectsWithTag(Constant::TagFixedBall)) {
                const Ball* b = o->GetComponent<Ball>();
                const Vector2 rest = b->RestPosition().XY();
                const Vector2 seen = b->transform().Position().XY();
                if (Vector2::Distance(rest, seen) < 0.02f) continue;
                moving = true;
                // Just inside the collider's rim on the side the picture has left.
                const Vector2 rim = rest + (rest - seen).Normalized() * (Dummy::R - 0.01f);
                EXPECT_TRUE(o->GetComponent<CircleCollider2D>()->OverlapPoint(rim)) << what;
            }
            waved += moving;
            CompareNow(degrees, what);
        }
    }
    // The check means something only if the board is mostly still springing back when aimed at.
    EXPECT_GE(waved, compared / 2);
}

// Boards made for one kind of shot each.
TEST_F(AimLineTruthTest, TheLineEndsWhereTheBallLandsForEachKindOfShot) {
    const int y = kYellow, g = kGreen, _ = -1;
    struct Case {
        const char* what;
        std::vector<std::vector<int>> rows;
        float degrees;
    };
    const std::vector<std::vector<int>> stripes = StripedRows(5);
    const Case cases[] = {
        {"straight up into the middle", stripes, 0},
        {"slightly left", stripes, 7.5f},
        {"bank off the left wall", stripes, 52},
        {"bank off the right wall", stripes, -52},
        {"steep bank off the left wall", stripes, 59.5f},
        {"steep bank off the right wall", stripes, -59.5f},
        // A gap two slots wide in the lower rows: the ball's circle must fit through it.
        {"through a gap",
         {std::vector<int>(10, y),
          std::vector<int>(9, g),
          {y, y, y, y, _, _, y, y, y, y},
          {g, g, g, _, _, g, g, g, g}},
         0},
        {"grazing the edge of a gap",
         {std::vector<int>(10, y),
          std::vector<int>(9, g),
          {y, y, y, y, _, _, y, y, y, y},
          {g, g, g, _, _, g, g, g, g}},
         4},
        // Soap bubbles in the way: the ball flies through them.
        {"past a soap bubble",
         {std::vector<int>(10, y),
          std::vector<int>(9, g),
          {y, y, y, y, kDestory, kDestory, y, y, y, y}},
         0},
        {"through bubbles off a wall",
         {std::vector<int>(10, y), {g, g, g, g, g, g, kDestory, kDestory, kDestory}},
         -40},
        // A black hole swallows the ball.
        {"at a black hole", {std::vector<int>(10, y), {g, g, g, g, kDevour, g, g, g, g}}, 0},
        {"beside a black hole", {std::vector<int>(10, y), {g, g, g, g, kDevour, g, g, g, g}}, 9},
    };
    for (const Case& c : cases)
        Compare(Level(c.rows), c.degrees, c.what);
}

}  // namespace
}  // namespace boardfix
