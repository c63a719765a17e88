/*
 * Clamps first, then splits by 60: 125 gives "02:05", -3 gives "00:00".
 */
#include "game/ui/widgets/TimeText.h"

#include <algorithm>

#include <fmt/format.h>

namespace TimeText {

std::string MinutesSeconds(int seconds) {
    seconds = std::max(seconds, 0);
    return fmt::format("{0:02}:{1:02}", seconds / 60, seconds % 60);
}

}  // namespace TimeText
