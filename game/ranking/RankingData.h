#pragma once
// The game's side of the leaderboards: reports new totals, loads the top 50 of each board with
// the players' profiles (in stages, each with a 5-second time-out), builds display rows,
// computes the player's average position and tells whether today's ranking reward was taken.
//
// Talks to the active games-services client (Social::Active()); a variant supplies the board ids.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "game/core/RankingService.h"
#include "game/core/RankingType.h"
#include "game/ranking/RankingRowData.h"
#include "services/games/LeaderboardClient.h"

// Rows keyed by rank, best first; players sharing a rank are all kept, in the service's order.
using RankingRows = std::multimap<int, RankingRowData>;

class RankingData : public RankingService {
public:
    enum class LoadProgress : int32_t {
        LoadStart = 0,
        LoadScore = 1,
        LoadUser = 2,
        LoadFinish = 3
    };

    static constexpr int RankingCount = 50;
    static constexpr float LoadTimeout = 5.0f;

    RankingData();
    ~RankingData() override = default;
    RankingData(const RankingData&) = delete;
    RankingData& operator=(const RankingData&) = delete;

    LoadProgress pregress = LoadProgress::LoadStart;
    std::map<RankingType, std::vector<Score>> scoreData;
    std::map<std::string, UserProfile> userData;
    // The local player's score per board as the service ranks it, wherever that is; boards
    // the player has no score on are absent.
    std::map<RankingType, Score> ownScore;

    // The player's mean position over the loaded boards (0 where absent); 0 when none loaded.
    int GetAverageRank() override;
    // Frame task: reloads every board and then the profiles of their players.
    virtual Task LoadData();
    virtual bool IsLoaded();
    // Fresh rows of a board, or nothing when its scores are not loaded; the player's own row
    // closes them when it is not among them.
    virtual std::optional<RankingRows> GetRankingData(RankingType current);
    // The board id of a type on this platform; nothing when there is none.
    virtual std::optional<std::string> GetRankingID(RankingType type) = 0;

    // Sends a score to the type's board and logs the service's answer; skipped without an id.
    void ReportScore(RankingType type, int score) override;
    // True when the daily ranking reward was already taken on today's date.
    bool IsRewardToday() override;

protected:
    void LoadScoreData();
    void LoadUserData();

private:
    // Answers of the service hold this weakly; one that arrives after the service is gone is
    // dropped.
    std::shared_ptr<int> alive_;
};
