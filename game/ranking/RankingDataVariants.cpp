/*
 * Supplies the parts in which the ranking sources differ: the board ids of the two platforms and
 * the generated rows of the dummy. Both platform classes go through BoardSetting and differ only
 * in the platform name they pass.
 */
#include "game/ranking/RankingDataForAndroid.h"
#include "game/ranking/RankingDataForDummy.h"
#include "game/ranking/RankingDataForIOS.h"
#include "services/settings/Settings.h"

namespace {
// The board id setting of a platform ("Ranking.<platform>.<type>"); nothing when it is unset.
std::optional<std::string> BoardSetting(const char* platform, RankingType type) {
    // Only these three boards have an id; another type gives nothing before a setting is read.
    switch (type) {
        case RankingType::LevelRank:
        case RankingType::RescueRank:
        case RankingType::WealthRank:
            break;
        default:
            return std::nullopt;
    }
    std::string id =
        Settings::Get(std::string("Ranking.") + platform + "." + RankingTypeName(type));
    if (id.empty()) return std::nullopt;
    return id;
}
}  // namespace

std::optional<std::string> RankingDataForAndroid::GetRankingID(RankingType type) {
    return BoardSetting("Android", type);
}

std::optional<std::string> RankingDataForIOS::GetRankingID(RankingType type) {
    return BoardSetting("IOS", type);
}

Task RankingDataForDummy::LoadData() {
    // The co_return is what makes this body a coroutine, so a caller can await it like a real
    // load.
    co_return;
}

std::optional<RankingRows> RankingDataForDummy::GetRankingData(RankingType) {
    RankingRows rows;
    for (int i = 0; i < RankingCount; ++i) {
        RankingRowData row;
        row.id = row.nick = "Dummy" + std::to_string(i);
        // Ranks and keys start at 1 while i starts at 0: i = 0 gives key 1, rank 1, score 100, and
        // i = 9 gives key 10, rank 10, score 91.
        row.rank = i + 1;
        row.score = 100 - i;
        rows.emplace(i + 1, std::move(row));
    }
    return rows;
}
