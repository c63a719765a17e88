#pragma once
// The game's line to rankd: one worker thread that makes the HTTP calls one after another, so
// the frame loop never waits for the network. It holds the player's credentials: every call
// first signs in when it has no token yet (or the service forgot it), so calls made before the
// sign-in answered go out after it. Answers come back on the main loop (MainThread::Post),
// dropped when the owner has gone by then.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rankd/protocol/RankWire.h"

// How a call went.
enum class RankdStatus {
    Ok,
    Offline,  // no answer, a time-out, or the service said it cannot serve now (5xx, 429)
    Refused,  // the service refused this call for good (4xx): sending it again changes nothing
};

template <typename T>
struct RankdResult {
    RankdStatus status = RankdStatus::Offline;
    std::string reason;  // the service's reason, or what went wrong on the way
    std::optional<T> value;
};

struct RankdCredentials {
    std::string player;
    std::string token;
    std::string name;
};

class RankdConnection {
public:
    // `server` is "http://HOST:PORT" (or https through a proxy); `known` are the credentials
    // kept from an earlier run (empty for a new player).
    RankdConnection(std::string server, std::string name, RankdCredentials known,
                    std::chrono::milliseconds timeout);
    ~RankdConnection();
    RankdConnection(const RankdConnection&) = delete;
    RankdConnection& operator=(const RankdConnection&) = delete;

    // True for an address this connection can speak to.
    static bool IsServerAddress(const std::string& server);

    // Each answer runs on the main loop, in the order the calls were made, unless `alive`
    // has expired by then.
    using Alive = std::weak_ptr<void>;
    void SignIn(Alive alive, std::function<void(RankdResult<RankdCredentials>)> answer);
    void Report(const std::string& board, int64_t value, Alive alive,
                std::function<void(RankdResult<rankwire::ReportAnswer>)> answer);
    void Query(const std::string& board, rankwire::Scope scope, int from, int count, Alive alive,
               std::function<void(RankdResult<rankwire::BoardPage>)> answer);
    void Players(std::vector<std::string> ids, Alive alive,
                 std::function<void(RankdResult<rankwire::PlayersAnswer>)> answer);

    // The credentials as the worker holds them now (empty player before any sign-in).
    RankdCredentials Credentials() const;
    // Waits up to `limit` until every call made so far has been made; false on the time-out.
    bool Drain(std::chrono::milliseconds limit);

private:
    struct Worker;
    std::shared_ptr<Worker> worker_;
};
