#pragma once
// What a report may say: the level board goes up to the number of levels; the rescue and gold
// boards grow no faster than play allows (a start allowance, then so much a second since the
// player's last rise); nothing below zero or beyond a 32-bit score. Names are checked here too.

#include <cstdint>
#include <string>
#include <string_view>

namespace rankd {

struct BoardRules {
    int64_t levelCount = 110;
    // Pets freed: a level frees a few dozen at most and takes well over ten seconds.
    double rescuePerSecond = 2;
    int64_t rescueAllowance = 5000;
    // Gold: the rewards of a won level, the daily gifts and the videos, generously.
    double wealthPerSecond = 50;
    int64_t wealthAllowance = 100000;

    // Empty when the value may stand on the board (before the growth test); else the reason.
    std::string CheckValue(std::string_view board, int64_t value) const;
    // The growth limit of a board: a negative rate for a board without one.
    double RatePerSecond(std::string_view board) const;
    int64_t Allowance(std::string_view board) const;
};

// The longest name, in characters.
inline constexpr size_t kMaxNameLength = 24;
// Empty when a player name is acceptable: valid UTF-8 of 1 to 24 characters, no control
// characters, no markup or quoting characters, no blanks at either end; else the reason.
std::string CheckName(std::string_view name);

}  // namespace rankd
