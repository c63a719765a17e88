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
      goldRewardInterval(3600) {}

void ConfigData::SetData(const std::map<std::string, int>& rf) {
    auto take = [&rf](const char* key, int& field) {
        if (auto it = rf.find(key); it != rf.end()) field = it->second;
        Debug::Log(std::string(key) + ":{0}", field);
    };
    Debug::Log("------------------------ config change ------------------------");
    take("BallScore", ballScore);
    take("SeriesRatio", seriesRatio);
    take("NiceRatio", niceRatio);
    take("PerfactRatio", perfactRatio);
    take("CountRatio", countRatio);
    take("GoldPlayValue", goldPlayValue);
    take("FillLifeInteval", fillLifeInteval);
    take("VideoAdsWeight", adsWeight[AdsEngineType::VideoAds]);
    take("SlotAdsWeight", adsWeight[AdsEngineType::SlotAds]);
    take("GoldRewardInterval", goldRewardInterval);
    Debug::Log(std::string(63, '-'));
}

ConfigData& GameLogic::ConfigData() {
    static ::ConfigData instance;
    return instance;
}

void GameLogic::ResetConfig(const std::map<std::string, int>& rf) {
    ConfigData().SetData(rf);
}
