#pragma once
// The facade of the game's shared state: the services, the level being played and the counted
// input lock, all held by the current GameContext (game/core/GameContext.h). Services are made
// on first access and kept as long as their context; the level runtime is replaced each time the
// game scene is loaded.
//
// Each accessor is defined beside the service it returns, the one place that knows the whole
// type and so can make it:
//   OperationLock, SetOperationLock, LockCount,
//   isLunachGame, SetLunachGame                      game/core/GameLogic.cpp
//   LevelRuntime, CreateLevelRuntime, ReliveGame     game/core/LevelRuntime.cpp
//   DataCenter                                       game/core/DataCenter.cpp
//   ConfigData, ResetConfig                          game/core/ConfigData.cpp
//   PersistData, GetFillLifeLastTime                 game/shell/state/PersistData.cpp
//   LanguageData                                     game/shell/language/LanguageData.cpp
//   TimeData                                         game/shell/clock/TimeData.cpp
//   RankingData, RankingService, SetRankingData      game/ranking/RankingData.cpp
//   InitLogic, WaitForLaunach                        game/shell/startup
//   RewardGold, RankingReward, StartGame, GetRankRewardLife, GetRankRewardGold,
//   GetGoldRewardLastTime                            game/shell/state/Rewards.cpp
// Inside this class the service names are the accessors; write the types as ::PersistData.

#include <map>
#include <memory>
#include <string>

#include "engine/core/Task.h"
#include "game/core/GameContext.h"

class LevelRuntime;
class LanguageData;
class PersistData;
class DataCenter;
class RankingData;
class RankingService;
class ConfigData;
class TimeData;
class LevelData;
class DisplayData;

class GameLogic {
public:
    GameLogic() = delete;

    // The level being played; nullptr before the first level was loaded. Never created here.
    static ::LevelRuntime* LevelRuntime();
    // The same runtime, for holders that must keep it alive past a replacement.
    static std::shared_ptr<::LevelRuntime> LevelRuntimeShared();
    static ::LanguageData& LanguageData();
    static ::PersistData& PersistData();
    static ::DataCenter& DataCenter();
    static ::ConfigData& ConfigData();
    static ::TimeData& TimeData();
    // The leaderboard service start-up installed; nullptr before that. Never created here.
    static ::RankingData* RankingData();
    static void SetRankingData(std::unique_ptr<::RankingData> service);
    // The same service as the shell sees it (reports, average rank, today's reward); nullptr
    // before start-up installed it.
    static ::RankingService* RankingService();

    // True while any level of the input lock is held.
    static bool OperationLock() { return GameContext::Current().lockCount > 0; }
    // True takes one level of the input lock, false releases one; OnLockChange is raised only
    // when the lock turns on or off.
    static void SetOperationLock(bool val);
    static int LockCount() { return GameContext::Current().lockCount; }

    // Makes a running level of the two records and builds its slot grid. With either record
    // missing it logs an error and the current runtime stays.
    static void CreateLevelRuntime(std::shared_ptr<const LevelData> structData,
                                   std::shared_ptr<const DisplayData> displayData);
    // The reward of the revive video: 5 more balls and the level resumes.
    static void ReliveGame();
    // Takes the tunables of a fetched remote configuration (integers by key).
    static void ResetConfig(const std::map<std::string, int>& rf);

    // Start-up frame tasks: InitLogic brings up the services and sets isLunachGame;
    // WaitForLaunach ends in the first frame that finds it set.
    static Task InitLogic();
    static Task WaitForLaunach();

    // Lives, gold and timed rewards.
    static void RewardGold();
    static void RankingReward();
    static void StartGame();
    // Stores `level` as the level to play, then starts it with one life, or opens the lives
    // dialog (spending nothing) when none is left.
    static void StartWithLife(int level);
    static int GetRankRewardLife();
    static int GetRankRewardGold();
    static int GetGoldRewardLastTime();
    static int GetFillLifeLastTime();

    // Start-up has finished; set once a run and never cleared.
    static bool isLunachGame() { return GameContext::Current().isLunachGame; }
    static void SetLunachGame(bool value) { GameContext::Current().isLunachGame = value; }
};

// One level of the input lock, held while the object lives or until Release. A frame task that
// keeps one as a local or a parameter lets it go however it ends: finished, stopped, or with its
// object destroyed.
class OperationLockLevel {
public:
    OperationLockLevel() { GameLogic::SetOperationLock(true); }
    ~OperationLockLevel() { Release(); }
    OperationLockLevel(OperationLockLevel&& other) noexcept : held_(other.held_) {
        other.held_ = false;
    }
    OperationLockLevel& operator=(OperationLockLevel&&) = delete;
    OperationLockLevel(const OperationLockLevel&) = delete;
    OperationLockLevel& operator=(const OperationLockLevel&) = delete;

    void Release() {
        if (!held_) return;
        held_ = false;
        GameLogic::SetOperationLock(false);
    }

private:
    bool held_ = true;
};
