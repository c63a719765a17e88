#pragma once
// The slot-ads network's adapter: one rewarded unit per placement, whose reward type text names
// the placement it grants; an interstitial object per request; one banner reloaded on each
// request. The network's notifications arrive on its own thread and are handed to the main loop
// here before they touch game state (the music setting, the reward).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Signal.h"
#include "game/ads/IAdsAdapter.h"
#include "services/ads/SlotAds.h"

class SlotAdsAdapter : public IAdsAdapter {
public:
    SlotAdsAdapter();
    ~SlotAdsAdapter() override;

    const char* ClassName() const override { return "SlotAdsAdapter"; }
    void Init() override;
    void LoadRewarded(PlacementType type) override;
    bool RewardedReady(PlacementType type) override;
    void ShowRewarded(PlacementType type) override;
    void ShowInterstitial(LoadFinishDelegate loadFinishCallback) override;
    void ShowBanner(LoadFinishDelegate loadFinishCallback) override;
    void HideBanner() override;

    void RegistRewardedAds(PlacementType placementType, const std::string& adUnitId);

    // The banner, once the first ShowBanner made it (tests).
    BannerView* Banner() const { return bannerView.get(); }

private:
    struct Rewarded {
        std::unique_ptr<RewardedAd> ad;
        std::vector<Connection> handlers;
    };
    struct Interstitial {
        std::unique_ptr<InterstitialAd> ad;
        std::vector<Connection> handlers;
    };
    // Runs `work` on the main loop if this adapter still exists then. Safe from any thread.
    void OnMainLoop(std::function<void()> work);
    void HandleRewardedAdOpening();
    void HandleRewardedAdClosed();
    void HandleUserEarnedReward(const std::string& rewardType);

    std::map<PlacementType, Rewarded> rewardedAdsDict;
    AdRequest requestBuilder;
    std::unique_ptr<BannerView> bannerView;
    std::vector<Connection> bannerHandlers_;
    // Interstitials on their way or on the screen; each request makes its own.
    std::vector<std::shared_ptr<Interstitial>> interstitials_;
    bool rewardedOpen_ = false;
    std::shared_ptr<SlotAdsAdapter*> self_;
};
