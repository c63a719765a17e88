#pragma once
// The game played without a pointer, through the window's own key events: "keys-lobby.png" (a
// lobby button chosen with the arrows), "keys-quit.png" (Escape in the lobby), "keys-aim.png"
// (the aim turned with the arrows), "keys-leave.png" (Escape in a level), "keys-overlay.png"
// (F3 under the heads-up bar), "keys-result.png" (the level's end, a button chosen),
// "keys-settings.png" (Settings opened and a switch chosen with the keys).

struct Session;

// Starts the game into the lobby and takes the pictures; false when one could not be had.
bool TakeControlsShots(Session& session);
