// The whole way round with the keyboard alone, and again with a game controller alone: start-up's
// offer is closed with Escape, Escape in the lobby asks whether to quit, Enter plays, the aim is
// turned and the balls swapped and fired with keys until the level ends, Escape in the level asks
// whether to leave, and the result page's way out leads back to the lobby.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "game/GameBoot.h"
#include "game/core/Constant.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/play/DrawLine.h"
#include "game/play/KeyAim.h"
#include "game/shell/dialogs/DialogCanvas.h"
#include "game/shell/startup/InitData.h"
#include "game/shell/state/PersistData.h"
#include "services/remoteconfig/RemoteConfig.h"
#include "services/settings/Settings.h"
#include "tests/testkit/TestKit.h"

namespace {

// One way of holding the game: which press goes back, which presses the main button or fires,
// which swaps, and what turns the aim to the right.
struct Device {
    const char* name;
    std::function<void(bool)> back, submit, swap, turnRight;
};

void Key(KeyCode key, bool down) {
    Input::QueueKey(key, down);
}
void Pad(GamepadButton button, bool down) {
    Input::QueueGamepadButton(0, button, down);
}

const Device kKeyboard{
    "keyboard", [](bool d) { Key(KeyCode::Escape, d); }, [](bool d) { Key(KeyCode::Return, d); },
    [](bool d) { Key(KeyCode::Tab, d); }, [](bool d) { Key(KeyCode::RightArrow, d); }};
const Device kGamepad{"gamepad", [](bool d) { Pad(GamepadButton::B, d); },
                      [](bool d) { Pad(GamepadButton::A, d); },
                      [](bool d) { Pad(GamepadButton::X, d); },
                      [](bool d) { Input::QueueGamepadAxis(0, GamepadAxis::LeftX, d ? 0.8f : 0); }};

void PrintTo(const Device& device, std::ostream* out) {
    *out << device.name;
}

class KeyControlsTest : public EngineTest, public ::testing::WithParamInterface<Device> {
protected:
    KeyControlsTest() {
        Settings::Override("Constant.TimeServer", "");
        RemoteConfig::Reset();
        RemoteConfig::SetLatency(0);
    }
    ~KeyControlsTest() override {
        Settings::ResetForTests();
        RemoteConfig::Reset();
    }

