#pragma once
// The video-ad network's adapter: placements by name (the PlacementType member names for
// rewarded videos, "GameSetup" for the interstitial, "GameBanner" for the banner); the
// network's listener, which grants a video watched to the end and sends the ad analytics.

#include "game/ads/IAdsAdapter.h"
#include "services/ads/VideoAds.h"

class VideoAdsAdapter : public IAdsAdapter, public IVideoAdsListener {
public:
    static constexpr const char* InterstitialPlacement = "GameSetup";
    static constexpr const char* BannerPlacement = "GameBanner";

    ~VideoAdsAdapter() override;

    const char* ClassName() const override { return "VideoAdsAdapter"; }
    void Init() override;
    void LoadRewarded(PlacementType type) override;
    bool RewardedReady(PlacementType type) override;
    void ShowRewarded(PlacementType type) override;
    void ShowInterstitial(LoadFinishDelegate loadFinishCallback) override;
    void ShowBanner(LoadFinishDelegate loadFinishCallback) override;
    void HideBanner() override;

    void OnVideoAdsReady(const std::string& placementId) override;
    void OnVideoAdsDidError(const std::string& message) override;
    void OnVideoAdsDidStart(const std::string& placementId) override;
    void OnVideoAdsDidFinish(const std::string& placementId, ShowResult result) override;

private:
    // A video of this network is on the screen.
    bool playing_ = false;
};
