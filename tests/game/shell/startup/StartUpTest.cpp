// Start-up: the order of its steps, the launch flag and the persistent objects it leaves.
#include "game/shell/startup/GameLunach.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/CompositionRoot.h"
#include "game/GameBoot.h"
#include "game/core/ConfigData.h"
#include "game/core/Constant.h"
#include "game/core/DataCenter.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/ranking/RankingData.h"
#include "game/scenes/PersistentTemplates.h"
#include "game/shell/language/LanguageData.h"
#include "game/shell/startup/InitData.h"
#include "game/shell/startup/LogicManager.h"
#include "game/shell/state/PersistData.h"
#include "services/remoteconfig/RemoteConfig.h"
#include "services/settings/Settings.h"
#include "tests/testkit/TestKit.h"

namespace {

// Frames of an empty scene take no time; start-up waits for the clock's answer in real time, up
// to the 5 s it may take and long beyond on a loaded machine (the limit only costs time when
// something is broken).
bool RunUntilInRealTime(HeadlessRunner& runner, const std::function<bool()>& done) {
    // A steady clock is used so that a change of the system time can neither cut the wait short
    // nor stretch it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done() && std::chrono::steady_clock::now() < end) {
        runner.RunFrames(1);
        // Gives the thread that waits for an answer time to work; frames alone would spin through
        // without real time passing.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asked once more after the loop, so a condition met in the very last frame still counts as
    // success.
    return done();
}

class StartUpTest : public EngineTest {
protected:
    StartUpTest() {
        // No time server: the device's clock at once, with no name for a resolver to look up
        // (one that does not answer takes seconds).
        Settings::Override("Constant.TimeServer", "");
        RegisterGameContent();  // start-up runs what the composition root registered
        RemoteConfig::Reset();
        RemoteConfig::SetLatency(0);
    }
    ~StartUpTest() override {
        Settings::ResetForTests();
        RemoteConfig::Reset();
    }
    std::vector<std::string> Lines(std::initializer_list<std::string_view> wanted) {
        std::vector<std::string> out;
        for (const auto& l : log_.Lines()) {
            for (auto w : wanted) {
                if (l.message == w) out.push_back(l.message);
            }
        }
        return out;
    }
};

TEST_F(StartUpTest, MakesTheServicesThenTheFourObjectsInOrder) {
    PlayerPrefs::SetString(PersistData::LanguageKey, "ko");  // picked in Settings last time
    InitData::LoadAtLaunch();
    Runner().RunFrames(2);  // the asset is there before start-up asks for it
    ASSERT_TRUE(InitData::instance());

    bool resumed = false;
    struct Waiter : Component {};
    GameObject::Create("lobby part")->AddComponent<Waiter>()->StartTask([](bool* r) -> Task {
        co_await GameLogic::WaitForLaunach();
        *r = GameLogic::isLunachGame();  // never before the flag
    }(&resumed));

    GameLunach::Initialize();
    ASSERT_TRUE(RunUntilInRealTime(Runner(), [] { return !GameObject::Find("GameLunach"); }));
    Runner().RunFrames(1);
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(GameLogic::isLunachGame());
    EXPECT_NE(GameLogic::RankingData(), nullptr);
    EXPECT_EQ(GameLogic::LanguageData().LanguageCode(), "ko");
    EXPECT_THAT(
        Lines({"GameLunach Initialize ...", "GameLunach Awake ...", "GameLunach StartLunach ...",
               "LunachGame ...", "GameLunach StartLunach LoadAsync Init Finished ...",
               "Wait For Init Data Load", "GameImmortal SoundPlayer", "GameImmortal DialogCanvas",
               "GameImmortal PopupCanvas", "Instantiate GameImmortal",
               "GameLunach StartLunach Instantiate DontDestroy Object Finish ..."}),
        ::testing::ElementsAre(
            "GameLunach Initialize ...", "GameLunach Awake ...", "GameLunach StartLunach ...",
            "LunachGame ...", "GameLunach StartLunach LoadAsync Init Finished ...",
            "Wait For Init Data Load", "GameImmortal SoundPlayer", "GameImmortal DialogCanvas",
            "GameImmortal PopupCanvas", "Instantiate GameImmortal",
            "GameLunach StartLunach Instantiate DontDestroy Object Finish ..."));
    for (const char* name : {"SoundPlayer", "DialogCanvas", "PopupCanvas", "GameImmortal"}) {
        GameObject* o = GameObject::Find(name);
        ASSERT_NE(o, nullptr) << name;
        EXPECT_EQ(o->GetScene(), &GetEngine().PersistentScene()) << name;
    }
}

TEST_F(StartUpTest, FailedConfigurationFetchKeepsTheTunablesAndSaysWhy) {
    // Read before the fetch, so the test does not depend on what the default is.
    const int before = GameLogic::ConfigData().BallScore();
    RemoteConfig::SetFailing(true);
    // Adding a LogicManager is enough to start a fetch; no call is needed.
    GameObject::Create("carrier")->AddComponent<LogicManager>();
    Runner().RunFrames(3);
    EXPECT_EQ(GameLogic::ConfigData().BallScore(), before);
    EXPECT_TRUE(log_.Contains("RemoteConfigCompletedCallback Error ConfigRequestStatus : Failed",
                              LogType::Error));
}

TEST_F(StartUpTest, ConfigurationIsFetchedAgainOnlyOnReturnToTheLobby) {
    // The scenes are empty because only their names matter to the decision to fetch.
    SceneManager::RegisterScene("Lobby", [](Scene&) {});
    SceneManager::RegisterScene("Game", [](Scene&) {});
    GameObject* carrier = GameObject::Create("carrier");
    // Without this the first LoadScene would destroy the carrier, and its LogicManager with it,
    // and no second fetch could be seen.
    GameObject::DontDestroyOnLoad(carrier);
    carrier->AddComponent<LogicManager>();
    Runner().RunFrames(3);
    // Counts fetches by their log line; each comparison adds 1 when the message holds the words
    // and 0 otherwise.
    auto fetches = [&] {
        int n = 0;
        for (const auto& l : log_.Lines())
            n += l.message.find("config change") != std::string::npos;
        return n;
    };
    // The first fetch comes from the component starting, with no scene load involved. Entering
    // "Game" adds none, and coming back to "Lobby" adds the second.
    EXPECT_EQ(fetches(), 1);
    SceneManager::LoadScene("Game");
    Runner().RunFrames(4);
    EXPECT_EQ(fetches(), 1);
    SceneManager::LoadScene("Lobby");
    Runner().RunFrames(4);
    EXPECT_EQ(fetches(), 2);
}

}  // namespace

