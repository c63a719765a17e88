#include "services/games/GamesServicesSetup.h"

#include <cctype>
#include <cstdlib>

#include "engine/core/Debug.h"
#include "services/settings/Settings.h"
#if ROOST_NETWORK_LEADERBOARD
#include "services/games/NetworkLeaderboard.h"
#include "services/games/RankdConnection.h"
#endif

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

namespace {

// The network client for the server the settings name; nothing (with an error line saying why)
// when there is none to make, and the stand-in serves.
std::shared_ptr<LeaderboardClient> NetworkClientFromSettings() {
    std::string server = Settings::Get("GamesServices.Server");
    // "http://host:8380/" is the same address.
    if (server.size() > 1 && server.back() == '/') server.pop_back();
    if (server.empty()) return nullptr;
#if ROOST_NETWORK_LEADERBOARD
    if (!RankdConnection::IsServerAddress(server)) {
        Debug::LogError(
            "Games services: GamesServices.Server {0} is not an address like "
            "http://127.0.0.1:8380; the local leaderboards serve",
            server);
        return nullptr;
    }
    NetworkLeaderboardOptions o;
    o.server = server;
    o.playerName = GamesServicesOptionsFromSettings().playerName;
    Debug::Log("Games services: the leaderboards are rankd's at {0}", server);
    return std::make_shared<NetworkLeaderboard>(std::move(o));
#else
    Debug::LogError(
        "Games services: this build has no network leaderboard client; the local leaderboards "
        "serve instead of {0}",
        server);
    return nullptr;
#endif
}

}  // namespace

std::shared_ptr<LeaderboardClient> ActivateGamesServices() {
    if (auto active = Social::ActiveShared()) return active;
    std::shared_ptr<LeaderboardClient> client = NetworkClientFromSettings();
    if (!client) client = std::make_shared<GamesServices>(GamesServicesOptionsFromSettings());
    Social::Activate(client);
    return client;
}
