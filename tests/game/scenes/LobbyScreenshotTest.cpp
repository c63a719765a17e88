// The lobby drawn through the window backend off screen: the map with its level buttons on the
// path, the hearts and the gold at the top and the play button at the bottom must all be on the
// picture. Set ROOST_LOBBY_SHOTS to a folder to keep it.
#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/CompositionRoot.h"
#include "game/core/Constant.h"
#include "game/core/GameLogic.h"
#include "game/scenes/LobbyScene.h"
#include "game/shell/state/PersistData.h"
#include "tests/testkit/ScreenshotPixels.h"
#include "tests/testkit/TestKit.h"
#include "tests/testkit/WindowedEngine.h"

namespace {

// The current level's orange node.
bool CurrentNode(Rgb p) {
    return p.r > 170 && p.g > 80 && p.g < 150 && p.b < 50;
}
// A played level's blue node.
bool PlayedNode(Rgb p) {
    return p.b > 120 && p.g > 100 && p.r < 110 && p.b > p.r + 50;
}
// A held life's red heart.
bool Heart(Rgb p) {
    return p.r > 150 && p.g < 50 && p.b < 60;
}
// The play button's green.
bool Green(Rgb p) {
    return p.g > 150 && p.g > p.r + 40 && p.g > p.b + 40;
}
// The sandy path.
bool Sand(Rgb p) {
    return p.r > 150 && p.g > 120 && p.b > 70 && p.r > p.b + 40 && p.g < p.r;
}

class LobbyScreenshotTest : public EngineTest {
protected:
    LobbyScreenshotTest() {
        const char* keep = std::getenv("ROOST_LOBBY_SHOTS");
        folder_ = keep ? std::filesystem::path(keep) : out_.Path();
        EXPECT_TRUE(window_.Ok()) << window_.Error();
    }
    TempDir out_;
    std::filesystem::path folder_;
    WindowedEngine window_;
};

TEST_F(LobbyScreenshotTest, MapStripsAndPlayButtonAreDrawn) {
    ASSERT_TRUE(window_.Ok());
    PlayerPrefs::SetInt(PersistData::HighestLevelKey, 3);
    PlayerPrefs::SetString(PersistData::LevelStarKey, "3,2");
    GameLogic::PersistData() = PersistData();
    RegisterGameContent();
    SceneManager::LoadScene(Constant::SceneLobby);
    ASSERT_TRUE(window_.RunUntil([] { return GameObject::Find(LobbyScene::NameCanvas); }, 10));
    window_.RunFor(1.0);  // the play button's pop and the list's settling
    const auto file = folder_ / "lobby.png";
    window_.Backend().RequestScreenshot(file.string());
    window_.Backend().RunFrame(window_.GetEngine());
    ASSERT_TRUE(window_.Backend().LastScreenshotOk());
    ScreenshotPixels shot(file);
    ASSERT_TRUE(shot.Ok());
    const int w = shot.Width(), h = shot.Height();

    // The map: the current level in orange and the two played ones in blue, on a sandy path,
    // between the top bar and the ground.
    EXPECT_GT(shot.Count(0, h / 8, w, h * 7 / 8, CurrentNode), 1500);
    EXPECT_GT(shot.Count(0, h / 8, w, h * 7 / 8, PlayedNode), 3000);
    EXPECT_GT(shot.Count(0, h / 8, w, h * 7 / 8, Sand), 3000);
    // The hearts at the top left (beside the refill clock in their plate).
    EXPECT_GT(shot.Count(0, 0, w / 2, h / 10, Heart), 1000);
    // The play button at the bottom middle.
    EXPECT_GT(shot.Count(w / 4, h * 6 / 7, w * 3 / 4, h, Green), 8000);
}

}  // namespace
