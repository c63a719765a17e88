/*
 * Plays one level through a loss, a revive video and the ranking dialog, taking a picture at each
 * stop. PrepareAdShots must run before the level opens, because TakeAdShots relies on the ad
 * manager, the dialog layers and the ranking data it sets up. The steps build on each other, so
 * the first wait that runs out ends the sequence with a message and false.
 */
#include "tools/screens/AdShots.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdsManager.h"
#include "game/core/Constant.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/ranking/RankingDataForAndroid.h"
#include "game/ranking/screens/RankingCtrl.h"
#include "game/ranking/screens/RankingList.h"
#include "game/ui/hud/HudTemplates.h"
#include "services/ads/AdStage.h"
#include "services/games/GamesServicesSetup.h"
#include "tools/screens/Session.h"

namespace {

// Runs the leaderboards' load as the ranking button would.
struct Loader : Component {};

// Without a level runtime this reports Loading, so a wait may poll it before the level exists.
GameState State() {
    LevelRuntime* r = GameLogic::LevelRuntime();
    return r ? r->State() : GameState::Loading;
}

// Needs an object with a RectTransform. Time passes between press and release so that they do not
// fall together; the tap lands in the middle, at x 120 for a box at 100 that is 40 wide.
void Tap(Session& session, GameObject& o) {
    const Rect box = o.GetComponent<RectTransform>()->ScreenRect();
    Input::QueueMouseMove(Input::FromWindowPixels(box.x + box.width / 2, box.y + box.height / 2));
    Input::QueueMouseButton(0, true);
    session.Seconds(0.05);
    Input::QueueMouseButton(0, false);
    session.Seconds(0.05);
}

// Returns false so that a caller can report and leave in one statement.
bool Fail(const char* what) {
    std::fprintf(stderr, "roost_screens: %s\n", what);
    return false;
}

}  // namespace

void PrepareAdShots() {
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    for (const char* path : {"Persistent/DialogCanvas", "Persistent/PopupCanvas"}) {
        if (GameObject* layer = GameObject::Instantiate(path)) GameObject::DontDestroyOnLoad(layer);
    }
    GameObject* ads = GameObject::Create("Ads");
    ads->AddComponent<AdsManager>();
    GameObject::DontDestroyOnLoad(ads);
    if (auto games = ActivateGamesServices()) games->Authenticate(nullptr);
    GameLogic::SetRankingData(std::make_unique<RankingDataForAndroid>());
}

bool TakeAdShots(Session& session) {
    if (!session.WaitFor([] { return State() == GameState::Playing; }, 15))
        return Fail("the level did not start");
    if (!session.WaitFor([] { return AdStage::BannerObject() != nullptr; }, 5))
        return Fail("no banner came");
    session.Seconds(2.2);  // the goal strip has closed
    session.Shot("banner.png");

    // Out of balls: the revive is offered.
    GameLogic::LevelRuntime()->SwitchState(GameState::Failure);
    if (!session.WaitFor([] { return GameObject::Find(Constant::ReliveStrip) != nullptr; }, 3))
        return Fail("no revive strip came");
    session.Seconds(0.8);
    session.Shot("revive.png");

    GameObject* hud = GameObject::Find(Hud::NameRoot);
    // A missing HUD and a missing button both end in the message below.
    GameObject* relive = hud ? Hud::FindBelow(*hud, Hud::NameReliveButton) : nullptr;
    if (!relive) return Fail("the revive strip has no video button");
    Tap(session, *relive);
    if (!session.WaitFor([] { return AdStage::IsShowingFullScreen(); }, 4))
        return Fail("no video came");
    session.Seconds(2.6);  // past the point where it may be skipped
    session.Shot("video.png");
    // Nothing is tapped after the picture, so the video has to end by itself within these ten
    // seconds.
    if (!session.WaitFor([] { return State() == GameState::Playing; }, 10))
        return Fail("the level did not go on after the video");

    // Without the ranking template the run still counts as a success, with the three pictures
    // taken so far.
    if (!ObjectTemplate::Find("Dialog/Ranking")) return true;
    // As a player who has just won the first level: far down the level board, whose own row
    // closes the list.
    GameLogic::RankingData()->ReportScore(RankingType::LevelRank, 2);
    session.Seconds(0.5);
    GameObject* host = GameObject::Create("RankingLoader");
    host->AddComponent<Loader>()->StartTask(GameLogic::RankingData()->LoadData());
    if (!session.WaitFor([] { return GameLogic::RankingData()->IsLoaded(); }, 12))
        return Fail("the leaderboards did not load");
    EngineProxy::OpenDialog(DialogType::Ranking);
    session.Seconds(1.2);
    session.Shot("ranking.png");
    GameObject* dialog = GameObject::Find("Ranking");
    RankingCtrl* ctrl = dialog ? dialog->GetComponent<RankingCtrl>() : nullptr;
    if (!ctrl || !ctrl->rankingScrollView) return Fail("the ranking dialog has no list");
    // Rows count from zero, so the last of 50 is 49.
    ctrl->rankingScrollView->ScrollToIndex(ctrl->rankingScrollView->ItemCount() - 1);
    session.Seconds(0.5);
    session.Shot("ranking-own.png");
    return true;
}
