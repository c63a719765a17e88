/*
 * Photographs the lobby, its map and its dialogs from a prepared player state. PrepareLobbyShots
 * writes the stored progress and has to run before TakeLobbyShots, which starts the game on it,
 * then adjusts lives and timers once the lobby is up. The pictures share that one running game, so
 * each step puts back what it opened before the next begins, and the step that uses up the lives
 * comes last.
 */
#include "tools/screens/LobbyShots.h"

#include <cstdio>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/ScrollRect.h"
#include "game/GameBoot.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/scenes/LobbyScene.h"
#include "game/shell/clock/TimeData.h"
#include "game/shell/state/PersistData.h"
#include "game/ui/hud/HudTemplates.h"
#include "game/ui/map/ChapterCtrl.h"
#include "tools/screens/Session.h"

namespace {

// Gives null while the lobby canvas doesn't exist yet, so it can be polled as a sign of readiness
// during start-up.
GameObject* Below(const char* name) {
    GameObject* canvas = GameObject::Find(LobbyScene::NameCanvas);
    return canvas ? Hud::FindBelow(*canvas, name) : nullptr;
}

}  // namespace

void PrepareLobbyShots() {
    PlayerPrefs::SetInt(PersistData::HighestLevelKey, 13);
    // Twelve ratings for the twelve levels below the highest one, 13; keep the two in step.
    PlayerPrefs::SetString(PersistData::LevelStarKey, "3,3,2,3,1,2,3,3,2,1,3,2");
    PlayerPrefs::SetInt(PersistData::GoldKey, 260);
}

bool TakeLobbyShots(Session& session) {
    if (!GameBoot::Start(std::nullopt)) return false;
    const bool ready = session.WaitFor(
        [] {
            return GameLogic::isLunachGame() && !GameObject::Find("GameLunach") &&
                   Below(LobbyScene::NamePlayButton);
        },
        20);
    if (!ready) {
        std::fprintf(stderr, "roost_screens: the lobby did not open\n");
        return false;
    }
    // Three lives left, refilling in a little under an hour and a half; the free gold taken
    // (else start-up offers it).
    PersistData& data = GameLogic::PersistData();
    data.SpendLife(2);
    const int now = GameLogic::TimeData().GetCurrentSeconds();
    // Both times are set back from the game's own clock, by 36 and by 10 minutes, so the
    // countdowns look alike whenever the pictures are taken.
    PlayerPrefs::SetInt(PersistData::FillLifeTimeKey, now - 2160);
    PlayerPrefs::SetInt(PersistData::RewardGoldTimeKey, now - 600);
    // Start-up offers the free gold it finds available: it goes before the pictures.
    session.Seconds(2.0);
    EngineProxy::CloseDialog();
    EngineProxy::CloseDialog();
    session.Seconds(1.0);
    session.Shot("lobby.png");

    GameObject* list = Below(LobbyScene::NameLevelList);
    if (!list) return false;
    list->GetComponent<ScrollRect>()->SetVerticalNormalizedPosition(1);
    session.Seconds(0.6);
    session.Shot("lobby-top.png");

    GameObject* mapButton = Below(LobbyScene::NameMapButton);
    GameObject* section = Below(LobbyScene::NameMapSection);
    if (!mapButton || !section) return false;
    // The callback is called directly instead of through a click; the button above is only checked
    // to be there. The second call below unfolds the map again.
    section->GetComponent<ChapterCtrl>()->ChangeChapterClickCallback();
    session.Seconds(0.8);
    session.Shot("lobby-forest.png");
    section->GetComponent<ChapterCtrl>()->ChangeChapterClickCallback();
    session.Seconds(0.8);

    // The free gold cooling down.
    EngineProxy::OpenDialog(DialogType::RewardGold);
    session.Seconds(1.0);
    session.Shot("free-gold.png");
    EngineProxy::CloseDialog();
    session.Seconds(0.3);

    EngineProxy::OpenDialog(DialogType::Settings);
    session.Seconds(1.0);
    session.Shot("settings.png");
    EngineProxy::CloseDialog();
    session.Seconds(0.3);

    // A start without a life: the lives go, then the play button is pressed.
    GameLogic::PersistData().SpendLife(GameLogic::PersistData().Life());
    GameLogic::StartWithLife(GameLogic::PersistData().HighestLevel());
    session.Seconds(1.0);
    session.Shot("no-life.png");
    return true;
}
