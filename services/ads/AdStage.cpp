/*
 * Draws made-up adverts above the game: one full-screen ad and one banner at a time, on a stage
 * object created by the first request in an engine. ShowFullScreen stores the ad and its listener
 * and builds the objects; Update then advances the clock, animates and decides when to close. The
 * close button and Update both end in CloseFullScreen, which clears the stage before it tells the
 * listener how the ad ended. The banner is independent of this and is owned through a handle.
 */
#include "services/ads/AdStage.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "services/overlay/OverlayKit.h"

using namespace OverlayKit;

namespace {
// The stage and the engine it was made for are set together. The engine pointer is compared but
// not followed, so a stage left from an earlier engine is not taken for the current one.
Ref<AdStage> current;
Engine* currentEngine = nullptr;

// The adverts the stand-ins have to show: made-up products, each with its colours.
struct Creative {
    const char* headline;
    const char* tagline;
    const char* action;
    Color background;
    Color accent;
};
constexpr int kCreatives = 4;
// The id's hash picks the starting advert and the count moves on from there: a hash of 10 with a
// count of 3 gives 13 % 4 = 1, the second entry. std::hash is consistent within one run of the
// program, so the choice may differ in another.
const Creative& CreativeFor(const std::string& seed, int shown) {
    static const Creative all[kCreatives] = {
        {"Starlit Orchard", "Grow a garden among the stars", "Play free",
         Color(0.13f, 0.10f, 0.32f, 1), Color(1, 0.78f, 0.30f, 1)},
        {"Pocket Comet", "The racing game that fits under one thumb", "Race now",
         Color(0.04f, 0.27f, 0.35f, 1), Color(0.40f, 0.95f, 0.85f, 1)},
        {"Mellow Mugs", "Fresh coffee at your door before you wake", "Order",
         Color(0.36f, 0.16f, 0.09f, 1), Color(1, 0.86f, 0.62f, 1)},
        {"Tidepool Tales", "Every shell on the beach hides a story", "Read free",
         Color(0.05f, 0.20f, 0.42f, 1), Color(0.55f, 0.85f, 1, 1)},
    };
    size_t h = std::hash<std::string>{}(seed);
    return all[(h + static_cast<size_t>(shown)) % kCreatives];
}

// Used both to create the tiles and to divide the circle in Animate, so the ring stays evenly
// spaced when the number changes.
constexpr int kTiles = 6;
}  // namespace

// Looks up without creating, so a query or HideBanner does not bring a stage into being.
AdStage* AdStage::Existing() {
    Engine* engine = Engine::Current();
    if (!engine || !current || currentEngine != engine) return nullptr;
    return current.Get();
}

// Gives null when no engine is running; otherwise it reuses the stage or makes one for this
// engine.
AdStage* AdStage::ForCurrentEngine() {
    if (AdStage* stage = Existing()) return stage;
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    GameObject* host = OverlayKit::TopCanvas("AdStage", SortingOrder);
    current = host->AddComponent<AdStage>();
    currentEngine = engine;
    return current.Get();
}

bool AdStage::IsShowingFullScreen() {
    AdStage* stage = Existing();
    return stage && stage->screen_;
}

GameObject* AdStage::FullScreenObject() {
    AdStage* stage = Existing();
    return stage ? stage->screen_.Get() : nullptr;
}

// Gives null while the button is still hidden. In batch mode that is the whole life of the ad,
// because Update returns before it reveals the button.
GameObject* AdStage::CloseButton() {
    AdStage* stage = Existing();
    if (!stage || !stage->close_ || !stage->close_->ActiveSelf()) return nullptr;
    return stage->close_.Get();
}

GameObject* AdStage::BannerObject() {
    AdStage* stage = Existing();
    return stage ? stage->banner_.Get() : nullptr;
}

// False means that the ad was not taken: it is not queued and the listener is not called.
bool AdStage::ShowFullScreen(FullScreenAd ad, std::function<void(AdEnding)> closed) {
    AdStage* stage = ForCurrentEngine();
    if (!stage) {
        Debug::LogError("AdStage: no main loop to show an ad on");
        return false;
    }
    if (stage->screen_) return false;
    stage->ad_ = std::move(ad);
    stage->closed_ = std::move(closed);
    stage->elapsed_ = 0;
    stage->closing_ = false;
    stage->shownFrame_ = Time::FrameCount();
    // The ad and the clock must be stored by now, because building ends with Animate, which reads
    // ad_.
    stage->BuildFullScreen(stage->ad_);
    return true;
}

