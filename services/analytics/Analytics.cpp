#include "services/analytics/Analytics.h"

#include <mutex>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"

namespace {

constexpr size_t kFlushAt = 64;

struct State {
    std::mutex mutex;
    std::string userId;
    std::vector<Analytics::Event> pending;
};

State& S() {
    static State state;
    return state;
}

void Send(Analytics::Event event) {
    bool flush = false;
    {
        std::lock_guard lock(S().mutex);
        S().pending.push_back(std::move(event));
        flush = S().pending.size() >= kFlushAt;
    }
    if (flush) Analytics::FlushEvents();
}

Analytics::Event Ad(const char* name, bool rewarded, std::string_view network,
                    std::string_view placement) {
    return {name,
            {{"ad_type", rewarded ? "rewarded_video" : "interstitial"},
             {"network", std::string(network)},
             {"placement", std::string(placement)}}};
}

}  // namespace

void Analytics::SetUserId(std::string_view id) {
    std::lock_guard lock(S().mutex);
    S().userId = std::string(id);
}

void Analytics::LevelStart(int level) {
    Send({"level_start", {{"level_index", std::to_string(level)}}});
}
void Analytics::LevelComplete(int level) {
    Send({"level_complete", {{"level_index", std::to_string(level)}}});
}
void Analytics::LevelFail(int level) {
    Send({"level_fail", {{"level_index", std::to_string(level)}}});
}
void Analytics::CutsceneStart(std::string_view name) {
    Send({"cutscene_start", {{"scene_name", std::string(name)}}});
}
void Analytics::CutsceneSkip(std::string_view name) {
    Send({"cutscene_skip", {{"scene_name", std::string(name)}}});
}
void Analytics::AdOffer(bool rewarded, std::string_view network, std::string_view placement) {
    Send(Ad("ad_offer", rewarded, network, placement));
}
void Analytics::AdStart(bool rewarded, std::string_view network, std::string_view placement) {
    Send(Ad("ad_start", rewarded, network, placement));
}
void Analytics::AdSkip(bool rewarded, std::string_view network, std::string_view placement) {
    Send(Ad("ad_skip", rewarded, network, placement));
}
void Analytics::AdComplete(bool rewarded, std::string_view network, std::string_view placement) {
    Send(Ad("ad_complete", rewarded, network, placement));
}
void Analytics::Custom(Event event) {
    Send(std::move(event));
}

bool Analytics::FlushEvents() {
    std::vector<Event> events;
    std::string user;
    {
        std::lock_guard lock(S().mutex);
        events.swap(S().pending);
        user = S().userId;
    }
    if (events.empty()) return true;
    const bool ok =
        EventFile::Append(Application::PersistentDataPath() / "analytics.jsonl", events, user);
    if (!ok) {
        std::lock_guard lock(S().mutex);
        S().pending.insert(S().pending.begin(), events.begin(), events.end());
    }
    return ok;
}

std::vector<Analytics::Event> Analytics::Pending() {
    std::lock_guard lock(S().mutex);
    return S().pending;
}

void Analytics::Reset() {
    std::lock_guard lock(S().mutex);
    S().pending.clear();
    S().userId.clear();
}
