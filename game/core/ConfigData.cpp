// ConfigData, and the part of GameLogic that reaches it: ConfigData, ResetConfig.

#include "game/core/ConfigData.h"

#include "engine/core/Debug.h"
#include "game/core/GameLogic.h"

ConfigData::ConfigData()
    : ballScore(2),
      seriesRatio(1),
      niceRatio(8),
      perfactRatio(12),
      countRatio(1),
      goldPlayValue(100),
      fillLifeInteval(7200),
      adsWeight{{AdsEngineType::VideoAds, 100}, {AdsEngineType::SlotAds, 100}},
      goldRewardInterval(3600),
      // Indexed by BoosterType: the rainbow pearl, the blast ball, five more balls.
      boosterPrice{40, 80, 120},
      // Five more balls comes once per level whatever is served.
      boosterLimit{3, 2, 1},
      boosterConfirmPrice(100) {}

void ConfigData::SetData(const std::map<std::string, int>& rf) {
    // A served value outside its range would break a rule of the game (a negative price pays
    // the player to play, a zero interval refills lives every frame): it is refused and the
    // field keeps what it had.
    auto take = [&rf](const char* key, int& field, int min, int max) {
        if (auto it = rf.find(key); it != rf.end()) {
            if (it->second >= min && it->second <= max) {
                field = it->second;
            } else {
                Debug::LogWarning("Config {0} = {1} is outside {2} to {3}; {4} is kept", key,
                                  it->second, min, max, field);
            }
        }
        Debug::Log(std::string(key) + ":{0}", field);
    };
    constexpr int kWeek = 7 * 24 * 3600;
    Debug::Log("------------------------ config change ------------------------");
    take("BallScore", ballScore, 0, 10000);
    take("SeriesRatio", seriesRatio, 0, 10000);
    take("NiceRatio", niceRatio, 3, 200);
    take("PerfactRatio", perfactRatio, 3, 200);
    take("CountRatio", countRatio, 0, 10000);
    take("GoldPlayValue", goldPlayValue, 0, 1000000);
    take("FillLifeInteval", fillLifeInteval, 60, kWeek);
    take("VideoAdsWeight", adsWeight[AdsEngineType::VideoAds], 0, 1000000);
    take("SlotAdsWeight", adsWeight[AdsEngineType::SlotAds], 0, 1000000);
    take("GoldRewardInterval", goldRewardInterval, 60, kWeek);
    // A booster's keys are its name with "Price" and "Limit" ("BlastBallPrice").
    constexpr int kMaxPrice = 1000000;
    for (BoosterType type : kBoosterTypes) {
        take((std::string(BoosterTypeName(type)) + "Price").c_str(), boosterPrice[Index(type)], 0,
             kMaxPrice);
    }
    for (BoosterType type : kBoosterTypes) {
        const int most = type == BoosterType::FiveMoreBalls ? 1 : 99;
        take((std::string(BoosterTypeName(type)) + "Limit").c_str(), boosterLimit[Index(type)], 0,
             most);
    }
    take("BoosterConfirmPrice", boosterConfirmPrice, 0, kMaxPrice);
    Debug::Log(std::string(63, '-'));
}

ConfigData& GameLogic::ConfigData() {
    return GameContext::Current().configData.Get();
}

void GameLogic::ResetConfig(const std::map<std::string, int>& rf) {
    ConfigData().SetData(rf);
}
