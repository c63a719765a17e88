// The game as rankd's client: the network leaderboard client signs in, reports, loads and
// queues like the stand-in; the ranking data shows the player's own row past the top 50 on
// both back ends; and two copies of the game on one rankd see each other on every board.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/core/GameLogic.h"
#include "game/ranking/RankingDataForAndroid.h"
#include "services/games/GamesServices.h"
#include "services/games/GamesServicesSetup.h"
#include "services/games/GamesStore.h"
#include "services/games/LeaderboardScreen.h"
#include "services/games/NetworkLeaderboard.h"
#include "services/settings/Settings.h"
#include "tests/app/RoostProcess.h"
#include "tests/rankd/RankdFixture.h"
#include "tests/testkit/TestKit.h"

namespace rankdtest {
namespace {

constexpr const char* kLevelBoard = "CgkIu9Sn2bUTEAIQAQ";
constexpr const char* kRescueBoard = "CgkIu9Sn2bUTEAIQAg";
constexpr const char* kWealthBoard = "CgkIu9Sn2bUTEAIQAw";

class NetworkLeaderboardTest : public EngineTest {
protected:
    void SetUp() override {
        if (RedisServerPath().empty())
            GTEST_SKIP() << "redis-server is not installed (scripts/install-deps.sh test "
                            "installs it)";
        rankd::ServiceLog::SetQuiet(true);
        redis = std::make_unique<RedisProcess>(DataDir() / "redis");
        ASSERT_TRUE(redis->Start());
    }
    void TearDown() override {
        Social::Activate(nullptr);
        GameLogic::SetRankingData(nullptr);
        rankd.reset();
        redis.reset();
        rankd::ServiceLog::SetQuiet(false);
    }
    void StartRankd(int port = 0) {
        rankd::ServerOptions o;
        o.port = port;
        o.redisPort = redis->Port();
        o.threads = 8;
        rankd = std::make_unique<InProcessRankd>(o);
    }
    std::string Server() const { return "http://127.0.0.1:" + std::to_string(rankd->Port()); }
    std::shared_ptr<NetworkLeaderboard> Client(const std::string& server, const std::string& folder,
                                               const std::string& name) {
        NetworkLeaderboardOptions o;
        o.server = server;
        o.storeFile = DataDir() / folder / "games.sqlite";
        std::filesystem::create_directories(DataDir() / folder);
        o.playerName = name;
        o.timeout = 3000ms;
        o.resendSeconds = 0.2;
        return std::make_shared<NetworkLeaderboard>(o);
    }
    // Frames at about the pace of a real one, until the condition holds: the network answers
    // in real time, and the game's time-outs count frame time.
    template <typename F>
    bool Until(F condition, std::chrono::seconds limit = 20s) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            Runner().RunFrames(1);
            if (condition()) return true;
            std::this_thread::sleep_for(8ms);
        }
        return false;
    }
    bool SignIn(LeaderboardClient& c) {
        std::optional<bool> result;
        c.Authenticate([&](bool ok) { result = ok; });
        Until([&] { return result.has_value(); });
        return result.value_or(false);
    }
    bool Report(LeaderboardClient& c, int64_t value, const char* board) {
        std::optional<bool> result;
        c.ReportScore(value, board, [&](bool ok) { result = ok; });
        Until([&] { return result.has_value(); });
        return result.value_or(false);
    }
    std::shared_ptr<LeaderboardQuery> Load(LeaderboardClient& c, const char* board,
                                           TimeScope scope = TimeScope::AllTime) {
        auto q = c.CreateQuery();
        q->id = board;
        q->range = {1, 50};
        q->timeScope = scope;
        std::optional<bool> result;
        c.LoadScores(q, [&](bool ok) { result = ok; });
        Until([&] { return result.has_value(); });
        return result.value_or(false) ? q : nullptr;
    }

    std::unique_ptr<RedisProcess> redis;
    std::unique_ptr<InProcessRankd> rankd;
};