void AdStage::BuildFullScreen(const FullScreenAd& ad) {
    // Counts across all full-screen ads of the process, so repeating one creative id walks through
    // the adverts.
    static int shown = 0;
    const Creative& look = CreativeFor(ad.creative, shown++);
    const bool video = ad.kind == FullScreenAd::Kind::Video;

    // The whole ad hangs below this one object, so destroying it takes everything down.
    GameObject* screen = GameObject::Create(video ? "AdVideo" : "AdInterstitial", &gameObject());
    screen->AddComponent<RectTransform>()->Stretch();
    // The backdrop takes every touch: nothing of the game is pressed while an ad is up.
    Panel(*screen, video ? look.background : Color(0.02f, 0.02f, 0.05f, 0.86f), true);
    screen_ = screen;

    // The advert itself: on a card for an interstitial, over the whole screen for a video.
    GameObject* card = GameObject::Create("Card", screen);
    if (video) {
        card->AddComponent<RectTransform>()->Stretch();
    } else {
        Place(*card, {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 1400});
        Panel(*card, look.background);
    }

    art_ = GameObject::Create("Art", card);
    Place(*art_, {0.5f, 0.62f}, {0.5f, 0.62f}, {600, 600});
    // The tiles start on top of each other at the centre; Animate moves them onto their ring. It
    // tells them from the core by the name "Tile".
    for (int i = 0; i < kTiles; ++i) {
        GameObject* tile = GameObject::Create("Tile", art_.Get());
        Place(*tile, {0.5f, 0.5f}, {0.5f, 0.5f}, {150, 150});
        Panel(*tile, i % 2 ? look.accent : Darker(look.accent, 0.7f));
    }
    GameObject* core = GameObject::Create("Core", art_.Get());
    Place(*core, {0.5f, 0.5f}, {0.5f, 0.5f}, {190, 190});
    Panel(*core, Color::White());

    GameObject* headline = GameObject::Create("Headline", card);
    Place(*headline, {0.5f, 0.36f}, {0.5f, 0.36f}, {900, 150});
    Text* title = Label(*headline, look.headline, 104, Color::White());
    title->bold = true;
    title->outlineColor = Darker(look.background, 0.4f);
    title->outlineWidth = 5;
    GameObject* tagline = GameObject::Create("Tagline", card);
    Place(*tagline, {0.5f, 0.29f}, {0.5f, 0.29f}, {860, 100});
    Label(*tagline, look.tagline, 46, Darker(Color::White(), 0.9f));
    GameObject* action = GameObject::Create("Action", card);
    Place(*action, {0.5f, 0.18f}, {0.5f, 0.18f}, {440, 130});
    Panel(*action, look.accent);
    GameObject* actionText = GameObject::Create("Text", action);
    actionText->AddComponent<RectTransform>()->Stretch(10);
    Label(*actionText, look.action, 58, Darker(look.background, 0.8f))->bold = true;

    GameObject* credit = GameObject::Create("Credit", screen);
    Place(*credit, {0, 1}, {0, 1}, {420, 70}, {250, -70});
    Label(*credit, "Ad by " + ad.network, 38, Color(1, 1, 1, 0.75f), TextAlign::MiddleLeft);

    if (video) {
        GameObject* count = GameObject::Create("Countdown", screen);
        Place(*count, {1, 1}, {1, 1}, {300, 80}, {-330, -70});
        countdown_ = Label(*count, "", 44, Color::White(), TextAlign::MiddleRight);
        GameObject* bar = GameObject::Create("ProgressBack", screen);
        // The anchors span the screen's width, so a width of 0 adds nothing to it, and raising a
        // bar 18 high by 9 rests it on the bottom edge.
        Place(*bar, {0, 0}, {1, 0}, {0, 18}, {0, 9});
        Panel(*bar, Color(0, 0, 0, 0.45f));
        GameObject* fill = GameObject::Create("Progress", bar);
        fill->AddComponent<RectTransform>()->Stretch();
        progress_ = Panel(*fill, look.accent);
        progress_->type = Image::Type::Filled;
        progress_->SetFillAmount(0);
    } else {
        countdown_ = nullptr;
        progress_ = nullptr;
    }

    GameObject* close = GameObject::Create("Close", screen);
    if (video) {
        Place(*close, {1, 1}, {1, 1}, {120, 120}, {-90, -160});
    } else {
        Place(*close, {0.5f, 0.5f}, {0.5f, 0.5f}, {120, 120}, {390, 640});
    }
    Panel(*close, Color(0, 0, 0, 0.55f), true);
    closeClick_ = close->AddComponent<Button>()->onClick.Connect([this] {
        // Closing a 5 second video at 3 seconds counts as skipped, but at 5.2 seconds, during the
        // closing pause, as finished. An interstitial has no end to reach and counts as finished.
        const bool toTheEnd =
            ad_.kind == FullScreenAd::Kind::Interstitial || elapsed_ >= ad_.options.videoSeconds;
        CloseFullScreen(toTheEnd ? AdEnding::Finished : AdEnding::Skipped);
    });
    GameObject* cross = GameObject::Create("Cross", close);
    cross->AddComponent<RectTransform>()->Stretch();
    Label(*cross, "\xC3\x97", 96, Color::White());
    close->SetActive(false);
    close_ = close;
    // Lays out the first picture here, since Update skips the frame in which the ad was built.
    Animate(0);
}

