#pragma once
// The analytics service: standard events of levels, cut-scenes and ads, kept as JSON lines in
// "analytics.jsonl" in the data folder. Events are buffered and written when flushed (the game
// flushes when it goes to the background) or when the buffer grows large.

#include <string>
#include <string_view>
#include <vector>

#include "services/analytics/EventFile.h"

class Analytics {
public:
    using Event = AnalyticsEvent;

    static void SetUserId(std::string_view id);
    static void LevelStart(int level);
    // `boosters` names the boosters the attempt took ("RainbowPearl,BlastBall"); an attempt
    // without any sends no such parameter.
    static void LevelComplete(int level, std::string_view boosters = {});
    static void LevelFail(int level, std::string_view boosters = {});
    static void CutsceneStart(std::string_view name);
    static void CutsceneSkip(std::string_view name);
    static void AdOffer(bool rewarded, std::string_view network, std::string_view placement);
    static void AdStart(bool rewarded, std::string_view network, std::string_view placement);
    static void AdSkip(bool rewarded, std::string_view network, std::string_view placement);
    static void AdComplete(bool rewarded, std::string_view network, std::string_view placement);
    static void Custom(Event event);

    // Writes the buffered events; false (with an error line) when the file cannot be written, in
    // which case they stay buffered.
    static bool FlushEvents();
    // Events not yet written, oldest first (tests read them).
    static std::vector<Event> Pending();
    // Drops the buffer and the user id (tests).
    static void Reset();
};
