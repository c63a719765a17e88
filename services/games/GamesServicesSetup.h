#pragma once
// Brings up the games-services client of the desktop build: the client of a rankings service
// when "GamesServices.Server" names one, else the stand-in, configured by the settings
// "GamesServices.*" (player name, latency of each answer, failure to play out).

#include <memory>

#include "services/games/GamesServices.h"

// The stand-in's options as the settings give them.
GamesServicesOptions GamesServicesOptionsFromSettings();
// Makes the settings' client the active games-services client (once; later calls keep the
// first).
std::shared_ptr<LeaderboardClient> ActivateGamesServices();
