/*
 * Turns each game event into a name with string parameters and hands it to one shared EventFile,
 * which buffers it. Every event goes through Send, which also has the buffer written out once it
 * is large enough. Flushing, reading and clearing work on that same buffer.
 */
#include "services/analytics/Analytics.h"

namespace {

constexpr size_t kFlushAt = 64;

// Built on first use, so a call made during static initialization still finds it ready.
EventFile& File() {
    static EventFile file("analytics.jsonl");
    return file;
}

void Send(Analytics::Event event) {
    // The count includes the event just added, so the 64th triggers the write. After a failed
    // write the events stay and the count remains at or above the limit, so each later event tries
    // again.
    if (File().Add(std::move(event)) >= kFlushAt) Analytics::FlushEvents();
}

Analytics::Event Ad(const char* name, bool rewarded, std::string_view network,
                    std::string_view placement) {
    return {name,
            {{"ad_type", rewarded ? "rewarded_video" : "interstitial"},
             {"network", std::string(network)},
             {"placement", std::string(placement)}}};
}

Analytics::Event LevelEnd(const char* name, int level, std::string_view boosters) {
    Analytics::Event event{name, {{"level_index", std::to_string(level)}}};
    if (!boosters.empty()) event.parameters.emplace_back("boosters", std::string(boosters));
    return event;
}

}  // namespace

void Analytics::SetUserId(std::string_view id) {
    // Buffered events carry no user of their own, so those not yet flushed are written under the
    // new id too.
    File().SetUserId(id);
}

void Analytics::LevelStart(int level) {
    Send({"level_start", {{"level_index", std::to_string(level)}}});
}
void Analytics::LevelComplete(int level, std::string_view boosters) {
    Send(LevelEnd("level_complete", level, boosters));
}
void Analytics::LevelFail(int level, std::string_view boosters) {
    Send(LevelEnd("level_fail", level, boosters));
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
    return File().Flush();
}

std::vector<Analytics::Event> Analytics::Pending() {
    return File().Pending();
}

void Analytics::Reset() {
    // Unwritten events are lost here; call FlushEvents first to keep them.
    File().Clear();
}