namespace {

class GameBootTest : public StartUpTest {
protected:
    GameBootTest() {
        sub_ = EngineProxy::OnSwitchScene.Subscribe(
            [this](const std::string& scene) { scenes.push_back(scene); });
    }
    bool StartedUp() {
        return GameLogic::isLunachGame() && !GameObject::Find("GameLunach") &&
               GameObject::Find("GameImmortal");
    }
    std::vector<std::string> scenes;
    Connection sub_;
};

TEST_F(GameBootTest, OpensTheLobbyAndStartsUpInIt) {
    // No level is asked for, so the lobby opens directly.
    ASSERT_TRUE(GameBoot::Start(std::nullopt));
    ASSERT_TRUE(Runner().RunUntil([&] { return StartedUp(); }, 10));
    Runner().RunFrames(5);
    EXPECT_EQ(SceneManager::ActiveScene().Name(), Constant::SceneLobby);
    EXPECT_NE(GameObject::Find("LobbyCanvas"), nullptr);
    // The first lobby is not announced as a switch, so anything that reacts only to OnSwitchScene
    // would miss it.
    EXPECT_TRUE(scenes.empty());
    // The lobby's music plays from the start, not only after a first switch.
    auto* music = GameObject::Find("GameImmortal")->GetComponent<AudioSource>();
    // Stops the test before the clip is dereferenced below.
    ASSERT_TRUE(music->clip());
    EXPECT_EQ(music->clip()->Path(), "LobbyMusic");
    EXPECT_TRUE(music->isPlaying());
}

TEST_F(GameBootTest, ALevelAskedForOpensStraightFromAnEmptyScreenWithALife) {
    std::vector<DialogType> dialogs;
    // Subscribed before the boot, so a dialog opened in its first frames is recorded as well.
    Connection opened =
        EngineProxy::OnOpenDialog.Subscribe([&](DialogType t) { dialogs.push_back(t); });
    ASSERT_TRUE(GameBoot::Start(4));
    bool lobbySeen = false;
    ASSERT_TRUE(RunUntilInRealTime(Runner(), [&] {
        // The condition is checked before each frame, so it also serves to notice whether the
        // lobby was active at any of those moments.
        lobbySeen = lobbySeen || SceneManager::ActiveScene().Name() == Constant::SceneLobby;
        return SceneManager::ActiveScene().Name() == Constant::SceneGame;
    }));
    EXPECT_FALSE(lobbySeen);
    EXPECT_TRUE(StartedUp());
    EXPECT_THAT(scenes, ::testing::ElementsAre(Constant::SceneGame));
    EXPECT_EQ(GameLogic::DataCenter().GetInt(DataCenterType::CurrentLevel), 4);
    // Opening the level costs a life just as from the lobby: a full stock less one.
    EXPECT_EQ(GameLogic::PersistData().Life(), PersistData::MaxLifeNum - 1);
    // The level's music plays with the level; the lobby's free-gold offer waits for the lobby.
    auto* music = GameObject::Find("GameImmortal")->GetComponent<AudioSource>();
    ASSERT_TRUE(music->clip());
    EXPECT_EQ(music->clip()->Path(), "LevelMusic");
    // Time for a late offer to appear; none may open over a level.
    Runner().RunSeconds(3);
    EXPECT_TRUE(dialogs.empty());
}

TEST_F(GameBootTest, TheNewestLevelOpensStraightAsThePlayButtonWouldStartIt) {
    PlayerPrefs::SetInt(PersistData::HighestLevelKey, 6);
    GameBoot::StartNewestLevel();
    ASSERT_TRUE(RunUntilInRealTime(
        Runner(), [&] { return SceneManager::ActiveScene().Name() == Constant::SceneGame; }));
    EXPECT_THAT(scenes, ::testing::ElementsAre(Constant::SceneGame));
    EXPECT_EQ(GameLogic::DataCenter().GetInt(DataCenterType::CurrentLevel), 6);
}

TEST_F(GameBootTest, ALevelAskedForWithoutALifeOpensTheLobbyAndOffersLives) {
    // Spends the full stock, so the level cannot be paid for.
    ASSERT_TRUE(GameLogic::PersistData().SpendLife(PersistData::MaxLifeNum));
    std::vector<DialogType> dialogs;
    Connection opened =
        EngineProxy::OnOpenDialog.Subscribe([&](DialogType t) { dialogs.push_back(t); });
    ASSERT_TRUE(GameBoot::Start(4));
    ASSERT_TRUE(RunUntilInRealTime(Runner(), [&] {
        return SceneManager::ActiveScene().Name() == Constant::SceneLobby &&
               std::count(dialogs.begin(), dialogs.end(), DialogType::RewardLife) > 0;
    }));
    // Unlike a plain start, the lobby is reached here by an announced switch.
    EXPECT_THAT(scenes, ::testing::ElementsAre(Constant::SceneLobby));
    // The level asked for is still remembered, so it is the current one once the player has a life
    // again.
    EXPECT_EQ(GameLogic::DataCenter().GetInt(DataCenterType::CurrentLevel), 4);
    // The free gold is due, but its offer is not stacked on the lives dialog.
    Runner().RunSeconds(6);
    // Exactly one dialog in all, even after six more seconds.
    EXPECT_THAT(dialogs, ::testing::ElementsAre(DialogType::RewardLife));
}

// The other side of the lives dialog's rule: a player who had a life for the level asked for,
// and has one left, gets the free gold offer when the lobby opens after the level.
TEST_F(GameBootTest, ALevelAskedForWithALifeLeftOffersTheFreeGoldInTheLobbyAfterIt) {
    ASSERT_TRUE(GameLogic::PersistData().SpendLife(PersistData::MaxLifeNum - 2));
    std::vector<DialogType> dialogs;
    Connection opened =
        EngineProxy::OnOpenDialog.Subscribe([&](DialogType t) { dialogs.push_back(t); });
    ASSERT_TRUE(GameBoot::Start(4));
    ASSERT_TRUE(RunUntilInRealTime(
        Runner(), [&] { return SceneManager::ActiveScene().Name() == Constant::SceneGame; }));
    ASSERT_EQ(GameLogic::PersistData().Life(), 1);
    EngineProxy::SwichScene(Constant::SceneLobby);  // as the level's Home button does
    ASSERT_TRUE(RunUntilInRealTime(
        Runner(), [&] { return SceneManager::ActiveScene().Name() == Constant::SceneLobby; }));
    Runner().RunSeconds(3);
    EXPECT_THAT(dialogs, ::testing::ElementsAre(DialogType::RewardGold));
}

TEST_F(GameBootTest, RefusesALevelTheGameDoesNotHave) {
    // Levels run from 1 to MaxLevel, so 0 and MaxLevel + 1 are the nearest values outside. Start
    // refuses them by returning false.
    EXPECT_FALSE(GameBoot::Start(0));
    EXPECT_TRUE(log_.Contains("Level 0 does not exist", LogType::Error));
    EXPECT_FALSE(GameBoot::Start(Constant::MaxLevel + 1));
}

}  // namespace
