// Scene switches: what is loaded for each scene, the order of lock, activation and fades, and
// the music's reactions to the level and the switch.
#include "game/shell/switching/SwitchManager.h"

#include <fstream>
#include <thread>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SqliteDatabase.h"
#include "engine/ui/Image.h"
#include "game/core/DataCenter.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameAssetTypes.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/scenes/PersistentTemplates.h"
#include "game/shell/state/PersistData.h"
#include "game/shell/switching/MultitaskParallelism.h"
#include "game/shell/switching/MusicHold.h"
#include "services/analytics/Analytics.h"
#include "tests/testkit/TestKit.h"

namespace {

// A short silent WAV, enough for the music source to hold.
void WriteWav(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    // 4410 samples at 44100 per second last 0.1 s; at two bytes each that is 8820 bytes of data.
    const uint32_t samples = 4410, bytes = samples * 2;
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size leaves out its own first eight bytes: 36 bytes of remaining header plus 8820
    // of data give 8856.
    u32(36 + bytes);
    out << "WAVEfmt ";
    // The commas run left to right, so the fields land in file order: block size 16, PCM, one
    // channel, sample rate, bytes per second (44100 * 2), bytes per frame, bits per sample.
    u32(16), u16(1), u16(1), u32(44100), u32(88200), u16(2), u16(16);
    out << "data";
    u32(bytes);
    out << std::string(bytes, '\0');
}

class SwitchManagerTest : public EngineTest {
protected:
    SwitchManagerTest() {
        RegisterGameAssetTypes();
        previousRoots_ = AssetStore::Instance().Roots();
        WriteWav(music_.Path() / "LevelMusic.wav");
        WriteWav(music_.Path() / "LobbyMusic.wav");
        auto roots = previousRoots_;
        // The test's folder goes ahead of the usual roots, which stay in the list because records
        // such as Level/3 are not written here.
        roots.insert(roots.begin(), music_.Path());
        AssetStore::Instance().SetRoots(roots);
        SceneManager::RegisterScene("Game", [this](Scene&) {
            // Noted while the scene is being built, so a test can tell whether the level's runtime
            // was there by then. It stays null if the Game scene is never built.
            runtimeAtBuild = GameLogic::LevelRuntime();
            GameObject::Create("GameSceneRoot");
        });
        SceneManager::RegisterScene("Lobby", [](Scene&) { GameObject::Create("LobbySceneRoot"); });
        EnsurePersistentSinks();
        switcher = GameObject::Find("GameImmortal")->GetComponent<SwitchManager>();
        Runner().RunFrames(1);
    }
    // The asset store is shared, so without this the roots would still name this test's folder
    // afterwards.
    ~SwitchManagerTest() override { AssetStore::Instance().SetRoots(previousRoots_); }

    // Switches to level 1 and waits until its fade-in has ended; the level's runtime.
    LevelRuntime* PlayLevelOne() {
        GameLogic::DataCenter().SetInt(DataCenterType::CurrentLevel, 1);
        EngineProxy::SwichScene("Game");
        Runner().RunUntil(
            [&] {
                // An inactive mask alone does not show that the switch has happened, so the
                // scene's root must exist as well.
                return !switcher->globalMask->gameObject().ActiveSelf() &&
                       GameObject::Find("GameSceneRoot");
            },
            5);
        return GameLogic::LevelRuntime();
    }