void AdStage::Update() {
    // The frame that put the ad up does not count: it is on the screen for a frame at least.
    if (!screen_ || closing_ || Time::FrameCount() == shownFrame_) return;
    // Unscaled time keeps the ad running while the game's time scale is zero.
    elapsed_ += Time::UnscaledDeltaTime();
    const AdNetworkOptions& o = ad_.options;
    const bool video = ad_.kind == FullScreenAd::Kind::Video;
    Animate(elapsed_);

    if (Application::IsBatchMode()) {
        // Nobody watches: the ad ends as the configured viewer would end it.
        if (elapsed_ >= o.headlessSeconds) {
            const bool skip = video && o.viewer == AdViewer::Skip;
            CloseFullScreen(skip ? AdEnding::Skipped : AdEnding::Finished);
        }
        return;
    }
    if (!video) {
        // After a second the button appears, and an interstitial then stays until it is pressed;
        // the viewer option does not close it in a window.
        if (elapsed_ >= 1) close_->SetActive(true);
        return;
    }
    if (elapsed_ >= o.skippableAfter) {
        close_->SetActive(true);
        if (o.viewer == AdViewer::Skip) {
            CloseFullScreen(AdEnding::Skipped);
            // The listener may already have started another ad, which would replace the options
            // and clock read below.
            return;
        }
    }
    // A short pause on the last picture, then the video closes by itself.
    if (elapsed_ >= o.videoSeconds + 0.6f) CloseFullScreen(AdEnding::Finished);
}

// The picture depends on the time alone, with nothing carried over from the last frame, so calling
// it with 0 gives the opening layout.
void AdStage::Animate(float t) {
    if (art_) {
        const auto& tiles = art_->transform().Children();
        for (size_t i = 0; i < tiles.size(); ++i) {
            Transform* tile = tiles[i];
            if (tile->gameObject().Name() != "Tile") {
                // The core swells between 0.92 and 1.08 of its size.
                const float pulse = 1 + 0.08f * std::sin(t * 5.0f);
                tile->SetLocalScale(pulse);
                tile->SetLocalRotation(t * -40.0f);
                continue;
            }
            // Six tiles sit 60 degrees apart and circle together, while their distance from the
            // centre swings between 185 and 235, each tile at its own phase.
            const float angle = t * 1.3f + static_cast<float>(i) * 6.2831853f / kTiles;
            const float radius = 210 + 25 * std::sin(t * 2.0f + static_cast<float>(i));
            tile->SetLocalPosition({radius * std::cos(angle), radius * std::sin(angle), 0});
            // Turns radians into degrees; the extra 45 points a corner of the square at the
            // centre.
            tile->SetLocalRotation(angle * 57.29578f + 45);
        }
    }
    if (ad_.kind != FullScreenAd::Kind::Video) return;
    // Keeps the division below defined for a video of zero length.
    const float length = std::max(0.001f, ad_.options.videoSeconds);
    if (progress_) progress_->SetFillAmount(std::min(1.0f, t / length));
    if (countdown_) {
        // Rounds up, so 3.8 seconds left reads "4 s" and the closing text waits until the full
        // length has passed.
        const int left = static_cast<int>(std::ceil(std::max(0.0f, length - t)));
        const std::string seconds = std::to_string(left) + " s";
        if (ad_.rewarded) {
            countdown_->text = left > 0 ? "Reward in " + seconds : "Reward earned";
        } else {
            countdown_->text = left > 0 ? "Ends in " + seconds : "";
        }
    }
}

// Does nothing without an ad, so a second call for the same ad cannot report another ending.
void AdStage::CloseFullScreen(AdEnding ending) {
    if (!screen_ || closing_) return;
    // Blocks a nested call while the objects are being taken down.
    closing_ = true;
    closeClick_.Disconnect();
    GameObject::Destroy(screen_.Get());
    // Cleared at once, so IsShowingFullScreen is already false when the listener runs.
    screen_ = nullptr;
    close_ = nullptr;
    art_ = nullptr;
    progress_ = nullptr;
    countdown_ = nullptr;
    // The listener may put up the next ad at once.
    auto closed = std::move(closed_);
    // A moved-from std::function has an unspecified value, so the member is emptied explicitly.
    closed_ = nullptr;
    closing_ = false;
    // Called last and from the local, so a ShowFullScreen inside the listener can store its own
    // listener without replacing the one that is running.
    if (closed) closed(ending);
}