TEST_F(NetworkLeaderboardTest, SignsInReportsAndLoadsWithAnswersOnTheMainLoopLater) {
    StartRankd();
    auto robin = Client(Server(), "robin", "Robin");
    std::optional<bool> signedIn;
    robin->Authenticate([&](bool ok) { signedIn = ok; });
    EXPECT_FALSE(signedIn.has_value()) << "never inside the call";
    ASSERT_TRUE(Until([&] { return signedIn.has_value(); }));
    ASSERT_TRUE(*signedIn);
    EXPECT_TRUE(robin->localUser().authenticated);
    EXPECT_EQ(robin->localUser().userName, "Robin");

    EXPECT_TRUE(Report(*robin, 7, kLevelBoard));
    EXPECT_TRUE(Report(*robin, 3, kLevelBoard)) << "a lower value is taken and changes nothing";
    EXPECT_EQ(robin->KeptCount(), 0);
    auto q = Load(*robin, kLevelBoard);
    ASSERT_NE(q, nullptr);
    ASSERT_EQ(q->scores.size(), 1u);
    EXPECT_EQ(q->scores[0].userID, robin->localUser().id);
    EXPECT_EQ(q->scores[0].value, 7);
    EXPECT_EQ(q->localUserScore.rank, 1);
    EXPECT_EQ(q->maxRange, 1);

    std::vector<UserProfile> users;
    bool answered = false;
    robin->LoadUsers({robin->localUser().id, "nobody"}, [&](std::vector<UserProfile> u) {
        users = std::move(u);
        answered = true;
    });
    ASSERT_TRUE(Until([&] { return answered; }));
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0].userName, "Robin");
    EXPECT_NE(users[0].image, nullptr);

    // The platform's own screen: every board, the player's row marked.
    robin->ShowLeaderboardUI();
    ASSERT_TRUE(Until([] { return LeaderboardScreen::IsShown(); }));
    LeaderboardScreen::Close();

    // A board id the game does not have is refused on the device.
    EXPECT_FALSE(Report(*robin, 5, "no-such-board"));
    EXPECT_EQ(Load(*robin, "no-such-board"), nullptr);

    // The next run is the same player, from the sign-in kept in games.sqlite.
    const std::string id = robin->localUser().id;
    ASSERT_TRUE(robin->Flush(5000ms));
    robin.reset();
    auto again = Client(Server(), "robin", "Robin");
    ASSERT_TRUE(SignIn(*again));
    EXPECT_EQ(again->localUser().id, id);
}

TEST_F(NetworkLeaderboardTest, WithTheServiceDownTheGameQueuesItsReportsAndSendsThemLater) {
    const int port = FreePort();
    const std::string server = "http://127.0.0.1:" + std::to_string(port);
    auto robin = Client(server, "robin", "Robin");
    EXPECT_FALSE(SignIn(*robin));
    EXPECT_FALSE(Report(*robin, 12, kLevelBoard));
    EXPECT_FALSE(Report(*robin, 40, kRescueBoard));
    EXPECT_FALSE(Report(*robin, 30, kRescueBoard));
    EXPECT_EQ(robin->KeptCount(), 2) << "the best per board";
    EXPECT_EQ(Load(*robin, kLevelBoard), nullptr);

    // The queue outlives the run; the service comes up; the next run sends what was kept.
    ASSERT_TRUE(robin->Flush(5000ms));
    robin.reset();
    StartRankd(port);
    auto next = Client(server, "robin", "Robin");
    ASSERT_TRUE(SignIn(*next));
    ASSERT_TRUE(Until([&] { return next->KeptCount() == 0; }));
    auto level = Load(*next, kLevelBoard);
    auto rescue = Load(*next, kRescueBoard);
    ASSERT_TRUE(level && rescue);
    EXPECT_EQ(level->localUserScore.value, 12);
    EXPECT_EQ(rescue->localUserScore.value, 40);

    // Out of reach in mid-run: kept, and sent by the client's own retry once it is back.
    rankd.reset();
    EXPECT_FALSE(Report(*next, 20, kLevelBoard));
    EXPECT_EQ(next->KeptCount(), 1);
    StartRankd(port);
    ASSERT_TRUE(Until([&] { return next->KeptCount() == 0; }));
    EXPECT_EQ(Load(*next, kLevelBoard)->localUserScore.value, 20);
}

// A player far down a board sees their own row below the top 50, as a new player would, on the
// stand-in and on rankd alike.
TEST_F(NetworkLeaderboardTest, TheOwnRowClosesTheListWhenThePlayerIsNotInTheTopFifty) {
    StartRankd();
    {
        rankdtest::Client direct(rankd->Port());
        for (int i = 0; i < 60; ++i)
            ASSERT_EQ(
                direct.Report("level", 20 + i, direct.SignIn("Rival" + std::to_string(i)).second)
                    .status,
                200);
    }
    for (const bool network : {false, true}) {
        SCOPED_TRACE(network ? "rankd" : "stand-in");
        std::shared_ptr<LeaderboardClient> client;
        if (network) {
            client = Client(Server(), "net", "Newcomer");
        } else {
            GamesServicesOptions o;
            o.storeFile = DataDir() / "standin.sqlite";
            o.playerName = "Newcomer";
            client = std::make_shared<GamesServices>(o);
        }
        Social::Activate(client);
        ASSERT_TRUE(SignIn(*client));
        ASSERT_TRUE(Report(*client, 2, kLevelBoard));
        GameLogic::SetRankingData(std::make_unique<RankingDataForAndroid>());
        GameObject* host = GameObject::Create("Loader");
        struct Loader : Component {};
        host->AddComponent<Loader>()->StartTask(GameLogic::RankingData()->LoadData());
        ASSERT_TRUE(Until([] { return GameLogic::RankingData()->IsLoaded(); }));
        const auto rows = GameLogic::RankingData()->GetRankingData(RankingType::LevelRank);
        ASSERT_TRUE(rows.has_value());
        ASSERT_EQ(rows->size(), 51u);
        const RankingRowData& last = std::prev(rows->end())->second;
        EXPECT_EQ(last.id, client->localUser().id);
        EXPECT_GT(last.rank, 50);
        EXPECT_EQ(last.score, 2);
        EXPECT_EQ(last.nick, "Newcomer");
        GameObject::Destroy(host);
        Runner().RunFrames(1);
    }
}

