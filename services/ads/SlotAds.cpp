/*
 * Ad objects hand loads to the dispatcher, which answers after the configured latency, and shows
 * to the AdStage overlay. Rewarded, interstitial and banner ads share one load path, LoadUnit,
 * which works on the Impl of the ad object: its unit id, load state, generation number and a
 * pointer back to the owner. Delayed answers hold the Impl weakly and stop when the owner is gone.
 * Loads are refused until Initialize has run; after that a unit goes from None through Loading to
 * Ready. Showing a full-screen ad uses the load up, while a banner keeps it until it is reloaded
 * or destroyed.
 */
#include "services/ads/SlotAds.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/camera/Screen.h"
#include "engine/core/Debug.h"
#include "services/ads/AdNetworkOptions.h"
#include "services/ads/AdStage.h"
#include "services/games/ServiceDispatcher.h"
#include "services/settings/Settings.h"

namespace {
constexpr const char* kNetwork = "SlotAds";
constexpr const char* kNetworkError = "Network error";

// The SDK's callback thread. A notification is raised there while the main loop waits for it,
// so runs repeat exactly; the handlers only hand work over to the main loop.
class CallbackThread {
public:
    // Run starts as soon as worker_ is constructed, so worker_ is declared last: the mutex, queue
    // and counters it uses exist by then.
    CallbackThread() : worker_([this] { Run(); }) {}
    ~CallbackThread() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        worker_.join();
    }

