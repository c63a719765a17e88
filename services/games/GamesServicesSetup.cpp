#include "services/games/GamesServicesSetup.h"

#include <cctype>
#include <cstdlib>

#include "engine/core/Debug.h"
#include "services/settings/Settings.h"

GamesServicesOptions GamesServicesOptionsFromSettings() {
    GamesServicesOptions o;
    o.playerName = Settings::Get("GamesServices.PlayerName");
    if (o.playerName.empty()) {
        // The desktop user's name reads like a gamer tag; the store keeps its own otherwise.
        if (const char* user = std::getenv("USER"); user && *user) {
            o.playerName = user;
            o.playerName[0] =
                static_cast<char>(std::toupper(static_cast<unsigned char>(o.playerName[0])));
        }
    }
    // A stand-in that answers after more than a minute only looks broken.
    constexpr double kMaxLatency = 60;
    o.signInLatency =
        Settings::GetNumber("GamesServices.SignInLatency", o.signInLatency, 0, kMaxLatency);
    o.scoresLatency =
        Settings::GetNumber("GamesServices.ScoresLatency", o.scoresLatency, 0, kMaxLatency);
    o.usersLatency =
        Settings::GetNumber("GamesServices.UsersLatency", o.usersLatency, 0, kMaxLatency);
    o.reportLatency =
        Settings::GetNumber("GamesServices.ReportLatency", o.reportLatency, 0, kMaxLatency);
    const std::string failure = Settings::Get("GamesServices.Failure");
    o.failure = ParseGamesFailure(failure);
    if (!failure.empty() && failure != "none" && o.failure == GamesFailure::None) {
        Debug::LogWarning(
            "GamesServices.Failure \"{0}\" is not none, not-signed-in or no-network; taken as none",
            failure);
    }
    return o;
}

std::shared_ptr<GamesServices> ActivateGamesServices() {
    if (auto active = std::dynamic_pointer_cast<GamesServices>(Social::ActiveShared())) {
        return active;
    }
    auto games = std::make_shared<GamesServices>(GamesServicesOptionsFromSettings());
    Social::Activate(games);
    return games;
}
