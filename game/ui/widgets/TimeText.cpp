/*
 * Formats seconds as a clock text, clamping negatives to zero: 245 gives "04:05" and 7043 gives
 * "1:57:23".
 */
#include "game/ui/widgets/TimeText.h"

#include <algorithm>

#include <fmt/format.h>

namespace TimeText {

std::string Countdown(int seconds) {
    seconds = std::max(seconds, 0);
    if (seconds < 3600) return fmt::format("{0:02}:{1:02}", seconds / 60, seconds % 60);
    return fmt::format("{0}:{1:02}:{2:02}", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

}  // namespace TimeText
