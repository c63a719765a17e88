// The boosters through the real level: what each does to the board and the budget, what it costs,
// and when it is refused.

#include "game/boosters/Boosters.h"

#include <gmock/gmock.h>

#include <cstdio>
#include <map>
#include <set>

#include "engine/input/Input.h"
#include "game/core/ConfigData.h"
#include "game/play/Shooter.h"
#include "game/shell/state/PersistData.h"
#include "services/analytics/Analytics.h"
#include "tests/game/board/BoardFixture.h"

namespace boardfix {
namespace {

constexpr int kViolet = 4, kOrange = 5;
constexpr int kDevour = 25, kStone = 28;

class BoostersTest : public BoardTest {
protected:
    BoostersTest() { Analytics::Reset(); }

    static std::map<std::string, int> Defaults() {
        return {{"RainbowPearlPrice", 40},   {"BlastBallPrice", 80}, {"FiveMoreBallsPrice", 120},
                {"RainbowPearlLimit", 3},    {"BlastBallLimit", 2},  {"FiveMoreBallsLimit", 1},
                {"BoosterConfirmPrice", 100}};
    }

    // A purse of `gold` and no booster owned, so that every use is a purchase.
    void Purse(int gold) {
        ::PersistData& persist = GameLogic::PersistData();
        persist.SpendGold(persist.Gold());
        persist.AddGold(gold);
        for (BoosterType type : kBoosterTypes) {
            while (persist.TakeBooster(type)) {
            }
        }
    }

    Ball* Shooting() { return Runtime().ShootBall().Get(); }

    // Fires the loaded ball toward a world point, as a click there does.
    void FireAt(Vector2 world) {
        const Vector2 from = Shooting()->transform().Position().XY();
        // Let go well inside the play field, clear of the heads-up strip.
        const Vector2 aim = from + (world - from).Normalized() * 3;
        Input::QueueMouseMove(Camera::main()->WorldToScreenPoint(aim).XY());
        Input::QueueMouseButton(0, true);
        Runner().RunFrames(1);
        Input::QueueMouseButton(0, false);
        Runner().RunFrames(1);
    }

    // The balls of the board by slot.
    std::map<const Dummy*, Ref<Ball>> Board() {
        std::map<const Dummy*, Ref<Ball>> balls;
        for (const auto& slot : Runtime().Squares()) {
            if (Ball* b = slot->Busy().Get()) balls[slot.get()] = b;
        }
        return balls;
    }

    // The slot the blast went off in, from its log line.
    const Dummy* BlastSlot() {
        for (const auto& line : log_.Lines()) {
            int row = -1, col = -1, n = 0;
            if (std::sscanf(line.message.c_str(), "Blast %d,%d clears %d", &row, &col, &n) == 3) {
                return Runtime().GetSquare(row, col);
            }
        }
        return nullptr;
    }

