// RankingData, and the part of GameLogic that installs and reaches it: RankingData,
// RankingService, SetRankingData.

#include "game/ranking/RankingData.h"

#include <algorithm>
#include <set>

#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/core/GameLogic.h"
#include "game/shell/clock/TimeData.h"
#include "game/shell/state/PersistData.h"

namespace {
const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}
}  // namespace

// Gives the text used in log lines; a value outside the three cases falls past the switch to
// "Unknown".
const char* RankingTypeName(RankingType type) {
    switch (type) {
        case RankingType::LevelRank:
            return "LevelRank";
        case RankingType::RescueRank:
            return "RescueRank";
        case RankingType::WealthRank:
            return "WealthRank";
    }
    return "Unknown";
}

// The number itself is never read. What counts is the lifetime: the pointer dies with this object,
// so the weak copies taken by the load callbacks expire at that moment.
RankingData::RankingData() : alive_(std::make_shared<int>(0)) {}

void RankingData::ReportScore(RankingType type, int score) {
    std::optional<std::string> id = GetRankingID(type);
    if (!id) return;
    LeaderboardClient* client = Social::Active();
    if (!client) return;
    // The callback captures nothing of this object, so it needs no check that the service still
    // exists.
    client->ReportScore(score, *id, [](bool ok) {
        Debug::Log("ReportScore ReportScore Finish {0}", TrueFalse(ok));
    });
}

bool RankingData::IsLoaded() {
    return pregress == LoadProgress::LoadFinish;
}

bool RankingData::IsRewardToday() {
    ::TimeData& clock = GameLogic::TimeData();
    return clock.IsSameDay(clock.StoredMoment(PersistData::RankRewardTimeKey, 0));
}

void RankingData::LoadScoreData() {
    LeaderboardClient* client = Social::Active();
    std::weak_ptr<int> alive = alive_;
    for (RankingType type : kRankingTypes) {
        std::shared_ptr<LeaderboardQuery> query = client ? client->CreateQuery() : nullptr;
        std::optional<std::string> id = GetRankingID(type);
        // A board skipped here gets no entry in scoreData, so LoadData, which counts entries,
        // waits until its time-out.
        if (!id || !query) {
            Debug::LogError("Error Create Leaderboard for {0}", RankingTypeName(type));
            continue;
        }
        query->id = *id;
        query->range = {1, RankingCount};
        Debug::Log("----------------------{0}:{1}--------------------", RankingTypeName(type), *id);
        // The callback holds the query because the results are read from it once the answer
        // arrives, after this loop has ended.
        client->LoadScores(query, [this, alive, type, query](bool ok) {
            // Must come before any use of the captured this, which may be gone by now.
            if (alive.expired()) return;
            Debug::Log("LoadScoreData LoadScores {0}", TrueFalse(ok));
            if (!ok) return;
            Debug::Log("{0} : callback data length {1}", RankingTypeName(type),
                       query->scores.size());
            // An empty list still creates an entry, so a board without scores counts as answered;
            // a failed one does not.
            scoreData[type] = query->scores;
            // Only a positive rank counts as a place on the board; otherwise an entry left from
            // before is dropped.
            if (query->localUserScore.rank > 0) {
                ownScore[type] = query->localUserScore;
            } else {
                ownScore.erase(type);
            }
        });
    }
}

void RankingData::LoadUserData() {
    LeaderboardClient* client = Social::Active();
    if (!client) return;
    std::vector<std::string> ids;
    std::set<std::string> seen;
    for (const auto& [type, scores] : scoreData) {
        for (const Score& s : scores) {
            // insert reports true only for a new id, so a player on several boards is requested
            // once, in order of first appearance.
            if (seen.insert(s.userID).second) ids.push_back(s.userID);
        }
    }
    for (const auto& [type, own] : ownScore) {
        if (seen.insert(own.userID).second) ids.push_back(own.userID);
    }
    std::weak_ptr<int> alive = alive_;
    client->LoadUsers(std::move(ids), [this, alive](std::vector<UserProfile> users) {
        if (alive.expired()) return;
        for (UserProfile& u : users) {
            Debug::Log("LoadUserData User : {0}", u.id);
            userData[u.id] = std::move(u);
        }
        // This is the only place that sets LoadFinish; it ends the second wait in LoadData and
        // turns IsLoaded true.
        pregress = LoadProgress::LoadFinish;
    });
}

