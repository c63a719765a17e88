#pragma once
// The leaderboards of the second platform; its board ids are the settings
// "Ranking.IOS.LevelRank", "Ranking.IOS.RescueRank" and "Ranking.IOS.WealthRank".

#include "game/ranking/RankingData.h"

class RankingDataForIOS : public RankingData {
public:
    std::optional<std::string> GetRankingID(RankingType type) override;
};
