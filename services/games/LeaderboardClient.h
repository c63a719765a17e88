#pragma once
// The leaderboard interface of the games services: sign-in of the local user, score queries,
// user profiles, score reports and the platform's own leaderboard screen. Every answer arrives
// later on the main loop as a callback, never inside the call that asked for it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

enum class UserState { Online, OnlineAndAway, OnlineAndBusy, Offline, Playing };

// The member's name ("OnlineAndAway").
const char* UserStateName(UserState state);

// A profile picture, RGBA rows top first.
struct ProfileImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

struct UserProfile {
    std::string id;
    std::string userName;
    UserState state = UserState::Offline;
    std::shared_ptr<const ProfileImage> image;
};

struct LocalUser : UserProfile {
    bool authenticated = false;
};

// Positions on a board, from 1.
struct Range {
    int from = 1;
    int count = 10;
};

enum class UserScope { Global, FriendsOnly };
enum class TimeScope { Today, Week, AllTime };

struct Score {
    std::string leaderboardID;
    std::string userID;
    int rank = 0;  // players with equal values share a rank
    int64_t value = 0;
    std::string formattedValue;
    int64_t date = 0;  // Unix seconds of the report that set the value
};

// One query of a board. Set `id` and `range` before loading; the answer fills `scores` (best
// first) and `localUserScore`.
struct LeaderboardQuery {
    std::string id;
    Range range;
    UserScope userScope = UserScope::Global;
    TimeScope timeScope = TimeScope::AllTime;

    bool loading = false;
    std::string title;
    std::vector<Score> scores;
    Score localUserScore;  // rank 0 when the local player has no score on the board
    int maxRange = 0;      // number of players on the board
};

class LeaderboardClient {
public:
    virtual ~LeaderboardClient() = default;

    virtual const LocalUser& localUser() const = 0;
    // Signs the local user in; true on success.
    virtual void Authenticate(std::function<void(bool)> callback) = 0;
    // A new query, or nullptr when the client cannot make one.
    virtual std::shared_ptr<LeaderboardQuery> CreateQuery() = 0;
    // Loads the query's scores; false when not signed in, offline or the board is unknown.
    virtual void LoadScores(std::shared_ptr<LeaderboardQuery> query,
                            std::function<void(bool)> callback) = 0;
    // The profiles of the ids the service knows (none when it cannot be asked).
    virtual void LoadUsers(std::vector<std::string> userIds,
                           std::function<void(std::vector<UserProfile>)> callback) = 0;
    // Reports a score of the local user; the board keeps the player's best.
    virtual void ReportScore(int64_t score, std::string boardId,
                             std::function<void(bool)> callback) = 0;
    // Shows the platform's own leaderboard screen.
    virtual void ShowLeaderboardUI() = 0;
    // Waits up to `limit` until what the client keeps on the device (its store, reports under
    // way) is kept: the application's end. False, with an error line, when the limit came first.
    virtual bool Flush(std::chrono::milliseconds limit) = 0;
};

// The games-services client the game talks to.
class Social {
public:
    // The active client; nullptr before one was activated.
    static LeaderboardClient* Active();
    static std::shared_ptr<LeaderboardClient> ActiveShared();
    static void Activate(std::shared_ptr<LeaderboardClient> client);
};
