// The play field around the board: the camera's placement and opening pan, the side borders and
// the ground, and the two endings of a level with the one revive offer.

#include "game/board/MainScript.h"

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/platform/Application.h"
#include "game/ads/AdsManager.h"
#include "game/board/CameraSize.h"
#include "game/shell/state/PersistData.h"
#include "services/analytics/Analytics.h"
#include "tests/game/board/BoardFixture.h"

namespace boardfix {
namespace {

class MainScriptTest : public BoardTest {
protected:
    // An ad manager that lives through scene loads, as the real one does.
    void MakeAdManager() {
        GameObject* ads = GameObject::Create("Ads");
        ads->AddComponent<AdsManager>();
        GameObject::DontDestroyOnLoad(ads);
    }
    // 870 x 1500 makes the camera's half height exactly 7.5.
    void UseScreenOfHalfHeight7_5() { Screen::SetSize(870, 1500); }
    GameObject& Rig() { return Find(GameScene::NameCameraRig); }
};

TEST_F(MainScriptTest, AShortBoardPlacesTheCameraAndOpensAtOnce) {
    UseScreenOfHalfHeight7_5();
    StartLevel(Level(StripedRows(8)));  // bottom about -11.5, above -2s = -15
    ASSERT_FLOAT_EQ(S(), 7.5f);
    const float bottom = Runtime().MapRegion().Bottom();
    ASSERT_GT(bottom, -15);
    EXPECT_NEAR(Rig().transform().Position().y, bottom + 7.5f, 1e-4);
    EXPECT_EQ(states_seen.front(), GameState::Prelude);
    // The camera sees from the bottom of the region up to bottom + 2s.
    EXPECT_NEAR(CameraY() - S(), bottom, 1e-4);
}

TEST_F(MainScriptTest, ATallBoardPansDownFromTheTopBeforeItOpens) {
    UseScreenOfHalfHeight7_5();
    StartLevel(Level(StripedRows(20)));  // bottom about -20.2
    const float bottom = Runtime().MapRegion().Bottom();
    ASSERT_LT(bottom, -15);
    GameObject& middle = Find(GameScene::NameMiddleLayer);
    EXPECT_NEAR(Rig().transform().Position().y, -7.5f, 0.2f);
    EXPECT_EQ(State(), GameState::Loading);
    // The background starts a fifth of the pan off its place.
    const float pan = bottom + 7.5f - (-7.5f);
    EXPECT_NEAR(middle.transform().LocalPosition().y, pan / 5, 0.2f);

    const double start = Time::GameTime();
    ASSERT_TRUE(RunUntilState(GameState::Prelude));
    // About 1.5 s: the pace grows by the frame time from the very first frame.
    EXPECT_NEAR(Time::GameTime() - start, 1.55, 0.1);
    EXPECT_NEAR(Rig().transform().Position().y, bottom + 7.5f, 1e-4);
    EXPECT_NEAR(middle.transform().LocalPosition().y, 0, 1e-4);
}

TEST_F(MainScriptTest, TheSideBordersAndTheGroundFollowThePlayRegion) {
    StartLevel(Level(StripedRows(4)));
    ASSERT_TRUE(RunUntilState(GameState::Playing));
    const MapRegionData& region = Runtime().MapRegion();
    for (const char* name : {GameScene::NameLeftBorder, GameScene::NameRightBorder}) {
        GameObject& border = Find(name);
        const auto* box = border.GetComponent<BoxCollider2D>();
        EXPECT_FLOAT_EQ(box->Size().x, 2) << name;
        EXPECT_NEAR(box->Size().y, region.VerticalDistance(), 1e-4) << name;
        EXPECT_NEAR(border.transform().Position().y, region.MiddleY(), 1e-4) << name;
    }
    EXPECT_FLOAT_EQ(Find(GameScene::NameLeftBorder).transform().Position().x, region.Left());
    EXPECT_FLOAT_EQ(Find(GameScene::NameRightBorder).transform().Position().x, region.Right());
    EXPECT_NEAR(Find(GameScene::NameGround).transform().Position().y, region.GroundY(), 1e-4);
}

TEST_F(MainScriptTest, AWonLevelShowsItsPageOnlyAfterEveryBallHasLeftTheBoard) {
    StartLevel(Level({{kYellow, kYellow, kGreen, kRedPet}, {kGreen, kGreen}}));
    ASSERT_TRUE(RunUntilState(GameState::Playing));
    int complete = 0;
    Connection sound = EngineProxy::OnPlaySound.Subscribe(
        [&](SoundType t, int) { complete += t == SoundType::Complite; });
    Runtime().SwitchState(GameState::Success);
    // The launcher and the counter are put away at once.
    EXPECT_FALSE(Find(GameScene::NameGround)
                     .transform()
                     .Find(GameScene::NameShooter)
                     ->gameObject()
                     .ActiveSelf());
    Runner().RunFrames(1);
    EXPECT_EQ(complete, 1);
    EXPECT_EQ(FixedBalls(), 0);
    ASSERT_TRUE(Runner().RunUntil([&] { return Shown(Constant::SuccessPage); }, 5));
    EXPECT_EQ(GameObject::FindWithTag(Constant::TagInvalid), nullptr);
    // The pet reached the goal counter on its way out.
    EXPECT_EQ(Runtime().Target()->CurrentCount(), 1);
}

TEST_F(MainScriptTest, AWinStoresItsStarsAndUnlocksTheNextLevelOnlyFromTheHighest) {
    ::PersistData& persist = GameLogic::PersistData();
    Analytics::Reset();
    auto win = [&](int level) {
        pages.clear();
        GameLogic::DataCenter().SetInt(DataCenterType::CurrentLevel, level);
        // The one pet hangs from nothing: the first shot's result frees it and wins.
        StartLevel(Level({{kYellow}, {-1, -1, -1, -1, kRedPet}}));
        ASSERT_TRUE(RunUntilState(GameState::Playing));
        // A clearing shot of 3 scores 18: one of the fixture's stars (10, 20, 30).
        Runtime().PlayerData().AddSeries();
        Runtime().PlayerData().CalculateScore(3);
        Runtime().SwitchState(GameState::Blocked);
        Runtime().SwitchState(GameState::Result);
        ASSERT_TRUE(RunUntilState(GameState::Success));
        ASSERT_TRUE(Runner().RunUntil([&] { return Shown(Constant::SuccessPage); }, 5));
    };
    const int highest = persist.HighestLevel();
    const int rescues = persist.RescueBats();
    win(highest);
    EXPECT_EQ(persist.HighestLevel(), highest + 1);
    EXPECT_EQ(persist.GetLevelStar(highest), 1);
    EXPECT_EQ(persist.RescueBats(), rescues + 1);  // the one pet of the board
    win(highest);                                  // an earlier level now
    EXPECT_EQ(persist.HighestLevel(), highest + 1);

    std::vector<std::string> names;
    for (const Analytics::Event& e : Analytics::Pending())
        names.push_back(e.name);
    EXPECT_EQ(std::count(names.begin(), names.end(), "level_start"), 2);
    EXPECT_EQ(std::count(names.begin(), names.end(), "level_complete"), 2);
}

// The revive is offered once per attempt, and only when a video could be shown at all.
struct ReviveCase {
    const char* name;
    bool manager;
    NetworkReachability network;
    bool offered;
};

class ReviveTest : public MainScriptTest, public ::testing::WithParamInterface<ReviveCase> {};

TEST_P(ReviveTest, TheFirstFailureOffersTheReviveOnlyWithAUsableAdManager) {
    const ReviveCase& c = GetParam();
    Analytics::Reset();
    Application::SetInternetReachability(c.network);
    if (c.manager) MakeAdManager();
    StartLevel(Level({{kYellow, kRedPet}}, 1));
    ASSERT_TRUE(RunUntilState(GameState::Playing));
    Runtime().SwitchState(GameState::Failure);
    Runner().RunFrames(2);
    EXPECT_EQ(Shown(Constant::ReliveStrip), c.offered);
    EXPECT_EQ(Shown(Constant::FailurePage), !c.offered);
    // A level that ends without the offer reports its failure at once.
    bool failReported = false;
    for (const Analytics::Event& e : Analytics::Pending())
        failReported |= e.name == "level_fail";
    EXPECT_EQ(failReported, !c.offered);
    EXPECT_EQ(Runtime().PlayerData().IsLengthenLife(), c.offered);
}

INSTANTIATE_TEST_SUITE_P(
    Offers, ReviveTest,
    ::testing::Values(ReviveCase{"NoAdManager", false,
                                 NetworkReachability::ReachableViaLocalAreaNetwork, false},
                      ReviveCase{"NoNetwork", true, NetworkReachability::NotReachable, false},
                      ReviveCase{"ManagerAndNetwork", true,
                                 NetworkReachability::ReachableViaLocalAreaNetwork, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainScriptTest, ASecondFailureAfterTheReviveGoesStraightToTheFailurePage) {
    Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    MakeAdManager();
    StartLevel(Level({{kYellow, kRedPet}}, 1));
    ASSERT_TRUE(RunUntilState(GameState::Playing));
    Runtime().SwitchState(GameState::Failure);
    Runner().RunFrames(2);
    ASSERT_TRUE(Shown(Constant::ReliveStrip));
    GameObject& shooter =
        Find(GameScene::NameGround).transform().Find(GameScene::NameShooter)->gameObject();
    EXPECT_FALSE(shooter.ActiveSelf());

    // The video was watched: five more balls, the launcher back, and play resumes.
    GameLogic::ReliveGame();
    EXPECT_TRUE(shooter.ActiveSelf());
    EXPECT_EQ(Runtime().PlayerData().SurplusBall(), 6);
    ASSERT_TRUE(RunUntilState(GameState::Playing));
    EXPECT_TRUE(Runtime().ShootBall());

    // The five balls go without freeing the pet: the result phase fails the level again.
    pages.clear();
    for (int i = 0; i < 6; ++i)
        Runtime().PlayerData().LostSurplusBall();
    Runtime().SwitchState(GameState::Blocked);
    Runtime().SwitchState(GameState::Result);
    ASSERT_TRUE(RunUntilState(GameState::Failure));
    Runner().RunFrames(2);
    EXPECT_FALSE(Shown(Constant::ReliveStrip));
    EXPECT_TRUE(Shown(Constant::FailurePage));
}

TEST_F(MainScriptTest, AReviveResumesPlayWhetherTheBoardMovesOrNot) {
    // A short board is held at the canopy and its move takes a frame; a tall one already stands
    // where the move would bring it, so its move ends at once.
    Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    MakeAdManager();
    for (const int rows : {1, 16}) {
        SCOPED_TRACE(rows);
        pages.clear();
        StartLevel(Level(StripedRows(rows), 1));
        ASSERT_TRUE(RunUntilState(GameState::Playing, 10));
        Runtime().SwitchState(GameState::Failure);
        Runner().RunFrames(2);
        ASSERT_TRUE(Shown(Constant::ReliveStrip));
        GameLogic::ReliveGame();
        EXPECT_TRUE(RunUntilState(GameState::Playing, 5));
        EXPECT_TRUE(Runtime().ShootBall());
    }
}

TEST(CameraSizeTest, FitsTheDesignsHeightOnNarrowScreensAndItsWidthOnWideOnes) {
    const Vector2 design{1152, 2048};
    EXPECT_FLOAT_EQ(CameraSize::FitSize(design, 720, 1600), 2048 / 200.f);  // narrower
    EXPECT_FLOAT_EQ(CameraSize::FitSize(design, 1152, 2048), 1152 / 200.f * 2048 / 1152.f);
    EXPECT_FLOAT_EQ(CameraSize::FitSize(design, 1536, 2048),
                    2048 / 1536.f * 1152 / 200.f);  // wider
}

}  // namespace
}  // namespace boardfix
