/*
 * One State object holds what this network knows: its placements, their load states, the listeners
 * and the banner. A load checks the placement, settles whether it fills and answers through the
 * dispatcher, after which listeners and waiting callbacks are told. Show takes a Ready placement,
 * hands it to AdStage and reports the ending to the listeners as a ShowResult. Initialize starts
 * the State afresh and raises the generation, so answers and endings from before it are dropped.
 * Banners have a load state of their own, and their loads answer through the caller's callbacks.
 */
#include "services/ads/VideoAds.h"

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/camera/Screen.h"
#include "engine/core/Debug.h"
#include "services/ads/AdNetworkOptions.h"
#include "services/ads/AdStage.h"
#include "services/games/ServiceDispatcher.h"
#include "services/settings/Settings.h"

namespace {
constexpr const char* kNetwork = "VideoAds";
constexpr float kBannerHeightDp = 50;

// None must stay first: a placement new to the loads map starts at the zero value.
enum class Load { None, Loading, Ready };

struct State {
    int generation = 0;  // answers of an earlier initialisation are dropped
    bool initialized = false;
    std::string gameId;
    std::vector<std::string> placements;
    std::vector<std::string> unrewarded;  // placements set up as interstitials or banners
    std::map<std::string, Load> loads;
    // Callbacks of loads in flight, by placement; several calls can share one request.
    std::map<std::string, std::vector<LoadOptions>> waiting;
    std::vector<IVideoAdsListener*> listeners;
    bool showing = false;
    Load banner = Load::None;
    int bannerHandle = 0;
    BannerPosition bannerPosition = BannerPosition::BottomCenter;
    AdFill fill;
};

State& St() {
    static State state;
    return state;
}

std::vector<std::string> SplitList(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        // A blank item becomes empty here and is skipped below: " a, ,b" gives a and b.
        item.erase(0, item.find_first_not_of(" \t"));
        item.erase(item.find_last_not_of(" \t") + 1);
        if (!item.empty()) out.push_back(item);
    }
    return out;
}

// "name[:kind]" entries: the kind ("rewarded", "interstitial" or "banner") is how the network's
// console set the placement up; a placement without one is rewarded.
void ReadPlacements(State& st, const std::string& text) {
    for (const std::string& entry : SplitList(text)) {
        // "level, menu:banner" lists both names and marks menu as unrewarded. Without a colon the
        // position is npos, and substr takes the whole entry as the name.
        const size_t colon = entry.find(':');
        const std::string name = entry.substr(0, colon);
        const std::string kind = colon == std::string::npos ? "rewarded" : entry.substr(colon + 1);
        if (name.empty()) continue;
        st.placements.push_back(name);
        // Any other kind text counts as unrewarded, including the empty one after a bare colon.
        if (kind != "rewarded") st.unrewarded.push_back(name);
    }
}

bool Rewarded(const std::string& placement) {
    const auto& all = St().unrewarded;
    return std::find(all.begin(), all.end(), placement) == all.end();
}

bool Configured(const std::string& placement) {
    const auto& all = St().placements;
    return std::find(all.begin(), all.end(), placement) != all.end();
}

template <typename F>
void Tell(F&& f) {
    // A listener may remove itself while it is told.
    const std::vector<IVideoAdsListener*> listeners = St().listeners;
    // The copy keeps the loop valid while the list changes, and the lookup skips a listener
    // removed by one told before it. A listener added meanwhile waits for the next event.
    for (IVideoAdsListener* l : listeners) {
        const auto& now = St().listeners;
        if (std::find(now.begin(), now.end(), l) != now.end()) f(*l);
    }
}

void Error(const std::string& message) {
    Tell([&](IVideoAdsListener& l) { l.OnVideoAdsDidError(message); });
}

// Runs `answer` after the network's latency, unless the SDK was initialised again meanwhile.
void Answer(double latency, std::function<void()> answer) {
    // Taken when the answer is requested. If Initialize then raises the generation from 1 to 2,
    // the answer still holds 1 and does nothing.
    const int generation = St().generation;
    ServiceDispatcher::Post(latency, [generation, answer = std::move(answer)] {
        if (St().generation == generation) answer();
    });
}

// Why a load of `placement` cannot start now; empty when it can.
std::string LoadRefusal(const std::string& placement) {
    if (!St().initialized) return "VideoAds is not initialized";
    if (St().gameId.empty()) return "VideoAds: no game id was given at initialization";
    if (!Configured(placement)) return "Placement '" + placement + "' is not configured";
    return {};
}

