// rankd's answers: best scores kept, shared ranks, the asker's own row wherever it stands, the
// time scopes, sign-in, and every refusal with its status and kind, changing nothing.

#include <atomic>
#include <regex>

#include "rankd/service/Tokens.h"
#include "tests/rankd/RankdFixture.h"

namespace rankdtest {
namespace {

using nlohmann::json;

// 2027-01-06 12:00 UTC, a Wednesday.
constexpr int64_t kWednesday = 20824 * 86400 + 12 * 3600;

// Each test gets a Redis and a rankd of its own, so boards, players and counters start empty. The
// service reads its time from `now`, which a test moves forward by hand to reach another day, week
// or rate window without waiting.
class RankdServiceTest : public RedisTest {
protected:
    // A skip or a failed assertion in the base SetUp only returns from that function, so it is
    // checked here before `redis` is used.
    void SetUp() override {
        RedisTest::SetUp();
        if (IsSkipped() || HasFailure()) return;
        rankd::ServerOptions o = Options();
        // Zero means no limit: a test here may send dozens of requests from one address at a
        // standing clock.
        o.limits.perToken = 0;
        o.limits.perAddress = 0;
        o.clock = [this] { return now.load(); };
        // Runs after the defaults above so that a derived fixture can override them, and before
        // the server takes its options.
        tweak(o);
        // Its constructor returns once the server is running, so the client can connect right
        // away.
        rankd = std::make_unique<InProcessRankd>(o);
        client = std::make_unique<Client>(rankd->Port());
    }
    void TearDown() override {
        // Torn down against the order of use: the client, then rankd, whose thread is joined, then
        // the Redis it talks to. After a skipped SetUp both pointers are null and the resets do
        // nothing.
        client.reset();
        rankd.reset();
        RedisTest::TearDown();
    }
    // Checks with EXPECT because an ASSERT cannot be used in a function that returns a value; the
    // body is handed back even when the status is wrong.
    json Page(const std::string& query, const std::string& token = "") {
        Answer a = client->Get("/v1/boards/" + query, token);
        EXPECT_EQ(a.status, 200) << a.body.dump();
        return a.body;
    }
    // Keeps the order of the page's rows, so a comparison checks the sorting as well as the ranks.
    static std::vector<std::pair<int64_t, int64_t>> RanksAndValues(const json& page) {
        std::vector<std::pair<int64_t, int64_t>> out;
        for (const json& r : page["rows"])
            out.emplace_back(r["rank"].get<int64_t>(), r["value"].get<int64_t>());
        return out;
    }

    // Atomic because the server reads it from its own threads while the test changes it. Declared
    // before `rankd`, it also outlives the server whose clock refers to it.
    std::atomic<int64_t> now{kWednesday};
    // Has to be set before RankdServiceTest::SetUp runs; a later change no longer reaches the
    // server.
    std::function<void(rankd::ServerOptions&)> tweak = [](rankd::ServerOptions&) {};
    std::unique_ptr<InProcessRankd> rankd;
    std::unique_ptr<Client> client;
};

// The values 30, 20, 20, 10, 5 stand at ranks 1, 2, 2, 4, 5: a rank is one more than the number of
// players strictly above, so the tie uses up rank 3. `from` counts rows, not ranks, which is why
// from=3 begins with the second 20 at rank 2.
TEST_F(RankdServiceTest, TiesShareARankAndTheAskerSeesTheirOwnRowOutsideThePage) {
    std::vector<std::pair<std::string, std::string>> players;
    for (int64_t value : {30, 20, 20, 10, 5}) {
        players.push_back(client->SignIn("Player" + std::to_string(players.size())));
        ASSERT_EQ(client->Report("level", value, players.back().second).status, 200);
    }
    const json top = Page("level?from=1&count=3", players[4].second);
    EXPECT_EQ(top["total"], 5);
    EXPECT_EQ(RanksAndValues(top),
              (std::vector<std::pair<int64_t, int64_t>>{{1, 30}, {2, 20}, {2, 20}}));
    ASSERT_TRUE(top["own"].is_object());
    EXPECT_EQ(top["own"]["player"], players[4].first);
    EXPECT_EQ(top["own"]["rank"], 5);
    EXPECT_EQ(top["own"]["value"], 5);
    // A page that starts inside a tie gives its first row the tie's rank.
    EXPECT_EQ(RanksAndValues(Page("level?from=3&count=2")),
              (std::vector<std::pair<int64_t, int64_t>>{{2, 20}, {4, 10}}));
    // Without a token there is no own row; a player with no score has none either.
    EXPECT_TRUE(Page("level").at("own").is_null());
    auto [fresh, freshToken] = client->SignIn("Newcomer");
    EXPECT_TRUE(Page("level", freshToken).at("own").is_null());
}

TEST_F(RankdServiceTest, AReportKeepsTheBestAndTheDayAndWeekBoardsStartAfresh) {
    auto [id, token] = client->SignIn("Robin");
    const Answer first = client->Report("level", 9, token);
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.body["best"], 9);
    EXPECT_EQ(first.body["rank"], 1);
    // A lower value changes nothing, and sending the same report twice is harmless.
    EXPECT_EQ(client->Report("level", 4, token).body["best"], 9);
    EXPECT_EQ(client->Report("level", 9, token).body["best"], 9);

