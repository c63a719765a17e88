#pragma once
// Where the ad network stand-ins show their ads: a canvas above everything else of the game. A
// full-screen ad (a video with its progress bar, countdown and a close button once it may be
// skipped, or an interstitial card) takes every touch while it is up, so nothing reaches the
// game below; a banner is a strip along the bottom of the screen.
//
// The stage is a component on a persistent object of the current engine, made on first use.
// Everything here runs on the main loop. Without a window nobody watches: a full-screen ad
// ends after the configured headless time, as the options' viewer would end it.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Signal.h"
#include "services/ads/AdNetworkOptions.h"

class GameObject;
class Image;
class Text;

// How a full-screen ad ended.
enum class AdEnding { Finished, Skipped, Failed };

struct FullScreenAd {
    enum class Kind { Video, Interstitial };
    Kind kind = Kind::Video;
    std::string network;   // named in the corner, as real ads credit their network
    std::string creative;  // picks the advert shown (a placement or unit name)
    AdNetworkOptions options;
    bool rewarded = true;  // a video that earns the viewer something counts down to it
};

class AdStage : public Component {
public:
    static constexpr int SortingOrder = 1000;

    // Puts a full-screen ad up; `closed` is told how it ended once it is down. False (and
    // nothing shown) when another full-screen ad is up.
    static bool ShowFullScreen(FullScreenAd ad, std::function<void(AdEnding)> closed);
    static bool IsShowingFullScreen();
    // Shows a banner of `heightPixels` screen pixels along the bottom and returns its handle;
    // showing it again while it is up changes nothing. 0 when another network's banner is up.
    static int ShowBanner(const std::string& network, const std::string& creative,
                          float heightPixels);
    static void HideBanner(int handle);
    // The handle of the banner shown now, 0 when none.
    static int ShownBanner();

    // What is on the stage now (tests, screenshots); nullptr when nothing is.
    static GameObject* FullScreenObject();
    static GameObject* CloseButton();
    static GameObject* BannerObject();

    void Update() override;

private:
    static AdStage* ForCurrentEngine();
    static AdStage* Existing();
    void BuildFullScreen(const FullScreenAd& ad);
    void CloseFullScreen(AdEnding ending);
    void Animate(float t);

    Ref<GameObject> screen_;
    Ref<GameObject> close_;
    Ref<Image> progress_;
    Ref<Text> countdown_;
    Ref<GameObject> art_;
    Ref<GameObject> banner_;
    std::string bannerNetwork_;
    Connection closeClick_;
    FullScreenAd ad_;
    std::function<void(AdEnding)> closed_;
    float elapsed_ = 0;
    int64_t shownFrame_ = -1;
    bool closing_ = false;
    int bannerHandle_ = 0;
    int nextHandle_ = 0;
};
