// Level and display records: any bytes either decode into a sound record or into nothing.
#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzQuiet.h"
#include "game/core/DisplayData.h"
#include "game/core/GameAssetTypes.h"
#include "game/core/LevelData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = QuietLog();
    (void)quiet;
    // With exceptions off, malformed input comes back as a discarded value, which ends the run
    // quietly.
    const auto doc = nlohmann::json::parse(data, data + size, nullptr, /*allow_exceptions=*/false);
    if (doc.is_discarded()) return 0;
    if (auto level = DecodeLevelData("Level/1", doc)) {
        // What the board builder relies on.
        if (level->map.size() != LevelData::MapSize) __builtin_trap();
        for (int cell : level->map)
            if (cell < -1 || cell > LevelData::MaxItemIndex) __builtin_trap();
        // Star scores must rise strictly: 100, 200, 200 traps at i = 2.
        for (size_t i = 1; i < level->starScore.size(); ++i)
            if (level->starScore[i] <= level->starScore[i - 1]) __builtin_trap();
        // Starts below zero and goes in steps of 997: a highest score of 2000 tries -1, 996 and
        // 1993. The cap allows at most 101 calls, however large the scores. The results are
        // ignored; the calls only have to survive.
        for (int score = -1; score <= level->HighestScore() + 1 && score < 100000; score += 997)
            level->GetStar(score);
    }
    if (auto display = DecodeDisplayData("Display", doc)) {
        for (size_t i = 0; i < display->Items.size(); ++i)
            display->GetItemKind(static_cast<int>(i));
    }
    return 0;
}
