#pragma once
// The games-services stand-in: a leaderboard client backed by its own store, with a signed-in
// local player and a field of rivals on three boards. Answers come on the main loop after a
// latency, and the failures a real service shows (a refused sign-in, no network, a board id it
// does not host) can be played out, so the game's loading stages and time-outs really happen.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "services/games/GamesStore.h"
#include "services/games/LeaderboardClient.h"

enum class GamesFailure {
    None,
    NotSignedIn,  // the sign-in is refused, so every call that needs it fails
    NoNetwork,    // every call fails
};

// "none", "not-signed-in", "no-network"; None for anything else.
GamesFailure ParseGamesFailure(const std::string& text);

struct GamesServicesOptions {
    // The store; "games.sqlite" in the application's data folder when empty.
    std::filesystem::path storeFile;
    // The local player's name; kept as stored when empty.
    std::string playerName;
    // Seconds of real time before each kind of answer arrives.
    double signInLatency = 0.6;
    double scoresLatency = 0.4;
    double usersLatency = 0.3;
    double reportLatency = 0.25;
    GamesFailure failure = GamesFailure::None;
};

class GamesServices : public LeaderboardClient {
public:
    explicit GamesServices(GamesServicesOptions options = {});

    // The knobs may change while the game runs; they apply to requests made afterwards.
    GamesServicesOptions& Options();

    const LocalUser& localUser() const override;
    void Authenticate(std::function<void(bool)> callback) override;
    std::shared_ptr<LeaderboardQuery> CreateQuery() override;
    void LoadScores(std::shared_ptr<LeaderboardQuery> query,
                    std::function<void(bool)> callback) override;
    void LoadUsers(std::vector<std::string> userIds,
                   std::function<void(std::vector<UserProfile>)> callback) override;
    // A signed-in player's report made while the service is out of reach is answered false but
    // kept, and sent as soon as the service is reached again (in this run or a later one).
    void ReportScore(int64_t score, std::string boardId,
                     std::function<void(bool)> callback) override;
    void ShowLeaderboardUI() override;

    // Waits up to `limit` until the store has committed every change (the application's end):
    // false, with an error line, when the limit came first.
    bool Flush(std::chrono::milliseconds limit = std::chrono::seconds(30)) override;

    // Times the leaderboard screen was asked for.
    int LeaderboardUIShown() const;

    // A picture for a player: a symmetric five-by-five pattern in a colour of its id.
    static std::shared_ptr<const ProfileImage> MakeAvatar(const std::string& userId);

private:
    struct Backend;
    // Everything the answers touch; they hold it weakly, so an answer that arrives after the
    // client is gone is dropped.
    std::shared_ptr<Backend> backend_;
};
