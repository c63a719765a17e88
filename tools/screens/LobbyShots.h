#pragma once
// The lobby's screenshots, through the game's own start-up: "lobby.png" (the map at the highest
// level, as the lobby opens), "lobby-top.png" (the map scrolled to its top), "lobby-forest.png"
// (the map folded away over the roost's forest), "free-gold.png" (cooling down), "settings.png"
// and "no-life.png" (the dialog a start without a life opens).

struct Session;

// Stores a player a dozen levels in, with stars, three lives and some gold, before start-up.
void PrepareLobbyShots();
// Starts the game into the lobby and takes the pictures; false when one could not be had.
bool TakeLobbyShots(Session& session);
