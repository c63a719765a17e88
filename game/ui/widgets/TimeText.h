#pragma once
// How the game's countdowns read: "{0:00}:{1:00}" of whole minutes (not limited to two digits,
// so 3725 s reads "62:05") and seconds; a time already up reads "00:00".

#include <string>

namespace TimeText {

std::string MinutesSeconds(int seconds);

}  // namespace TimeText
