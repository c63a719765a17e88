#pragma once
// Start-up shared by the game's entry points: reading the command line and checking the data
// before the first frame, keeping the progress after the last.

#include <optional>
#include <string>

#include "game/shell/startup/LaunchOptions.h"

// Reads the command line into `options`, checks that the game's data is there and applies the
// options. An exit code when the run ends here (help, version, a bad option, no data), nothing
// when the game is to start.
std::optional<int> PrepareLaunch(int argc, char** argv, LaunchOptions& options);

// How a player starts this copy of the game from the shell it was started in: "./play.sh" (or
// the script's path from another folder) for the program ./play.sh builds, the program's path
// for another build folder, "roost" for an installed copy. For messages that suggest a command.
std::string StartCommand();

// Claims the data folder for this run before anything in it is read or written (one copy of the
// game per folder). When another copy owns it: the message that says so, and this run must leave
// the folder alone.
std::optional<std::string> ClaimDataFolder();

// Stores the progress and the log's early lines at the end of a run; returns the run's exit code
// (3 when a run that went well could not keep its progress).
int FinishLaunch(int rc);
