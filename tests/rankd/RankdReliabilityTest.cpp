// rankd under faults: two instances on one Redis, a rankd killed under load, a Redis that goes
// away and comes back.

#include <map>
#include <mutex>

#include "tests/rankd/RankdFixture.h"

namespace rankdtest {
namespace {

using nlohmann::json;

class RankdReliabilityTest : public RedisTest {};

TEST_F(RankdReliabilityTest, TwoRankdOnOneRedisAnswerAlike) {
    rankd::ServerOptions o = Options();
    InProcessRankd a(o);
    InProcessRankd b(o);
    Client ca(a.Port());
    Client cb(b.Port());
    std::vector<std::string> tokens;
    for (int i = 0; i < 12; ++i) {
        Client& c = i % 2 ? cb : ca;
        tokens.push_back(c.SignIn("P" + std::to_string(i)).second);
        ASSERT_EQ(c.Report("level", 1 + i % 5, tokens.back()).status, 200);
        ASSERT_EQ((i % 2 ? ca : cb).Report("rescue", 10 * i, tokens.back()).status, 200);
    }
    for (const char* q : {"level", "level?scope=today&from=2&count=5", "rescue?scope=week"}) {
        for (size_t t : {size_t{0}, size_t{7}}) {
            const Answer x = ca.Get(std::string("/v1/boards/") + q, tokens[t]);
            const Answer y = cb.Get(std::string("/v1/boards/") + q, tokens[t]);
            EXPECT_EQ(x.status, 200);
            EXPECT_EQ(x.body, y.body) << q;
        }
    }
    // A player signed in through one is known to the other.
    const Answer again = cb.Post("/v1/signin", json{{"name", "P0"}, {"token", tokens[0]}}.dump());
    EXPECT_EQ(again.body["token"], tokens[0]);
}

// Reports that were answered OK survive a kill -9 of rankd: the client retries what got no
// answer (a report that keeps the best is the same however often it is sent).
TEST_F(RankdReliabilityTest, AKillNineUnderLoadLosesNoReportAnsweredOk) {
    RankdProcess rankd(dir, redis->Port(),
                       {"--rate-address", "0", "--rate-token", "0", "--threads", "16"});
    ASSERT_TRUE(rankd.Start());
    const int port = rankd.Port();
    std::vector<std::string> tokens;
    {
        Client c(port);
        for (int i = 0; i < 8; ++i)
            tokens.push_back(c.SignIn("Load" + std::to_string(i)).second);
    }
    constexpr int kReports = 110;  // a level board: one value per level
    std::mutex m;
    std::map<std::string, int64_t> answered;  // the best answered OK, per token
    std::atomic<int> retries{0};
    std::vector<std::thread> senders;
    for (const std::string& token : tokens) {
        senders.emplace_back([&, token] {
            Client c(port);
            c.Raw().set_connection_timeout(0, 200000);
            for (int v = 1; v <= kReports; ++v) {
                const auto deadline = std::chrono::steady_clock::now() + 30s;
                while (std::chrono::steady_clock::now() < deadline) {
                    const Answer a = c.Report("level", v, token);
                    if (a.status == 200) {
                        std::lock_guard lock(m);
                        answered[token] = std::max(answered[token], int64_t{v});
                        break;
                    }
                    ++retries;
                    std::this_thread::sleep_for(20ms);
                }
            }
        });
    }
    // Kill it once a good part has been answered, and bring up another on the same port.
    ASSERT_TRUE(WaitFor([&] {
        std::lock_guard lock(m);
        int64_t sum = 0;
        for (auto& [t, v] : answered)
            sum += v;
        return sum > kReports * 2;
    }));
    rankd.Stop(SIGKILL);
    ASSERT_TRUE(WaitFor([&] { return rankd.Start(port); }));
    for (std::thread& t : senders)
        t.join();
    EXPECT_GT(retries.load(), 0) << "the kill came after the load";

    Client c(port);
    for (const std::string& token : tokens) {
        const Answer page = c.Get("/v1/boards/level", token);
        ASSERT_EQ(page.status, 200);
        EXPECT_EQ(page.body["own"]["value"], answered[token]);
        EXPECT_EQ(answered[token], kReports);
    }
}

TEST_F(RankdReliabilityTest, ARedisThatGoesAwayAndComesBackIsReachedWithoutARestart) {
    rankd::ServerOptions o = Options();
    o.redisTimeout = 300ms;
    InProcessRankd rankd(o);
    Client c(rankd.Port());
    auto [id, token] = c.SignIn("Robin");
    ASSERT_EQ(c.Report("level", 30, token).status, 200);
    const int redisPort = redis->Port();

    redis->Stop(SIGTERM);
    const Answer away = c.Report("level", 31, token);
    EXPECT_EQ(away.status, 503);
    EXPECT_EQ(away.body["error"], "unavailable");
    EXPECT_EQ(c.Get("/health").status, 503);

    ASSERT_TRUE(redis->Start(redisPort));
    // Every worker thread finds the link again on its own; what was kept is there.
    EXPECT_TRUE(WaitFor([&] { return c.Get("/health").status == 200; }));
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(c.Report("level", 32 + i, token).status, 200) << i;
    const Answer page = c.Get("/v1/boards/level", token);
    EXPECT_EQ(page.body["own"]["value"], 41);
    EXPECT_GE(rankd.Server().Stats().Refusals(rankd::Refusal::Unavailable), 2u);
}

}  // namespace
}  // namespace rankdtest
