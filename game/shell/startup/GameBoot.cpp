#include "game/shell/startup/GameBoot.h"

#include <algorithm>

#include "engine/assets/AssetStore.h"
#include "engine/camera/Camera.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/core/Constant.h"
#include "game/core/DataCenter.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/shell/startup/GameContent.h"
#include "game/shell/startup/GameLunach.h"
#include "game/shell/startup/InitData.h"
#include "game/shell/state/PersistData.h"

namespace GameBoot {

namespace {

// Waits for start-up to leave its persistent objects, then asks the switcher for the level.
class LevelLauncher : public Component {
public:
    int level = 1;
    void Start() override { StartTask(Launch()); }

private:
    Task Launch() {
        co_await GameLogic::WaitForLaunach();
        while (GameObject::Find("GameLunach"))
            co_await WaitForNextFrame();
        GameLogic::DataCenter().SetInt(DataCenterType::CurrentLevel, level);
        EngineProxy::SwichScene(Constant::SceneGame);
    }
};

int chosenLevel = 1;
bool startedUp = false;
Connection bootLoaded;

void BuildBoot(Scene&) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->backgroundColor = Color::FromBytes(24, 30, 58);
    GameObject::Create("LevelLauncher")->AddComponent<LevelLauncher>()->level = chosenLevel;
}

}  // namespace

int DefaultLevel() {
    // Read straight from the store: the player state waits for the synchronised clock.
    int level =
        std::clamp(PlayerPrefs::GetInt(PersistData::HighestLevelKey, 1), 1, Constant::MaxLevel);
    // A level the build does not hold (yet) falls back to the last one it has.
    while (level > 1 && AssetStore::Instance().Locate("Level/" + std::to_string(level)).empty())
        --level;
    return level;
}

bool Start(std::optional<int> level) {
    chosenLevel = level.value_or(DefaultLevel());
    if (chosenLevel < 1 || chosenLevel > Constant::MaxLevel) {
        Debug::LogError("Level {0} does not exist (levels are 1 to {1})", chosenLevel,
                        Constant::MaxLevel);
        return false;
    }
    RegisterGameContent();
    SceneManager::RegisterScene(SceneBoot, BuildBoot);
    InitData::LoadAtLaunch();
    // Start-up runs once the first scene has been loaded and woken, before its first frame.
    startedUp = false;
    bootLoaded = SceneManager::SceneLoaded().Connect([](Scene& scene) {
        if (scene.Name() != SceneBoot || startedUp) return;
        startedUp = true;
        GameLunach::Initialize();
    });
    SceneManager::LoadScene(SceneBoot);
    return true;
}

}  // namespace GameBoot