    TempDir music_;
    std::vector<std::filesystem::path> previousRoots_;
    SwitchManager* switcher;
    LevelRuntime* runtimeAtBuild = nullptr;
};

TEST_F(SwitchManagerTest, SwitchToALevelLoadsItsDataBeforeTheSceneWakes) {
    GameLogic::DataCenter().SetInt(DataCenterType::CurrentLevel, 3);
    EngineProxy::SwichScene("Game");
    // No frame has run yet: the lock is taken inside the SwichScene call itself.
    EXPECT_TRUE(GameLogic::OperationLock());
    bool sawLockReleasedBeforeFadeIn = false;
    Runner().RunUntil(
        [&] {
            if (GameObject::Find("GameSceneRoot") && !GameLogic::OperationLock()) {
                // One frame is enough to set this for good: scene built, lock off and mask still
                // more than half opaque. If the lock were held until the fade-in ended, no such
                // frame would come.
                sawLockReleasedBeforeFadeIn |= switcher->globalMask->color.a > 0.5f;
            }
            return GameObject::Find("GameSceneRoot") &&
                   !switcher->globalMask->gameObject().ActiveSelf();
        },
        5);
    ASSERT_NE(GameObject::Find("GameSceneRoot"), nullptr);
    ASSERT_NE(runtimeAtBuild, nullptr);
    EXPECT_EQ(runtimeAtBuild->StructData().Path(), "Level/3");
    EXPECT_TRUE(log_.Contains("LoadScene LevelData"));
    EXPECT_TRUE(log_.Contains("LoadScene DisplayData"));
    EXPECT_TRUE(log_.Contains("LoadScene AudioClip"));
    ASSERT_TRUE(switcher->backgroundMusic);
    EXPECT_EQ(switcher->backgroundMusic->Path(), "LevelMusic");
    EXPECT_TRUE(switcher->groundMusic->isPlaying());
    EXPECT_FLOAT_EQ(switcher->groundMusic->volume, 1);
    EXPECT_TRUE(sawLockReleasedBeforeFadeIn);
    // The persistent objects outlive the switch.
    EXPECT_EQ(GameObject::Find("GameImmortal")->GetComponent<SwitchManager>(), switcher);
}

TEST_F(SwitchManagerTest, ALevelThatCannotBeOpenedSaysSoAndGoesBackToTheLobby) {
    std::filesystem::create_directories(music_.Path() / "Level");
    // Level 98 is thus found but unusable, while 150 has no file, so both ways of failing are
    // covered.
    std::ofstream(music_.Path() / "Level" / "98.json") << R"({"type": "LevelData", "map": 3})";
    for (int level : {150, 98}) {  // no record at all; a broken one
        SCOPED_TRACE(level);
        GameLogic::DataCenter().SetInt(DataCenterType::CurrentLevel, level);
        log_.Clear();
        EngineProxy::SwichScene("Game");
        // In the second round the lobby root of the first is already there. Only the lock, which
        // SwichScene takes at once, keeps this wait from ending before the new switch has run.
        ASSERT_TRUE(Runner().RunUntil(
            [&] { return GameObject::Find("LobbySceneRoot") && !GameLogic::OperationLock(); }, 5));
        EXPECT_EQ(GameObject::Find("GameSceneRoot"), nullptr);
        EXPECT_EQ(runtimeAtBuild, nullptr);
        EXPECT_TRUE(
            log_.Contains("Level " + std::to_string(level) + " cannot be opened", LogType::Error));
        EXPECT_EQ(switcher->backgroundMusic->Path(), "LobbyMusic");
        // Lets the fades end before the next round starts another switch.
        Runner().RunSeconds(0.6);
    }
}

TEST_F(SwitchManagerTest, LobbyLoadsOnlyItsMusicAndMusicOffStaysSilent) {
    GameLogic::PersistData().SetMusicOnOff(false);
    Runner().RunSeconds(0.6);
    // Drops what was logged so far, so the check for level data below sees this switch alone.
    log_.Clear();
    EngineProxy::SwichScene("Lobby");
    Runner().RunUntil(
        [&] { return GameObject::Find("LobbySceneRoot") && !GameLogic::OperationLock(); }, 5);
    Runner().RunSeconds(0.6);
    EXPECT_FALSE(log_.Contains("LoadScene LevelData"));
    // The clip is chosen even with music off; only the playing is held back.
    EXPECT_EQ(switcher->backgroundMusic->Path(), "LobbyMusic");
    EXPECT_FALSE(switcher->groundMusic->isPlaying());
}

TEST_F(SwitchManagerTest, LevelEndPausesTheMusicAndReviveResumesIt) {
    LevelRuntime* runtime = PlayLevelOne();
    ASSERT_TRUE(runtime);
    runtime->SwitchState(GameState::Success);
    Runner().RunSeconds(0.6);
    EXPECT_FALSE(switcher->groundMusic->isPlaying());
    runtime->SwitchState(GameState::Relive);
    Runner().RunSeconds(0.6);
    EXPECT_TRUE(switcher->groundMusic->isPlaying());
    // Playing again is not enough: the volume must also be back at full after the pause.
    EXPECT_FLOAT_EQ(switcher->groundMusic->volume, 1);
}

// Holds are counted. Two takes need two releases, so after the first release the music still
// rests. A surplus release must not take the count below zero, or the next take would no longer
// silence anything. Both settings are tried, since a release must not start music the player
// turned off.
TEST_F(SwitchManagerTest, AHeldMusicRestsAndComesBackWithoutTouchingTheStoredSwitch) {
    for (const bool musicOn : {true, false}) {
        SCOPED_TRACE(musicOn ? "music on" : "music off");
        GameLogic::PersistData().SetMusicOnOff(musicOn);
        Runner().RunSeconds(0.6);
        ASSERT_EQ(switcher->groundMusic->isPlaying(), musicOn);
        MusicHold::Take();
        MusicHold::Take();  // a second ad over the first
        Runner().RunSeconds(0.6);
        EXPECT_FALSE(switcher->groundMusic->isPlaying());
        EXPECT_EQ(GameLogic::PersistData().IsOpenMusic(), musicOn);
        // The default of 1 means a missing key also reads as on, so with music on this passes
        // whether or not the key was written.
        EXPECT_EQ(PlayerPrefs::GetInt(PersistData::IsOpenMusicKey, 1), musicOn ? 1 : 0);
        MusicHold::Release();
        Runner().RunSeconds(0.6);
        EXPECT_FALSE(switcher->groundMusic->isPlaying());
        MusicHold::Release();
        MusicHold::Release();  // a close without its opening changes nothing
        Runner().RunSeconds(0.6);
        EXPECT_EQ(switcher->groundMusic->isPlaying(), musicOn);
        // A scene switch while nothing holds plays as the player chose.
        MusicHold::Take();
        // Loading the lobby's music during a hold must not start it; it may play only after the
        // release below.
        EngineProxy::SwichScene("Lobby");
        Runner().RunUntil(
            [&] { return GameObject::Find("LobbySceneRoot") && !GameLogic::OperationLock(); }, 5);
        Runner().RunSeconds(0.6);
        EXPECT_FALSE(switcher->groundMusic->isPlaying());
        MusicHold::Release();
        Runner().RunSeconds(0.6);
        EXPECT_EQ(switcher->groundMusic->isPlaying(), musicOn);
    }
}

// A hold and the end of a level are separate reasons for silence. Releasing the hold removes only
// its own, so the music returns once the level is revived too.
TEST_F(SwitchManagerTest, AnAdOverAnEndedLevelGivesBackNoMusicTheLevelHadPaused) {
    LevelRuntime* runtime = PlayLevelOne();
    ASSERT_TRUE(runtime);
    runtime->SwitchState(GameState::Failure);
    Runner().RunSeconds(0.6);
    ASSERT_FALSE(switcher->groundMusic->isPlaying());
    // The revive video is skipped: the failure stays quiet.
    MusicHold::Take();
    Runner().RunSeconds(0.6);
    MusicHold::Release();
    Runner().RunSeconds(0.6);
    EXPECT_FALSE(switcher->groundMusic->isPlaying());
    // Watched, the revive brings the music back.
    MusicHold::Take();
    Runner().RunSeconds(0.6);
    MusicHold::Release();
    runtime->SwitchState(GameState::Relive);
    Runner().RunSeconds(0.6);
    EXPECT_TRUE(switcher->groundMusic->isPlaying());
}

TEST_F(SwitchManagerTest, UsageEventsAreWrittenWhenTheGameQuits) {
    Analytics::Reset();
    Analytics::LevelStart(4);
    // Nothing after this may run frames, since the runner is gone. The event, pending until now,
    // must have moved to the file.
    runner_.reset();  // the loop ends: the application quits
    std::string text;
    ASSERT_TRUE(ReadWholeFile(DataDir() / "analytics.jsonl", text));
    EXPECT_NE(text.find(R"("event":"level_start")"), std::string::npos);
    EXPECT_TRUE(Analytics::Pending().empty());
}

TEST_F(SwitchManagerTest, APauseReturnsOnlyOnceWhatWasSavedIsOnDisk) {
    // Another program holds the store for a moment, as a busy disk holds up a commit.
    SqliteDatabase other;
    // A wait of zero makes this connection fail at once instead of waiting if the store is busy.
    ASSERT_TRUE(other.Open(DataDir() / "prefs.sqlite", std::chrono::milliseconds(0)));
    ASSERT_TRUE(other.Exec("BEGIN EXCLUSIVE"));
    GameLogic::PersistData().AddGold(40);
    // The lock must be freed from a second thread, because the pause call below is expected to
    // block this one until the save goes through, about 200 ms later.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        other.Exec("ROLLBACK");
    });
    GetEngine().NotifyApplicationPause(true);
    EXPECT_TRUE(PlayerPrefs::SavesKept());
    // The thread uses the same connection, so it must have finished before the query below.
    release.join();
    // Reading through the other connection shows only what was committed, not a value the game
    // merely holds in memory.
    SqliteStatement gold(other, "SELECT ival FROM prefs WHERE key = 'Gold'");
    ASSERT_TRUE(gold.Next());
    EXPECT_EQ(gold.Int(0), 40);
}

