#pragma once
// The game's tunable numbers: built-in defaults, replaced by the remote configuration when a
// fetch succeeds.

#include <map>
#include <string>

#include "game/core/AdsEngineType.h"

class ConfigData {
public:
    ConfigData();

    int BallScore() const { return ballScore; }
    int SeriesRatio() const { return seriesRatio; }
    int NiceRatio() const { return niceRatio; }
    int PerfactRatio() const { return perfactRatio; }
    int CountRatio() const { return countRatio; }
    int GoldPlayValue() const { return goldPlayValue; }
    int FillLifeInteval() const { return fillLifeInteval; }
    // Relative chance of each ad network; visited VideoAds first.
    const std::map<AdsEngineType, int>& AdsWeight() const { return adsWeight; }
    int GoldRewardInterval() const { return goldRewardInterval; }

    // Takes the value of each known key of a fetched configuration; a missing key, or a value
    // outside the key's range (with a warning naming it), leaves its field as it is. Logs every
    // field's new value.
    void SetData(const std::map<std::string, int>& rf);

private:
    int ballScore;
    int seriesRatio;
    int niceRatio;
    int perfactRatio;
    int countRatio;
    int goldPlayValue;
    int fillLifeInteval;
    std::map<AdsEngineType, int> adsWeight;
    int goldRewardInterval;
};
