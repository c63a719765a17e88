#pragma once
// One connection to Redis, for one thread. A connection that fails is dropped and made again
// at the next command, so a Redis that goes away and comes back is reached again without a
// restart; while it is away every command answers nothing at once (after the connect time-out).
// Scripts run by their digest and are sent whole only when Redis does not know them (a Redis
// that restarted has forgotten them).

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct redisContext;
struct redisReply;

namespace rankd {

struct ReplyFree {
    void operator()(redisReply* r) const;
};
using Reply = std::unique_ptr<redisReply, ReplyFree>;

// A Lua script with its SHA-1 digest, as EVALSHA names it.
struct Script {
    explicit Script(std::string text);
    std::string text;
    std::string sha;
};

class RedisLink {
public:
    RedisLink(std::string host, int port, std::chrono::milliseconds timeout);
    ~RedisLink();
    RedisLink(const RedisLink&) = delete;
    RedisLink& operator=(const RedisLink&) = delete;

    // One command; nothing when Redis is out of reach (an error reply is a reply).
    std::optional<Reply> Command(const std::vector<std::string>& args);
    // Runs a script; nothing when Redis is out of reach.
    std::optional<Reply> Eval(const Script& script, const std::vector<std::string>& keys,
                              const std::vector<std::string>& args);
    // Commands sent together and answered in order; nothing when the link broke on the way.
    std::optional<std::vector<Reply>> Pipeline(const std::vector<std::vector<std::string>>& cmds);

    bool Connected() const { return context_ != nullptr; }

private:
    bool Connect();
    void Drop(const char* why);

    std::string host_;
    int port_;
    std::chrono::milliseconds timeout_;
    redisContext* context_ = nullptr;
};

// The text of a string or status reply, the number of an integer reply ("" / 0 otherwise).
std::string ReplyText(const redisReply* r);
long long ReplyInt(const redisReply* r);
bool IsError(const redisReply* r);

}  // namespace rankd
