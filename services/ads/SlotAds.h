#pragma once
// The slot-ads network stand-in. Every ad is addressed by an ad unit id of the maker's account;
// the units the network hosts, with their format and (for rewarded units) the reward type text
// they report, are set at the network ("SlotAds.Units" of the settings). Loads answer after the
// network's latency and fill as often as its fill rate says; shown ads are real overlays on the
// screen (AdStage).
//
// Like a real SDK's, the notifications of the ad objects (loaded, failed, opening, closed, user
// earned reward) are raised on the SDK's own callback thread, never on the main loop: their
// handlers must hand their work to the main loop (MainThread::Post) before touching game state.
// Calls into the SDK are made on the main loop.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Signal.h"

struct AdapterStatus {
    enum class State { NotReady, Ready };
    State initializationState = State::NotReady;
    std::string description;
    int latency = 0;  // milliseconds the adapter took to start
};

struct InitializationStatus {
    // Mediation adapters by class name.
    std::map<std::string, AdapterStatus> adapterStatusMap;
};

class SlotAds {
public:
    // Starts the SDK; the completion is told (on the callback thread) how each mediation adapter
    // started.
    static void Initialize(std::function<void(const InitializationStatus&)> onComplete);
    static bool IsInitialized();
    // Device pixels per density-independent pixel.
    static float GetDeviceScale();
};

class AdRequest {
public:
    // The test device id of an emulator or desktop run.
    static constexpr const char* TestDeviceSimulator = "SIMULATOR";

    class Builder {
    public:
        Builder& AddExtra(std::string key, std::string value);
        Builder& AddTestDevice(std::string deviceId);
        AdRequest Build() const;

    private:
        std::map<std::string, std::string> extras_;
        std::vector<std::string> testDevices_;
    };

    const std::map<std::string, std::string>& Extras() const { return extras_; }
    const std::vector<std::string>& TestDevices() const { return testDevices_; }

private:
    std::map<std::string, std::string> extras_;
    std::vector<std::string> testDevices_;
};

struct AdSize {
    int width = 320;  // density-independent pixels
    int height = 50;
    // The banner height the network picks for a full-width portrait banner of `width` dp.
    static AdSize GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(int width);
};

enum class AdPosition { Top, Bottom };

struct Reward {
    std::string Type;
    double Amount = 0;
};

class RewardedAd {
public:
    explicit RewardedAd(std::string adUnitId);
    ~RewardedAd();
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    void Show();
    const std::string& AdUnitId() const;

    Signal<> OnAdLoaded;
    Signal<const std::string&> OnAdFailedToLoad;
    Signal<const std::string&> OnAdFailedToShow;
    Signal<> OnAdOpening;
    Signal<> OnAdClosed;
    Signal<const Reward&> OnUserEarnedReward;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

class InterstitialAd {
public:
    explicit InterstitialAd(std::string adUnitId);
    ~InterstitialAd();
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    void Show();

    Signal<> OnAdLoaded;
    Signal<const std::string&> OnAdFailedToLoad;
    Signal<> OnAdOpening;
    Signal<> OnAdClosed;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

class BannerView {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();
    AdSize Size() const;
    bool IsShown() const;

    Signal<> OnAdLoaded;
    Signal<const std::string&> OnAdFailedToLoad;

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};
