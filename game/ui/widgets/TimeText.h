#pragma once
// How the game's countdowns read: minutes and seconds under an hour ("04:05"), hours, minutes
// and seconds from an hour on ("1:57:23"); a time already up reads "00:00".

#include <string>

namespace TimeText {

std::string Countdown(int seconds);

}  // namespace TimeText
