#pragma once
// What the ad manager asks of each ad network: rewarded videos by placement, and the banner and
// interstitial, which are shown only when the manager's callback agrees at the moment they load.

#include <functional>

#include "game/core/EngineProxy.h"

class IAdsAdapter {
public:
    // Called when an ad has loaded; true means it is to be shown now.
    using LoadFinishDelegate = std::function<bool()>;

    virtual ~IAdsAdapter() = default;

    // The adapter's class name, for log lines.
    virtual const char* ClassName() const = 0;

    // Starts the network's SDK and prepares the placements.
    virtual void Init() = 0;
    virtual void LoadRewarded(PlacementType type) = 0;
    // True when a video of the placement can be shown now.
    virtual bool RewardedReady(PlacementType type) = 0;
    // Shows the loaded video; the reward comes later through EngineProxy::RewardedFinish.
    virtual void ShowRewarded(PlacementType type) = 0;
    virtual void ShowInterstitial(LoadFinishDelegate loadFinishCallback) = 0;
    virtual void ShowBanner(LoadFinishDelegate loadFinishCallback) = 0;
    virtual void HideBanner() = 0;
};
