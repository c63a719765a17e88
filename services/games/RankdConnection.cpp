/*
 * Makes HTTP calls to the rankings service on one worker thread and hands the parsed answers to
 * the main loop. Each public method packs its request into a job and returns at once; the worker
 * takes jobs in order, signs in when a call needs the player, and turns the reply into a
 * RankdResult. The queue, the credentials and the state flags are shared under one mutex, which is
 * never held during a network call. Destroying the connection discards waiting jobs and joins the
 * thread.
 */
#include "services/games/RankdConnection.h"

#include <httplib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/MainThread.h"

namespace {

using nlohmann::json;

// One reply in raw form. A call that got no answer has status 0, a null body and the cause in
// error.
struct Http {
    int status = 0;  // 0: no answer
    json body;
    std::string error;
};

// Sorts a failed reply into worth trying again or not: status 0, 429 and 503 give Offline, 404
// gives Refused. Callers keep or forget a score report by this choice. The reason is the service's
// own where the body has one, otherwise text such as "status 404".
template <typename T>
RankdResult<T> Fail(const Http& h) {
    RankdResult<T> r;
    if (h.status == 0) {
        r.status = RankdStatus::Offline;
        r.reason = h.error;
    } else {
        r.status = h.status == 429 || h.status >= 500 ? RankdStatus::Offline : RankdStatus::Refused;
        r.reason =
            rankwire::StringField(h.body, "reason").value_or("status " + std::to_string(h.status));
    }
    return r;
}

}  // namespace

// The mutex guards jobs, busy, stopping, credentials and signedIn. After construction http is used
// by the worker thread alone, apart from the stop() in the destructor, and name never changes.
struct RankdConnection::Worker {
    Worker(std::string server, std::string playerName, RankdCredentials known,
           std::chrono::milliseconds timeout)
        : http(server), name(std::move(playerName)), credentials(std::move(known)) {
        // The client takes whole seconds and the rest in microseconds: 1500 ms becomes 1 and
        // 500000.
        const auto seconds = static_cast<time_t>(timeout.count() / 1000);
        const auto micros = static_cast<time_t>((timeout.count() % 1000) * 1000);
        // Connecting gets at most two seconds, so an unreachable host is noticed sooner than a
        // slow answer: 4000 ms gives 2 s to connect and 4 s to read, while 1500 ms applies to both
        // in full.
        http.set_connection_timeout(std::min<time_t>(seconds, 2), seconds >= 2 ? 0 : micros);
        http.set_read_timeout(seconds, micros);
        http.set_write_timeout(seconds, micros);
        http.set_keep_alive(true);
        http.set_tcp_nodelay(true);
        // Started last, when the client is set up and the other members exist, because Run uses
        // them at once.
        thread = std::thread([this] { Run(); });
    }
    // What was not sent by now stays kept by the caller for the next run; a call under way is
    // cut short.
    ~Worker() {
        {
            // The flag is set under the lock so the worker cannot miss it between testing its wait
            // condition and going to sleep.
            std::lock_guard lock(mutex);
            stopping = true;
            jobs.clear();
        }
        wake.notify_all();
        // Must come before the join, which would otherwise wait for the current call to end or
        // time out.
        http.stop();
        thread.join();
    }

