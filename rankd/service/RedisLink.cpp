/*
 * Wraps hiredis so that callers see either a reply they own or nothing. Command, Pipeline and Eval
 * connect on demand through Connect, and a transport failure goes through Drop, which frees the
 * context so that the next call starts afresh. After such a failure a hiredis context cannot be
 * used again, which is why it is never kept. The links share only the `outage` flag, whose atomic
 * exchange picks the one thread that logs a change.
 */
#include "rankd/service/RedisLink.h"

#include <hiredis.h>
#include <openssl/sha.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "rankd/service/ServiceLog.h"

namespace rankd {
namespace {

// Whether the last word of any link was that Redis is out of reach: an outage is logged once,
// and so is its end, however many threads see it.
std::atomic<bool> outage{false};

// Splits into whole seconds and the rest in microseconds: 1500 ms becomes 1 s and 500000 us.
timeval ToTimeval(std::chrono::milliseconds ms) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(ms.count() / 1000);
    tv.tv_usec = static_cast<suseconds_t>((ms.count() % 1000) * 1000);
    return tv;
}

// The pointers lead into `args`, which must stay alive and unchanged while they are used. The
// lengths go alongside, so arguments may contain zero bytes.
std::vector<const char*> Argv(const std::vector<std::string>& args, std::vector<size_t>& lens) {
    std::vector<const char*> argv;
    argv.reserve(args.size());
    lens.clear();
    lens.reserve(args.size());
    for (const std::string& a : args) {
        argv.push_back(a.data());
        lens.push_back(a.size());
    }
    return argv;
}

}  // namespace

void ReplyFree::operator()(redisReply* r) const {
    if (r) freeReplyObject(r);
}

// The digest is taken from the member `text`, as `body` has been moved from by then. Each of the
// 20 bytes becomes two lowercase hex digits, zero-padded, which gives the 40 characters EVALSHA
// expects.
Script::Script(std::string body) : text(std::move(body)) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    char hex[3];
    for (unsigned char b : digest) {
        std::snprintf(hex, sizeof hex, "%02x", b);
        sha += hex;
    }
}

RedisLink::RedisLink(std::string host, int port, std::chrono::milliseconds timeout)
    : host_(std::move(host)), port_(port), timeout_(timeout) {}

RedisLink::~RedisLink() {
    if (context_) redisFree(context_);
}

bool RedisLink::Connect() {
    if (context_) return true;
    redisContext* c = redisConnectWithTimeout(host_.c_str(), port_, ToTimeval(timeout_));
    if (!c || c->err) {
        const std::string why = c ? c->errstr : "no memory";
        if (c) redisFree(c);
        if (!outage.exchange(true)) {
            LogError("rankd: Redis at " + host_ + ":" + std::to_string(port_) +
                     " is out of reach (" + why + "); requests are refused until it is back");
        }
        return false;
    }
    // The time-out given at connecting covers only the connect; this one bounds the reads and
    // writes of later commands.
    redisSetTimeout(c, ToTimeval(timeout_));
    context_ = c;
    if (outage.exchange(false))
        Log("rankd: Redis at " + host_ + ":" + std::to_string(port_) + " is reached again");
    return true;
}

// `why` usually points into the context's own errstr, so it must be logged before redisFree.
void RedisLink::Drop(const char* why) {
    if (!context_) return;
    if (!outage.exchange(true)) {
        LogError(std::string("rankd: the link to Redis broke (") + why +
                 "); requests are refused until it is back");
    }
    redisFree(context_);
    context_ = nullptr;
}

std::optional<Reply> RedisLink::Command(const std::vector<std::string>& args) {
    // A link made before may have gone stale while Redis was away (it restarted, or a network
    // blink): a command that breaks on it goes once more on a fresh one. Every command of the
    // service may run twice: a report keeps the best, and the rest only read or count.
    const bool stale = context_ != nullptr;
    // Only a link that existed before the call earns a second attempt: the first failure drops it
    // and Connect makes a new one. If a link made in this very call breaks, the command is given
    // up.
    for (int attempt = 0; attempt < (stale ? 2 : 1); ++attempt) {
        if (!Connect()) return std::nullopt;
        std::vector<size_t> lens;
        std::vector<const char*> argv = Argv(args, lens);
        auto* r = static_cast<redisReply*>(
            redisCommandArgv(context_, static_cast<int>(argv.size()), argv.data(), lens.data()));
        if (r) return Reply(r);
        Drop(context_->errstr);
    }
    return std::nullopt;
}

std::optional<std::vector<Reply>> RedisLink::Pipeline(
    const std::vector<std::vector<std::string>>& cmds) {
    // Unlike Command, a batch that breaks is not sent again, and the caller gets no partial
    // result.
    if (!Connect()) return std::nullopt;
    std::vector<size_t> lens;
    for (const auto& cmd : cmds) {
        std::vector<const char*> argv = Argv(cmd, lens);
        // This only formats the command into hiredis's output buffer, so `argv` and `lens` can be
        // reused for the next one; the first redisGetReply sends the whole batch.
        if (redisAppendCommandArgv(context_, static_cast<int>(argv.size()), argv.data(),
                                   lens.data()) != REDIS_OK) {
            Drop(context_->errstr);
            return std::nullopt;
        }
    }
    std::vector<Reply> replies;
    replies.reserve(cmds.size());
    for (size_t i = 0; i < cmds.size(); ++i) {
        void* r = nullptr;
        if (redisGetReply(context_, &r) != REDIS_OK || !r) {
            Drop(context_->errstr);
            // The replies read so far are freed with the vector.
            return std::nullopt;
        }
        replies.emplace_back(static_cast<redisReply*>(r));
    }
    return replies;
}

std::optional<Reply> RedisLink::Eval(const Script& script, const std::vector<std::string>& keys,
                                     const std::vector<std::string>& args) {
    std::vector<std::string> cmd;
    cmd.reserve(3 + keys.size() + args.size());
    cmd.push_back("EVALSHA");
    cmd.push_back(script.sha);
    cmd.push_back(std::to_string(keys.size()));
    cmd.insert(cmd.end(), keys.begin(), keys.end());
    cmd.insert(cmd.end(), args.begin(), args.end());
    std::optional<Reply> r = Command(cmd);
    // EVAL takes the same arguments as EVALSHA with the text in place of the digest, so two
    // entries are swapped and the rest stays. Redis caches the script as it runs it, so later
    // calls succeed by digest again.
    if (r && IsError(r->get()) && std::strncmp((*r)->str, "NOSCRIPT", 8) == 0) {
        cmd[0] = "EVAL";
        cmd[1] = script.text;
        r = Command(cmd);
    }
    return r;
}

std::string ReplyText(const redisReply* r) {
    if (!r) return {};
    // An error reply gives its message, so callers that must tell it from data check IsError
    // first. The length is passed because a Redis string may contain zero bytes.
    if (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS ||
        r->type == REDIS_REPLY_ERROR)
        return std::string(r->str, r->len);
    if (r->type == REDIS_REPLY_INTEGER) return std::to_string(r->integer);
    return {};
}

long long ReplyInt(const redisReply* r) {
    if (!r) return 0;
    if (r->type == REDIS_REPLY_INTEGER) return r->integer;
    // Text that does not start with a number gives 0, the same as a missing reply.
    if (r->type == REDIS_REPLY_STRING) return std::strtoll(r->str, nullptr, 10);
    return 0;
}

bool IsError(const redisReply* r) {
    return r && r->type == REDIS_REPLY_ERROR;
}

}  // namespace rankd
