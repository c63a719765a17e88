#pragma once
// Leaderboards without a service: 50 generated rows on every board, always loaded, nothing
// reported. For screens and tools that run without games services.

#include "game/ranking/RankingData.h"

class RankingDataForDummy : public RankingData {
public:
    int GetAverageRank() override { return 10; }
    Task LoadData() override;
    bool IsLoaded() override { return true; }
    std::optional<RankingRows> GetRankingData(RankingType current) override;
    std::optional<std::string> GetRankingID(RankingType) override { return std::nullopt; }
};
