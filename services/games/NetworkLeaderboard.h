#pragma once
// The games-services client for a real rankings service (rankd, GamesServices.Server): the same
// interface as the local stand-in, so the game's loading stages, time-outs and screens work
// alike against both. The player's credentials and the offline queue of score reports live in
// games.sqlite: a report is kept first and forgotten once the service took it, so a report made
// with the service out of reach (or the game closed before it answered) goes out later, in this
// run or the next.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "services/games/LeaderboardClient.h"

struct NetworkLeaderboardOptions {
    std::string server;  // "http://HOST:PORT"
    // The store; "games.sqlite" in the application's data folder when empty.
    std::filesystem::path storeFile;
    // The player's name for a new sign-in; the store's local player's when empty.
    std::string playerName;
    // Each call's limit (under the game's 5 s loading time-out).
    std::chrono::milliseconds timeout{4000};
    // How often kept reports are tried again while the service is out of reach.
    double resendSeconds = 5;
};

class NetworkLeaderboard : public LeaderboardClient {
public:
    explicit NetworkLeaderboard(NetworkLeaderboardOptions options);
    ~NetworkLeaderboard() override;

    const LocalUser& localUser() const override;
    void Authenticate(std::function<void(bool)> callback) override;
    std::shared_ptr<LeaderboardQuery> CreateQuery() override;
    void LoadScores(std::shared_ptr<LeaderboardQuery> query,
                    std::function<void(bool)> callback) override;
    void LoadUsers(std::vector<std::string> userIds,
                   std::function<void(std::vector<UserProfile>)> callback) override;
    // Answers true once the service has the report; false when it is kept for later (or
    // refused for good, with a warning).
    void ReportScore(int64_t score, std::string boardId,
                     std::function<void(bool)> callback) override;
    void ShowLeaderboardUI() override;
    // Waits up to `limit` for the calls under way, then keeps the credentials and commits
    // the store.
    bool Flush(std::chrono::milliseconds limit) override;

    // Reports waiting for the service.
    int KeptCount();

private:
    struct Backend;
    std::shared_ptr<Backend> backend_;
};