    void Push(std::function<void()> job) {
        {
            std::lock_guard lock(mutex);
            jobs.push_back(std::move(job));
        }
        wake.notify_all();
    }

    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            // Tested before the queue, so stopping wins over any job still waiting.
            if (stopping) return;
            std::function<void()> job = std::move(jobs.front());
            jobs.pop_front();
            // Set under the same lock that took the job from the queue; otherwise Drain could see
            // an empty queue and an idle worker just before the job runs.
            busy = true;
            // Jobs lock this mutex themselves and it is not recursive, so running one with the
            // lock held would deadlock; Push would also block the game for the length of a call.
            lock.unlock();
            job();
            lock.lock();
            busy = false;
            idle.notify_all();
        }
    }

    // Makes one request and waits for it on the worker thread. Failures come back in the Http
    // value, and a POST with a null body sends an empty JSON object.
    Http Call(const std::string& method, const std::string& path, const json* body, bool auth) {
        httplib::Headers headers;
        if (auth) {
            // Held only while the token is copied, so Credentials() on the main loop does not wait
            // for the network.
            std::lock_guard lock(mutex);
            headers.emplace("Authorization", "Bearer " + credentials.token);
        }
        httplib::Result r = method == "GET"
                                ? http.Get(path, headers)
                                : http.Post(path, headers, body ? body->dump() : std::string("{}"),
                                            "application/json");
        Http h;
        if (!r) {
            h.error = httplib::to_string(r.error());
            return h;
        }
        h.status = r->status;
        // With exceptions turned off, a body that is not JSON gives a discarded value instead of a
        // throw that would end the worker thread.
        h.body = json::parse(r->body, nullptr, false);
        return h;
    }

    // Signs in unless the worker holds a token already; false (with the failed answer in
    // `failed`) when that did not work.
    bool EnsureSignedIn(Http& failed) {
        {
            std::lock_guard lock(mutex);
            if (signedIn) return true;
        }
        rankwire::SignInRequest request;
        request.name = name;
        {
            std::lock_guard lock(mutex);
            // The kept token goes along so the service can recognise the player; it is empty for a
            // new one.
            request.token = credentials.token;
        }
        const json body = request.ToJson();
        Http h = Call("POST", std::string(rankwire::kSignInPath), &body, false);
        auto answer = h.status == 200 ? rankwire::SignInAnswer::FromJson(h.body) : std::nullopt;
        if (!answer) {
            // A 200 that does not parse would count as Refused in Fail; as 502 it becomes Offline,
            // and reports waiting on the sign-in stay kept.
            if (h.status == 200) h.status = 502;  // an answer that is not the service's
            failed = h;
            return false;
        }
        std::lock_guard lock(mutex);
        // All three fields are taken from the answer, so the name held from here on is the
        // service's, which may differ from the one asked for.
        credentials = {answer->player, answer->token, answer->name};
        signedIn = true;
        return true;
    }

    // A call that needs the player: signed in first, and once more when the service no longer
    // knows the token (its Redis lost it): the player then starts anew.
    Http Authorized(const std::string& method, const std::string& path, const json* body) {
        Http failed;
        if (!EnsureSignedIn(failed)) return failed;
        Http h = Call(method, path, body, true);
        // Clearing the token makes the next sign-in ask for a new player instead of offering the
        // unknown token again. The call is repeated once only; a second 401 goes back to the
        // caller, so this cannot loop.
        if (h.status == 401) {
            {
                std::lock_guard lock(mutex);
                signedIn = false;
                credentials.token.clear();
            }
            if (!EnsureSignedIn(failed)) return failed;
            h = Call(method, path, body, true);
        }
        return h;
    }

    httplib::Client http;
    const std::string name;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> jobs;
    bool busy = false;
    bool stopping = false;
    RankdCredentials credentials;
    bool signedIn = false;
    std::thread thread;
};

namespace {

// Runs `answer(result)` on the main loop while `alive` lasts.
template <typename T, typename F>
void Deliver(std::weak_ptr<void> alive, F answer, RankdResult<T> result) {
    MainThread::Post([alive, answer = std::move(answer), result = std::move(result)]() mutable {
        if (alive.expired() || !answer) return;
        answer(std::move(result));
    });
}

}  // namespace

RankdConnection::RankdConnection(std::string server, std::string name, RankdCredentials known,
                                 std::chrono::milliseconds timeout)
    : worker_(std::make_shared<Worker>(std::move(server), std::move(name), std::move(known),
                                       timeout)) {}

// Holds the only reference to the worker, as jobs carry a plain pointer, so this runs the Worker
// destructor and waits for the thread to end.
RankdConnection::~RankdConnection() = default;

bool RankdConnection::IsServerAddress(const std::string& server) {
    const bool http = server.rfind("http://", 0) == 0 && server.size() > 7;
    const bool https = server.rfind("https://", 0) == 0 && server.size() > 8;
    if (!http && !https) return false;
    // Scheme, host and port only: a path or a query would be dropped silently.
    const size_t hostStart = http ? 7 : 8;
    // Even a lone slash after the port is refused, and the @ rules out a user name before the
    // host.
    return server.find_first_of("/?#@ ", hostStart) == std::string::npos;
}

// Makes no request when the worker is signed in already: the answer is then Ok with the
// credentials it holds.
void RankdConnection::SignIn(Alive alive,
                             std::function<void(RankdResult<RankdCredentials>)> answer) {
    Worker* w = worker_.get();
    // The plain pointer is enough here and in the other calls, since the Worker joins its thread
    // before its members go.
    w->Push([w, alive, answer] {
        RankdResult<RankdCredentials> result;
        Http failed;
        if (w->EnsureSignedIn(failed)) {
            result.status = RankdStatus::Ok;
            std::lock_guard lock(w->mutex);
            result.value = w->credentials;
        } else {
            result = Fail<RankdCredentials>(failed);
        }
        Deliver(alive, answer, std::move(result));
    });
}

