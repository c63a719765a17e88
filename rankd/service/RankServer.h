#pragma once
// rankd's HTTP front: the routes of rankwire over the boards in Redis. It keeps nothing of its
// own but counters, so any number of servers can stand side by side in front of one Redis.
// Each worker thread has its own Redis link.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "rankd/service/BoardRules.h"
#include "rankd/service/BoardStore.h"
#include "rankd/service/Counters.h"

namespace rankd {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8380;  // 0: any free port (Bind tells which)
    std::string redisHost = "127.0.0.1";
    int redisPort = 6379;
    std::chrono::milliseconds redisTimeout{1000};
    int threads = 32;         // requests served at once (a kept-alive connection holds one)
    size_t bodyLimit = 4096;  // bytes; every request of the game is far below
    BoardRules rules;
    Limits limits;
    // Requests from this address (a reverse proxy on the same machine) are counted against
    // the last address of their X-Forwarded-For.
    std::string trustedProxy;
    // Seconds since 1970 (UTC); the system clock when empty.
    std::function<int64_t()> clock;
};

class RankServer {
public:
    explicit RankServer(ServerOptions options);
    ~RankServer();
    RankServer(const RankServer&) = delete;
    RankServer& operator=(const RankServer&) = delete;

    // Binds the listening socket; the port, or -1 (with an error line) when it cannot.
    int Bind();
    // Serves until Stop; false when it could not listen.
    bool Run();
    // From any thread: the server stops taking requests and Run returns.
    void Stop();
    // Blocks until the server is listening (after Bind, on another thread than Run's).
    void WaitUntilRunning() const;

    const Counters& Stats() const;
    const ServerOptions& Options() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace rankd
