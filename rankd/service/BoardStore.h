#pragma once
// The boards in Redis, and everything else the service keeps there:
//   rankd:b:BOARD:all          sorted set, player -> best value, for ever
//   rankd:b:BOARD:d:DAY        the same for one UTC day (days since 1970), gone a day after it
//   rankd:b:BOARD:w:DAY        for the UTC week (Monday to Sunday) starting on DAY, likewise
//   rankd:p:PLAYER             hash: name, created, and per board its best (v:BOARD) and when
//                              that was reached (t:BOARD), for the growth test
//   rankd:t:SHA256             the player a token's hash belongs to
//   rankd:r:a:ADDRESS:WINDOW   requests of an address in a rate window, and rankd:r:t:... of a
//                              token: counters that expire with their window
// Each request is one script, so a report's checks and writes are one step that two rankd
// side by side cannot interleave, and one round trip.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rankd/protocol/RankWire.h"
#include "rankd/service/BoardRules.h"
#include "rankd/service/RedisLink.h"

namespace rankd {

// Why a request was refused; None for one that was served.
enum class Refusal {
    None,
    BadRequest,   // 400: not JSON, or not the fields asked for
    Token,        // 401: no token, or one the service did not issue
    NotFound,     // 404: no such path
    Board,        // 404: a board the service does not host
    BodySize,     // 413: a body over the limit
    Value,        // 422: a value no play can reach
    Flood,        // 429: too many requests from one token or address
    Unavailable,  // 503: Redis is out of reach
    Count
};
const char* RefusalKind(Refusal r);
int RefusalStatus(Refusal r);

struct Limits {
    int windowSeconds = 10;
    int perToken = 40;     // requests of one token in a window (0: no limit)
    int perAddress = 600;  // requests of one address in a window (0: no limit)
};

template <typename T>
struct Outcome {
    Refusal refusal = Refusal::None;
    std::string reason;
    std::optional<T> value;
};

class BoardStore {
public:
    BoardStore(BoardRules rules, Limits limits);

    // The address is the client's, for its rate limit; `token` may be empty for a new player.
    Outcome<rankwire::SignInAnswer> SignIn(RedisLink& link, const std::string& address,
                                           const rankwire::SignInRequest& request,
                                           int64_t now) const;
    Outcome<rankwire::ReportAnswer> Report(RedisLink& link, const std::string& address,
                                           const std::string& token, const std::string& board,
                                           int64_t value, int64_t now) const;
    // `token` may be empty: the page then has no own row.
    Outcome<rankwire::BoardPage> Query(RedisLink& link, const std::string& address,
                                       const std::string& token, const std::string& board,
                                       rankwire::Scope scope, int from, int count,
                                       int64_t now) const;
    Outcome<rankwire::PlayersAnswer> Players(RedisLink& link, const std::string& address,
                                             const std::vector<std::string>& ids,
                                             int64_t now) const;
    // True when Redis answers.
    static bool Ping(RedisLink& link);
    // What is wrong with the Redis's persistence for a service whose answered reports must
    // survive (append-only file, written every second or always); empty when nothing is, or
    // when Redis cannot be asked.
    static std::string DurabilityWarning(RedisLink& link);

    // The key of a board in a scope at a time (seconds since 1970, UTC).
    static std::string BoardKey(const std::string& board, rankwire::Scope scope, int64_t now);
    static std::string PlayerKey(const std::string& player);
    static std::string TokenKey(const std::string& token);

    const BoardRules& Rules() const { return rules_; }
    const Limits& RateLimits() const { return limits_; }

private:
    std::vector<std::string> GateKeys(const std::string& address, const std::string& token,
                                      int64_t now) const;
    std::vector<std::string> GateArgs() const;

    BoardRules rules_;
    Limits limits_;
};

}  // namespace rankd
