#pragma once
// The games-services stand-in's own database ("games.sqlite" in the data folder): players with
// their names and presence, the boards under the ids of both platforms, and each player's best
// score per board. A new store is seeded with the local player and a field of rival players.
// It also holds the device's side of the service: the score reports made while the service was
// out of reach, kept until they can be sent, across restarts as a real service keeps them.
// Every statement is prepared; no outside text is ever spliced into SQL.
//
// The store is read into memory when it opens, and answers from there: a change is made in
// memory first, so it reads back at once, and is committed to the file by a writer thread, so a
// level's end never waits for the disk. Changes made while a commit runs go out together with
// the next one; a commit that fails keeps its changes for the next change or Flush, with an
// error line. Closing the store waits until everything is committed.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/games/LeaderboardClient.h"

class SqliteDatabase;

class GamesStore {
public:
    // The board ids the stand-in hosts: three boards, each under a first-platform and a
    // second-platform id.
    struct HostedBoard {
        const char* id;
        const char* board;  // "level", "rescue" or "wealth"
        const char* title;
    };
    static const std::vector<HostedBoard>& HostedBoards();

    GamesStore();
    GamesStore(const GamesStore&) = delete;
    GamesStore& operator=(const GamesStore&) = delete;
    ~GamesStore();

    // Opens (and seeds, when new) the store. A damaged file is set aside and replaced; a locked
    // one is left alone. False when no store can be had this time.
    bool Open(const std::filesystem::path& file);
    bool IsOpen() const;
    // How long opening waits for another program's lock before leaving the store alone.
    std::chrono::milliseconds lockWait{5000};

    // The local player, named `name` when that is not empty.
    std::optional<UserProfile> LocalPlayer(const std::string& name);
    // The board key of a hosted id, or nothing when the id is unknown.
    std::optional<std::string> BoardOf(const std::string& id);
    std::string TitleOf(const std::string& id);
    // Scores of a board at positions range.from .. range.from + count - 1, best first; players
    // with equal values share a rank and the earlier report comes first.
    std::vector<Score> Scores(const std::string& id, Range range);
    std::optional<Score> ScoreOf(const std::string& id, const std::string& userId);
    int PlayerCount(const std::string& id);
    std::vector<UserProfile> Users(const std::vector<std::string>& ids);
    // Keeps the better of the stored and the reported value; false on a store failure.
    bool Report(const std::string& id, const std::string& userId, int64_t value, int64_t when);

    // Keeps a report made out of reach of the service until SendKept; of several reports to one
    // board by one player only the best is kept, since the board keeps only that. False on a
    // store failure.
    bool Keep(const std::string& id, const std::string& userId, int64_t value, int64_t when);
    // Reports everything kept, each under the time it was made, and forgets it; a report to a
    // board the service does not host is dropped with a warning. The number sent.
    int SendKept();
    int KeptCount();

    // The reports kept for a network service stand under an owner of their own ("@" and the
    // service's address) that SendKept leaves alone: they wait for that service.
    struct KeptReport {
        std::string id;
        int64_t value = 0;
        int64_t made = 0;
    };
    std::vector<KeptReport> Kept(const std::string& owner);
    // Forgets a kept report once a value of at least `value` was taken; a better one kept since
    // stays. False on a store failure.
    bool ForgetKept(const std::string& id, const std::string& owner, int64_t value);
    // Small texts of the device's side of a service (a network service's sign-in); empty when
    // unset.
    std::string Meta(const std::string& key);
    bool SetMeta(const std::string& key, const std::string& value);

    // Waits up to `limit` until every change so far is committed: true when it is. On a time-out
    // (an error line) the commit goes on in the background.
    bool Flush(std::chrono::milliseconds limit = std::chrono::seconds(30));
    // True when every change so far is committed and, where the host writes the data folder
    // back, written back.
    bool SavesKept();

private:
    struct Saving;
    bool OpenAt(const std::filesystem::path& file);
    void Close();

    std::unique_ptr<SqliteDatabase> db_;  // the copy in memory every call reads and changes
    std::shared_ptr<Saving> saving_;      // the file, and the writer that commits to it
    std::filesystem::path file_;
};
