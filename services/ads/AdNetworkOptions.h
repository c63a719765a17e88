#pragma once
// How one ad network stand-in behaves, read from the settings under its name ("VideoAds.FillRate",
// "SlotAds.LoadLatency", ...), so a test or the command line (--set) can make ads load late,
// never load, fail to show or be skipped. Shared knobs live under "Ads.".

#include <random>
#include <string>

// What goes wrong at the network.
enum class AdFailure {
    None,
    NoNetwork,  // every load fails with an error, as on a device without a network
    ShowFails,  // loads succeed, every show fails
};

// What the viewer does when nobody presses anything: watch to the end or skip as soon as the
// close button appears. In a window the player may also press close himself.
enum class AdViewer { Watch, Skip };

struct AdNetworkOptions {
    double fillRate = 1;       // share of loads that get an ad, 0 to 1
    double loadLatency = 0.8;  // seconds of real time a load takes
    AdFailure failure = AdFailure::None;
    AdViewer viewer = AdViewer::Watch;
    float videoSeconds = 5;     // length of a video
    float skippableAfter = 2;   // seconds before a video's close button appears
    float headlessSeconds = 0;  // how long an ad stays up without a window (0: one frame)

    // The options of the network named `network` as the settings hold them now. A device that
    // reports no reachability has no network, whatever the settings say.
    static AdNetworkOptions FromSettings(const std::string& network);
};

// False when the device reports no network reachability: nothing can reach an ad network then.
bool DeviceOnline();

// Decides, load by load, whether the network has an ad to give.
class AdFill {
public:
    AdFill() : generator_(std::random_device{}()) {}
    explicit AdFill(uint32_t seed) : generator_(seed) {}
    bool Fills(double rate);

private:
    std::mt19937 generator_;
};
