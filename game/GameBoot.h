#pragma once
// How a run begins: the lobby is the first scene and start-up runs once it has been loaded. A
// level asked for on the command line opens straight away instead: start-up runs on an empty
// first scene, and the level is switched to from there with a life; without a life the lobby
// opens and offers lives as it does for a level picked on the map.
//
// The game boots on the current GameContext, which the program made first (the command line's
// options already set some of it) and keeps for the run; what the boot itself remembers lives
// there too, so a fresh context boots afresh.

#include <optional>

namespace GameBoot {

// Registers the game's content, and loads the first scene (the lobby, or the empty start scene
// for a level) at the start of the next frame. A level outside 1 to 110 is refused with an
// error line (false).
bool Start(std::optional<int> level);

// The same for the newest level reached, the one the lobby's Play button starts (the automated
// player's choice when no level is asked for).
void StartNewestLevel();

// Opens a level straight away, without start-up, the lobby or a life (for tools, benchmarks and
// tests of one level): registers the game's content, makes the level current and loads the game
// scene. False, with an error line, when the level cannot be loaded.
bool OpenLevel(int level);

}  // namespace GameBoot
