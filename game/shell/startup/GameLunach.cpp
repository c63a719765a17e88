// GameLunach, and the part of GameLogic that start-up runs: InitLogic, WaitForLaunach.

#include "game/shell/startup/GameLunach.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "game/core/GameLogic.h"
#include "game/shell/clock/TimeData.h"
#include "game/shell/language/LanguageData.h"
#include "game/shell/startup/InitData.h"
#include "services/analytics/Analytics.h"

void GameLunach::Initialize() {
    Debug::Log("GameLunach Initialize ...");
    Input::SetMultiTouchEnabled(false);
    GameObject::Create("GameLunach")->AddComponent<GameLunach>();
}

void GameLunach::Awake() {
    Debug::Log("GameLunach Awake ...");
    StartTask(StartLunach());
}

Task GameLunach::StartLunach() {
    Debug::Log("GameLunach StartLunach ...");
    co_await GameLogic::InitLogic();
    Debug::Log("GameLunach StartLunach LoadAsync Init Finished ...");
    co_await InitData::InstantiateObject();
    Debug::Log("GameLunach StartLunach Instantiate DontDestroy Object Finish ...");
    GameObject::Destroy(&gameObject());
}

Task GameLogic::InitLogic() {
    Debug::Log("LunachGame ...");
    // The clock is asked in the background so the window keeps drawing; start-up still waits
    // for its answer (or its fallback) before going on.
    co_await TimeData().SyncTimeInBackground();
    co_await LanguageData().LoadLanguageData();
    Analytics::SetUserId(SystemInfo::DeviceUniqueIdentifier());
    if (GameLunach::installRankingData) GameLunach::installRankingData();
    SetLunachGame(true);
}

Task GameLogic::WaitForLaunach() {
    // The first test is made at once, then one a frame.
    if (!isLunachGame()) co_await WaitUntil([] { return isLunachGame(); });
}
