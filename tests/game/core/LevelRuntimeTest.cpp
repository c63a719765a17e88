// The running level: goal counter, colour dealing, states, rewards and the registry's commands.
#include <map>
#include <set>

#include "engine/core/Random.h"
#include "game/core/ConfigData.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "tests/game/core/CoreFixtures.h"
#include "tests/testkit/TestKit.h"

namespace {

using corefix::kBlue;
using corefix::kRed;
using corefix::kRedPet;
using corefix::kYellow;

// Pets are counted over the whole map array, not just the grid: two in row 0, one at entry 200 and
// one at entry 499 make four. Entry 300 holds an index the catalogue of 14 does not have and is
// passed over.
TEST(LevelRuntimeTest, PetsCountOverEveryMapEntry) {
    auto level = corefix::Level({{kRedPet, kRed, kRedPet}});
    level->map[200] = kRedPet;  // below the board's block of rows: still a pet of the level
    level->map[499] = kRedPet;  // past the grid
    level->map[300] = 99;       // names no kind
    LevelRuntime runtime(level, corefix::Catalogue());
    EXPECT_EQ(runtime.GetPetCount(), 4);
    ASSERT_NE(runtime.Target(), nullptr);
    EXPECT_EQ(runtime.Target()->TotalCount(), 4);
    EXPECT_EQ(runtime.Target()->TargetType(), TargetType::RescuePets);

    // Empty cells are no pets, even when the catalogue's first kind is one.
    auto petFirst = corefix::Catalogue();
    // Index 0 now names the pet and index 6 the Simple ball, so the map {0, 0, 6} has two pets. If
    // -1 were read as kind 0, the empty cells would be counted too.
    std::swap(petFirst->Items[0], petFirst->Items[corefix::kRedPet]);
    LevelRuntime swapped(corefix::Level({{0, 0, kRedPet}}), petFirst);
    EXPECT_EQ(swapped.GetPetCount(), 2);
}

TEST(LevelRuntimeTest, GoalCompletesAtTheLastPet) {
    LevelRuntime runtime(corefix::Level({{kRedPet, kRedPet, kRedPet}}), corefix::Catalogue());
    int changes = 0;
    // Held by a local connection, so the counter is unsubscribed before later tests raise this
    // event.
    Connection c = EngineProxy::OnTargetChange.Subscribe([&] { ++changes; });
    ::Target& target = *runtime.Target();
    EXPECT_EQ(target.TotalCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // Checked before each rescue, so the goal is seen unmet at 0, 1 and 2 of 3. Each AddCount
        // raises one change, which gives the three counted below.
        EXPECT_FALSE(target.CheckComplete());
        target.AddCount();
    }
    EXPECT_TRUE(target.CheckComplete());
    EXPECT_EQ(changes, 3);
    // Without pets the goal is met from the start.
    LevelRuntime empty(corefix::Level({{kRed}}), corefix::Catalogue());
    EXPECT_TRUE(empty.Target()->CheckComplete());
}

TEST(LevelRuntimeTest, UsableColoursAreThePlayableOnesOfTheMapInOrder) {
    // Walking the row: BLUE is taken, ANY skipped, RED taken, NONE skipped, the second BLUE and
    // the red pet add nothing new, and 40 names no kind. That leaves BLUE, RED in order of first
    // appearance.
    LevelRuntime runtime(
        corefix::Level({{kBlue, corefix::kAny, kRed, corefix::kNone, kBlue, kRedPet, 40}}),
        corefix::Catalogue());
    EXPECT_EQ(runtime.GetUseableColor(), (std::vector<ItemColor>{ItemColor::BLUE, ItemColor::RED}));
    // A fixed seed makes the draws repeatable, so the test gives the same result on each run.
    Random::InitState(3);
    for (int i = 0; i < 50; ++i) {
        ItemColor c = runtime.RandomBallColor();
        ASSERT_TRUE(c == ItemColor::BLUE || c == ItemColor::RED);
    }
    // Every usable colour comes up, the last one too.
    LevelRuntime three(corefix::Level({{kYellow, kBlue, kRed}}), corefix::Catalogue());
    // Collects what comes up in 60 draws; an off-by-one in the random range would leave out the
    // last colour, RED.
    std::set<ItemColor> drawn;
    for (int i = 0; i < 60; ++i)
        drawn.insert(three.RandomBallColor());
    EXPECT_EQ(drawn, (std::set<ItemColor>{ItemColor::YELLOW, ItemColor::BLUE, ItemColor::RED}));
    // A board without a playable colour gives NONE instead of drawing from an empty list.
    LevelRuntime bare(corefix::Level({{corefix::kNone}}), corefix::Catalogue());
    EXPECT_EQ(bare.RandomBallColor(), ItemColor::NONE);
}

TEST(LevelRuntimeTest, DealsTheFixedColoursFirstThenNeverTheReadyColour) {
    // The budget of 40 leaves room for all 33 deals of this test, so none is refused for lack of
    // balls.
    auto level = corefix::Level({{kYellow, kBlue, kRed}}, 40);
    level->fixedColor = {ItemColor::RED, ItemColor::RED, ItemColor::BLUE};
    LevelRuntime runtime(level, corefix::Catalogue());
    EXPECT_EQ(runtime.PopupColor(), ItemColor::RED);
    EXPECT_EQ(runtime.PopupColor(), ItemColor::RED);
    EXPECT_EQ(runtime.PopupColor(), ItemColor::BLUE);
    Random::InitState(11);
    std::map<ItemColor, int> seen;
    for (int i = 0; i < 30; ++i) {
        // Set again before each deal so that YELLOW is always the colour to avoid and only RED and
        // BLUE remain.
        runtime.SetReadyBallColor(ItemColor::YELLOW);
        ItemColor c = runtime.PopupColor();
        ASSERT_NE(c, ItemColor::YELLOW);
        ++seen[c];
    }
    EXPECT_GT(seen[ItemColor::RED], 0);
    EXPECT_GT(seen[ItemColor::BLUE], 0);
    EXPECT_EQ(seen.size(), 2u);
    // Fixed and random deals both count as used: 3 + 30.
    EXPECT_EQ(runtime.PlayerData().UsedBall(), 33);
}

// The ready colour is left out of the draw, so with RED alone nothing remains and NONE comes back.
// Those three deals still count as used, which makes four with the first.
TEST(LevelRuntimeTest, OneUsableColourDealsNothingOnceItIsReady) {
    LevelRuntime runtime(corefix::Level({{kRed, kRed}}, 10), corefix::Catalogue());
    EXPECT_EQ(runtime.PopupColor(), ItemColor::RED);  // ready ball still NONE
    runtime.SetReadyBallColor(ItemColor::RED);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(runtime.PopupColor(), ItemColor::NONE);
    EXPECT_EQ(runtime.PlayerData().UsedBall(), 4);
}

// Here NONE means that the budget is spent. Unlike a deal that finds no colour, this call uses no
// ball, so the count stays at 2.
TEST(LevelRuntimeTest, NothingIsDealtPastTheBudget) {
    auto level = corefix::Level({{kRed, kBlue}}, 2);
    level->fixedColor = {ItemColor::RED, ItemColor::BLUE, ItemColor::RED};
    LevelRuntime runtime(level, corefix::Catalogue());
    runtime.PopupColor();
    runtime.PopupColor();
    EXPECT_EQ(runtime.PopupColor(), ItemColor::NONE);
    EXPECT_EQ(runtime.PlayerData().UsedBall(), 2);
    // The refused call did not advance the fixed list either: its third entry, RED, is dealt next.
    runtime.PlayerData().AddUseableBall(5);  // the revive opens the budget again
    EXPECT_EQ(runtime.PopupColor(), ItemColor::RED);
}

class LevelStateTest : public EngineTest {};

TEST_F(LevelStateTest, SwitchStateLogsAndAnnouncesRealChangesOnly) {
    LevelRuntime runtime(corefix::Level({{kRed}}), corefix::Catalogue());
    int changes = 0;
    Connection c = EngineProxy::OnStateChange.Subscribe([&] { ++changes; });
    // Moves the clock on before the switch, so the logged line can be checked for a time other
    // than zero.
    Runner().RunSeconds(0.5f);
    runtime.SwitchState(GameState::Prelude);
    EXPECT_EQ(runtime.State(), GameState::Prelude);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(log_.Contains("Loading SwitchState to:Prelude\xEF\xBC\x8CTime 0.5", LogType::Log));
    log_.Clear();
    // Switching to the current state does nothing at all: no event is raised and no line is
    // logged.
    runtime.SwitchState(GameState::Prelude);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(log_.Lines().empty());
}

// One clearing shot that starts a fresh series: n * (2 + n + 1) points with the defaults.
void LoneShot(PlayerData& player, int n) {
    // The order matters: the series must be counted before the score is worked out, and broken
    // afterwards so the next shot starts at one again. Six balls give 6 * (2 + 6 + 1) = 54.
    player.AddSeries();
    player.CalculateScore(n);
    player.BreakSeries();
}

// The shots are chosen to add up to a known score: 208 + 108 + 17 * 54 = 208 + 108 + 918 = 1234.
TEST(LevelRuntimeTest, StarsAndRewardGold) {
    auto level = corefix::Level({{kRed}}, 20);
    LevelRuntime runtime(level, corefix::Catalogue());
    EXPECT_EQ(runtime.GetStar(), 0);
    // The arithmetic above builds on a ball score of 2, so a changed configuration stops the test
    // here instead of failing it later with puzzling totals.
    ASSERT_EQ(GameLogic::ConfigData().BallScore(), 2);
    PlayerData& player = runtime.PlayerData();
    LoneShot(player, 13);  // 208, Perfact
    LoneShot(player, 9);   // 108, Nice
    for (int i = 0; i < 17; ++i)
        LoneShot(player, 6);  // 17 * 54
    ASSERT_EQ(player.Score(), 1234);
    // Leaves exactly three balls, which add 1 + 2 + 3 to the reward.
    while (player.SurplusBall() > 3)
        player.LostSurplusBall();
    EXPECT_EQ(runtime.GetStar(), 1);
    // 12.34 + 1 + 2 + 3 = 18.34 against a cap of 150.
    EXPECT_EQ(runtime.GetRewardGold(), 18);
    // The runtime reads the shared record on each call, so the change shows at once. The reward of
    // 18.34 is now held to 15, and 1234 points pass all three thresholds.
    level->starScore = {100, 200, 300};  // cap 15
    EXPECT_EQ(runtime.GetRewardGold(), 15);
    EXPECT_EQ(runtime.GetStar(), 3);
}

class RegistryLevelTest : public EngineTest {};

// A call lacking either record logs which one is missing and leaves the running level in place; a
// call with both replaces it.
TEST_F(RegistryLevelTest, CreateLevelRuntimeNeedsBothRecords) {
    GameLogic::CreateLevelRuntime(corefix::Level({{kRed}}), corefix::Catalogue());
    ::LevelRuntime* first = GameLogic::LevelRuntime();
    ASSERT_NE(first, nullptr);
    // One slot for each cell of the staggered grid, 25 row pairs of 19, whether or not a ball
    // stands there.
    EXPECT_EQ(first->Squares().size(), 475u);

    GameLogic::CreateLevelRuntime(nullptr, corefix::Catalogue());
    EXPECT_TRUE(
        log_.Contains("CreateLevelRuntime Error structData: displayData:Display", LogType::Error));
    GameLogic::CreateLevelRuntime(corefix::Level({{kRed}}), nullptr);
    EXPECT_TRUE(log_.Contains("CreateLevelRuntime Error structData:Level/test displayData:",
                              LogType::Error));
    // Both failed calls must leave the earlier runtime as the current one.
    EXPECT_EQ(GameLogic::LevelRuntime(), first);

    GameLogic::CreateLevelRuntime(corefix::Level({{kBlue}}), corefix::Catalogue());
    ::LevelRuntime* second = GameLogic::LevelRuntime();
    ASSERT_NE(second, first);
    EXPECT_EQ(second->Squares().size(), 475u);
    EXPECT_EQ(second->GetUseableColor(), std::vector<ItemColor>{ItemColor::BLUE});
    // The new grid's slots belong to the new runtime.
    second->MapRegion().SetTop(2);
    // A ball in row 0 sits 0.42 below the top edge, so a top of 2 puts it at 1.58. The slot
    // follows the second runtime's region, which shows it is not tied to the first one.
    EXPECT_NEAR(second->GetSquare(0, 0)->GetBallPosition().y, 2 - 0.42f, 1e-5);
}

// Goes through the registry because ReliveGame takes no level argument and acts on the current
// one.
TEST_F(RegistryLevelTest, ReliveGivesFiveBallsAndResumes) {
    GameLogic::CreateLevelRuntime(corefix::Level({{kRed}}, 20), corefix::Catalogue());
    ::LevelRuntime& runtime = *GameLogic::LevelRuntime();
    // Uses up all 20 balls, so the surplus of 5 after the revive comes from the revive alone.
    for (int i = 0; i < 20; ++i)
        runtime.PlayerData().LostSurplusBall();
    runtime.SwitchState(GameState::Failure);
    std::vector<std::string> hidden;
    int surplus = 0;
    Connection h =
        EngineProxy::OnHideUI.Subscribe([&](const std::string& n) { hidden.push_back(n); });
    // Subscribed after the losses, so it counts just what the revive raises: one change for the
    // five balls together, not one for each.
    Connection s = EngineProxy::OnSurplusChange.Subscribe([&] { ++surplus; });
    GameLogic::ReliveGame();
    EXPECT_EQ(runtime.PlayerData().SurplusBall(), 5);
    // The five balls raise the limit as well as the surplus: 20 + 5 = 25.
    EXPECT_EQ(runtime.PlayerData().LimitBall(), 25);
    EXPECT_EQ(runtime.State(), GameState::Relive);
    EXPECT_EQ(hidden, std::vector<std::string>{"ReliveStrip"});
    EXPECT_EQ(surplus, 1);
}

}  // namespace
