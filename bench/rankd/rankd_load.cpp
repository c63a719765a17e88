// rankd's load generator: seeds boards of many players straight into Redis, signs in a crowd of
// active players through rankd, and drives one or more rankd with a game's mix of calls over
// kept-alive connections, bounded in requests and in seconds, on loopback only. Prints one JSON
// line of figures per phase.
//
// Usage: rankd_load --redis PORT --rankd PORT[,PORT...] [--seed-players N] [--players N]
//                   [--clients N] [--seconds S] [--max-requests N] [--phase reports|mixed]
//                   [--no-seed]

#include <hiredis.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "rankd/protocol/RankWire.h"
#include "rankd/service/BoardStore.h"
#include "rankd/service/RedisLink.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

// redisPort and rankdPorts have no usable default, and main refuses to run without them.
// seedPlayers matters even with --no-seed: Drive draws the ids whose names it asks for from that
// range, so such a run should be given the same count as the run that seeded the boards.
struct Options {
    int redisPort = 0;
    std::vector<int> rankdPorts;
    int seedPlayers = 1000000;
    int players = 2000;
    int clients = 32;
    double seconds = 10;
    long maxRequests = 2000000;
    std::string phase = "mixed";
    bool seed = true;
};

// Accepts only text that is a number to its last character: "12x" stops at the x and is refused,
// as are an empty text and a value too large for a long. `out` may have been written even when the
// result is false.
bool Number(const char* text, long& out) {
    const char* end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && p == end;
}

// Boards of `n` players on all three boards in every scope of today, as a season of play
// leaves them: in batches of a thousand members a command, pipelined.
void Seed(int redisPort, int n) {
    rankd::RedisLink link("127.0.0.1", redisPort, std::chrono::milliseconds(30000));
    // Read once, so that all batches build their board keys from the same moment even if the day
    // changes while the seeding runs.
    const int64_t now = std::time(nullptr);
    // A fixed seed gives the same scores on every run with the same player count.
    std::mt19937_64 rng(20270104);
    std::vector<std::vector<std::string>> batch;
    const auto start = Clock::now();
    for (int at = 0; at < n; at += 1000) {
        const int end = std::min(n, at + 1000);
        for (const char* board : {"level", "rescue", "wealth"}) {
            for (rankwire::Scope scope :
                 {rankwire::Scope::AllTime, rankwire::Scope::Today, rankwire::Scope::Week}) {
                std::vector<std::string> cmd = {"ZADD",
                                                rankd::BoardStore::BoardKey(board, scope, now)};
                for (int i = at; i < end; ++i) {
                    // The top 53 bits of the draw become a fraction from 0 up to but not including
                    // 1; the power 0.7 then shifts players toward the higher levels. A draw of 0.5
                    // becomes about 0.616, which gives level 1 + 67 = 68. The draw is made anew
                    // for each board and scope, so one player's scores are unrelated across them.
                    const double skill =
                        std::pow(static_cast<double>(rng() >> 11) * 0x1.0p-53, 0.7);
                    const int64_t level = 1 + static_cast<int64_t>(109 * skill);
                    // The three board names differ in their first letter, so that alone picks the
                    // scale: level 68 stands as 68, 272 or 10200.
                    const int64_t value = board[0] == 'l'   ? level
                                          : board[0] == 'r' ? level * 4
                                                            : level * 150;
                    // ZADD takes the score before the member. The member "s" + i is the same id
                    // that the HSET below and the profile calls in Drive use.
                    cmd.push_back(std::to_string(value));
                    cmd.push_back("s" + std::to_string(i));
                }
                batch.push_back(std::move(cmd));
            }
        }
        for (int i = at; i < end; ++i)
            batch.push_back({"HSET", rankd::BoardStore::PlayerKey("s" + std::to_string(i)), "name",
                             "Seed" + std::to_string(i)});
        // A full round adds 9 ZADDs and 1000 HSETs, so it passes 200 and is sent at once. The test
        // for the last round is needed for short ones: 50 players make only 59 commands, which
        // would otherwise never be sent.
        if (batch.size() >= 200 || end == n) {
            if (!link.Pipeline(batch)) {
                std::fprintf(stderr, "rankd_load: Redis on %d does not answer\n", redisPort);
                std::exit(1);
            }
            batch.clear();
        }
    }
    // Progress goes to stderr, which leaves stdout to the JSON line alone.
    std::fprintf(stderr, "rankd_load: seeded %d players on 3 boards x 3 scopes in %.1f s\n", n,
                 std::chrono::duration<double>(Clock::now() - start).count());
}