// Tells the callbacks waiting for `placement` how its load ended.
void AnswerWaiting(const std::string& placement, const std::string& error) {
    // The list is taken out before the calls, so a callback that loads the same placement again
    // joins a new list and not the one being walked.
    std::vector<LoadOptions> waiting = std::move(St().waiting[placement]);
    St().waiting.erase(placement);
    for (const LoadOptions& o : waiting) {
        if (error.empty() && o.loadCallback) o.loadCallback();
        if (!error.empty() && o.errorCallback) o.errorCallback(error);
    }
}

void StartLoad(const std::string& placement, LoadOptions options = {}) {
    State& st = St();
    if (const std::string refusal = LoadRefusal(placement); !refusal.empty()) {
        // A refusal reaches the listeners as well as the caller's own callback, and leaves the
        // load state unchanged.
        Answer(0, [refusal, options] {
            Error(refusal);
            if (options.errorCallback) options.errorCallback(refusal);
        });
        return;
    }
    Load& load = st.loads[placement];
    // An ad already loaded answers the caller alone; OnVideoAdsReady is not repeated.
    if (load == Load::Ready) {
        if (options.loadCallback) Answer(0, [options] { options.loadCallback(); });
        return;
    }
    // Queued before the Loading test, so a call made during a request shares its answer without
    // starting a second one.
    if (options.loadCallback || options.errorCallback) st.waiting[placement].push_back(options);
    if (load == Load::Loading) return;
    load = Load::Loading;
    const AdNetworkOptions o = AdNetworkOptions::FromSettings(kNetwork);
    // Whether the ad fills is settled at the request; the connection is looked at again when the
    // answer arrives.
    const bool fills = o.failure != AdFailure::NoNetwork && st.fill.Fills(o.fillRate);
    Answer(o.loadLatency, [placement, fills, offline = o.failure == AdFailure::NoNetwork] {
        // The device may have lost its network while the request was out.
        const bool noNetwork = offline || !DeviceOnline();
        if (!fills || noNetwork) {
            St().loads[placement] = Load::None;
            const std::string error = "Placement '" + placement +
                                      "' failed to load: " + (noNetwork ? "no network" : "no fill");
            Error(error);
            AnswerWaiting(placement, error);
            return;
        }
        // Set before anyone is told, so a listener can call Show right from OnVideoAdsReady.
        St().loads[placement] = Load::Ready;
        Tell([&](IVideoAdsListener& l) { l.OnVideoAdsReady(placement); });
        AnswerWaiting(placement, {});
    });
}
}  // namespace

const char* ShowResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            return "Failed";
        case ShowResult::Skipped:
            return "Skipped";
        case ShowResult::Finished:
            return "Finished";
    }
    return "Unknown";
}

void VideoAds::Initialize(const std::string& gameId, bool testMode, bool enablePerPlacementLoad) {
    State& st = St();
    // The handle is lost with the old State, so the banner must leave the stage first.
    if (st.bannerHandle) AdStage::HideBanner(st.bannerHandle);
    const std::vector<IVideoAdsListener*> listeners = std::move(st.listeners);
    // Generation and listeners are carried across the reset. The rest goes, including callbacks
    // still waiting for a load, which are not told.
    const int generation = st.generation + 1;
    st = State{};
    st.generation = generation;
    st.listeners = listeners;
    st.initialized = true;
    st.gameId = gameId;
    ReadPlacements(st, Settings::Get("VideoAds.Placements"));
    Debug::Log("VideoAds: initialized ({0} placements, test mode {1})", st.placements.size(),
               testMode ? "on" : "off");
    // Unless the caller loads by placement, all of them are requested now. The new generation is
    // already in place, so these answers count.
    if (!enablePerPlacementLoad) {
        for (const std::string& p : st.placements)
            StartLoad(p);
    }
}

bool VideoAds::IsInitialized() {
    return St().initialized;
}

void VideoAds::AddListener(IVideoAdsListener* listener) {
    if (listener) St().listeners.push_back(listener);
}

void VideoAds::RemoveListener(IVideoAdsListener* listener) {
    auto& all = St().listeners;
    all.erase(std::remove(all.begin(), all.end(), listener), all.end());
}

void VideoAds::Load(const std::string& placementId) {
    StartLoad(placementId);
}

void VideoAds::Load(const std::string& placementId, LoadOptions options) {
    StartLoad(placementId, std::move(options));
}

bool VideoAds::IsReady(const std::string& placementId) {
    auto it = St().loads.find(placementId);
    return it != St().loads.end() && it->second == Load::Ready;
}

bool VideoAds::isShowing() {
    return St().showing;
}