    static bool Gone(const Ref<Ball>& b) { return !b || b->gameObject().IsDestroyRequested(); }
};

// Which balls are left hanging from row 0 when `removed` go: the test's own search.
std::set<const Dummy*> Hanging(const std::map<const Dummy*, Ref<Ball>>& board,
                               const std::set<const Dummy*>& removed) {
    std::set<const Dummy*> hanging;
    std::vector<const Dummy*> open;
    for (const auto& [slot, ball] : board) {
        if (slot->Row() == 0 && !removed.count(slot)) {
            hanging.insert(slot);
            open.push_back(slot);
        }
    }
    while (!open.empty()) {
        const Dummy* s = open.back();
        open.pop_back();
        for (const Dummy* n : s->NearDummys()) {
            if (board.count(n) && !removed.count(n) && hanging.insert(n).second) open.push_back(n);
        }
    }
    return hanging;
}

struct BlastBoard {
    const char* name;
    std::vector<std::vector<int>> rows;
    int aimRow, aimCol;  // the ball the shot is aimed at
    int pets;            // pets the blast frees (by its clear or the fall after it)
};

class BlastTest : public BoostersTest, public ::testing::WithParamInterface<BlastBoard> {};

TEST_P(BlastTest, ClearsTwoRingsWhateverTheyHoldAndWhatHangsOnNothingFalls) {
    const BlastBoard& c = GetParam();
    StartLevel(Level(c.rows));
    ASSERT_TRUE(RunUntilState(GameState::Playing));
    Purse(500);
    const int score = Runtime().PlayerData().Score();
    const int series = Runtime().PlayerData().Series();
    const int rescued = Runtime().Target()->CurrentCount();
    ASSERT_TRUE(Boosters::Use(BoosterType::BlastBall));
    EXPECT_EQ(GameLogic::PersistData().Gold(), 500 - 80);
    EXPECT_TRUE(Shooting()->IsBlast());

    const auto before = Board();
    FireAt(Runtime().GetSquare(c.aimRow, c.aimCol)->GetBallPosition().XY());
    ASSERT_TRUE(RunUntilState(GameState::Result));
    ASSERT_TRUE(RunUntilState(GameState::Playing));

    const Dummy* at = BlastSlot();
    ASSERT_NE(at, nullptr) << "the blast did not go off";
    std::set<const Dummy*> cleared;
    for (const Dummy* s : at->GetSquaresAround(Ball::BlastRings)) {
        if (before.count(s)) cleared.insert(s);
    }
    const std::set<const Dummy*> hanging = Hanging(before, cleared);
    for (const auto& [slot, ball] : before) {
        const bool stays = !cleared.count(slot) && hanging.count(slot);
        EXPECT_EQ(!Gone(ball) && slot->Busy().Get() == ball.Get(), stays)
            << "slot " << slot->Row() << "," << slot->Col();
    }
    // Scored as the same clear by a ball: the blast ball and what it caught, one group.
    const int n = static_cast<int>(cleared.size()) + 1;
    const ConfigData& config = GameLogic::ConfigData();
    const int per =
        config.BallScore() + config.CountRatio() * n + config.SeriesRatio() * (series + 1);
    EXPECT_EQ(Runtime().PlayerData().Score(), score + n * per) << n << " balls";
    EXPECT_EQ(Runtime().PlayerData().Series(), series + 1);
    ASSERT_NE(Runtime().Target(), nullptr);
    EXPECT_EQ(Runtime().Target()->CurrentCount(), rescued + c.pets);
    EXPECT_EQ(Runtime().BoostersUsed(BoosterType::BlastBall), 1);
}

// Five full rows of stripes (no group forms by itself) with the board's particulars in them, and
// a pet in the top corner that keeps the level going.
std::vector<std::vector<int>> Stripes(std::initializer_list<std::tuple<int, int, int>> put) {
    std::vector<std::vector<int>> rows = StripedRows(5);
    rows[0][9] = kRedPet;
    for (auto [r, c, kind] : put)
        rows[r][c] = kind;
    return rows;
}

INSTANTIATE_TEST_SUITE_P(
    Boards, BlastTest,
    ::testing::Values(
        // Under the middle of a full block: two rings of it go, the rest still hangs.
        BlastBoard{"UnderABlock", Stripes({}), 4, 4, 0},
        // Pets, a stone and a black hole in the rings all go; the pets are freed. The black hole
        // does not swallow the blast ball that touches it.
        BlastBoard{"PetsStonesAndABlackHole",
                   Stripes({{4, 4, kDevour}, {4, 3, kRedPet}, {3, 4, kStone}, {4, 5, kBluePet}}), 4,
                   4, 2},
        // A string hanging from the block by a ball the blast takes falls, its pet freed.
        BlastBoard{"AStringFallsWithItsPet",
                   [] {
                       auto rows = Stripes({});
                       for (int r = 5; r <= 8; ++r) {
                           rows.push_back(std::vector<int>(LevelData::GetMaxCol(r), -1));
                           rows[r][6] = r == 8 ? kRedPet : kViolet;
                       }
                       return rows;
                   }(),
                   4, 4, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoostersTest, ReducedFlashingTonesTheBlastDown) {
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        log_.Clear();
        StartLevel(Level(Stripes({})));
        ASSERT_TRUE(RunUntilState(GameState::Playing));
        Purse(500);
        GameLogic::PersistData().SetReduceFlashing(reduce);
        ASSERT_TRUE(Boosters::Use(BoosterType::BlastBall));
        FireAt(Runtime().GetSquare(4, 4)->GetBallPosition().XY());
        ASSERT_TRUE(Runner().RunUntil([&] { return BlastSlot() != nullptr; }, 5));
        // The soft blast has no flash and a faint ring; the full one flashes.
        EXPECT_EQ(GameObject::Find("BlastEffectSoft") != nullptr, reduce);
        EXPECT_EQ(GameObject::Find("BlastEffect") != nullptr, !reduce);
        ASSERT_TRUE(RunUntilState(GameState::Playing));
    }
    GameLogic::PersistData().SetReduceFlashing(false);
}

TEST_F(BoostersTest, ARainbowPearlMatchesEveryColourAndStaysOneWhenSwapped) {
    StartLevel(Level(Stripes({}), 30, {ItemColor::RED, ItemColor::BLUE, ItemColor::GREEN}));
    ASSERT_TRUE(RunUntilState(GameState::Playing));
    Purse(100);
    Ref<Ball> pearl = Shooting();
    ASSERT_TRUE(Boosters::Use(BoosterType::RainbowPearl));
    EXPECT_EQ(pearl->ShowColor(), ItemColor::ANY);
    EXPECT_EQ(GameLogic::PersistData().Gold(), 60);
    // A second one on the same ball would be wasted: it is refused and costs nothing.
    EXPECT_EQ(Boosters::Check(BoosterType::RainbowPearl), BoosterRefusal::AlreadyBoosted);
    EXPECT_EQ(Boosters::Check(BoosterType::BlastBall), BoosterRefusal::AlreadyBoosted);

    // Three swaps bring it back to the shooting place, still a pearl.
    Shooter* shooter = pearl->gameObject().GetComponentInParent<Shooter>();
    for (int i = 0; i < 3; ++i) {
        shooter->ChangeBall();
        ASSERT_TRUE(RunUntilState(GameState::Playing));
        EXPECT_EQ(pearl->ShowColor(), ItemColor::ANY) << "after swap " << i + 1;
    }
    EXPECT_EQ(Shooting(), pearl.Get());

    // Fired into the yellow row 4 it clears yellow balls as a yellow ball would.
    const int score = Runtime().PlayerData().Score();
    FireAt(Runtime().GetSquare(4, 4)->GetBallPosition().XY());
    ASSERT_TRUE(RunUntilState(GameState::Result));
    ASSERT_TRUE(RunUntilState(GameState::Playing));
    EXPECT_GT(Runtime().PlayerData().Score(), score);
    EXPECT_FALSE(Runtime().GetSquare(4, 4)->Busy());
}

TEST_F(BoostersTest, FiveMoreBallsFillTheLauncherOncePerLevel) {
    StartLevel(Level(Stripes({{4, 0, kRedPet}}), 2));
    ASSERT_TRUE(RunUntilState(GameState::Playing));
    Purse(300);
    Shooter* shooter = Shooting()->gameObject().GetComponentInParent<Shooter>();
    ASSERT_FALSE(shooter->beginBall);  // a budget of two: nothing in the next-but-one place
    ASSERT_TRUE(Boosters::Use(BoosterType::FiveMoreBalls));
    EXPECT_EQ(Runtime().PlayerData().SurplusBall(), 7);
    EXPECT_EQ(Runtime().PlayerData().LimitBall(), 7);
    EXPECT_TRUE(shooter->beginBall);
    EXPECT_EQ(GameLogic::PersistData().Gold(), 180);
    EXPECT_EQ(Boosters::Check(BoosterType::FiveMoreBalls), BoosterRefusal::LimitReached);
    EXPECT_FALSE(Boosters::Use(BoosterType::FiveMoreBalls));
    EXPECT_EQ(GameLogic::PersistData().Gold(), 180);
    EXPECT_EQ(Runtime().PlayerData().SurplusBall(), 7);
}

TEST_F(BoostersTest, AnOwnedBoosterIsUsedBeforeAnyIsBought) {
    ::PersistData& persist = GameLogic::PersistData();
    // A new store starts with one of each, a gift to try them with.
    for (BoosterType type : kBoosterTypes)
        EXPECT_EQ(persist.BoosterOwned(type), 1) << BoosterTypeName(type);
    StartLevel(Level(Stripes({})));
    ASSERT_TRUE(RunUntilState(GameState::Playing));
    Purse(0);
    persist.AddBooster(BoosterType::FiveMoreBalls, 1);
    // Nothing to confirm: no gold is spent.
    EXPECT_FALSE(Boosters::NeedsConfirmation(BoosterType::FiveMoreBalls));
    ASSERT_TRUE(Boosters::Use(BoosterType::FiveMoreBalls));
    EXPECT_EQ(persist.BoosterOwned(BoosterType::FiveMoreBalls), 0);
    EXPECT_EQ(persist.Gold(), 0);
    EXPECT_EQ(PersistData().BoosterOwned(BoosterType::FiveMoreBalls), 0);  // kept in the store
    // Bought, it costs 120, above the 100 that asks first.
    persist.AddGold(500);
    EXPECT_TRUE(Boosters::NeedsConfirmation(BoosterType::FiveMoreBalls));
    EXPECT_FALSE(Boosters::NeedsConfirmation(BoosterType::BlastBall));
}

TEST_F(BoostersTest, RefusalsChangeNothing) {
    StartLevel(Level(Stripes({})));
    // While the board opens, the level is not waiting for a shot.
    EXPECT_EQ(Boosters::Check(BoosterType::RainbowPearl), BoosterRefusal::NotPlaying);
    ASSERT_TRUE(RunUntilState(GameState::Playing));
    Purse(39);
    EXPECT_EQ(Boosters::Check(BoosterType::RainbowPearl), BoosterRefusal::NotEnoughGold);
    const ItemColor color = Shooting()->ShowColor();
    EXPECT_FALSE(Boosters::Use(BoosterType::RainbowPearl));
    EXPECT_EQ(Shooting()->ShowColor(), color);
    EXPECT_EQ(GameLogic::PersistData().Gold(), 39);
    EXPECT_EQ(Runtime().BoosterMask(), 0);
    EXPECT_TRUE(log_.Contains("Booster RainbowPearl refused on level 1: NotEnoughGold"));

    // A ball in flight is no ball in the launcher, and the level is busy with it.
    GameLogic::PersistData().AddGold(1000);
    FireAt(Runtime().GetSquare(4, 4)->GetBallPosition().XY());
    EXPECT_EQ(Boosters::Check(BoosterType::BlastBall), BoosterRefusal::NotPlaying);
    ASSERT_TRUE(RunUntilState(GameState::Playing));

    // The per-level limit, served remotely: none at all.
    GameLogic::ResetConfig({{"BlastBallLimit", 0}});
    EXPECT_EQ(Boosters::Check(BoosterType::BlastBall), BoosterRefusal::LimitReached);
    for (BoosterType type : kBoosterTypes)
        EXPECT_EQ(Runtime().BoostersUsed(type), 0);
}

TEST_F(BoostersTest, AUseIsLoggedSentAndTheWinRecordsIt) {
    GameLogic::DataCenter().SetInt(DataCenterType::CurrentLevel, 4);
    // The one pet hangs from nothing: the first shot's result frees it and wins.
    StartLevel(Level({{kYellow}, {-1, -1, -1, -1, kRedPet}}));
    ASSERT_TRUE(RunUntilState(GameState::Playing));
    Purse(200);
    ASSERT_TRUE(Boosters::Use(BoosterType::RainbowPearl));
    EXPECT_TRUE(log_.Contains("Booster RainbowPearl used on level 4: 40 gold, 0 left owned"));
    FireAt({0, 10});
    ASSERT_TRUE(RunUntilState(GameState::Success, 15));
    ASSERT_TRUE(Runner().RunUntil([&] { return Shown(Constant::SuccessPage); }, 5));
    EXPECT_EQ(GameLogic::PersistData().GetLevelBoosters(4), BoosterBit(BoosterType::RainbowPearl));
    // Kept in the store for the next run.
    EXPECT_EQ(PersistData().GetLevelBoosters(4), BoosterBit(BoosterType::RainbowPearl));

    std::vector<std::string> seen;
    for (const Analytics::Event& e : Analytics::Pending()) {
        std::string line = e.name;
        for (const auto& [key, value] : e.parameters)
            line += " " + key + "=" + value;
        seen.push_back(line);
    }
    EXPECT_THAT(seen,
                ::testing::Contains("booster_use booster=RainbowPearl level_index=4 gold=40"));
    EXPECT_THAT(seen, ::testing::Contains("level_complete level_index=4 boosters=RainbowPearl"));
}

}  // namespace
}  // namespace boardfix