    // Blocks the caller until the worker has run the notification. A handler that waits for the
    // main loop would therefore deadlock it.
    void Raise(const std::function<void()>& notify) {
        // A handler may cause another notification. On the worker that one runs in place, since
        // waiting here for its own queue would never end.
        if (std::this_thread::get_id() == worker_.get_id()) {
            notify();
            return;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        // Jobs run in posting order, so a count is enough to tell when this one is done: ticket 3
        // is through once finished_ reaches 3.
        const uint64_t ticket = ++posted_;
        jobs_.push_back(notify);
        wake_.notify_all();
        done_.wait(lock, [&] { return finished_ >= ticket; });
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(mutex_);
        while (true) {
            wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
            // The wait ends with an empty queue only when stopping, so jobs left at shutdown still
            // run before the thread exits.
            if (jobs_.empty()) return;
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            lock.unlock();
            job();
            lock.lock();
            ++finished_;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<std::function<void()>> jobs_;
    uint64_t posted_ = 0;
    uint64_t finished_ = 0;
    bool stopping_ = false;
    std::thread worker_;
};

void OnCallbackThread(const std::function<void()>& notify) {
#ifdef __EMSCRIPTEN__
    // A browser's ad SDK calls back on the page's own thread, and the page must never wait for
    // another thread.
    notify();
#else
    static CallbackThread thread;
    thread.Raise(notify);
#endif
}

struct Unit {
    std::string format;      // "rewarded", "interstitial" or "banner"
    std::string rewardType;  // rewarded units: the type text their reward reports
};

bool initialized = false;

// "id:format[:reward type]" entries, separated by commas.
std::map<std::string, Unit> HostedUnits() {
    // The setting is parsed anew on each call, so a change applies from the next load.
    // "a1:rewarded:coins, b2:banner" gives a1 the reward type coins and b2 an empty one; of two
    // entries with the same id the later wins.
    std::map<std::string, Unit> units;
    std::stringstream in(Settings::Get("SlotAds.Units"));
    std::string entry;
    while (std::getline(in, entry, ',')) {
        // In a blank entry the search finds npos and the erase empties it. The next search then
        // gives npos too, and npos + 1 wraps to 0.
        entry.erase(0, entry.find_first_not_of(" \t"));
        entry.erase(entry.find_last_not_of(" \t") + 1);
        if (entry.empty()) continue;
        std::vector<std::string> parts;
        std::stringstream fields(entry);
        std::string f;
        while (std::getline(fields, f, ':'))
            parts.push_back(f);
        if (parts.size() < 2) continue;
        units[parts[0]] = {parts[1], parts.size() > 2 ? parts[2] : ""};
    }
    return units;
}

AdFill& Fill() {
    static AdFill fill;
    return fill;
}

// Why a load of `unitId` as `format` fails before reaching the network; empty when it does not.
std::string Refusal(const std::string& unitId, const std::string& format, Unit* unit) {
    if (!initialized) return "The SDK is not initialized";
    const auto units = HostedUnits();
    auto it = units.find(unitId);
    // The empty id is tested apart from the lookup because an entry such as ":banner" is stored
    // under an empty key.
    if (unitId.empty() || it == units.end()) return "Invalid ad unit id '" + unitId + "'";
    if (it->second.format != format)
        return "Ad unit '" + unitId + "' is a " + it->second.format + " unit, not " + format;
    if (unit) *unit = it->second;
    return {};
}

// A load as the network answers it: the failure message, or empty when an ad was filled.
std::string NetworkAnswer(const AdNetworkOptions& o) {
    if (o.failure == AdFailure::NoNetwork) return kNetworkError;
    if (!Fill().Fills(o.fillRate)) return "No fill";
    return {};
}

enum class Load { None, Loading, Ready };

// Runs `answer` on the main loop after `latency`, if the ad object still exists then.
template <typename Impl>
void Later(const std::shared_ptr<Impl>& impl, double latency, std::function<void(Impl&)> answer) {
    std::weak_ptr<Impl> weak = impl;
    ServiceDispatcher::Post(latency, [weak, answer = std::move(answer)] {
        // Both tests are needed: another callback can keep the Impl alive after its ad object is
        // gone, and the destructor marks that by clearing owner.
        if (auto i = weak.lock(); i && i->owner) answer(*i);
    });
}
// Starts a load of the ad object's unit as `format`. A banner reloads on every call (the later
// load wins); the other objects load once until they were shown.
template <typename Impl>
void LoadUnit(const std::shared_ptr<Impl>& impl, const char* format, bool reload) {
    Unit unit;
    const std::string refusal = Refusal(impl->unitId, format, &unit);
    // A refusal leaves the load state and generation alone, so an ad that is already loaded stays
    // ready.
    if (!refusal.empty()) {
        Later<Impl>(impl, 0, [refusal](Impl& i) {
            OnCallbackThread([&] { i.owner->OnAdFailedToLoad.Raise(refusal); });
        });
        return;
    }
    if (!reload && impl->load != Load::None) return;
    // An answer counts only while its number is the latest. Two LoadAd calls on a banner get 1 and
    // 2; answer 1 then finds 2 and is dropped.
    const int generation = ++impl->generation;
    impl->load = Load::Loading;
    const AdNetworkOptions o = AdNetworkOptions::FromSettings(kNetwork);
    const std::string failure = NetworkAnswer(o);
    Later<Impl>(impl, o.loadLatency, [failure, unit, generation](Impl& i) {
        if (i.generation != generation) return;
        // The device may have lost its network while the request was out.
        const std::string answer = DeviceOnline() ? failure : kNetworkError;
        if (!answer.empty()) {
            i.load = Load::None;
            OnCallbackThread([&] { i.owner->OnAdFailedToLoad.Raise(answer); });
            return;
        }
        // State and reward type are set before the notification, so IsLoaded is already true when
        // the handlers run.
        i.load = Load::Ready;
        i.rewardType = unit.rewardType;
        OnCallbackThread([&] { i.owner->OnAdLoaded.Raise(); });
    });
}
}  // namespace

// ---- SDK ----

void SlotAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    // Set at once and not with the completion, so loads are accepted from here on.
    initialized = true;
    InitializationStatus status;
    // Without a network the adapters cannot reach their servers and stay not ready.
    const bool online = DeviceOnline();
    const auto started = [online](int latency) {
        return online ? AdapterStatus{AdapterStatus::State::Ready, "Ready", latency}
                      : AdapterStatus{AdapterStatus::State::NotReady, "No network", 0};
    };
    status.adapterStatusMap["SlotAds.SlotAdsNetwork"] = started(12);
    status.adapterStatusMap["SlotAds.Mediation.VideoAdsAdapter"] = started(31);
    ServiceDispatcher::Post(0, [onComplete = std::move(onComplete), status] {
        if (onComplete) OnCallbackThread([&] { onComplete(status); });
    });
}

bool SlotAds::IsInitialized() {
    return initialized;
}

float SlotAds::GetDeviceScale() {
    return Screen::PixelScale();
}

AdRequest::Builder& AdRequest::Builder::AddExtra(std::string key, std::string value) {
    extras_[std::move(key)] = std::move(value);
    return *this;
}

AdRequest::Builder& AdRequest::Builder::AddTestDevice(std::string deviceId) {
    testDevices_.push_back(std::move(deviceId));
    return *this;
}

AdRequest AdRequest::Builder::Build() const {
    AdRequest r;
    r.extras_ = extras_;
    r.testDevices_ = testDevices_;
    return r;
}

AdSize AdSize::GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(int width) {
    // Phones get about a sixth of an inch more than the classic 50, tablets up to 90.
    const int w = std::max(1, width);
    // Adding 0.5 rounds to the nearest whole: 360 gives 56.25 + 0.5, cut to 56. A width of 320
    // gives 50, and 768 would give 120 but is held at 90.
    return {w, std::clamp(static_cast<int>(w / 6.4f + 0.5f), 50, 90)};
}

// ---- Rewarded ----

struct RewardedAd::Impl {
    RewardedAd* owner = nullptr;
    std::string unitId;
    Load load = Load::None;
    int generation = 0;
    std::string rewardType;
};

RewardedAd::RewardedAd(std::string adUnitId) : impl_(std::make_shared<Impl>()) {
    impl_->owner = this;
    impl_->unitId = std::move(adUnitId);
}

RewardedAd::~RewardedAd() {
    impl_->owner = nullptr;
}

const std::string& RewardedAd::AdUnitId() const {
    return impl_->unitId;
}

void RewardedAd::LoadAd(const AdRequest&) {
    LoadUnit(impl_, "rewarded", false);
}

bool RewardedAd::IsLoaded() const {
    return impl_->load == Load::Ready;
}

void RewardedAd::Show() {
    const auto failToShow = [this](const std::string& why) {
        Later<Impl>(impl_, 0, [why](Impl& i) {
            OnCallbackThread([&] { i.owner->OnAdFailedToShow.Raise(why); });
        });
    };
    if (impl_->load != Load::Ready) {
        failToShow("The ad is not loaded");
        return;
    }
    // The ad is used up from here, even if showing it fails below; another attempt needs a new
    // LoadAd.
    impl_->load = Load::None;
    const AdNetworkOptions o = AdNetworkOptions::FromSettings(kNetwork);
    if (o.failure == AdFailure::ShowFails) {
        failToShow("Internal error while showing the ad");
        return;
    }
    std::weak_ptr<Impl> weak = impl_;
    // Copied now because a LoadAd made while the video plays can overwrite the reward type in the
    // Impl.
    const std::string rewardType = impl_->rewardType;
    const bool shown =
        AdStage::ShowFullScreen({FullScreenAd::Kind::Video, kNetwork, impl_->unitId, o},
                                [weak, rewardType](AdEnding ending) {
                                    auto i = weak.lock();
                                    if (!i || !i->owner) return;
                                    OnCallbackThread([&] {
                                        // The reward comes before the close. An ad that was
                                        // skipped or failed raises just OnAdClosed.
                                        if (ending == AdEnding::Finished)
                                            i->owner->OnUserEarnedReward.Raise({rewardType, 1});
                                        i->owner->OnAdClosed.Raise();
                                    });
                                });
    if (!shown) {
        failToShow("Another ad is showing");
        return;
    }
    OnCallbackThread([&] { OnAdOpening.Raise(); });
}

// ---- Interstitial ----

struct InterstitialAd::Impl {
    InterstitialAd* owner = nullptr;
    std::string unitId;
    Load load = Load::None;
    int generation = 0;
    // LoadUnit assigns this field in whichever Impl it is given, so it must exist here too.
    std::string rewardType;  // none for this format
};

InterstitialAd::InterstitialAd(std::string adUnitId) : impl_(std::make_shared<Impl>()) {
    impl_->owner = this;
    impl_->unitId = std::move(adUnitId);
}

InterstitialAd::~InterstitialAd() {
    impl_->owner = nullptr;
}

void InterstitialAd::LoadAd(const AdRequest&) {
    LoadUnit(impl_, "interstitial", false);
}

bool InterstitialAd::IsLoaded() const {
    return impl_->load == Load::Ready;
}

void InterstitialAd::Show() {
    // This class has no signal for a failed show, so a refusal is only logged.
    if (impl_->load != Load::Ready) {
        Debug::LogWarning("SlotAds: an interstitial that is not loaded cannot show");
        return;
    }
    impl_->load = Load::None;
    const AdNetworkOptions o = AdNetworkOptions::FromSettings(kNetwork);
    std::weak_ptr<Impl> weak = impl_;
    // The ending is ignored: finished, skipped and failed all raise OnAdClosed.
    const bool shown = AdStage::ShowFullScreen(
        {FullScreenAd::Kind::Interstitial, kNetwork, impl_->unitId, o}, [weak](AdEnding) {
            auto i = weak.lock();
            if (!i || !i->owner) return;
            OnCallbackThread([&] { i->owner->OnAdClosed.Raise(); });
        });
    if (!shown) {
        Debug::LogWarning("SlotAds: another ad is showing; the interstitial is dropped");
        return;
    }
    OnCallbackThread([&] { OnAdOpening.Raise(); });
}

// ---- Banner ----

struct BannerView::Impl {
    BannerView* owner = nullptr;
    std::string unitId;
    AdSize size;
    AdPosition position = AdPosition::Bottom;
    Load load = Load::None;
    int generation = 0;      // each load replaces the one before
    std::string rewardType;  // none for this format
    // The stage's handle from the last Show; 0 after Hide or when the stage refused the banner.
    int handle = 0;
};

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : impl_(std::make_shared<Impl>()) {
    impl_->owner = this;
    impl_->unitId = std::move(adUnitId);
    impl_->size = size;
    impl_->position = position;
}

BannerView::~BannerView() {
    Destroy();
    impl_->owner = nullptr;
}

AdSize BannerView::Size() const {
    return impl_->size;
}

bool BannerView::IsShown() const {
    // With no banner up the stage reports 0, which would equal an unset handle, so 0 is ruled out
    // first.
    return impl_->handle != 0 && AdStage::ShownBanner() == impl_->handle;
}

void BannerView::LoadAd(const AdRequest&) {
    LoadUnit(impl_, "banner", true);
}

void BannerView::Show() {
    if (impl_->load != Load::Ready) {
        Debug::LogWarning("SlotAds: a banner that is not loaded cannot show");
        return;
    }
    if (impl_->position != AdPosition::Bottom) {
        Debug::LogWarning("SlotAds: only bottom banners are drawn; shown at the bottom");
    }
    // The height in dp becomes screen pixels: 50 at a scale of 3 is 150. The load state stays
    // Ready, so Hide followed by Show needs no new load.
    impl_->handle =
        AdStage::ShowBanner(kNetwork, impl_->unitId,
                            static_cast<float>(impl_->size.height) * SlotAds::GetDeviceScale());
}

void BannerView::Hide() {
    if (impl_->handle) AdStage::HideBanner(impl_->handle);
    impl_->handle = 0;
}

void BannerView::Destroy() {
    Hide();
    impl_->load = Load::None;
    // Makes an answer still on its way stale, so it cannot turn a destroyed view Ready again.
    ++impl_->generation;
}
