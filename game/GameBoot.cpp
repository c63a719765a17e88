#include "game/GameBoot.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/CompositionRoot.h"
#include "game/core/Constant.h"
#include "game/core/GameLogic.h"
#include "game/shell/startup/GameLunach.h"
#include "game/shell/startup/InitData.h"

namespace GameBoot {

namespace {

// Waits for start-up to leave its persistent objects, then starts the level asked for.
class LevelLauncher : public Component {
public:
    int level = 1;
    void Start() override { StartTask(Launch()); }

private:
    Task Launch() {
        co_await GameLogic::WaitForLaunach();
        while (GameObject::Find("GameLunach"))
            co_await WaitForNextFrame();
        GameLogic::StartWithLife(level);
    }
};

std::optional<int> askedLevel;
bool startedUp = false;
Connection lobbyLoaded;

}  // namespace

bool Start(std::optional<int> level) {
    if (level && (*level < 1 || *level > Constant::MaxLevel)) {
        Debug::LogError("Level {0} does not exist (levels are 1 to {1})", *level,
                        Constant::MaxLevel);
        return false;
    }
    askedLevel = level;
    RegisterGameContent();
    InitData::LoadAtLaunch();
    // Start-up runs once the first scene has been loaded and woken, before its first frame.
    startedUp = false;
    lobbyLoaded = SceneManager::SceneLoaded().Connect([](Scene& scene) {
        if (scene.Name() != Constant::SceneLobby || startedUp) return;
        startedUp = true;
        GameLunach::Initialize();
        if (askedLevel)
            GameObject::Create("LevelLauncher")->AddComponent<LevelLauncher>()->level = *askedLevel;
    });
    SceneManager::LoadScene(Constant::SceneLobby);
    return true;
}

}  // namespace GameBoot
