#pragma once
// The composition root: the one place where the game's parts are put together. It hands the
// engine everything the game consists of before its first scene: the data record types, the
// object templates of every subsystem, the two scenes, and the leaderboard service that
// start-up installs. Nothing below it knows the whole; start-up (game/shell/startup) only runs
// what was registered here. Safe to call more than once (a second call re-registers the same
// things).

void RegisterGameContent();
