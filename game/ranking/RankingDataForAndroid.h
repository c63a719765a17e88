#pragma once
// The leaderboards of the first platform; its board ids are the settings
// "Ranking.Android.LevelRank", "Ranking.Android.RescueRank" and "Ranking.Android.WealthRank".

#include "game/ranking/RankingData.h"

class RankingDataForAndroid : public RankingData {
public:
    std::optional<std::string> GetRankingID(RankingType type) override;
};
