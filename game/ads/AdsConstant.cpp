/*
 * Each getter asks Settings for its own key on every call and returns the text; nothing is kept
 * here. A key is "AdsConstant." followed by the method's name, so renaming one means changing the
 * settings files and overrides that use it.
 */
#include "game/ads/AdsConstant.h"

#include "services/settings/Settings.h"

std::string AdsConstant::VideoAdsGameID() {
    return Settings::Get("AdsConstant.VideoAdsGameID");
}
std::string AdsConstant::SlotAdsAppID() {
    return Settings::Get("AdsConstant.SlotAdsAppID");
}
std::string AdsConstant::BannerUnitID() {
    return Settings::Get("AdsConstant.BannerUnitID");
}
std::string AdsConstant::PauseUnitID() {
    return Settings::Get("AdsConstant.PauseUnitID");
}
std::string AdsConstant::RewardGoldUnitID() {
    return Settings::Get("AdsConstant.RewardGoldUnitID");
}
std::string AdsConstant::VideoPlayUnitID() {
    return Settings::Get("AdsConstant.VideoPlayUnitID");
}
std::string AdsConstant::ReliveGameUnitID() {
    return Settings::Get("AdsConstant.ReliveGameUnitID");
}
std::string AdsConstant::RankRewardUnitID() {
    return Settings::Get("AdsConstant.RankRewardUnitID");
}