void VideoAds::Show(const std::string& placementId) {
    State& st = St();
    // Listeners get an error and then a finish with Failed, so code that waits for the finish
    // hears one when a show is refused.
    const auto finishFailed = [placementId](const std::string& why) {
        Answer(0, [placementId, why] {
            Error(why);
            Tell([&](IVideoAdsListener& l) {
                l.OnVideoAdsDidFinish(placementId, ShowResult::Failed);
            });
        });
    };
    // Refused here, a placement that is Ready stays so and can be shown later.
    if (st.showing) {
        finishFailed("Placement '" + placementId + "' cannot show: an ad is showing");
        return;
    }
    if (!IsReady(placementId)) {
        finishFailed("Placement '" + placementId + "' is not ready");
        return;
    }
    // From here the load is used up even if showing fails, and the placement must be loaded again.
    st.loads[placementId] = Load::None;
    const AdNetworkOptions o = AdNetworkOptions::FromSettings(kNetwork);
    if (o.failure == AdFailure::ShowFails) {
        finishFailed("Placement '" + placementId + "' failed to show");
        return;
    }
    const int generation = st.generation;
    const bool shown = AdStage::ShowFullScreen(
        {FullScreenAd::Kind::Video, kNetwork, placementId, o, Rewarded(placementId)},
        [placementId, generation](AdEnding ending) {
            // After a new Initialize the showing flag belongs to the new State, so the ending of
            // an older ad must not touch it.
            if (St().generation != generation) return;
            // Cleared before telling, so a listener can show the next ad from OnVideoAdsDidFinish.
            St().showing = false;
            const ShowResult result = ending == AdEnding::Finished  ? ShowResult::Finished
                                      : ending == AdEnding::Skipped ? ShowResult::Skipped
                                                                    : ShowResult::Failed;
            Tell([&](IVideoAdsListener& l) { l.OnVideoAdsDidFinish(placementId, result); });
        });
    // The showing flag covers this network alone; the stage also refuses while another network's
    // full-screen ad is up.
    if (!shown) {
        finishFailed("Placement '" + placementId + "' cannot show: the screen is taken by an ad");
        return;
    }
    st.showing = true;
    Tell([&](IVideoAdsListener& l) { l.OnVideoAdsDidStart(placementId); });
}

void VideoAds::Banner::SetPosition(BannerPosition position) {
    St().bannerPosition = position;
}

void VideoAds::Banner::Load(const std::string& placementId, BannerLoadOptions options) {
    State& st = St();
    // Unlike in StartLoad, a refusal goes to the caller's callback and not to the listeners.
    if (const std::string refusal = LoadRefusal(placementId); !refusal.empty()) {
        Answer(0, [refusal, options] {
            if (options.errorCallback) options.errorCallback(refusal);
        });
        return;
    }
    st.banner = Load::Loading;
    const AdNetworkOptions o = AdNetworkOptions::FromSettings(kNetwork);
    const bool fills = o.failure != AdFailure::NoNetwork && st.fill.Fills(o.fillRate);
    Answer(o.loadLatency,
           [placementId, fills, options, offline = o.failure == AdFailure::NoNetwork] {
               const bool noNetwork = offline || !DeviceOnline();
               if (!fills || noNetwork) {
                   St().banner = Load::None;
                   if (options.errorCallback) {
                       options.errorCallback("Banner '" + placementId + "' failed to load: " +
                                             (noNetwork ? "no network" : "no fill"));
                   }
                   return;
               }
               St().banner = Load::Ready;
               if (options.loadCallback) options.loadCallback();
           });
}

bool VideoAds::Banner::isLoaded() {
    return St().banner == Load::Ready;
}

void VideoAds::Banner::Show(const std::string& placementId) {
    State& st = St();
    if (st.banner != Load::Ready) {
        Answer(0, [placementId] { Error("Banner '" + placementId + "' is not loaded"); });
        return;
    }
    if (st.bannerPosition != BannerPosition::BottomCenter) {
        Debug::LogWarning("VideoAds: only bottom banners are drawn; shown at the bottom");
    }
    // Dp become screen pixels: 50 at a scale of 2 is 100. The state stays Ready, so the banner can
    // be hidden and shown again without a load.
    st.bannerHandle =
        AdStage::ShowBanner(kNetwork, placementId, kBannerHeightDp * Screen::PixelScale());
}

void VideoAds::Banner::Hide(bool destroy) {
    State& st = St();
    if (st.bannerHandle) AdStage::HideBanner(st.bannerHandle);
    st.bannerHandle = 0;
    // Without destroy the loaded banner is kept for the next Show; with it a new load is needed.
    if (destroy) st.banner = Load::None;
}