// Returns the handle that HideBanner needs, or 0 when the banner was not shown.
int AdStage::ShowBanner(const std::string& network, const std::string& creative,
                        float heightPixels) {
    AdStage* stage = ForCurrentEngine();
    if (!stage) {
        Debug::LogError("AdStage: no main loop to show a banner on");
        return 0;
    }
    if (stage->banner_) {
        // A repeated request keeps the banner as it is, ignoring the new creative and height. Both
        // callers then hold the same handle, and one HideBanner takes it down for both.
        if (stage->bannerNetwork_ == network) return stage->bannerHandle_;
        Debug::LogWarning(
            "AdStage: the bottom of the screen holds a {0} banner; the {1} banner "
            "is not shown",
            stage->bannerNetwork_, network);
        return 0;
    }
    const Creative& look = CreativeFor(creative, 0);
    auto* canvas = stage->GetComponent<Canvas>();
    const float scale = canvas ? std::max(0.001f, canvas->ScaleFactor()) : 1;
    // Converts screen pixels to canvas units: 150 pixels at a scale of 1.5 become 100 units. The
    // floor of 1 keeps the sizes below positive.
    const float height = std::max(1.0f, heightPixels / scale);

    GameObject* banner = GameObject::Create("AdBanner", &stage->gameObject());
    Place(*banner, {0, 0}, {1, 0}, {0, height}, {0, height / 2});
    // A banner catches the touches on it, as a real one does; the rest of the screen plays on.
    Panel(*banner, look.background, true);
    // The advertiser's mark: a square in a square.
    GameObject* swatch = GameObject::Create("Mark", banner);
    // The parts are fractions of the height. At 100 units the mark is 72 wide and centred 55 from
    // the left, so it covers 19 to 91.
    Place(*swatch, {0, 0.5f}, {0, 0.5f}, {height * 0.72f, height * 0.72f}, {height * 0.55f, 0});
    Panel(*swatch, look.accent);
    GameObject* logo = GameObject::Create("Logo", swatch);
    Place(*logo, {0.5f, 0.5f}, {0.5f, 0.5f}, {height * 0.36f, height * 0.36f});
    Panel(*logo, look.background);

    GameObject* words = GameObject::Create("Headline", banner);
    // The negative width is taken off the banner's own. At a height of 100 the text gives up 290
    // units and shifts 35 left, leaving 110 free on the left for the mark and 180 on the right for
    // the action box, which reaches 175 inwards.
    Place(*words, {0, 0.5f}, {1, 0.5f}, {-height * 2.9f, height * 0.36f},
          {-height * 0.35f, height * 0.2f});
    Label(*words, look.headline, height * 0.3f, Color::White(), TextAlign::MiddleLeft)->bold = true;
    GameObject* tagline = GameObject::Create("Tagline", banner);
    Place(*tagline, {0, 0.5f}, {1, 0.5f}, {-height * 2.9f, height * 0.3f},
          {-height * 0.35f, -height * 0.18f});
    Label(*tagline, look.tagline, height * 0.22f, Darker(Color::White(), 0.85f),
          TextAlign::MiddleLeft);
    GameObject* action = GameObject::Create("Action", banner);
    Place(*action, {1, 0.5f}, {1, 0.5f}, {height * 1.6f, height * 0.56f},
          {-height * 0.95f, -height * 0.06f});
    Panel(*action, look.accent);
    GameObject* actionText = GameObject::Create("Text", action);
    actionText->AddComponent<RectTransform>()->Stretch(4);
    Label(*actionText, look.action, height * 0.28f, Darker(look.background, 0.8f))->bold = true;
    GameObject* credit = GameObject::Create("Credit", banner);
    Place(*credit, {1, 1}, {1, 1}, {height * 1.6f, height * 0.2f},
          {-height * 0.95f, -height * 0.11f});
    Label(*credit, "Ad by " + network, height * 0.15f, Color(1, 1, 1, 0.6f));

    stage->banner_ = banner;
    stage->bannerNetwork_ = network;
    // A new number for each banner built, so the handle of an earlier banner does not match this
    // one.
    stage->bannerHandle_ = ++stage->nextHandle_;
    return stage->bannerHandle_;
}

void AdStage::HideBanner(int handle) {
    AdStage* stage = Existing();
    // An outdated handle is ignored, so a caller whose banner is gone cannot hide the one that
    // followed.
    if (!stage || !stage->banner_ || handle != stage->bannerHandle_) return;
    GameObject::Destroy(stage->banner_.Get());
    stage->banner_ = nullptr;
    // The network's name may stay behind, as it is read only while a banner is up.
    stage->bannerHandle_ = 0;
}

// Gives 0 when no banner is up, the same value ShowBanner uses for a refusal.
int AdStage::ShownBanner() {
    AdStage* stage = Existing();
    return stage && stage->banner_ ? stage->bannerHandle_ : 0;
}