TEST_F(SwitchManagerTest, SpinnerShowsOnlyAfterALockOfMoreThanASecond) {
    GameObject* indicator = switcher->loading;
    // Two objects are involved: the outer one follows the lock at once, while the spinner inside
    // it waits for its delay.
    GameObject* spinner = indicator->GetComponent<Loading>()->loading;
    GameLogic::SetOperationLock(true);
    EXPECT_TRUE(indicator->ActiveSelf());
    Runner().RunSeconds(0.8);
    // At 0.8 s the lock is still under a second old, so a short lock never shows the spinner.
    EXPECT_FALSE(spinner->ActiveSelf());
    GameLogic::SetOperationLock(false);
    EXPECT_FALSE(indicator->ActiveSelf());
    GameLogic::SetOperationLock(true);
    Runner().RunSeconds(1.5);
    EXPECT_TRUE(spinner->ActiveSelf());
    GameLogic::SetOperationLock(false);
}

TEST_F(SwitchManagerTest, EmptyParallelRunEndsAtOnce) {
    auto* runner = switcher->GetComponent<MultitaskParallelism>();
    bool ended = false;
    // The lambda captures nothing and takes pointers as parameters, which the coroutine keeps for
    // itself; captures would be lost with the temporary lambda at the end of this statement.
    switcher->StartTask([](MultitaskParallelism* r, bool* e) -> Task {
        co_await r->Execute();
        *e = true;
    }(runner, &ended));
    // No frame runs in between, so Execute with no tasks must finish within StartTask; waiting
    // even one frame would fail here.
    EXPECT_TRUE(ended);
}

}  // namespace
