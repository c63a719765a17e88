#pragma once
// The video-ad network stand-in. It addresses everything by placement name: rewarded videos,
// the interstitial and the banner are placements configured at the network ("VideoAds.Placements"
// of the settings). Loads answer on the main loop after the network's latency, fill as often as
// its fill rate says, and a shown video is a real overlay on the screen (AdStage) that the
// player watches to the end or skips. Every answer comes through the registered listeners.

#include <functional>
#include <string>

enum class ShowResult { Failed, Skipped, Finished };

// "Failed", "Skipped", "Finished".
const char* ShowResultName(ShowResult result);

class IVideoAdsListener {
public:
    virtual ~IVideoAdsListener() = default;
    virtual void OnVideoAdsReady(const std::string& placementId) = 0;
    virtual void OnVideoAdsDidError(const std::string& message) = 0;
    virtual void OnVideoAdsDidStart(const std::string& placementId) = 0;
    virtual void OnVideoAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
};

enum class BannerPosition { TopCenter, BottomCenter };

// Callbacks of one load, besides what the listeners are told.
struct LoadOptions {
    std::function<void()> loadCallback;
    std::function<void(const std::string& message)> errorCallback;
};
using BannerLoadOptions = LoadOptions;

class VideoAds {
public:
    // Starts the SDK for a game; forgets every earlier load. With per-placement loading each
    // placement loads only when asked; otherwise every configured placement starts loading now.
    static void Initialize(const std::string& gameId, bool testMode, bool enablePerPlacementLoad);
    static bool IsInitialized();
    static void AddListener(IVideoAdsListener* listener);
    static void RemoveListener(IVideoAdsListener* listener);

    static void Load(const std::string& placementId);
    // The same, and `options` is told when this placement has loaded (at once, in the next
    // frame, when it is loaded already) or failed to.
    static void Load(const std::string& placementId, LoadOptions options);
    static bool IsReady(const std::string& placementId);
    // True from a show until its finish was reported.
    static bool isShowing();
    // Shows a loaded placement; a placement that is not ready reports an error and a Failed
    // finish. A shown ad must be loaded again before it can be shown again.
    static void Show(const std::string& placementId);

    class Banner {
    public:
        static void SetPosition(BannerPosition position);
        static void Load(const std::string& placementId, BannerLoadOptions options);
        static bool isLoaded();
        static void Show(const std::string& placementId);
        // Hides the banner; with `destroy` it must be loaded again before it shows.
        static void Hide(bool destroy = false);
    };
};
