/*
 * Turns the settings under a network's name into one AdNetworkOptions value, and draws by chance
 * whether a load gets an ad. FromSettings begins with the struct's defaults and passes each
 * number's default and range to Settings, while words go through the two parsers. The result is a
 * snapshot: a setting changed later shows up in the next call.
 */
#include "services/ads/AdNetworkOptions.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "services/settings/Settings.h"

namespace {
AdFailure ParseFailure(const std::string& network, const std::string& text) {
    if (text.empty() || text == "none") return AdFailure::None;
    if (text == "no-network") return AdFailure::NoNetwork;
    if (text == "show-fails") return AdFailure::ShowFails;
    Debug::LogWarning("{0}.Failure \"{1}\" is not none, no-network or show-fails; taken as none",
                      network, text);
    return AdFailure::None;
}

AdViewer ParseViewer(const std::string& network, const std::string& text) {
    if (text.empty() || text == "watch") return AdViewer::Watch;
    if (text == "skip") return AdViewer::Skip;
    Debug::LogWarning("{0}.Viewer \"{1}\" is not watch or skip; taken as watch", network, text);
    return AdViewer::Watch;
}

}  // namespace

AdNetworkOptions AdNetworkOptions::FromSettings(const std::string& network) {
    // An hour bounds every time: a longer one is a typo, not a test.
    constexpr double kLongest = 3600;
    AdNetworkOptions o;
    o.fillRate = Settings::GetNumber(network + ".FillRate", o.fillRate, 0, 1);
    o.loadLatency = Settings::GetNumber(network + ".LoadLatency", o.loadLatency, 0, kLongest);
    // Being offline wins before the setting is read, so a misspelled word gives no warning then.
    o.failure = DeviceOnline() ? ParseFailure(network, Settings::Get(network + ".Failure"))
                               : AdFailure::NoNetwork;
    o.viewer = ParseViewer(network, Settings::Get(network + ".Viewer"));
    o.videoSeconds =
        static_cast<float>(Settings::GetNumber("Ads.VideoSeconds", o.videoSeconds, 0, kLongest));
    // Needs videoSeconds read first: a value of 10 with a 5 second video becomes 5.
    o.skippableAfter =
        std::min(o.videoSeconds, static_cast<float>(Settings::GetNumber(
                                     "Ads.SkippableAfter", o.skippableAfter, 0, kLongest)));
    o.headlessSeconds = static_cast<float>(
        Settings::GetNumber("Ads.HeadlessSeconds", o.headlessSeconds, 0, kLongest));
    return o;
}

bool DeviceOnline() {
    return Application::InternetReachability() != NetworkReachability::NotReachable;
}

// Rates of 1 and 0 are settled without a draw. At 0.25, a draw of 0.2 fills and 0.3 does not.
bool AdFill::Fills(double rate) {
    if (rate >= 1) return true;
    if (rate <= 0) return false;
    return std::uniform_real_distribution<double>(0, 1)(generator_) < rate;
}
