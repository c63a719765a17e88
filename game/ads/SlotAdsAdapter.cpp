/*
 * Drives the slot-ads network and turns its notifications into game actions. Init fills a table of
 * rewarded units that the load, ready and show calls search by placement, so it has to run first.
 * Ad event handlers pass their work to OnMainLoop, which drops it once the adapter is gone.
 * Rewarded videos are loaded and shown by separate calls, whereas an interstitial or banner is
 * shown from its load handler if the manager's callback agrees.
 */
#include "game/ads/SlotAdsAdapter.h"

#include <algorithm>
#include <utility>

#include "engine/camera/Screen.h"
#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"
#include "game/ads/AdsConstant.h"
#include "game/shell/switching/MusicHold.h"

// The shared cell holds this adapter's address. Queued work keeps only a weak reference to it, so
// it can ask whether the adapter is still there without touching the adapter itself.
SlotAdsAdapter::SlotAdsAdapter() : self_(std::make_shared<SlotAdsAdapter*>(this)) {}

SlotAdsAdapter::~SlotAdsAdapter() {
    *self_ = nullptr;
}

void SlotAdsAdapter::OnMainLoop(std::function<void()> work) {
    std::weak_ptr<SlotAdsAdapter*> weak = self_;
    MainThread::Post([weak, work = std::move(work)] {
        if (auto self = weak.lock(); self && *self) work();
    });
}

void SlotAdsAdapter::Init() {
    SlotAds::Initialize([](const InitializationStatus& status) {
        // The completion runs on the SDK's thread; the log is safe from any thread.
        for (const auto& [className, adapter] : status.adapterStatusMap) {
            Debug::Log(
                "SlotAdsAdapter Init {0} : {1}", className,
                adapter.initializationState == AdapterStatus::State::Ready ? "Ready" : "NotReady");
        }
    });
    // One request is built here and reused by every later load, rewarded, interstitial and banner
    // alike.
    requestBuilder = AdRequest::Builder()
                         .AddExtra("color_bg", "9B30FF")
                         .AddTestDevice(AdRequest::TestDeviceSimulator)
                         .Build();
    RegistRewardedAds(PlacementType::RewardGold, AdsConstant::RewardGoldUnitID());
    RegistRewardedAds(PlacementType::VideoPlay, AdsConstant::VideoPlayUnitID());
    RegistRewardedAds(PlacementType::ReliveGame, AdsConstant::ReliveGameUnitID());
    RegistRewardedAds(PlacementType::RankReward, AdsConstant::RankRewardUnitID());
}

// Creates the unit's ad object and connects its handlers, but loads nothing. The first
// registration of a placement wins; a repeat is ignored and the existing ad and connections stay.
void SlotAdsAdapter::RegistRewardedAds(PlacementType placementType, const std::string& adUnitId) {
    if (rewardedAdsDict.count(placementType)) return;
    Rewarded r;
    r.ad = std::make_unique<RewardedAd>(adUnitId);
    r.handlers.push_back(r.ad->OnAdFailedToLoad.Connect([this](const std::string& message) {
        OnMainLoop([message] {
            Debug::LogError("SlotAdsAdapter HandleRewardedAdFailedToLoad {0} ", message);
        });
    }));
    r.handlers.push_back(r.ad->OnAdFailedToShow.Connect([this](const std::string& message) {
        OnMainLoop([message] {
            Debug::LogError("SlotAdsAdapter HandleRewardedAdFailedToShow {0} ", message);
        });
    }));
    r.handlers.push_back(
        r.ad->OnAdOpening.Connect([this] { OnMainLoop([this] { HandleRewardedAdOpening(); }); }));
    r.handlers.push_back(
        r.ad->OnAdClosed.Connect([this] { OnMainLoop([this] { HandleRewardedAdClosed(); }); }));
    r.handlers.push_back(r.ad->OnUserEarnedReward.Connect([this](const Reward& reward) {
        OnMainLoop([this, type = reward.Type] { HandleUserEarnedReward(type); });
    }));
    rewardedAdsDict.emplace(placementType, std::move(r));
}

void SlotAdsAdapter::HandleRewardedAdOpening() {
    // One flag serves all rewarded units: a second opening before a close takes no second hold,
    // and a close without an opening releases none, so Take and Release stay paired.
    if (!std::exchange(rewardedOpen_, true)) MusicHold::Take();
    Debug::Log("SlotAdsAdapter HandleRewardedAdOpening ");
}

void SlotAdsAdapter::HandleRewardedAdClosed() {
    Debug::Log("SlotAdsAdapter HandleRewardedAdClosed ");
    if (std::exchange(rewardedOpen_, false)) MusicHold::Release();
}

void SlotAdsAdapter::HandleUserEarnedReward(const std::string& rewardType) {
    Debug::Log("SlotAdsAdapter HandleUserEarnedReward : {0}", rewardType);
    const PlacementType member = ParsePlacementType(rewardType);
    // Reward text that names no placement has been logged above and grants nothing.
    if (member != PlacementType::Invalid) EngineProxy::RewardedFinish(member);
}

bool SlotAdsAdapter::RewardedReady(PlacementType type) {
    auto it = rewardedAdsDict.find(type);
    // An unregistered placement answers not ready, so RandomReadyAdapter passes this network over
    // and goes on with the others.
    if (it == rewardedAdsDict.end()) {
        Debug::LogError("SlotAdsAdapter : type not regist {0}", PlacementTypeName(type));
        return false;
    }
    Debug::Log("SlotAdsAdapter RewardedReady : {0}", PlacementTypeName(type));
    return it->second.ad->IsLoaded();
}