Task RankingData::LoadData() {
    scoreData.clear();
    userData.clear();
    ownScore.clear();
    pregress = LoadProgress::LoadStart;

    LoadScoreData();
    pregress = LoadProgress::LoadScore;
    float elapsed = 0;
    while (scoreData.size() < std::size(kRankingTypes)) {
        elapsed += Time::DeltaTime();
        if (elapsed > LoadTimeout) {
            Debug::LogWarning("LoadData LoadScoreData Timeout ...");
            // Progress stays at LoadScore, so IsLoaded remains false, yet GetRankingData can still
            // serve the boards that did answer.
            co_return;
        }
        co_await WaitForEndOfFrame();
    }

    LoadUserData();
    pregress = LoadProgress::LoadUser;
    // The second stage gets its own full allowance, so a whole load can take about 10 seconds.
    elapsed = 0;
    while (pregress != LoadProgress::LoadFinish) {
        elapsed += Time::DeltaTime();
        if (elapsed > LoadTimeout) {
            Debug::LogWarning("LoadData LoadUserData Timeout ...");
            co_return;
        }
        co_await WaitForEndOfFrame();
    }
}

std::optional<RankingRows> RankingData::GetRankingData(RankingType current) {
    auto board = scoreData.find(current);
    if (board == scoreData.end()) return std::nullopt;
    RankingRows rows;
    // Works on a copy, so that adding the player's own row leaves scoreData as loaded.
    std::vector<Score> scores = board->second;
    if (auto own = ownScore.find(current); own != ownScore.end()) {
        const bool listed = std::any_of(scores.begin(), scores.end(), [&](const Score& s) {
            return s.userID == own->second.userID;
        });
        if (!listed) scores.push_back(own->second);
    }
    for (const Score& s : scores) {
        RankingRowData row;
        row.id = s.userID;
        row.rank = s.rank;
        row.score = s.value;
        if (auto user = userData.find(s.userID); user != userData.end()) {
            row.nick = user->second.userName;
            row.state = user->second.state;
            row.head = user->second.image;
        }
        // The multimap sorts by rank whatever the order of insertion, so an own row at rank 120
        // lands after the top 50. Equal ranks keep the order in which they were added.
        rows.emplace(row.rank, std::move(row));
    }
    return rows;
}

int RankingData::GetAverageRank() {
    if (scoreData.empty()) return 0;
    LeaderboardClient* client = Social::Active();
    const std::string localId = client ? client->localUser().id : std::string();
    int sum = 0;
    for (const auto& [type, scores] : scoreData) {
        for (const Score& s : scores) {
            // Without a client the local id is empty and matches no row, which makes the sum 0.
            if (!localId.empty() && s.userID == localId) {
                sum += s.rank;
                break;
            }
        }
    }
    // Whole-number division over the loaded boards: ranks 4 and 9 with no place on a third give 13
    // / 3 = 4. The early return above rules out dividing by zero.
    return sum / static_cast<int>(scoreData.size());
}

::RankingData* GameLogic::RankingData() {
    return GameContext::Current().rankingData.get();
}

::RankingService* GameLogic::RankingService() {
    return RankingData();
}

// Takes ownership; the service installed before is destroyed, and its pending answers are then
// dropped.
void GameLogic::SetRankingData(std::unique_ptr<::RankingData> service) {
    // The context cannot know this type: the service goes with the deleter made here.
    GameContext::Current().rankingData = {service.release(), [](::RankingData* r) { delete r; }};
}
