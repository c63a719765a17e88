/*
 * Prepares the shared ground for ranking screen tests: an active games service with short delays,
 * the Android ranking data in the registry, the texts the screens show and a clock under the
 * test's control. Popup messages and openings of the ranking dialog are recorded for tests to
 * inspect. Signing in is left to the derived test, which must do so before loading boards.
 */
#pragma once
// The leaderboards over the games-services stand-in, signed in, with a clock that tests set to
// the second: the stage of the ranking screen tests.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "game/buttons/DelayClick.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/ranking/RankingDataForAndroid.h"
#include "game/shell/clock/TimeData.h"
#include "game/shell/language/LanguageData.h"
#include "game/shell/state/PersistData.h"
#include "services/games/GamesServices.h"
#include "services/settings/Settings.h"
#include "services/time/TimeSync.h"
#include "tests/testkit/TestKit.h"

namespace rankingfix {

class RankingScreenTest : public EngineTest {
protected:
    RankingScreenTest() {
        GamesServicesOptions o;
        o.storeFile = DataDir() / "games.sqlite";
        o.playerName = "Robin";
        o.scoresLatency = 0.2;
        o.usersLatency = 0.05;
        games = std::make_shared<GamesServices>(o);
        Social::Activate(games);
        GameLogic::SetRankingData(std::make_unique<RankingDataForAndroid>());
        GameLogic::SetLunachGame(true);
        auto& texts = GameLogic::LanguageData().descriptionDict;
        texts[LanguageType::NotLoginDescription] = "Sign in first";
        texts[LanguageType::LoadErrorDescription] = "Could not load";
        texts[LanguageType::RankRewardDescription] = "Daily reward";
        messages_ = EngineProxy::OnPopupMessage.Subscribe(
            [this](const std::string& m) { messages.push_back(m); });
        // Stores the time of each opening, so a test can check when the dialog was asked for as
        // well as how often.
        dialogs_ = EngineProxy::OnOpenDialog.Subscribe([this](DialogType t) {
            if (t == DialogType::Ranking) opened.push_back(Time::RealtimeSinceStartup());
        });
        SetClock(2026, 12, 23, 10, 0, 0);
    }
    ~RankingScreenTest() override {
        // The leaderboard service goes before the games service it talks to.
        GameLogic::SetRankingData(nullptr);
        Social::Activate(nullptr);
        Settings::ResetForTests();
    }

    void SignIn() {
        bool done = false;
        games->Authenticate([&](bool) { done = true; });
        Runner().RunUntil([&] { return done; }, 5);
    }

    // Puts the game's clock at a UTC time; it then stands still until moved.
    void SetClock(int y, unsigned mo, unsigned d, int h, int mi, int s) {
        using namespace std::chrono;
        device =
            DateTime(sys_days(year(y) / month(mo) / day(d)) + hours(h) + minutes(mi) + seconds(s));
        // The clock reads the device member anew at each call, so changing that member is enough
        // to move the game's time.
        GameLogic::TimeData().SetDeviceClock([this] { return device; });
        // Syncing takes milliseconds counted from the network era, not from the Unix epoch, hence
        // the subtraction.
        const auto ms = duration_cast<milliseconds>(device - TimeData::NetworkEra()).count();
        GameLogic::TimeData().SyncTime(static_cast<uint64_t>(ms));
    }
    // Moves only the device time and does not sync again, as time passing on a real device would.
    void AdvanceClock(int secondsLater) { device += std::chrono::seconds(secondsLater); }

    // A button with its delayed click and the component T.
    template <typename T>
    T& MakeButton(const char* name) {
        GameObject* o = GameObject::Create(name);
        o->AddComponent<Button>();
        o->AddComponent<DelayClick>();
        return *o->AddComponent<T>();
    }

    std::shared_ptr<GamesServices> games;
    DateTime device;
    std::vector<std::string> messages;
    std::vector<float> opened;

private:
    // The handlers write to the vectors above. Members are destroyed in reverse order, so these
    // connections go before the vectors do.
    Connection messages_;
    Connection dialogs_;
};

}  // namespace rankingfix
