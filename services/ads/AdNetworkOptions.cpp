#include "services/ads/AdNetworkOptions.h"

#include <algorithm>

#include "engine/core/Debug.h"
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

float NonNegative(double value) {
    return static_cast<float>(std::max(0.0, value));
}
}  // namespace

AdNetworkOptions AdNetworkOptions::FromSettings(const std::string& network) {
    AdNetworkOptions o;
    o.fillRate = std::clamp(Settings::GetNumber(network + ".FillRate", o.fillRate), 0.0, 1.0);
    o.loadLatency = NonNegative(Settings::GetNumber(network + ".LoadLatency", o.loadLatency));
    o.failure = ParseFailure(network, Settings::Get(network + ".Failure"));
    o.viewer = ParseViewer(network, Settings::Get(network + ".Viewer"));
    o.videoSeconds = NonNegative(Settings::GetNumber("Ads.VideoSeconds", o.videoSeconds));
    o.skippableAfter = std::min(
        o.videoSeconds, NonNegative(Settings::GetNumber("Ads.SkippableAfter", o.skippableAfter)));
    o.headlessSeconds = NonNegative(Settings::GetNumber("Ads.HeadlessSeconds", o.headlessSeconds));
    return o;
}

bool AdFill::Fills(double rate) {
    if (rate >= 1) return true;
    if (rate <= 0) return false;
    return std::uniform_real_distribution<double>(0, 1)(generator_) < rate;
}
