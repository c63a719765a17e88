#include "game/autoplay/RunAutoplay.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/headless/HeadlessRunner.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/CompositionRoot.h"
#include "game/autoplay/Autoplayer.h"
#include "game/core/Constant.h"
#include "game/core/DataCenter.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameAssetTypes.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/play/PlayTemplates.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/PersistentTemplates.h"
#include "game/shell/startup/LaunchOptions.h"
#include "game/shell/state/PersistData.h"
#include "game/ui/hud/HudTemplates.h"

namespace autoplay {

namespace {

// The empty scene a level is left for before the next one starts.
constexpr const char* BetweenLevels = "AutoplayBetweenLevels";

// Who may follow whom in a level (the transition table of the level states). A repeated state
// never shows, since a switch to the current state announces nothing.
bool Allowed(GameState from, GameState to) {
    using S = GameState;
    switch (from) {
        case S::Loading:
            return to == S::Prelude;
        case S::Prelude:
            return to == S::Playing;
        case S::Playing:
            return to == S::Blocked;
        case S::Blocked:
            return to == S::Playing || to == S::Result;
        case S::Result:
            return to == S::Playing || to == S::Success || to == S::Failure;
        case S::Relive:
            return to == S::Playing;
        case S::Failure:
            return to == S::Relive || to == S::GameOver;
        case S::Success:
        case S::GameOver:
            return false;
    }
    return false;
}

}  // namespace

bool IsAllowedSequence(const std::vector<GameState>& states, std::string* firstBadStep) {
    for (size_t i = 1; i < states.size(); ++i) {
        if (!Allowed(states[i - 1], states[i])) {
            if (firstBadStep) {
                *firstBadStep = fmt::format("{} -> {} at step {}", GameStateName(states[i - 1]),
                                            GameStateName(states[i]), i);
            }
            return false;
        }
    }
    return true;
}

void PrepareEngine(HeadlessRunner& /*runner*/) {
    // The runner has put the engine's modules in already.
    RegisterGameContent();
    SceneManager::RegisterScene(BetweenLevels, [](Scene&) {});
}

std::optional<AutoplayResult> PlayLevel(HeadlessRunner& runner, const AutoplayOptions& options,
                                        std::string& error) {
    if (options.level < 1 || options.level > Constant::MaxLevel) {
        error = fmt::format("there is no level {} (levels are 1 to {})", options.level,
                            Constant::MaxLevel);
        return std::nullopt;
    }
    // Every level starts from the same clock on an empty stage, whatever was played before.
    if (SceneManager::ActiveScene().Name() != BetweenLevels) {
        SceneManager::LoadScene(BetweenLevels);
        runner.RunFrames(2);
    }
    runner.RestartClock();
    Random::InitState(options.seed);
    std::vector<GameState> states{GameState::Loading};
    Connection stateChanges = EngineProxy::OnStateChange.Subscribe([&states] {
        if (const LevelRuntime* runtime = GameLogic::LevelRuntime())
            states.push_back(runtime->State());
    });
    GameLogic::DataCenter().SetInt(DataCenterType::CurrentLevel, options.level);
    if (!GameScene::LoadLevel(options.level)) {
        error = fmt::format("level {} could not be loaded (see the log for why)", options.level);
        return std::nullopt;
    }
    // A scene that is already active is replaced: wait for the new one to wake.
    bool loaded = false;
    Connection onLoaded = SceneManager::SceneLoaded().Connect([&loaded](Scene&) { loaded = true; });
    SceneManager::LoadScene(Constant::SceneGame);
    if (!runner.RunUntil([&loaded] { return loaded; }, 5)) {
        error = "the game scene did not load";
        return std::nullopt;
    }

    // A dear booster asks in a dialog first.
    if (options.boosters) EnsureDialogLayer();
    // The player belongs to the level's scene and goes with it.
    GameObject* playerObject = GameObject::Create("Autoplayer");
    playerObject->SetActive(false);
    auto* player = playerObject->AddComponent<Autoplayer>();
    player->skill = options.skill;
    player->player = options.player;
    player->boosters = options.boosters;
    player->seed = options.seed;
    playerObject->SetActive(true);

    const double start = Time::GameTime();
    Ref<Autoplayer> alive = player;
    runner.RunUntil([alive] { return !alive || alive->Finished(); }, options.maxSeconds);
    if (!alive) {
        error = "the level's scene went away before the level ended";
        return std::nullopt;
    }

    AutoplayResult result = ResultOf(*player);
    result.level = options.level;
    result.states = std::move(states);
    result.simulatedSeconds = Time::GameTime() - start;
    return result;
}

AutoplayResult ResultOf(const Autoplayer& player) {
    AutoplayResult result;
    result.level = GameLogic::DataCenter().GetInt(DataCenterType::CurrentLevel);
    result.finished = player.Finished();
    result.won = player.Won();
    result.shots = player.ShotsFired();
    result.swaps = player.Swaps();
    result.boosters = player.BoostersUsed();
    result.foreseenShots = player.ForeseenShots();
    result.settledShots = player.SettledShots();
    result.shotList = player.Shots();
    if (const LevelRuntime* runtime = GameLogic::LevelRuntime()) {
        result.score = runtime->PlayerData().Score();
        result.stars = result.won ? player.StarsWon() : 0;
        if (const Target* target = runtime->Target()) {
            result.petsRescued = target->CurrentCount();
            result.petsTotal = target->TotalCount();
        }
    }
    return result;
}

std::string FormatSummary(const AutoplayResult& r) {
    const char* outcome = r.won ? "won" : (r.finished ? "lost" : "unfinished");
    // A play without boosters prints what it always printed.
    const std::string boosters = r.boosters > 0 ? fmt::format(" boosters {}", r.boosters) : "";
    return fmt::format("level {} {} score {} stars {} shots {} pets {}/{}{}", r.level, outcome,
                       r.score, r.stars, r.shots, r.petsRescued, r.petsTotal, boosters);
}

}  // namespace autoplay

