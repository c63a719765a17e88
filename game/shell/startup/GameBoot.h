#pragma once
// How a run begins until the lobby exists: a quiet first scene ("Boot") in which start-up runs,
// then the level chosen on the command line, or the highest level reached, through the scene
// switcher (data, music and scene loaded under the fading mask).

#include <optional>

namespace GameBoot {

inline constexpr const char* SceneBoot = "Boot";

// Registers the game's content and the boot scene, and loads the boot scene at the start of the
// next frame. A level outside 1 to 110 is refused with an error line (false).
bool Start(std::optional<int> level);

// The level a run without --level opens: the highest one reached.
int DefaultLevel();

}  // namespace GameBoot
