/*
 * Serves the score boards over HTTP: it parses requests, passes them to the BoardStore and turns
 * each Outcome into a JSON answer. The constructor sets up httplib and registers the routes, then
 * Bind takes the port and Run serves until Stop. A request goes through Timed, which clocks the
 * handler and records the Refusal it returns; a board handler checks its input, calls the store
 * with the worker thread's Redis link, and answers through Send or Refuse. Requests that no route
 * answered, or whose handler threw, end in the error and exception handlers and are counted under
 * Route::Other.
 */
#include "rankd/service/RankServer.h"

#include <httplib.h>

#include <charconv>
#include <ctime>
#include <thread>

#include "rankd/protocol/RankWire.h"
#include "rankd/service/RedisLink.h"
#include "rankd/service/ServiceLog.h"

namespace rankd {
namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

void Answer(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

// Writes the answer only; counting is left to the caller, which must hand the same refusal back to
// Timed.
void Refuse(httplib::Response& res, Refusal refusal, const std::string& reason) {
    if (refusal == Refusal::Flood) res.set_header("Retry-After", "10");
    Answer(res, RefusalStatus(refusal), rankwire::Refusal(RefusalKind(refusal), reason));
}

// The token of "Authorization: Bearer TOKEN"; empty without one.
std::string BearerToken(const httplib::Request& req) {
    const std::string header = req.get_header_value("Authorization");
    constexpr std::string_view kBearer = "Bearer ";
    // A header shorter than the prefix compares unequal too, so the substr below always starts
    // inside the string or at its end.
    if (header.compare(0, kBearer.size(), kBearer) != 0) return {};
    return header.substr(kBearer.size());
}

// A whole number from a query parameter, or `fallback` when absent; nothing when malformed.
std::optional<int> IntParam(const httplib::Request& req, const char* name, int fallback) {
    if (!req.has_param(name)) return fallback;
    const std::string text = req.get_param_value(name);
    int v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars stops at the first character that is not part of a number, so the end is checked
    // as well: "12x" is malformed, not 12. An empty value, a leading plus or a number too large
    // for int is malformed too.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace

struct RankServer::Impl {
    // The store is built from options.rules and options.limits, so `options` must stay declared
    // before `store`: members are initialized in order of declaration.
    explicit Impl(ServerOptions o) : options(std::move(o)), store(options.rules, options.limits) {}

    ServerOptions options;
    BoardStore store;
    Counters counters;
    httplib::Server http;
    int port = -1;

    int64_t Now() const {
        return options.clock ? options.clock() : static_cast<int64_t>(std::time(nullptr));
    }

    // A hiredis context must not be used by two threads at once, so each worker keeps its own link
    // and needs no lock. RedisLink connects at its first command, so making one here does no
    // network work.
    RedisLink& Link() {
        struct Mine {
            const Impl* owner = nullptr;
            std::unique_ptr<RedisLink> link;
        };
        thread_local Mine mine;
        // The thread-local slot is shared by all servers that a thread works for, so the owner is
        // checked: a thread that turns to another server gets a link built from that server's
        // options.
        if (mine.owner != this || !mine.link) {
            mine.link = std::make_unique<RedisLink>(options.redisHost, options.redisPort,
                                                    options.redisTimeout);
            mine.owner = this;
        }
        return *mine.link;
    }

    // The client address handed to the store. X-Forwarded-For counts only when the peer is the
    // configured proxy, since any client can send that header. Its last entry is used because a
    // proxy appends the peer it saw: "a, b" gives "b". With no proxy set, or a blank last entry,
    // the socket's own address stands.
    std::string Address(const httplib::Request& req) const {
        if (!options.trustedProxy.empty() && req.remote_addr == options.trustedProxy) {
            std::string forwarded = req.get_header_value("X-Forwarded-For");
            if (!forwarded.empty()) {
                const size_t comma = forwarded.rfind(',');
                std::string last =
                    comma == std::string::npos ? forwarded : forwarded.substr(comma + 1);
                const size_t a = last.find_first_not_of(' ');
                const size_t b = last.find_last_not_of(' ');
                if (a != std::string::npos) return last.substr(a, b - a + 1);
            }
        }
        return req.remote_addr;
    }

    // The JSON object of a request's body; nothing (and the refusal made) when there is none.
    std::optional<json> Body(const httplib::Request& req, httplib::Response& res,
                             Refusal& refusal) {
        // Bodies between this limit and httplib's, four times as large, get this far: with the
        // default 4096 bytes, those up to 16384.
        if (req.body.size() > options.bodyLimit) {
            refusal = Refusal::BodySize;
            Refuse(res, refusal,
                   "a body has at most " + std::to_string(options.bodyLimit) + " bytes");
            return std::nullopt;
        }
        // With exceptions switched off, bad JSON comes back as a discarded value instead of a
        // throw, so it ends as a refusal and not in the exception handler.
        json body = json::parse(req.body, nullptr, false);
        if (body.is_discarded() || !body.is_object()) {
            refusal = Refusal::BadRequest;
            Refuse(res, refusal, "the body is not a JSON object");
            return std::nullopt;
        }
        return body;
    }

    template <typename T>
    Refusal Send(httplib::Response& res, const Outcome<T>& out) {
        // An outcome without a refusal must carry a value, as it is dereferenced unchecked. The
        // refusal is passed back so that a handler can answer and report to Timed in one return
        // statement.
        if (out.refusal != Refusal::None) {
            Refuse(res, out.refusal, out.reason);
        } else {
            Answer(res, 200, out.value->ToJson());
        }
        return out.refusal;
    }

    // Times and counts a route's handler, which says how it answered.
    template <typename F>
    httplib::Server::Handler Timed(Route route, F handler) {
        // The lambda outlives this call, so it holds its own copy of the handler. Record runs only
        // after the handler returns; one that throws is counted by the exception handler instead,
        // so no request is counted twice.
        return [this, route, handler](const httplib::Request& req, httplib::Response& res) {
            const auto start = Clock::now();
            const Refusal refusal = handler(req, res);
            counters.Record(route, refusal, Clock::now() - start);
        };
    }

    void Routes() {
        http.Post(std::string(rankwire::kSignInPath),
                  Timed(Route::SignIn, [this](const httplib::Request& req, httplib::Response& res) {
                      Refusal refusal = Refusal::None;
                      auto body = Body(req, res, refusal);
                      if (!body) return refusal;
                      auto request = rankwire::SignInRequest::FromJson(*body);
                      if (!request) {
                          Refuse(res, Refusal::BadRequest, "a sign-in names the player (\"name\")");
                          return Refusal::BadRequest;
                      }
                      return Send(res, store.SignIn(Link(), Address(req), *request, Now()));
                  }));
        // The group takes exactly one path segment, without a slash; the handler reads it as
        // req.matches[1].
        http.Post(
            std::string(rankwire::kBoardsPath) + "([^/]+)" + std::string(rankwire::kScoresSuffix),
            Timed(Route::Report, [this](const httplib::Request& req, httplib::Response& res) {
                Refusal refusal = Refusal::None;
                auto body = Body(req, res, refusal);
                if (!body) return refusal;
                auto value = rankwire::IntField(*body, "value");
                if (!value) {
                    // Tells two mistakes apart: a "value" that is a number IntField did not accept
                    // is a Value refusal, while a missing one or one of another type makes the
                    // report itself malformed.
                    const bool number = body->contains("value") && (*body)["value"].is_number();
                    refusal = number ? Refusal::Value : Refusal::BadRequest;
                    Refuse(res, refusal,
                           number ? "a score is a whole number from 0 to 2147483647"
                                  : "a report carries its score (\"value\": a whole number)");
                    return refusal;
                }
                return Send(res, store.Report(Link(), Address(req), BearerToken(req),
                                              req.matches[1], *value, Now()));
            }));
        http.Get(std::string(rankwire::kBoardsPath) + "([^/]+)",
                 Timed(Route::Query, [this](const httplib::Request& req, httplib::Response& res) {
                     auto scope = rankwire::ParseScope(req.get_param_value("scope"));
                     // An absent parameter takes its default, so a query without from and count
                     // asks for 50 starting at 1. A malformed one yields nothing and is refused
                     // below; ranges are not checked here.
                     auto from = IntParam(req, "from", 1);
                     auto count = IntParam(req, "count", 50);
                     if (!scope || !from || !count) {
                         Refuse(res, Refusal::BadRequest,
                                "a query takes scope (all, today, week), from and count");
                         return Refusal::BadRequest;
                     }
                     return Send(res, store.Query(Link(), Address(req), BearerToken(req),
                                                  req.matches[1], *scope, *from, *count, Now()));
                 }));
        http.Post(
            std::string(rankwire::kPlayersPath),
            Timed(Route::Players, [this](const httplib::Request& req, httplib::Response& res) {
                Refusal refusal = Refusal::None;
                auto body = Body(req, res, refusal);
                if (!body) return refusal;
                auto ids = body->find("ids");
                std::vector<std::string> list;
                bool ok = ids != body->end() && ids->is_array();
                // Stops at the first entry that is not a string, which refuses the whole list. An
                // empty array passes and goes to the store as an empty list.
                for (size_t i = 0; ok && i < ids->size(); ++i) {
                    ok = (*ids)[i].is_string();
                    if (ok) list.push_back((*ids)[i].get<std::string>());
                }
                if (!ok) {
                    Refuse(res, Refusal::BadRequest, "a profile query lists ids (\"ids\")");
                    return Refusal::BadRequest;
                }
                return Send(res, store.Players(Link(), Address(req), list, Now()));
            }));
        http.Get(std::string(rankwire::kHealthPath),
                 Timed(Route::Health, [this](const httplib::Request&, httplib::Response& res) {
                     if (BoardStore::Ping(Link())) {
                         Answer(res, 200, {{"status", "ok"}, {"redis", "ok"}});
                         return Refusal::None;
                     }
                     // Answered directly, since the health body has its own form; returning
                     // Unavailable still counts the failed check among the refusals.
                     Answer(res, 503, {{"status", "unavailable"}, {"redis", "out of reach"}});
                     return Refusal::Unavailable;
                 }));
        http.Get(std::string(rankwire::kMetricsPath),
                 Timed(Route::Metrics, [this](const httplib::Request&, httplib::Response& res) {
                     // Timed records after the handler returns, so the figures do not yet include
                     // the request that asks for them.
                     Answer(res, 200, counters.ToJson());
                     return Refusal::None;
                 }));
        // What no route answered (an unknown path, a body over httplib's own limit): a refusal
        // in the same form, counted.
        http.set_error_handler(httplib::Server::HandlerWithResponse(
            [this](const httplib::Request&, httplib::Response& res) {
                // httplib calls this handler for every error status, including refusals that a
                // route has already written and counted. A body that is present marks those;
                // without this test they would be overwritten and counted a second time.
                if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
                Refusal refusal = Refusal::NotFound;
                std::string reason = "no such path";
                if (res.status == 413) {
                    refusal = Refusal::BodySize;
                    reason = "a body has at most " + std::to_string(options.bodyLimit) + " bytes";
                } else if (res.status == 400) {
                    refusal = Refusal::BadRequest;
                    reason = "the request is not well-formed HTTP";
                } else if (res.status != 404) {
                    // Any other status keeps its number on the wire and is only classed as
                    // BadRequest: a 405 is sent as 405, with the number in the reason.
                    refusal = Refusal::BadRequest;
                    reason = "the request cannot be served (" + std::to_string(res.status) + ")";
                }
                const int status = res.status;
                // No handler ran, so there is no time to record; zero falls into the first bucket
                // and leaves the maximum as it is.
                counters.Record(Route::Other, refusal, std::chrono::nanoseconds(0));
                res.set_content(rankwire::Refusal(RefusalKind(refusal), reason).dump(),
                                "application/json");
                res.status = status;
                return httplib::Server::HandlerResponse::Handled;
            }));
        http.set_exception_handler(
            [this](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
                LogError("rankd: a request failed inside the service");
                counters.Record(Route::Other, Refusal::Unavailable, std::chrono::nanoseconds(0));
                // The client sees the kind "internal", while the counters file it under
                // Unavailable. As the body is not empty, the error handler leaves this answer
                // alone.
                Answer(res, 500, rankwire::Refusal("internal", "the service failed; try again"));
            });
    }
};

RankServer::RankServer(ServerOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {
    httplib::Server& http = impl_->http;
    const int threads = std::max(1, impl_->options.threads);
    // httplib calls this when it starts listening and deletes the queue itself, hence the bare
    // new. The count is captured by value because the lambda outlives the constructor.
    http.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // Somewhat above the limit, so httplib reads a body just over it and the route says why;
    // a body far over it is refused before it is read.
    http.set_payload_max_length(impl_->options.bodyLimit * 4);
    http.set_keep_alive_max_count(100000);
    // Answers are small and go out whole: without this, Nagle's wait for the client's delayed
    // acknowledgement holds each answer on a kept-alive connection for 40 ms.
    http.set_tcp_nodelay(true);
    // A kept-alive connection holds a worker while it idles: a game asks in bursts, so an idle
    // one lets go soon.
    http.set_keep_alive_timeout(2);
    http.set_read_timeout(10);
    http.set_write_timeout(10);
    impl_->Routes();
}

RankServer::~RankServer() {
    // Stop does not wait for Run to return, so the thread inside Run must be finished before the
    // server is destroyed: Impl, which Run still uses, is freed next.
    Stop();
}

// Both ways of binding end in one convention: a positive port, or -1 on failure. With port 0 the
// system picks the port, and the result is the only place it shows, as the options keep the 0.
int RankServer::Bind() {
    Impl& i = *impl_;
    if (i.options.port == 0) {
        i.port = i.http.bind_to_any_port(i.options.host);
    } else {
        i.port = i.http.bind_to_port(i.options.host, i.options.port) ? i.options.port : -1;
    }
    if (i.port <= 0) {
        i.port = -1;
        LogError("rankd: cannot listen on " + i.options.host + ":" +
                 std::to_string(i.options.port) + " (in use, or not an address of this machine)");
    }
    return i.port;
}

bool RankServer::Run() {
    // Binds only if the caller has not, so a caller that needs the port number first can call Bind
    // and then Run.
    if (impl_->port <= 0 && Bind() <= 0) return false;
    return impl_->http.listen_after_bind();
}

void RankServer::Stop() {
    impl_->http.stop();
}

void RankServer::WaitUntilRunning() const {
    // Polls every millisecond and has no time-out, so it must be called only when Run is sure to
    // start listening.
    while (!impl_->http.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The reference is valid as long as the server is; the counters are atomic, so they can be read
// while requests are served.
const Counters& RankServer::Stats() const {
    return impl_->counters;
}

const ServerOptions& RankServer::Options() const {
    return impl_->options;
}

}  // namespace rankd
