#pragma once
// Start-up shared by the game's entry points: reading the command line and checking the data
// before the first frame, keeping the progress after the last.

#include <optional>

#include "game/shell/startup/LaunchOptions.h"

// Reads the command line into `options`, checks that the game's data is there and applies the
// options. An exit code when the run ends here (help, version, a bad option, no data), nothing
// when the game is to start.
std::optional<int> PrepareLaunch(int argc, char** argv, LaunchOptions& options);

// Stores the progress and the log's early lines at the end of a run; returns the run's exit code
// (3 when a run that went well could not keep its progress).
int FinishLaunch(int rc);
