#pragma once
// How a run begins: the lobby is the first scene, start-up runs once it has been loaded, and a
// level asked for on the command line is then started as from the lobby (with a life, or the
// lives dialog when none is left).

#include <optional>

namespace GameBoot {

// Registers the game's content, and loads the lobby at the start of the next frame. A level
// outside 1 to 110 is refused with an error line (false).
bool Start(std::optional<int> level);

}  // namespace GameBoot