// Two copies of the game, each with its own data folder, start up and play level 1 by the
// automated player (in a window of SDL's dummy driver, as the whole game with its start-up and
// sign-in) against one rankd; each then sees both on every board in every time scope, with its
// own row.
TEST_F(NetworkLeaderboardTest, TwoGamesOnOneRankdSeeEachOtherOnEveryBoardInEveryScope) {
    StartRankd();
    const std::string server = Server();
    std::vector<std::string> folders = {"ann", "ben"};
    std::vector<roosttest::ProcessResult> runs(folders.size());
    std::vector<std::thread> games;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    for (size_t i = 0; i < folders.size(); ++i) {
        const auto folder = DataDir() / folders[i];
        std::filesystem::create_directories(folder);
        games.emplace_back([&, i, folder] {
            // The level is won after about 9 s of play; 900 frames take at least 15 s.
            runs[i] = roosttest::RunProcess(
                {ROOST_BINARY, "--autoplay", "--level", "1", "--seed", std::to_string(7 + i),
                 "--frames", "900", "--data-dir", folder.string(), "--set",
                 "GamesServices.Server=" + server, "--set",
                 "GamesServices.PlayerName=" + std::string(i ? "Ben" : "Ann"), "--set",
                 "Constant.TimeServer="},
                folder);
        });
    }
    for (std::thread& t : games)
        t.join();
    for (const roosttest::ProcessResult& run : runs)
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    // Each game's player, as the next run of that game signs in from its data folder.
    std::vector<std::shared_ptr<NetworkLeaderboard>> players;
    for (const std::string& f : folders) {
        players.push_back(Client(server, f, ""));
        ASSERT_TRUE(SignIn(*players.back())) << f;
    }
    ASSERT_NE(players[0]->localUser().id, players[1]->localUser().id);
    EXPECT_EQ(players[0]->localUser().userName, "Ann");
    EXPECT_EQ(players[1]->localUser().userName, "Ben");
    for (const char* board : {kLevelBoard, kRescueBoard, kWealthBoard}) {
        for (TimeScope scope : {TimeScope::Today, TimeScope::Week, TimeScope::AllTime}) {
            for (auto& player : players) {
                auto q = Load(*player, board, scope);
                ASSERT_NE(q, nullptr) << board;
                std::set<std::string> ids;
                for (const Score& s : q->scores)
                    ids.insert(s.userID);
                EXPECT_EQ(ids, (std::set<std::string>{players[0]->localUser().id,
                                                      players[1]->localUser().id}))
                    << board << " scope " << static_cast<int>(scope);
                EXPECT_EQ(q->localUserScore.userID, player->localUser().id);
                EXPECT_GT(q->localUserScore.value, 0) << board;
            }
        }
    }
}

class GamesServicesSettingTest : public EngineTest {
protected:
    ~GamesServicesSettingTest() override {
        Social::Activate(nullptr);
        Settings::ResetForTests();
    }
};

TEST_F(GamesServicesSettingTest, TheServerSettingChoosesTheNetworkClientAndAnythingElseTheStandIn) {
    const struct {
        const char* value;
        bool network;
        bool error;
    } cases[] = {
        {"", false, false},
        {"http://127.0.0.1:8380", true, false},
        {"http://127.0.0.1:8380/", true, false},
        {"https://rankings.example.org", true, false},
        {"127.0.0.1:8380", false, true},
        {"http://127.0.0.1:8380/v1/boards", false, true},
        {"ftp://127.0.0.1", false, true},
    };
    for (const auto& c : cases) {
        Social::Activate(nullptr);
        log_.Clear();
        Settings::Override("GamesServices.Server", c.value);
        std::shared_ptr<LeaderboardClient> client = ActivateGamesServices();
        EXPECT_EQ(std::dynamic_pointer_cast<NetworkLeaderboard>(client) != nullptr, c.network)
            << c.value;
        EXPECT_EQ(std::dynamic_pointer_cast<GamesServices>(client) != nullptr, !c.network)
            << c.value;
        EXPECT_EQ(log_.Contains("GamesServices.Server", LogType::Error), c.error) << c.value;
    }
}

}  // namespace
}  // namespace rankdtest
