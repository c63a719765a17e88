#pragma once
// The ad network accounts of the build. They are settings ("AdsConstant.<name>" in
// Settings.json, overridable with --set), not code: each build sets its own.

#include <string>

class AdsConstant {
public:
    AdsConstant() = delete;

    static std::string VideoAdsGameID();
    // Declared with the others; the slot network reads it from its own set-up.
    static std::string SlotAdsAppID();
    static std::string BannerUnitID();
    static std::string PauseUnitID();
    static std::string RewardGoldUnitID();
    static std::string VideoPlayUnitID();
    static std::string ReliveGameUnitID();
    static std::string RankRewardUnitID();
};
