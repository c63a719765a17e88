/*
 * Keeps the remote configuration, the games sign-in and the once-a-second rules going. OnEnable
 * connects the two signals that drive the configuration: a loaded lobby triggers a fetch, and a
 * completed fetch lands in the game's config. Update gathers frame time and runs the two tick
 * rules from it.
 */
#include "game/shell/startup/LogicManager.h"

#include "engine/core/Debug.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "game/core/Constant.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/RankingService.h"
#include "game/shell/state/PersistData.h"
#include "services/games/GamesServicesSetup.h"
#include "services/remoteconfig/RemoteConfig.h"

void LogicManager::Awake() {
    // The id has to be in place before Start sends the first fetch.
    RemoteConfig::SetCustomUserId(SystemInfo::DeviceUniqueIdentifier());
}

void LogicManager::OnEnable() {
    configConnection_ = RemoteConfig::FetchCompleted().Connect(
        [this](const ConfigResponse& r) { RemoteConfigCompletedCallback(r); });
    sceneConnection_ =
        SceneManager::SceneLoaded().Connect([this](Scene& s) { LoadSceneFinishCallback(s); });
}

void LogicManager::OnDisable() {
    // Both handlers capture `this`, so they must not stay connected once the component is
    // disabled.
    configConnection_.Disconnect();
    sceneConnection_.Disconnect();
}

void LogicManager::Start() {
    RemoteConfig::FetchConfigs();
    Login();
}

void LogicManager::LoadSceneFinishCallback(Scene& scene) {
    if (scene.Name() == Constant::SceneLobby) RemoteConfig::FetchConfigs();
}

void LogicManager::RemoteConfigCompletedCallback(const ConfigResponse& response) {
    // A failed fetch changes nothing: the game goes on with the config it already has.
    if (response.status == ConfigRequestStatus::Success) {
        GameLogic::ResetConfig(RemoteConfig::AppConfig());
    } else {
        Debug::LogError(std::string("RemoteConfigCompletedCallback Error ConfigRequestStatus : ") +
                        ConfigRequestStatusName(response.status));
    }
}

void LogicManager::Login() {
    auto services = ActivateGamesServices();
    if (!services) return;
    // A failed sign-in is left alone: the next attempt is the next launch.
    services->Authenticate([services](bool success) {
        if (success) Debug::Log("Player Login Success {0}", services->localUser().id);
    });
}

void LogicManager::Update() {
    // At most one tick a frame; after a long frame the surplus carries over.
    dt += Time::DeltaTime();
    // With dt at 2.6 this frame ticks and leaves 1.6, so the next frame ticks again.
    if (dt > 1.0f) {
        dt -= 1.0f;
        TickFillLife();
        TickRankingRewardState();
    }
}

void LogicManager::TickFillLife() {
    ::PersistData& data = GameLogic::PersistData();
    // The time left is stamp plus interval minus now: a stamp of 1000 and an interval of 600 reach
    // zero at 1600, and all lives return at once. Full lives skip the test, which avoids a store
    // write every second.
    if (data.Life() != PersistData::MaxLifeNum && GameLogic::GetFillLifeLastTime() <= 0)
        data.FillLife();
}

void LogicManager::TickRankingRewardState() {
    ::RankingService* ranking = GameLogic::RankingService();
    // Without a ranking service this counts as no reward. Only a change is announced, and since
    // the remembered state starts as false, a reward already waiting is announced at the first
    // tick.
    const bool today = ranking && ranking->IsRewardToday();
    if (today != lastRankingState) {
        lastRankingState = today;
        EngineProxy::ChangeRewardState();
    }
}