// Path and body are built on the caller's thread and copied into the job, which then depends on
// nothing of the caller's.
void RankdConnection::Report(const std::string& board, int64_t value, Alive alive,
                             std::function<void(RankdResult<rankwire::ReportAnswer>)> answer) {
    Worker* w = worker_.get();
    const std::string path =
        std::string(rankwire::kBoardsPath) + board + std::string(rankwire::kScoresSuffix);
    const json body = rankwire::ReportRequest{value}.ToJson();
    w->Push([w, path, body, alive, answer] {
        const Http h = w->Authorized("POST", path, &body);
        RankdResult<rankwire::ReportAnswer> result;
        auto parsed = h.status == 200 ? rankwire::ReportAnswer::FromJson(h.body) : std::nullopt;
        if (parsed) {
            result.status = RankdStatus::Ok;
            result.value = parsed;
        } else {
            result = Fail<rankwire::ReportAnswer>(h);
        }
        Deliver(alive, answer, std::move(result));
    });
}

void RankdConnection::Query(const std::string& board, rankwire::Scope scope, int from, int count,
                            Alive alive,
                            std::function<void(RankdResult<rankwire::BoardPage>)> answer) {
    Worker* w = worker_.get();
    // The range goes out as given, so keeping from and count within the service's bounds is up to
    // the caller.
    const std::string path = std::string(rankwire::kBoardsPath) + board +
                             "?scope=" + std::string(rankwire::ScopeName(scope)) +
                             "&from=" + std::to_string(from) + "&count=" + std::to_string(count);
    w->Push([w, path, alive, answer] {
        const Http h = w->Authorized("GET", path, nullptr);
        RankdResult<rankwire::BoardPage> result;
        auto parsed = h.status == 200 ? rankwire::BoardPage::FromJson(h.body) : std::nullopt;
        if (parsed) {
            result.status = RankdStatus::Ok;
            result.value = std::move(parsed);
        } else {
            result = Fail<rankwire::BoardPage>(h);
        }
        Deliver(alive, answer, std::move(result));
    });
}

// Goes out without a token and without signing in first, unlike reports and queries. An empty list
// makes no request and answers Ok with no players.
void RankdConnection::Players(std::vector<std::string> ids, Alive alive,
                              std::function<void(RankdResult<rankwire::PlayersAnswer>)> answer) {
    Worker* w = worker_.get();
    w->Push([w, ids = std::move(ids), alive, answer] {
        RankdResult<rankwire::PlayersAnswer> result;
        result.status = RankdStatus::Ok;
        result.value.emplace();
        // In pieces of what one request may ask for.
        for (size_t at = 0; at < ids.size(); at += rankwire::kMaxIds) {
            const size_t end = std::min(ids.size(), at + rankwire::kMaxIds);
            const json body{{"ids", std::vector<std::string>(ids.begin() + at, ids.begin() + end)}};
            const Http h = w->Call("POST", std::string(rankwire::kPlayersPath), &body, false);
            auto parsed =
                h.status == 200 ? rankwire::PlayersAnswer::FromJson(h.body) : std::nullopt;
            if (!parsed) {
                // One failed piece replaces the whole result, so profiles already gathered are
                // dropped and the caller never gets a partial list marked Ok.
                result = Fail<rankwire::PlayersAnswer>(h);
                break;
            }
            for (rankwire::Profile& p : parsed->players)
                result.value->players.push_back(std::move(p));
        }
        Deliver(alive, answer, std::move(result));
    });
}

RankdCredentials RankdConnection::Credentials() const {
    std::lock_guard lock(worker_->mutex);
    // Credentials handed in at construction are not given back until the service has confirmed
    // them; after a 401 this is empty too, until the new sign-in succeeds.
    return worker_->signedIn ? worker_->credentials : RankdCredentials{};
}

// Waits for the calls, not for their answers to run on the main loop. Jobs pushed during the wait
// are waited for as well, and on a time-out the worker simply goes on.
bool RankdConnection::Drain(std::chrono::milliseconds limit) {
    std::unique_lock lock(worker_->mutex);
    return worker_->idle.wait_for(lock, limit,
                                  [&] { return worker_->jobs.empty() && !worker_->busy; });
}
