#pragma once
// The game's tunable numbers: built-in defaults, replaced by the remote configuration when a
// fetch succeeds.

#include <array>
#include <map>
#include <string>

#include "game/core/AdsEngineType.h"
#include "game/core/BoosterType.h"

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
    // The gold a booster costs when none is owned.
    int BoosterPrice(BoosterType type) const { return boosterPrice[Index(type)]; }
    // How often a booster may be used in one attempt at a level.
    int BoosterLimit(BoosterType type) const { return boosterLimit[Index(type)]; }
    // A booster dearer than this asks before it spends the gold.
    int BoosterConfirmPrice() const { return boosterConfirmPrice; }

    // Takes the value of each known key of a fetched configuration; a missing key, or a value
    // outside the key's range (with a warning naming it), leaves its field as it is. Logs every
    // field's new value.
    void SetData(const std::map<std::string, int>& rf);

private:
    static size_t Index(BoosterType type) { return static_cast<size_t>(type); }

    int ballScore;
    int seriesRatio;
    int niceRatio;
    int perfactRatio;
    int countRatio;
    int goldPlayValue;
    int fillLifeInteval;
    std::map<AdsEngineType, int> adsWeight;
    int goldRewardInterval;
    std::array<int, kBoosterTypes.size()> boosterPrice;
    std::array<int, kBoosterTypes.size()> boosterLimit;
    int boosterConfirmPrice;
};
