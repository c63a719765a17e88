// From the player's side, through real taps: a level is lost, the revive video is watched to
// the end on the video overlay, play goes on with five more balls, and the level is won.

#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdsManager.h"
#include "game/ui/hud/HudTemplates.h"
#include "services/ads/AdStage.h"
#include "services/settings/Settings.h"
#include "tests/game/board/BoardFixture.h"

namespace boardfix {
namespace {

class ReviveByVideoTest : public BoardTest {
protected:
    ~ReviveByVideoTest() override { Settings::ResetForTests(); }

    void TapWorld(Vector2 world) {
        Input::QueueMouseMove(Camera::main()->WorldToScreenPoint(world).XY());
        Input::QueueMouseButton(0, true);
        Runner().RunFrames(1);
        Input::QueueMouseButton(0, false);
        Runner().RunFrames(1);
    }
    void TapUi(GameObject& o) {
        const Rect box = o.GetComponent<RectTransform>()->ScreenRect();
        Input::QueueMouseMove(
            Input::FromWindowPixels(box.x + box.width / 2, box.y + box.height / 2));
        Input::QueueMouseButton(0, true);
        Runner().RunFrames(1);
        Input::QueueMouseButton(0, false);
        Runner().RunFrames(1);
    }
    // A point up the field from the launcher, `degrees` to the left of straight up.
    Vector2 Toward(float degrees) {
        const Vector3 from = Runtime().ShootBall()->transform().Position();
        const float rad = degrees * 3.14159265f / 180;
        return {from.x - 4 * std::sin(rad), from.y + 4 * std::cos(rad)};
    }
};

TEST_F(ReviveByVideoTest, LoseWatchTheReviveVideoAndWin) {
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    Settings::Override("Ads.HeadlessSeconds", "1");
    GameObject* ads = GameObject::Create("Ads");
    ads->AddComponent<AdsManager>();
    GameObject::DontDestroyOnLoad(ads);

    // A red row holding the pet; one ball, a yellow one, that cannot clear it; red ones after.
    std::vector<int> top(LevelData::GetMaxCol(0), kRed);
    top[4] = kRedPet;
    StartLevel(Level({top}, 1,
                     {ItemColor::YELLOW, ItemColor::RED, ItemColor::RED, ItemColor::RED,
                      ItemColor::RED, ItemColor::RED}));
    ASSERT_TRUE(RunUntilState(GameState::Playing));

    TapWorld(Toward(0));
    ASSERT_TRUE(RunUntilState(GameState::Failure, 10));
    ASSERT_TRUE(Runner().RunUntil([&] { return Shown(Constant::ReliveStrip); }, 2));
    Runner().RunSeconds(0.6);  // the strip comes up

    GameObject* hud = GameObject::Find(Hud::NameRoot);
    ASSERT_NE(hud, nullptr);
    GameObject* relive = Hud::FindBelow(*hud, Hud::NameReliveButton);
    ASSERT_NE(relive, nullptr);
    TapUi(*relive);
    ASSERT_TRUE(Runner().RunUntil([] { return AdStage::IsShowingFullScreen(); }, 3));
    EXPECT_EQ(State(), GameState::Failure);  // nothing is granted before the video's end

    ASSERT_TRUE(RunUntilState(GameState::Playing, 4));
    EXPECT_FALSE(AdStage::IsShowingFullScreen());
    EXPECT_EQ(Runtime().PlayerData().SurplusBall(), 5);

    // A red ball into the red row, away from the yellow one: the row falls and frees the pet.
    TapWorld(Toward(28));
    ASSERT_TRUE(RunUntilState(GameState::Success, 10));
    EXPECT_TRUE(Runner().RunUntil([&] { return Shown(Constant::SuccessPage); }, 6));
}

}  // namespace
}  // namespace boardfix