    // The service keeps a board per day and per week, so 6 is today's best although the player's 9
    // stands in the other two scopes.
    now += 86400;  // Thursday: a new day, the same week
    ASSERT_EQ(client->Report("level", 6, token).status, 200);
    // The own value in a scope, or -1 when the player has none there; no board value can be
    // mistaken for it, as negative reports are refused.
    auto value = [&](const char* scope) {
        const json page = Page(std::string("level?scope=") + scope, token);
        return page["own"].is_null() ? int64_t{-1} : page["own"]["value"].get<int64_t>();
    };
    EXPECT_EQ(value("all"), 9);
    EXPECT_EQ(value("today"), 6);
    EXPECT_EQ(value("week"), 9);

    // Thursday plus five days is Tuesday the 12th, past the weekend, so it is a new week whether
    // weeks begin on Sunday or Monday.
    now += 5 * 86400;  // the Tuesday after: a new week, nothing reported yet
    EXPECT_EQ(value("today"), -1);
    EXPECT_EQ(value("week"), -1);
    EXPECT_EQ(value("all"), 9);

    // The day's and the week's boards go away on their own.
    const std::string day =
        rankd::BoardStore::BoardKey("level", rankwire::Scope::Today, kWednesday + 86400);
    // Redis answers TTL with -1 for a key without expiry and -2 for a missing key, so a positive
    // number shows both that the board exists and that it will expire. Moving `now` does not move
    // Redis's own clock, so the board is still there to ask about.
    EXPECT_GT(std::stoll(redis->Text({"TTL", day})), 0);
    const std::string week =
        rankd::BoardStore::BoardKey("level", rankwire::Scope::Week, kWednesday);
    EXPECT_GT(std::stoll(redis->Text({"TTL", week})), 0);
    // Here -1 is wanted: the all-time board exists and has no expiry.
    EXPECT_EQ(redis->Text({"TTL", "rankd:b:level:all"}), "-1");
}

// Signing in with a known token keeps the id and takes over the new name, so the lookup by id
// gives "Robin B". Ids that match no player are left out of that answer instead of failing it.
TEST_F(RankdServiceTest, SignInKeepsThePlayerForItsTokenWhichIsKeptOnlyHashed) {
    auto [id, token] = client->SignIn("Robin");
    ASSERT_FALSE(id.empty());
    EXPECT_TRUE(rankd::IsTokenForm(token));
    const Answer again =
        client->Post("/v1/signin", json{{"name", "Robin B"}, {"token", token}}.dump());
    ASSERT_EQ(again.status, 200);
    EXPECT_EQ(again.body["player"], id);
    EXPECT_EQ(again.body["token"], token);
    // A token the service never issued makes a new player.
    const Answer stranger =
        client->Post("/v1/signin", json{{"name", "Robin"}, {"token", std::string(32, 'a')}}.dump());
    EXPECT_NE(stranger.body["player"], id);

    const Answer names = client->Post("/v1/players", json{{"ids", {id, "nobody", "x:y"}}}.dump());
    ASSERT_EQ(names.status, 200);
    ASSERT_EQ(names.body["players"].size(), 1u);
    EXPECT_EQ(names.body["players"][0]["name"], "Robin B");

    // The script joins all key names and the values of string keys into one text. The type is
    // asked first because GET on any other type is an error that would end the script.
    const std::string all = redis->Text({"EVAL",
                                         "local o = '' for _, k in ipairs(redis.call('KEYS', '*'))"
                                         " do o = o .. k .. ' ' .. (redis.call('TYPE', k).ok == "
                                         "'string' and redis.call('GET', k) or '') .. ' ' end "
                                         "return o",
                                         "0"});
    EXPECT_EQ(all.find(token), std::string::npos) << all;
    // Also guards the check above, which an empty dump would pass.
    EXPECT_NE(all.find(rankd::TokenHash(token)), std::string::npos) << all;
}

TEST_F(RankdServiceTest, NamesAreCheckedForLengthAndCharacters) {
    // Written into the JSON as they stand: escapes are the JSON's own.
    const struct {
        std::string name;
        int status;
    } cases[] = {
        {"Robin", 200},
        {"さくら_07", 200},
        {"Mia-Sophie K.", 200},
        {std::string(24, 'a'), 200},
        {"ééééééééééééééééééééééé", 200},  // 24 characters in 48 bytes
        {"", 400},
        {" Robin", 400},
        {"Robin ", 400},
        {std::string(25, 'a'), 400},
        {"<script>", 400},
        {"bell\\u0007", 400},
        {"line\\u2028break", 400},
        {"quote\\\"", 400},
        {"\xC3\x28", 400},  // not UTF-8
    };
    for (const auto& c : cases) {
        // Put together by hand because the JSON library's dump() throws on invalid UTF-8, and the
        // last case has to reach the server as it is.
        const Answer a = client->Post("/v1/signin", "{\"name\": \"" + c.name + "\"}");
        EXPECT_EQ(a.status, c.status) << c.name << " " << a.body.dump();
        if (a.status == 400) {
            EXPECT_EQ(a.body["error"], "bad-request");
        }
    }
}

TEST_F(RankdServiceTest, EveryRefusalHasItsStatusAndKindIsCountedAndChangesNothing) {
    auto [id, token] = client->SignIn("Robin");
    ASSERT_EQ(client->Report("level", 12, token).status, 200);
    // The clock stands still in this test, so the later report of 900000 has no play time to
    // account for its growth.
    ASSERT_EQ(client->Report("wealth", 500, token).status, 200);
    // Taken after the accepted reports; it covers the day, week and all-time boards, so a refused
    // report that touched any of them would show.
    const std::string before = redis->BoardsDump();

    // Spaces are valid JSON padding, so size is the only thing wrong with the bodies built from
    // these.
    const std::string big(5000, ' ');
    const std::string huge(40000, ' ');
    const struct {
        const char* what;
        std::string path;
        std::string body;
        std::string token;
        int status;
        const char* kind;
    } cases[] = {
        {"no token", "/v1/boards/level/scores", R"({"value": 20})", "", 401, "token"},
        {"a token never issued", "/v1/boards/level/scores", R"({"value": 20})",
         std::string(32, 'b'), 401, "token"},
        {"a token of another form", "/v1/boards/level/scores", R"({"value": 20})", "secret", 401,
         "token"},
        {"unknown board", "/v1/boards/speed/scores", R"({"value": 20})", token, 404, "board"},
        {"negative", "/v1/boards/rescue/scores", R"({"value": -5})", token, 422, "value"},
        {"huge", "/v1/boards/rescue/scores", R"({"value": 99999999999999})", token, 422, "value"},
        {"past 2^64", "/v1/boards/rescue/scores", R"({"value": 1e30})", token, 422, "value"},
        {"a fraction", "/v1/boards/rescue/scores", R"({"value": 2.5})", token, 422, "value"},
        {"above the levels", "/v1/boards/level/scores", R"({"value": 111})", token, 422, "value"},
        {"level 0", "/v1/boards/level/scores", R"({"value": 0})", token, 422, "value"},
        {"gold faster than play", "/v1/boards/wealth/scores", R"({"value": 900000})", token, 422,
         "value"},
        {"a number in a string", "/v1/boards/level/scores", R"({"value": "20"})", token, 400,
         "bad-request"},
        {"malformed JSON", "/v1/boards/level/scores", R"({"value": 20)", token, 400, "bad-request"},
        {"not an object", "/v1/boards/level/scores", "[20]", token, 400, "bad-request"},
        {"body over the limit", "/v1/boards/level/scores", R"({"value": 20)" + big + "}", token,
         413, "body-size"},
        {"body far over the limit", "/v1/boards/level/scores", R"({"value": 20)" + huge + "}",
         token, 413, "body-size"},
        {"unknown path", "/v1/boards/level/scores/more", "{}", token, 404, "not-found"},
    };
    for (const auto& c : cases) {
        const Answer a = client->Post(c.path, c.body, c.token);
        EXPECT_EQ(a.status, c.status) << c.what << ": " << a.body.dump();
        EXPECT_EQ(a.body.value("error", ""), c.kind) << c.what;
        EXPECT_FALSE(a.body.value("reason", "").empty()) << c.what;
    }
    for (const char* q : {"level?scope=month", "level?from=0", "level?count=500", "level?from=x"}) {
        const Answer a = client->Get(std::string("/v1/boards/") + q, token);
        EXPECT_EQ(a.status, 400) << q;
    }
    EXPECT_EQ(client->Get("/v1/boards/speed").status, 404);
    EXPECT_EQ(redis->BoardsDump(), before);

    const json metrics = client->Get("/metrics").body;
    // The counts add up the cases above and the queries: three token refusals, seven values, and
    // two for the board, one posted and one queried. The seven bad requests are three bodies and
    // four queries.
    EXPECT_EQ(metrics["refusals"]["token"], 3);
    EXPECT_EQ(metrics["refusals"]["value"], 7);
    EXPECT_EQ(metrics["refusals"]["body-size"], 2);
    EXPECT_EQ(metrics["refusals"]["board"], 2);
    EXPECT_EQ(metrics["refusals"]["bad-request"], 7);
    EXPECT_GE(metrics["requests"]["report"], 17);
    EXPECT_TRUE(metrics["latency_ms"]["report"].contains("p99"));
}

// A report may exceed the kept value by the allowance plus the rate times the seconds since. With
// allowance A, a kept A permits 2A at once, so 2A + 1 is refused; after 100 seconds the bound is
// 2A plus 100 times the rate.
TEST_F(RankdServiceTest, RescueAndGoldGrowNoFasterThanPlayAllows) {
    auto [id, token] = client->SignIn("Robin");
    const rankd::BoardRules rules;
    // At the start, the allowance; a moment later no more than that.
    EXPECT_EQ(client->Report("rescue", rules.rescueAllowance, token).status, 200);
    EXPECT_EQ(client->Report("rescue", rules.rescueAllowance * 2 + 1, token).status, 422);
    // A hundred seconds of play allow a hundred seconds' worth more.
    now += 100;
    const auto grown =
        static_cast<int64_t>(rules.rescueAllowance * 2 + rules.rescuePerSecond * 100);
    // One above the bound goes first: the refusal must leave the kept value and its time alone, or
    // the exact bound on the next line would be refused too.
    EXPECT_EQ(client->Report("rescue", grown + 1, token).status, 422);
    EXPECT_EQ(client->Report("rescue", grown, token).status, 200);
    EXPECT_EQ(Page("rescue", token)["own"]["value"], grown);
}

class RankdFloodTest : public RankdServiceTest {
protected:
    void SetUp() override {
        tweak = [](rankd::ServerOptions& o) {
            o.limits.perToken = 5;
            o.limits.perAddress = 12;
            o.limits.windowSeconds = 60;
        };
        // Comes last because the base SetUp applies `tweak` while building the server.
        RankdServiceTest::SetUp();
    }
};

// Against the address's 12: two sign-ins, Ann's five reports and her refused sixth make 8, and
// Ben's four make 12, so his fifth is the 13th. The refused request has to count, or that one
// would still pass. Ben's token is then only at its fifth of 5, so the reason must name the
// address.
TEST_F(RankdFloodTest, AFloodIsRefusedPerTokenAndPerAddressAndAWindowLaterServedAgain) {
    // The limits count every request, not only reports: the sign-ins take 2 of the address's 12.
    auto [a, tokenA] = client->SignIn("Ann");
    auto [b, tokenB] = client->SignIn("Ben");
    for (int i = 1; i <= 5; ++i)
        ASSERT_EQ(client->Report("level", i, tokenA).status, 200) << i;
    const Answer flood = client->Report("level", 50, tokenA);
    EXPECT_EQ(flood.status, 429);
    EXPECT_EQ(flood.body["error"], "flood");
    EXPECT_NE(flood.body["reason"].get<std::string>().find("token"), std::string::npos);
    // Another token from the same address goes on until the address's limit.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(client->Report("level", i, tokenB).status, 200) << i;
    const Answer address = client->Report("level", 40, tokenB);
    EXPECT_EQ(address.status, 429);
    EXPECT_NE(address.body["reason"].get<std::string>().find("address"), std::string::npos);
    EXPECT_EQ(client->Get("/v1/boards/level").status, 429) << "a query counts too";
    // One full window, which frees both the token's and the address's count.
    now += 60;
    EXPECT_EQ(client->Report("level", 50, tokenA).status, 200);
    // Still 4, so the refused report of 40 left no trace.
    EXPECT_EQ(Page("level", tokenB)["own"]["value"], 4);
}

// Needs no Redis, hence a plain TEST. regex_match has to cover the whole line, so the closing \r\n
// is checked too, while the two fields after the kind may hold anything without spaces.
TEST(RankdLogTest, LinesTakeTheGamesForm) {
    const std::string line = rankd::ServiceLog::FormatLine(rankd::LogKind::Warning, "rankd: hello");
    EXPECT_TRUE(std::regex_match(line, std::regex(R"(\[Warning\]\S+ \S+ rankd: hello\r\n)")))
        << line;
}

}  // namespace
}  // namespace rankdtest