ScratchDataFolder::ScratchDataFolder() {
    path_ = std::filesystem::temp_directory_path() /
            ("roost-autoplay-" + std::to_string(static_cast<long>(::getpid())));
    // Made by the first who asks for the data folder (most runs never do).
    Application::SetPersistentDataPath(path_);
    PlayerPrefs::OpenInMemory();
    // The run's log would go with the folder unread: it is not kept, nor its lines formatted.
    Debug::TakeEarlyLines();
}

ScratchDataFolder::~ScratchDataFolder() {
    PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

int RunAutoplay(const LaunchOptions& options) {
    autoplay::AutoplayOptions play;
    play.level = options.level.value_or(1);
    if (options.seed) play.seed = *options.seed;
    // A skill names the person model; without one the expert plays.
    if (options.skill) {
        play.skill = *options.skill;
        play.player = Player::Person;
    }
    play.boosters = options.boosters;
    HeadlessRunner runner;
    runner.SetDrawing(false);  // nobody looks at these frames
    autoplay::PrepareEngine(runner);
    // Its own scratch folder holds no gold: it is given a purse to buy boosters with.
    if (play.boosters && options.dataDir.empty()) {
        GameLogic::PersistData().AddGold(ScratchBoosterGold);
    }
    std::string error;
    std::optional<autoplay::AutoplayResult> result = autoplay::PlayLevel(runner, play, error);
    if (!result) {
        std::fprintf(stderr, "roost: %s\n", error.c_str());
        return 2;
    }
    // The summary is a promise that the progress is kept: it is printed only once it is on disk.
    if (!PlayerPrefs::Flush()) {
        std::fprintf(stderr,
                     "roost: level %d was played but its progress could not be stored: %s\n",
                     result->level, PlayerPrefs::LastError().c_str());
        return 3;
    }
    std::printf("%s\n", autoplay::FormatSummary(*result).c_str());
    // Out at once: whoever reads the line may act on it before the process ends.
    std::fflush(stdout);
    return 0;
}
