#include "game/GameBoot.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/CompositionRoot.h"
#include "game/core/Constant.h"
#include "game/core/DataCenter.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameContext.h"
#include "game/core/GameLogic.h"
#include "game/scenes/GameScene.h"
#include "game/shell/startup/GameLunach.h"
#include "game/shell/startup/InitData.h"
#include "game/shell/state/PersistData.h"

namespace GameBoot {

namespace {

// In place of a level number: the newest level reached, known once start-up has read the
// progress.
constexpr int Newest = 0;

// Waits for start-up to leave its persistent objects, then starts the level asked for: from the
// empty start scene when a life is there to spend, else from the lobby, which offers lives.
class LevelLauncher : public Component {
public:
    int level = 1;
    void Start() override { StartTask(Launch()); }

private:
    Task Launch() {
        co_await GameLogic::WaitForLaunach();
        while (GameObject::Find("GameLunach"))
            co_await WaitForNextFrame();
        const bool inLobby = SceneManager::ActiveScene().Name() == Constant::SceneLobby;
        if (!inLobby && GameLogic::PersistData().Life() < 1) {
            EngineProxy::SwichScene(Constant::SceneLobby);  // the launcher comes again there
            co_return;
        }
        GameContext::Current().boot.askedLevel.reset();
        GameLogic::StartWithLife(level == Newest ? GameLogic::PersistData().HighestLevel() : level);
    }
};

void Boot(std::optional<int> level) {
    GameContext::Boot& boot = GameContext::Current().boot;
    boot.askedLevel = level;
    RegisterGameContent();
    SceneManager::RegisterScene(Constant::SceneStart, [](Scene&) {});
    InitData::LoadAtLaunch();
    // Start-up runs once the first scene has been loaded and woken, before its first frame.
    boot.startedUp = false;
    boot.firstSceneLoaded = SceneManager::SceneLoaded().Connect([](Scene& scene) {
        if (scene.Name() != Constant::SceneLobby && scene.Name() != Constant::SceneStart) return;
        GameContext::Boot& boot = GameContext::Current().boot;
        if (!boot.startedUp) {
            boot.startedUp = true;
            GameLunach::Initialize();
        }
        if (boot.askedLevel)
            GameObject::Create("LevelLauncher")->AddComponent<LevelLauncher>()->level =
                *boot.askedLevel;
    });
    SceneManager::LoadScene(level ? Constant::SceneStart : Constant::SceneLobby);
}

}  // namespace

bool Start(std::optional<int> level) {
    if (level && (*level < 1 || *level > Constant::MaxLevel)) {
        Debug::LogError("Level {0} does not exist (levels are 1 to {1})", *level,
                        Constant::MaxLevel);
        return false;
    }
    Boot(level);
    return true;
}

void StartNewestLevel() {
    Boot(Newest);
}

bool OpenLevel(int level) {
    RegisterGameContent();
    GameLogic::DataCenter().SetInt(DataCenterType::CurrentLevel, level);
    if (!GameScene::LoadLevel(level)) return false;
    SceneManager::LoadScene(Constant::SceneGame);
    return true;
}

}  // namespace GameBoot
