/*
 * Drives the video-ad network by placement name and turns its listener events into music holds,
 * rewards and analytics. Init starts the SDK and then registers the adapter as a listener.
 * Rewarded videos are loaded and shown by separate calls, while interstitials and banners are
 * shown from their load callback if the manager agrees. The finish event decides whether a reward
 * is granted.
 */
#include "game/ads/VideoAdsAdapter.h"

#include <utility>

#include "engine/core/Debug.h"
#include "game/ads/AdsConstant.h"
#include "game/shell/switching/MusicHold.h"
#include "services/analytics/Analytics.h"

namespace {
// Analytics names no network for this one's events.
constexpr const char* kNoNetwork = "";
}  // namespace

VideoAdsAdapter::~VideoAdsAdapter() {
    // The SDK was given a pointer to this object in Init, so it has to be withdrawn before the
    // object goes.
    VideoAds::RemoveListener(this);
}

void VideoAdsAdapter::Init() {
    VideoAds::Initialize(AdsConstant::VideoAdsGameID(), false, true);
    VideoAds::AddListener(this);
}

void VideoAdsAdapter::LoadRewarded(PlacementType type) {
    if (type == PlacementType::Invalid) return;
    Debug::Log("VideoAdsAdapter LoadAd : {0}", PlacementTypeName(type));
    VideoAds::Load(PlacementTypeName(type));
}

bool VideoAdsAdapter::RewardedReady(PlacementType type) {
    Debug::Log("VideoAdsAdapter IsReady : {0}", PlacementTypeName(type));
    return VideoAds::IsReady(PlacementTypeName(type));
}

void VideoAdsAdapter::ShowRewarded(PlacementType type) {
    // While a video is already on the screen, no second one is requested.
    if (!VideoAds::isShowing()) VideoAds::Show(PlacementTypeName(type));
    Analytics::AdOffer(true, kNoNetwork, PlacementTypeName(type));
}

void VideoAdsAdapter::ShowInterstitial(LoadFinishDelegate loadFinishCallback) {
    Debug::Log("VideoAdsAdapter ShowInterstitial Load ...");
    LoadOptions options;
    // Captures the manager's callback but not the adapter, so a late answer does not depend on the
    // adapter's lifetime.
    options.loadCallback = [loadFinishCallback] {
        Debug::Log("VideoAdsAdapter ShowInterstitial LoadCallback");
        if (loadFinishCallback && loadFinishCallback()) VideoAds::Show(InterstitialPlacement);
    };
    // A failed load does not call the manager's callback, so the shared flag stays unset and the
    // other network can still show its ad.
    options.errorCallback = [](const std::string& message) {
        Debug::LogError("VideoAdsAdapter ShowInterstitial ErrorCallback {0}", message);
    };
    VideoAds::Load(InterstitialPlacement, std::move(options));
}

void VideoAdsAdapter::ShowBanner(LoadFinishDelegate loadFinishCallback) {
    Debug::Log("VideoAdsAdapter ShowBanner... ");
    VideoAds::Banner::SetPosition(BannerPosition::BottomCenter);
    BannerLoadOptions options;
    options.loadCallback = [loadFinishCallback] {
        Debug::Log("VideoAdsAdapter LoadCallback");
        if (loadFinishCallback && loadFinishCallback()) VideoAds::Banner::Show(BannerPlacement);
    };
    options.errorCallback = [](const std::string& message) {
        Debug::LogError("VideoAdsAdapter ErrorCallback {0}", message);
    };
    VideoAds::Banner::Load(BannerPlacement, std::move(options));
}

void VideoAdsAdapter::HideBanner() {
    VideoAds::Banner::Hide(false);
}

void VideoAdsAdapter::OnVideoAdsReady(const std::string&) {
    // Readiness is asked for when a button is pressed; nothing to do when it arrives.
}

void VideoAdsAdapter::OnVideoAdsDidError(const std::string& message) {
    Debug::LogError("AdsListener.OnVideoAdsDidError{0}", message);
}

void VideoAdsAdapter::OnVideoAdsDidStart(const std::string& placementId) {
    Debug::Log("AdsListener.OnVideoAdsDidStart {0}", placementId);
    // The hold is taken once per show, however often a start is reported before the finish.
    if (!std::exchange(playing_, true)) MusicHold::Take();
    Analytics::AdStart(false, kNoNetwork, placementId);
}

void VideoAdsAdapter::OnVideoAdsDidFinish(const std::string& placementId, ShowResult result) {
    Debug::Log("AdsListener.OnVideoAdsDidFinish{0} {1}", placementId, ShowResultName(result));
    // A show that failed before it started never opened.
    if (std::exchange(playing_, false)) MusicHold::Release();
    switch (result) {
        case ShowResult::Skipped:
            Analytics::AdSkip(true, kNoNetwork, placementId);
            break;
        case ShowResult::Finished: {
            // Only a video watched to the end gets this far; a skipped or failed one grants
            // nothing. A placement that parses to Invalid grants nothing either, yet its
            // completion is still reported.
            const PlacementType member = ParsePlacementType(placementId);
            if (member != PlacementType::Invalid) EngineProxy::RewardedFinish(member);
            Analytics::AdComplete(true, kNoNetwork, placementId);
            break;
        }
        case ShowResult::Failed:
            break;
    }
}
