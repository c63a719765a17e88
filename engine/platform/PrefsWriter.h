#pragma once
// The preference store's writer: its changes are values by key, so of several saves of one key
// the newest value wins, and a failed commit's values fill in only around newer ones.

#include <map>
#include <optional>
#include <string>
#include <variant>

#include "engine/platform/StoreWriter.h"

using PrefValue = std::variant<int, float, std::string>;
// The changes of a save by key: the new value, or nothing for a deleted key.
using PrefChanges = std::map<std::string, std::optional<PrefValue>, std::less<>>;

struct PrefChangeRules {
    static void Join(PrefChanges& waiting, PrefChanges&& newer) {
        for (auto& [key, value] : newer)
            waiting.insert_or_assign(key, std::move(value));
    }
    static void PutBack(PrefChanges& waiting, PrefChanges&& failed) {
        for (auto& [key, value] : failed)
            waiting.try_emplace(key, std::move(value));
    }
};

using PrefsWriter = StoreWriter<PrefChanges, PrefChangeRules>;