void SlotAdsAdapter::LoadRewarded(PlacementType type) {
    auto it = rewardedAdsDict.find(type);
    if (it == rewardedAdsDict.end()) {
        Debug::LogError("SlotAdsAdapter : type not regist {0}", PlacementTypeName(type));
        return;
    }
    it->second.ad->LoadAd(requestBuilder);
    Debug::Log("SlotAdsAdapter : LoadRewarded {0}", PlacementTypeName(type));
}

void SlotAdsAdapter::ShowRewarded(PlacementType type) {
    auto it = rewardedAdsDict.find(type);
    if (it == rewardedAdsDict.end()) {
        Debug::LogError("SlotAdsAdapter ShowRewarded Error {0}", PlacementTypeName(type));
        return;
    }
    Debug::Log("SlotAdsAdapter ShowRewarded {0}", PlacementTypeName(type));
    it->second.ad->Show();
}

void SlotAdsAdapter::ShowInterstitial(LoadFinishDelegate loadFinishCallback) {
    Debug::Log("SlotAdsAdapter ShowInterstitial ... ");
    auto request = std::make_shared<Interstitial>();
    request->ad = std::make_unique<InterstitialAd>(AdsConstant::PauseUnitID());
    // The handlers are stored inside the request, so a strong reference in them would form a cycle
    // and the request would never be freed.
    std::weak_ptr<Interstitial> weak = request;
    InterstitialAd* ad = request->ad.get();
    // Drops the request from the list. It is called only from posted work, so the adapter still
    // exists and the ad is not destroyed from within its own notification. If the request is
    // already gone, lock() gives null, nothing matches and nothing is erased.
    const auto finished = [this, weak] {
        auto it = std::find(interstitials_.begin(), interstitials_.end(), weak.lock());
        if (it != interstitials_.end()) interstitials_.erase(it);
    };
    request->handlers.push_back(ad->OnAdClosed.Connect([this, finished] {
        OnMainLoop([finished] {
            Debug::Log("SlotAdsAdapter ShowInterstitial OnAdClosed");
            MusicHold::Release();
            finished();
        });
    }));
    request->handlers.push_back(ad->OnAdOpening.Connect([this] {
        OnMainLoop([] {
            MusicHold::Take();
            Debug::Log("SlotAdsAdapter ShowInterstitial OnAdOpening");
        });
    }));
    request->handlers.push_back(
        ad->OnAdFailedToLoad.Connect([this, finished](const std::string& m) {
            OnMainLoop([m, finished] {
                Debug::Log("SlotAdsAdapter ShowInterstitial OnAdFailedToLoad {0} ", m);
                finished();
            });
        }));
    request->handlers.push_back(ad->OnAdLoaded.Connect([this, weak, loadFinishCallback, finished] {
        OnMainLoop([weak, loadFinishCallback, finished] {
            Debug::Log("SlotAdsAdapter ShowInterstitial OnAdLoaded ");
            auto r = weak.lock();
            // A missing callback counts as a refusal. When both networks load an ad, the manager's
            // shared flag agrees only to the first, and a refused ad is dropped here unshown.
            if (r && loadFinishCallback && loadFinishCallback()) {
                r->ad->Show();
            } else {
                finished();
            }
        });
    }));
    // Listed before loading starts, so the request outlives this call and finished can find it
    // however soon the answer comes.
    interstitials_.push_back(request);
    ad->LoadAd(requestBuilder);
}

void SlotAdsAdapter::ShowBanner(LoadFinishDelegate loadFinishCallback) {
    // The view is made once and kept, so its size comes from the safe area at the first call;
    // later calls only reload it.
    if (!bannerView) {
        const Rect safe = Screen::safeArea();
        const float width = safe.width > 0 ? safe.width : static_cast<float>(Screen::width());
        // Pixels are divided by the device scale: 1080 pixels at scale 3 ask for a width of 360.
        // The lower bound keeps a zero scale from dividing by zero.
        const float scale = std::max(0.01f, SlotAds::GetDeviceScale());
        const AdSize size = AdSize::GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(
            static_cast<int>(width / scale));
        bannerView =
            std::make_unique<BannerView>(AdsConstant::BannerUnitID(), size, AdPosition::Bottom);
    }
    // Only the answers of this call's load act on it.
    bannerHandlers_.clear();
    bannerHandlers_.push_back(bannerView->OnAdFailedToLoad.Connect([this](const std::string& m) {
        OnMainLoop([m] { Debug::Log("SlotAdsAdapter ShowBanner OnAdFailedToLoad {0} ", m); });
    }));
    bannerHandlers_.push_back(bannerView->OnAdLoaded.Connect([this, loadFinishCallback] {
        OnMainLoop([this, loadFinishCallback] {
            Debug::Log("SlotAdsAdapter ShowBanner OnAdLoaded");
            if (loadFinishCallback && loadFinishCallback() && bannerView) bannerView->Show();
        });
    }));
    bannerView->LoadAd(requestBuilder);
}

void SlotAdsAdapter::HideBanner() {
    // Before the first ShowBanner there is nothing to hide; afterwards the view is kept for the
    // next call.
    if (bannerView) bannerView->Hide();
}