// The seeding grows the append-only file far past Redis's rewrite threshold: the rewrite (a
// fork of the whole data set) is done before any measurement. Rewrites that the reports of a
// phase cause are measured, as in production.
void FreshAppendOnlyFile(int redisPort) {
    rankd::RedisLink link("127.0.0.1", redisPort, std::chrono::milliseconds(30000));
    // Both flags must read 0, since a rewrite may be waiting to start as well as running. If Redis
    // gives no reply the text is empty, which counts as busy.
    auto idle = [&] {
        auto info = link.Command({"INFO", "persistence"});
        const std::string text = info ? rankd::ReplyText(info->get()) : std::string();
        return text.find("aof_rewrite_in_progress:0") != std::string::npos &&
               text.find("aof_rewrite_scheduled:0") != std::string::npos;
    };
    // A rewrite already under way is waited out first, because Redis does not start a second one
    // beside it. Each of the two waits ends after 1200 tries 100 ms apart, about two minutes, and
    // the run then goes on.
    for (int i = 0; i < 1200 && !idle(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    link.Command({"BGREWRITEAOF"});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int i = 0; i < 1200 && !idle(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

struct Player {
    std::string id;
    std::string token;
};

// Sixteen threads share the work through one counter, each taking the next free index. The vector
// has its full size before they start and each index is handed out once, so the threads write to
// separate slots and need no lock.
std::vector<Player> SignIn(const Options& o) {
    std::vector<Player> players(o.players);
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 16; ++t) {
        threads.emplace_back([&, t] {
            httplib::Client c("127.0.0.1", o.rankdPorts[t % o.rankdPorts.size()]);
            for (int i; (i = next++) < o.players;) {
                httplib::Result r{nullptr, httplib::Error::Unknown};
                // As a game would, a sign-in that got no answer goes again.
                for (int attempt = 0; attempt < 5; ++attempt) {
                    // An answer other than 200 is tried again as well. The pauses after five
                    // failed attempts add up to one second.
                    r = c.Post("/v1/signin", json{{"name", "Load" + std::to_string(i)}}.dump(),
                               "application/json");
                    if (r && r->status == 200) break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                }
                if (!r || r->status != 200) {
                    std::fprintf(stderr, "rankd_load: a sign-in failed (%s)\n",
                                 r ? r->body.c_str() : httplib::to_string(r.error()).c_str());
                    // One player who cannot sign in ends the whole process, so Drive never runs
                    // with an empty id or token.
                    std::exit(1);
                }
                const json a = json::parse(r->body);
                players[i] = {a["player"], a["token"]};
            }
        });
    }
    for (auto& t : threads)
        t.join();
    return players;
}

// Latencies in microseconds, per kind.
struct Samples {
    std::vector<uint32_t> reports, queries, profiles;
    // Calls with no answer or a status other than 200; their times are left out of the vectors
    // above.
    long failures = 0;
};

// Returns milliseconds from samples in microseconds, and reorders `v` on the way. The index is q
// times the size, rounded down and held to the last element: 250 samples at 0.99 give index 247.
// An empty vector gives 0, as queries and profiles do in the "reports" phase.
double Percentile(std::vector<uint32_t>& v, double q) {
    if (v.empty()) return 0;
    const size_t k = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k] / 1000.0;
}

json Drive(const Options& o, const std::vector<Player>& players) {
    // Shared by all clients, so the limit on requests holds for the whole phase and not for each
    // connection.
    std::atomic<long> issued{0};
    // One entry per client, written by its own thread alone and merged after the joins, so
    // recording a sample takes no lock.
    std::vector<Samples> perClient(o.clients);
    const auto deadline = Clock::now() + std::chrono::duration<double>(o.seconds);
    const bool mixed = o.phase == "mixed";
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int t = 0; t < o.clients; ++t) {
        threads.emplace_back([&, t] {
            httplib::Client c("127.0.0.1", o.rankdPorts[t % o.rankdPorts.size()]);
            c.set_keep_alive(true);
            c.set_tcp_nodelay(true);
            c.set_read_timeout(10, 0);
            // Each client has its own fixed seed, so clients differ from one another but repeat
            // their sequence of choices on the next run.
            std::mt19937 rng(static_cast<unsigned>(t) * 7919u + 1);
            Samples& s = perClient[t];
            // The deadline is checked only between calls: a call under way at that moment is
            // finished and counted.
            while (Clock::now() < deadline && issued++ < o.maxRequests) {
                const Player& p = players[rng() % players.size()];
                const httplib::Headers auth = {{"Authorization", "Bearer " + p.token}};
                // A game's mix: a played level reports three boards; opening the rankings asks
                // for the top 50 of each with the own row, then the names.
                const unsigned roll = mixed ? rng() % 100 : 0;
                const auto t0 = Clock::now();
                httplib::Result r{nullptr, httplib::Error::Unknown};
                std::vector<uint32_t>* into = nullptr;
                // In the mixed phase about 60 of 100 calls are reports, 32 are queries and 8 are
                // name lookups. In the "reports" phase the roll is always 0, so this branch is
                // always taken.
                if (roll < 60) {
                    static const char* kBoards[] = {"level", "rescue", "wealth"};
                    const unsigned b = rng() % 3;
                    const int64_t value = b == 0 ? 1 + rng() % 110 : rng() % 4000;
                    r = c.Post(std::string("/v1/boards/") + kBoards[b] + "/scores", auth,
                               json{{"value", value}}.dump(), "application/json");
                    into = &s.reports;
                } else if (roll < 92) {
                    static const char* kQueries[] = {"level?count=50", "rescue?count=50",
                                                     "wealth?scope=today&count=50",
                                                     "level?scope=week&count=50"};
                    r = c.Get(std::string("/v1/boards/") + kQueries[rng() % 4], auth);
                    into = &s.queries;
                } else {
                    // The names asked for belong to seeded players, not to those signed in, and
                    // this call carries no token.
                    json ids = json::array();
                    for (int k = 0; k < 50; ++k)
                        ids.push_back("s" + std::to_string(rng() % o.seedPlayers));
                    r = c.Post("/v1/players", json{{"ids", ids}}.dump(), "application/json");
                    into = &s.profiles;
                }
                const auto us =
                    std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0);
                if (!r || r->status != 200) {
                    // A failed call still uses up one of the allowed requests.
                    ++s.failures;
                    continue;
                }
                into->push_back(static_cast<uint32_t>(us.count()));
            }
        });
    }
    for (auto& t : threads)
        t.join();
    // Taken after the last client has stopped, so the rates divide by the real duration, including
    // calls that ended past the deadline.
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    Samples all;
    for (Samples& s : perClient) {
        all.reports.insert(all.reports.end(), s.reports.begin(), s.reports.end());
        all.queries.insert(all.queries.end(), s.queries.begin(), s.queries.end());
        all.profiles.insert(all.profiles.end(), s.profiles.begin(), s.profiles.end());
        all.failures += s.failures;
    }
    // Answered calls only, so failures do not raise requests_per_s.
    const double n =
        static_cast<double>(all.reports.size() + all.queries.size() + all.profiles.size());
    return {{"phase", o.phase},
            {"instances", o.rankdPorts.size()},
            {"clients", o.clients},
            {"seconds", took},
            {"requests_per_s", n / took},
            {"reports_per_s", static_cast<double>(all.reports.size()) / took},
            {"queries_per_s", static_cast<double>(all.queries.size()) / took},
            {"failures", all.failures},
            {"report_p50_ms", Percentile(all.reports, 0.50)},
            {"report_p99_ms", Percentile(all.reports, 0.99)},
            {"query_p50_ms", Percentile(all.queries, 0.50)},
            {"query_p99_ms", Percentile(all.queries, 0.99)},
            {"profiles_p99_ms", Percentile(all.profiles, 0.99)}};
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The one flag without a value, so it is handled before the check that a value follows.
        if (arg == "--no-seed") {
            o.seed = false;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "rankd_load: %s needs a value\n", argv[i]);
            return 2;
        }
        const char* v = argv[++i];
        long n = 0;
        bool ok = true;
        if (arg == "--rankd") {
            // Cuts the list at its commas: "7001,7002" yields 7001, moves past the comma, yields
            // 7002 and stops at the end of the text. One bad piece keeps `ok` false for the rest,
            // and the run is then refused below.
            for (const char* p = v; *p;) {
                const char* comma = std::strchr(p, ',');
                const std::string piece = comma ? std::string(p, comma) : std::string(p);
                ok = ok && Number(piece.c_str(), n) && n > 0 && n < 65536;
                o.rankdPorts.push_back(static_cast<int>(n));
                p = comma ? comma + 1 : p + piece.size();
            }
        } else if (arg == "--phase") {
            o.phase = v;
            ok = o.phase == "mixed" || o.phase == "reports";
        } else if (arg == "--seconds") {
            o.seconds = std::atof(v);
            // Text that is no number reads as 0 from atof and is refused here too.
            ok = o.seconds > 0 && o.seconds <= 120;  // bounded: a load test never runs away
        } else if (Number(v, n) && n > 0) {
            // Counts above their cap are lowered to it without a message. Zero and negative values
            // never get here, which Drive relies on when it takes remainders by the player counts.
            if (arg == "--redis")
                o.redisPort = static_cast<int>(n);
            else if (arg == "--seed-players")
                o.seedPlayers = static_cast<int>(std::min(n, 5000000L));
            else if (arg == "--players")
                o.players = static_cast<int>(std::min(n, 100000L));
            else if (arg == "--clients")
                o.clients = static_cast<int>(std::min(n, 512L));
            else if (arg == "--max-requests")
                o.maxRequests = std::min(n, 50000000L);
            else
                ok = false;
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "rankd_load: %s %s is not understood\n", arg.c_str(), v);
            return 2;
        }
    }
    if (o.rankdPorts.empty() || o.redisPort == 0) {
        std::fprintf(stderr, "usage: rankd_load --redis PORT --rankd PORT[,PORT...] ...\n");
        return 2;
    }
    if (o.seed) {
        Seed(o.redisPort, o.seedPlayers);
        FreshAppendOnlyFile(o.redisPort);
    }
    // Signing in is finished before Drive starts its clock, so it does not count in the figures.
    const std::vector<Player> players = SignIn(o);
    std::printf("%s\n", Drive(o, players).dump().c_str());
    return 0;
}
