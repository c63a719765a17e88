#pragma once
// The ranking dialog ("Dialog/Ranking") and the row of its list ("Ranking/Row").

namespace RankingTemplates {

constexpr const char* DialogPath = "Dialog/Ranking";
constexpr const char* RowPath = "Ranking/Row";

// Names the tests and the screenshots look up.
constexpr const char* NameTabs = "Tabs";
constexpr const char* NameList = "List";
constexpr const char* NameRewardButton = "RewardBtn";
constexpr const char* NameCountdown = "DelayTime";
constexpr const char* NameRewardGold = "RewardGold";
constexpr const char* NameLeaderboardButton = "LeaderboardBtn";

}  // namespace RankingTemplates

void RegisterRankingTemplates();
