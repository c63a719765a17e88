#pragma once
// The ad manager: one adapter per network, a weighted choice of network for each rewarded
// video, a banner in the level scene on tall screens, an interstitial on every other scene
// load (the first network to load one shows it), and the free-gold offer at start-up.
// It lives on a persistent object for the whole run.

#include <map>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "game/ads/IAdsAdapter.h"
#include "game/core/AdsEngineType.h"

class Scene;

class AdsManager : public Component {
public:
    // Visited VideoAds first.
    std::map<AdsEngineType, std::unique_ptr<IAdsAdapter>> adAdapter;

    // True when the device reports any network reachability and a manager exists. It does not
    // ask whether a video is loaded.
    static bool HaveUsableAdapter();
    // The live manager, or nullptr before one was created.
    static AdsManager* Instance();
    // Starts loading a video of the placement on every network.
    static void LoadRewarded(PlacementType type);
    // A network with a video of the placement ready, chosen by the configured weights; nullptr
    // when none is ready (or every ready one weighs 0).
    static IAdsAdapter* RandomReadyAdapter(PlacementType type);
    static IAdsAdapter* GetAdsAdapter(AdsEngineType type);

    // The first network whose ad loads shows it; the others' are left unshown.
    void ShowBanner();
    void HideBanner();
    void ShowInterstitial();
    void LoadSceneFinishCallback(Scene& scene);

    // The start-up offer of free gold.
    Task PlayerOpenGame();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static inline AdsManager* instance = nullptr;
    Connection sceneLoaded_;
};
