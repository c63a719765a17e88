// The games-services stand-in: a seeded field of rivals, best-score reports, answers that come
// later on the main loop, and the failures a real service shows.
#include <fstream>
#include <set>

#include "services/games/GamesServices.h"

#include "engine/platform/Application.h"
#include "services/games/ServiceDispatcher.h"
#include "tests/testkit/TestKit.h"

namespace {

// This id and the one below name the same board, one for each platform; a score reported under one
// can be read under the other.
constexpr const char* kLevelBoard = "CgkIu9Sn2bUTEAIQAQ";
constexpr const char* kLevelBoardIOS = "roost.leaderboard.level";

// The client answers through callbacks on the main loop, so SignIn and Load run frames until the
// answer is in and hand it back as a plain result.
class GamesServicesTest : public EngineTest {
protected:
    GamesServicesOptions Options(GamesFailure failure = GamesFailure::None) {
        GamesServicesOptions o;
        // Clients built in the same test share this file, which is how the tests play a restart of
        // the game.
        o.storeFile = DataDir() / "games.sqlite";
        o.playerName = "Robin";
        o.failure = failure;
        return o;
    }
    bool SignIn(GamesServices& games) {
        std::optional<bool> result;
        games.Authenticate([&](bool ok) { result = ok; });
        Runner().RunUntil([&] { return result.has_value(); }, 5);
        // No answer within the limit counts as a refused sign-in.
        return result.value_or(false);
    }
    // Unlike SignIn, this keeps a missing answer apart from a false one: an empty optional equals
    // neither true nor false, so both kinds of check fail when nothing came.
    std::optional<bool> Load(GamesServices& games, const std::shared_ptr<LeaderboardQuery>& q) {
        std::optional<bool> result;
        games.LoadScores(q, [&](bool ok) { result = ok; });
        Runner().RunUntil([&] { return result.has_value(); }, 5);
        return result;
    }
    std::shared_ptr<LeaderboardQuery> Query(GamesServices& games, std::string id, int count = 50) {
        auto q = games.CreateQuery();
        q->id = std::move(id);
        q->range = {1, count};
        return q;
    }
};

TEST_F(GamesServicesTest, AnswersComeOnALaterFrameAfterTheirLatency) {
    GamesServices games(Options());
    // Options() gives access to the client's live options, so a latency can be changed after
    // construction.
    games.Options().signInLatency = 0.5;
    bool answered = false;
    games.Authenticate([&](bool) { answered = true; });
    EXPECT_FALSE(answered);
    Runner().RunFrames(1);
    EXPECT_FALSE(answered);
    // One frame and 0.45 s are still short of the 0.5 s latency; the next 0.1 s go past it.
    Runner().RunSeconds(0.45);
    EXPECT_FALSE(answered);
    Runner().RunSeconds(0.1);
    EXPECT_TRUE(answered);

    // Even without latency the answer waits for a later frame.
    games.Options().reportLatency = 0;
    bool reported = false;
    games.ReportScore(3, kLevelBoard, [&](bool) { reported = true; });
    // A callback run inside ReportScore would already show here, even with a latency of zero.
    EXPECT_FALSE(reported);
    Runner().RunFrames(1);
    EXPECT_TRUE(reported);
}

TEST_F(GamesServicesTest, TheSeededFieldFillsTheTopFiftyWithSharedRanksForEqualScores) {
    GamesServices games(Options());
    ASSERT_TRUE(SignIn(games));
    EXPECT_EQ(games.localUser().userName, "Robin");
    EXPECT_EQ(games.localUser().id.size(), 21u);
    ASSERT_TRUE(games.localUser().image);

    auto q = Query(games, kLevelBoard);
    ASSERT_EQ(Load(games, q), true);
    ASSERT_EQ(q->scores.size(), 50u);
    // The board holds more players than the fifty asked for.
    EXPECT_GT(q->maxRange, 50);
    EXPECT_EQ(q->scores.front().rank, 1);
    bool sharedRank = false;
    std::set<std::string> players;
    // Starts at 1 because each score is checked against the one before it.
    for (size_t i = 1; i < q->scores.size(); ++i) {
        const Score& a = q->scores[i - 1];
        const Score& b = q->scores[i];
        EXPECT_GE(a.value, b.value);
        // Equal values share a rank and the next lower value takes its position in the list: 90,
        // 90, 80 are ranked 1, 1, 3.
        EXPECT_EQ(b.rank, a.value == b.value ? a.rank : static_cast<int>(i) + 1);
        sharedRank |= a.rank == b.rank;
        players.insert(b.userID);
    }
    EXPECT_TRUE(sharedRank);  // many rivals have reached the last level
    // Rank 0 means that the local user has no score on this board.
    EXPECT_EQ(q->localUserScore.rank, 0);

    std::vector<std::string> ids(players.begin(), players.end());
    // An id nobody has is left out of the answer rather than given an empty profile, so the count
    // below is that of the real players.
    ids.push_back("g-nobody");
    std::optional<std::vector<UserProfile>> users;
    games.LoadUsers(ids, [&](std::vector<UserProfile> u) { users = std::move(u); });
    Runner().RunUntil([&] { return users.has_value(); }, 5);
    ASSERT_TRUE(users);
    EXPECT_EQ(users->size(), players.size());
    std::set<UserState> states;
    for (const UserProfile& u : *users) {
        EXPECT_FALSE(u.userName.empty());
        ASSERT_TRUE(u.image);
        // Four bytes a pixel with no padding between rows.
        EXPECT_EQ(u.image->rgba.size(), size_t(u.image->width * u.image->height * 4));
        states.insert(u.state);
    }
    EXPECT_GE(states.size(), 3u);
}

TEST_F(GamesServicesTest, AReportKeepsTheBestScoreUnderEitherPlatformsIdAndAcrossRestarts) {
    {
        // The scope closes this client before the second one opens the same store, as a restart
        // would.
        GamesServices games(Options());
        ASSERT_TRUE(SignIn(games));
        int acks = 0;
        // The 25 is below the 40 already reported: it is acknowledged with true like the others
        // but does not lower the best, and 41 then replaces 40.
        for (int64_t v : {40, 25, 41}) {
            games.ReportScore(v, kLevelBoard, [&](bool ok) { acks += ok; });
        }
        Runner().RunSeconds(1);
        EXPECT_EQ(acks, 3);
    }
    GamesServices again(Options());
    ASSERT_TRUE(SignIn(again));
    // Reads under the other platform's id, and asks for 200 scores so that the player's own row is
    // within the range.
    auto q = Query(again, kLevelBoardIOS, 200);
    ASSERT_EQ(Load(again, q), true);
    EXPECT_EQ(q->localUserScore.value, 41);
    EXPECT_GT(q->localUserScore.rank, 1);
    int seen = 0;
    for (const Score& s : q->scores)
        seen += s.userID == again.localUser().id;
    // Three reports leave one row for the player, not three.
    EXPECT_EQ(seen, 1);
}

TEST_F(GamesServicesTest, FailuresAreAnsweredAsFalse) {
    struct Case {
        const char* what;
        GamesFailure failure;
        bool deviceOffline;
        const char* board;
        // The answers expected from SignIn, Load and ReportScore, in that order.
        bool signIn, scores, report;
    };
    // In the first three rows the sign-in already fails, so everything after it does too; in the
    // last the player is signed in and only the board is wrong.
    const Case cases[] = {
        {"refused sign-in", GamesFailure::NotSignedIn, false, kLevelBoard, false, false, false},
        {"no network", GamesFailure::NoNetwork, false, kLevelBoard, false, false, false},
        {"device offline", GamesFailure::None, true, kLevelBoard, false, false, false},
        {"unknown board", GamesFailure::None, false, "no.such.board", true, false, false},
    };
    for (const Case& c : cases) {
        // Reachability is shared by the whole process, so each row sets it, and sets it before its
        // client is built.
        Application::SetInternetReachability(
            c.deviceOffline ? NetworkReachability::NotReachable
                            : NetworkReachability::ReachableViaLocalAreaNetwork);
        GamesServices games(Options(c.failure));
        EXPECT_EQ(SignIn(games), c.signIn) << c.what;
        EXPECT_EQ(games.localUser().authenticated, c.signIn) << c.what;
        // An answer must come even on failure: a callback that is never run gives an empty
        // optional, which does not equal false.
        EXPECT_EQ(Load(games, Query(games, c.board)), c.scores) << c.what;
        std::optional<bool> reported;
        games.ReportScore(9, c.board, [&](bool ok) { reported = ok; });
        Runner().RunUntil([&] { return reported.has_value(); }, 5);
        EXPECT_EQ(reported, c.report) << c.what;
    }
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
    // Without a sign-in at all, nothing is answered with data.
    GamesServices unsigned_(Options());
    EXPECT_EQ(Load(unsigned_, Query(unsigned_, kLevelBoard)), false);
    std::optional<std::vector<UserProfile>> users;
    // Without a sign-in the callback still runs, with an empty list, so a caller waiting for it is
    // not left hanging.
    unsigned_.LoadUsers({"g1"}, [&](std::vector<UserProfile> u) { users = std::move(u); });
    Runner().RunUntil([&] { return users.has_value(); }, 5);
    ASSERT_TRUE(users);
    EXPECT_TRUE(users->empty());
    unsigned_.ShowLeaderboardUI();
    EXPECT_EQ(unsigned_.LeaderboardUIShown(), 0);
}

TEST_F(GamesServicesTest, AScoreReportedOfflineIsKeptAndSentWhenTheNetworkIsBack) {
    auto report = [&](GamesServices& games, int64_t value) {
        std::optional<bool> answer;
        games.ReportScore(value, kLevelBoard, [&](bool ok) { answer = ok; });
        Runner().RunUntil([&] { return answer.has_value(); }, 5);
        return answer;
    };
    // Gives -1 when the scores can't be loaded, which no score reported here equals.
    auto levelScore = [&](GamesServices& games) {
        auto q = Query(games, kLevelBoard, 200);
        return Load(games, q) == true ? q->localUserScore.value : -1;
    };
    const auto online = NetworkReachability::ReachableViaLocalAreaNetwork;
    const auto offline = NetworkReachability::NotReachable;
    {
        // The network blinks while the player is signed in: the reports wait, then go by
        // themselves once it is back.
        GamesServices games(Options());
        ASSERT_TRUE(SignIn(games));
        Application::SetInternetReachability(offline);
        // False means that the score is not on the board yet; it is kept all the same.
        EXPECT_EQ(report(games, 57), false);
        EXPECT_EQ(report(games, 60), false);
        EXPECT_TRUE(log_.Contains("is kept and sent when the network is back"));
        Runner().RunSeconds(6);
        Application::SetInternetReachability(online);
        // Nothing is called on the client here: running frames with the network back is enough for
        // it to send what it kept.
        Runner().RunSeconds(6);
        // The count is 1 although two reports were made: 57 and 60 are for the same player and
        // board, so just the better one is sent.
        EXPECT_TRUE(log_.Contains("the score reports kept while offline were sent (1)"));
        Application::SetInternetReachability(offline);
        // Loading scores needs the network as well, even with the store on this device.
        EXPECT_EQ(levelScore(games), -1);
        Application::SetInternetReachability(online);
        EXPECT_EQ(levelScore(games), 60);

        // Offline again, and the game closes before the network comes back.
        Application::SetInternetReachability(offline);
        // The 64 has to survive in the store file, since the client is destroyed before it could
        // be sent.
        EXPECT_EQ(report(games, 64), false);
    }
    {
        // Nobody is signed in: a report belongs to no player and is not kept.
        GamesServices games(Options());
        // 99 is above every other score in this test, so it would show in the last check if it
        // were credited to the player.
        EXPECT_EQ(report(games, 99), false);
    }
    Application::SetInternetReachability(online);
    GamesServices next(Options());
    ASSERT_TRUE(SignIn(next));
    // The new client sends the kept 64 without being asked, and it replaces the 60 sent earlier.
    EXPECT_EQ(levelScore(next), 64);
}

TEST_F(GamesServicesTest, AnAnswerToAClientThatIsGoneIsDropped) {
    bool called = false;
    {
        // The scope ends while the answer is still queued. The queue is not owned by the client,
        // so the answer has to be dropped there instead of being delivered for a client that no
        // longer exists.
        GamesServices games(Options());
        games.Authenticate([&](bool) { called = true; });
        EXPECT_EQ(ServiceDispatcher::PendingCount(), 1u);
    }
    Runner().RunSeconds(1);
    EXPECT_FALSE(called);
    EXPECT_EQ(ServiceDispatcher::PendingCount(), 0u);
}

TEST_F(GamesServicesTest, ADamagedStoreIsSetAsideAndReplaced) {
    // Plain text lacks the header of an SQLite file, so it can't be opened as a database.
    std::ofstream(DataDir() / "games.sqlite") << "this is not a database, just some bytes........";
    GamesServices games(Options());
    ASSERT_TRUE(SignIn(games));
    int copies = 0;
    for (auto& e : std::filesystem::directory_iterator(DataDir()))
        copies += e.path().filename().string().starts_with("games.sqlite.damaged-");
    // The damaged file is renamed, not deleted, and a new store takes its place.
    EXPECT_EQ(copies, 1);
    EXPECT_TRUE(log_.Contains("is damaged", LogType::Error));
    auto q = Query(games, kLevelBoard);
    // The replacement is seeded again, so the board can be loaded at once.
    EXPECT_EQ(Load(games, q), true);
}

}  // namespace