    // A press and release, as a finger on a key does.
    void Tap(const std::function<void(bool)>& press) {
        press(true);
        Runner().RunFrames(1);
        press(false);
        Runner().RunFrames(1);
    }
    static bool InScene(const char* name) {
        return SceneManager::ActiveScene().Name() == name && !GameLogic::OperationLock();
    }
    // The open dialog on top, or "" when none is.
    static std::string TopDialog() {
        GameObject* layer = GameObject::Find("DialogCanvas");
        auto* dialogs = layer ? layer->GetComponent<DialogCanvas>() : nullptr;
        if (!dialogs || !dialogs->HasOpenDialog()) return "";
        return dialogs->currentDialog.back()->Name();
    }
    bool Settled() {
        return Runner().RunUntil([] { return !GameLogic::OperationLock(); }, 10);
    }
    static bool PageUp(const char* name) {
        GameObject* page = GameObject::Find(name);
        return page && page->ActiveInHierarchy();
    }
};

TEST_P(KeyControlsTest, LobbyLevelResultAndBackWithoutAPointer) {
    const Device& device = GetParam();
    ASSERT_TRUE(GameBoot::Start(std::nullopt));
    ASSERT_TRUE(Runner().RunUntil(
        [] {
            return InScene(Constant::SceneLobby) && GameLogic::isLunachGame() &&
                   !GameObject::Find("GameLunach");
        },
        10));
    Runner().RunSeconds(3);  // whatever start-up offers comes up
    for (int i = 0; i < 3 && !TopDialog().empty(); ++i) {
        Tap(device.back);
        ASSERT_TRUE(Settled());
        Runner().RunSeconds(0.5);
    }
    ASSERT_EQ(TopDialog(), "");

    // Going back from the lobby asks first; going back again stays.
    Tap(device.back);
    ASSERT_TRUE(Runner().RunUntil([] { return TopDialog() == "QuitGame"; }, 5));
    Runner().RunSeconds(0.5);
    Tap(device.back);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(TopDialog(), "");
    EXPECT_FALSE(GetEngine().QuitRequested());

    // The lobby's main button plays the newest level, with a life.
    const int lives = GameLogic::PersistData().Life();
    ASSERT_GT(lives, 0);
    Tap(device.submit);
    ASSERT_TRUE(Runner().RunUntil([] { return InScene(Constant::SceneGame); }, 10));
    EXPECT_EQ(GameLogic::PersistData().Life(), lives - 1);
    auto playing = [] {
        const LevelRuntime* level = GameLogic::LevelRuntime();
        return level && level->State() == GameState::Playing;
    };
    ASSERT_TRUE(Runner().RunUntil(playing, 20));
    Runner().RunSeconds(1);  // the scene has brightened

    // Leaving asks first; going back from the question keeps playing.
    Tap(device.back);
    ASSERT_TRUE(Runner().RunUntil([] { return TopDialog() == "LeaveLevel"; }, 5));
    Runner().RunSeconds(0.5);
    Tap(device.back);
    ASSERT_TRUE(Settled());
    EXPECT_EQ(TopDialog(), "");
    EXPECT_TRUE(InScene(Constant::SceneGame));

    // Turning the aim shows the line at once, toward where it points.
    GameObject* line = GameObject::Find("DrawLine");
    ASSERT_NE(line, nullptr);
    auto* aim = line->GetComponent<KeyAim>();
    device.turnRight(true);
    Runner().RunSeconds(0.3);
    device.turnRight(false);
    Runner().RunFrames(2);
    EXPECT_GT(aim->Angle(), 3);
    EXPECT_LT(aim->Angle(), 40);
    EXPECT_GT(line->GetComponent<DrawLine>()->PlacedPoints(), 0);
    EXPECT_GT(line->GetComponent<DrawLine>()->Waypoints().back().x,
              line->GetComponent<DrawLine>()->Waypoints().front().x);

    int swaps = 0;
    auto swapped = EngineProxy::OnBallChange.Subscribe([&] { ++swaps; });
    Tap(device.swap);
    EXPECT_EQ(swaps, 1);

    // A shot along the aim joins the board.
    const int shotsBefore = GameLogic::LevelRuntime()->PlayerData().UsedBall();
    const size_t onBoard = GameObject::FindGameObjectsWithTag(Constant::TagFixedBall).size();
    ASSERT_TRUE(Runner().RunUntil(playing, 5));
    Tap(device.submit);
    ASSERT_TRUE(Runner().RunUntil(playing, 10));
    EXPECT_EQ(GameLogic::LevelRuntime()->PlayerData().UsedBall(), shotsBefore + 1);
    EXPECT_GE(GameObject::FindGameObjectsWithTag(Constant::TagFixedBall).size() + 2, onBoard)
        << "the shot stuck, or cleared a group";
    EXPECT_NE(GameObject::FindGameObjectsWithTag(Constant::TagFixedBall).size(), onBoard);

    // Fire until the level ends, one shot whenever one may go.
    auto ended = [] {
        return PageUp(Constant::SuccessPage) || PageUp(Constant::FailurePage) ||
               PageUp(Constant::ReliveStrip);
    };
    for (int i = 0; i < 400 && !ended(); ++i) {
        if (playing()) Tap(device.submit);
        Runner().RunFrames(10);
    }
    ASSERT_TRUE(ended());
    EXPECT_GT(GameLogic::LevelRuntime()->PlayerData().UsedBall(), shotsBefore);
    // The way out of the revive offer gives it up; the way out of a result page goes home.
    for (int i = 0; i < 4 && !InScene(Constant::SceneLobby); ++i) {
        Runner().RunSeconds(3);  // the page comes up
        Tap(device.back);
        Runner().RunUntil([] { return InScene(Constant::SceneLobby); }, 3);
    }
    EXPECT_TRUE(InScene(Constant::SceneLobby));
}

INSTANTIATE_TEST_SUITE_P(Devices, KeyControlsTest, ::testing::Values(kKeyboard, kGamepad),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
