/*
 * Answers the game's requests for sign-in, scores and profiles with calls on a RankdConnection,
 * and keeps credentials and score reports in a GamesStore. The state sits in one shared Backend,
 * which network callbacks hold weakly, so an answer that comes after its end does nothing. A
 * report is written to the store, then sent, and leaves the store on any answer but Offline.
 * Offline reports go out again through SendKept, started by a timer or by a sign-in or score query
 * that succeeded. Loading scores or profiles needs a signed-in user, so Authenticate normally
 * comes first.
 */
#include "services/games/NetworkLeaderboard.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "services/games/GamesServices.h"
#include "services/games/GamesStore.h"
#include "services/games/LeaderboardScreen.h"
#include "services/games/RankdConnection.h"
#include "services/games/ServiceDispatcher.h"

namespace {

// Caps the time Flush spends on network calls, however large a limit its caller passes.
constexpr std::chrono::milliseconds kDrainLimit{5000};

// Wall-clock seconds, because the number is stored with a kept report and can outlive this run; a
// steady clock's count would mean nothing in the next one.
int64_t NowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// The service's board of a hosted id ("level", "rescue", "wealth"); empty when none.
std::string BoardOf(const std::string& id) {
    for (const GamesStore::HostedBoard& b : GamesStore::HostedBoards())
        if (id == b.id) return b.board;
    // The empty string doubles as the test for an id that is not hosted: LoadScores and
    // ReportScore turn the request away on it.
    return {};
}

// The same lookup as BoardOf, for the text shown to the player; LoadScores has already turned away
// ids without a board when it comes here.
std::string TitleOf(const std::string& id) {
    for (const GamesStore::HostedBoard& b : GamesStore::HostedBoards())
        if (id == b.id) return b.title;
    return {};
}

rankwire::Scope ScopeOf(TimeScope scope) {
    switch (scope) {
        case TimeScope::Today:
            return rankwire::Scope::Today;
        case TimeScope::Week:
            return rankwire::Scope::Week;
        case TimeScope::AllTime:
            // Leaves the switch instead of returning, so a value outside the enum ends at the
            // all-time scope too.
            break;
    }
    return rankwire::Scope::AllTime;
}

// A name the service takes: its signs that names may not carry left out, blanks trimmed, at
// most 24 characters; "Player" when nothing is left.
std::string NameForService(const std::string& name) {
    std::string out;
    size_t chars = 0;
    // The limit counts characters, not bytes, so a cut never splits a UTF-8 sequence. Signs left
    // out do not count, but blanks do, even those trimmed below: "  <Bob> " gives "  Bob " after
    // six characters, then "Bob".
    for (size_t i = 0; i < name.size() && chars < 24;) {
        const auto c = static_cast<unsigned char>(name[i]);
        // The lead byte tells the length of the UTF-8 sequence: 0x41 is one byte, 0xC3 starts two,
        // 0xE2 three and 0xF0 four.
        const size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
        // A sequence that the end of the string cuts short is left out; the service would
        // otherwise get half a character.
        if (i + len > name.size()) break;
        // The listed signs are all ASCII, so the lead byte of a longer sequence never matches and
        // such characters are kept whole.
        const bool dropped =
            c < 0x20 || c == 0x7F ||
            std::string_view("<>&\"'\\/`{}").find(name[i]) != std::string_view::npos;
        if (!dropped) {
            out.append(name, i, len);
            ++chars;
        }
        i += len;
    }
    const size_t a = out.find_first_not_of(' ');
    // Reached by an empty name, one of blanks only, or one whose signs were all left out. Without
    // this return, substr would throw on npos.
    if (a == std::string::npos) return "Player";
    return out.substr(a, out.find_last_not_of(' ') - a + 1);
}

}  // namespace

// Must be owned by a shared_ptr, since Alive and the callbacks take weak pointers from it. Those
// stay weak for a reason: queued jobs belong to the connection, which belongs to this object, so a
// strong pointer in a job would close a cycle.
struct NetworkLeaderboard::Backend : std::enable_shared_from_this<Backend> {
    NetworkLeaderboardOptions options;
    GamesStore store;
    // Set at the first attempt, so a store that failed to open is not tried again in this run.
    bool storeTried = false;
    // Null until Connection() is first called; Flush relies on that to skip the network when
    // nothing was ever asked of it.
    std::unique_ptr<RankdConnection> connection;
    LocalUser localUser;
    // The number of the latest scheduled resend; a timer that carries an older number does
    // nothing.
    int resendGeneration = 0;
    int resendsOut = 0;  // kept reports sent and not yet answered

    // Opens the store on first use. Null means it could not be opened: callers then carry on, but
    // no report or sign-in outlasts the run.
    GamesStore* Store() {
        if (!storeTried) {
            storeTried = true;
            std::filesystem::path file = options.storeFile.empty()
                                             ? Application::PersistentDataPath() / "games.sqlite"
                                             : options.storeFile;
            store.Open(file);
        }
        return store.IsOpen() ? &store : nullptr;
    }
    // The kept reports of this service stand in the store under this owner, apart from the
    // stand-in's own.
    std::string Owner() const { return "@" + options.server; }
    // The server is part of the key, so credentials from one service are never offered to another
    // that shares the store.
    std::string MetaKey(const char* what) const { return "rankd " + options.server + " " + what; }

    // Makes the connection on first use, from the credentials of an earlier run. Until then
    // localUser is blank even if such credentials exist, so LoadScores and LoadUsers turn requests
    // away before Authenticate or ReportScore has come through here.
    RankdConnection& Connection() {
        if (!connection) {
            RankdCredentials known;
            std::string name = options.playerName;
            if (GamesStore* s = Store()) {
                known.player = s->Meta(MetaKey("player"));
                known.token = s->Meta(MetaKey("token"));
                known.name = s->Meta(MetaKey("name"));
                // The name is taken from the options, then from the kept sign-in, then from the
                // store's local player; with none of them NameForService supplies its default.
                if (name.empty()) name = known.name;
                if (name.empty()) {
                    if (auto local = s->LocalPlayer("")) name = local->userName;
                }
            }
            connection = std::make_unique<RankdConnection>(options.server, NameForService(name),
                                                           known, options.timeout);
            if (!known.player.empty()) {
                // Known from an earlier run: signed in at once, even before the service answers.
                SetLocalUser(known);
            }
        }
        return *connection;
    }
    std::weak_ptr<void> Alive() { return std::static_pointer_cast<void>(shared_from_this()); }

    // Takes kept credentials before any call was made as well as those the service has just
    // answered, so authenticated does not prove that the service was reached in this run.
    void SetLocalUser(const RankdCredentials& c) {
        localUser.id = c.player;
        localUser.userName = c.name;
        localUser.state = UserState::Online;
        localUser.image = GamesServices::MakeAvatar(c.player);
        localUser.authenticated = true;
    }
    void KeepCredentials(const RankdCredentials& c) {
        GamesStore* s = Store();
        // An equal token means there is nothing new to write. An empty player is what the
        // connection reports before a sign-in, and must not replace the credentials already kept.
        if (!s || c.player.empty() || s->Meta(MetaKey("token")) == c.token) return;
        s->SetMeta(MetaKey("player"), c.player);
        s->SetMeta(MetaKey("token"), c.token);
        s->SetMeta(MetaKey("name"), c.name);
    }

    // Sends one report and settles its kept copy by the answer.
    void Send(const std::string& id, int64_t value, std::function<void(bool)> done) {
        const std::string board = BoardOf(id);
        std::weak_ptr<Backend> weak = weak_from_this();
        // The id and value are copied into the callback because the answer comes after this method
        // has returned, and both are needed to find the kept copy.
        Connection().Report(board, value, Alive(), [weak, id, value, done](auto result) {
            auto b = weak.lock();
            if (!b) return;
            GamesStore* s = b->Store();
            // Offline is the one status that leaves the report in the store. A refused report is
            // forgotten like an accepted one, or each resend would bring the same refusal.
            if (result.status == RankdStatus::Offline) {
                Debug::Log(
                    "Games services: offline; the score {0} for board {1} is kept and sent when "
                    "the network is back",
                    value, id);
                b->ScheduleResend();
            } else {
                if (result.status == RankdStatus::Refused) {
                    Debug::LogWarning(
                        "Games services: rankd refused the score {0} for board {1}: {2}", value, id,
                        result.reason);
                }
                if (s) s->ForgetKept(id, b->Owner(), value);
            }
            if (done) done(result.status == RankdStatus::Ok);
        });
    }

    // What was kept goes out (once at a time), when the service has been reached.
    void SendKept() {
        GamesStore* s = Store();
        // Reports stay in the store until they are answered, so a second batch started now would
        // send the same ones twice.
        if (!s || resendsOut > 0) return;
        const std::vector<GamesStore::KeptReport> kept = s->Kept(Owner());
        if (kept.empty()) return;
        // The whole batch is counted before the first send, so zero is reached only with the last
        // answer. With three kept reports, two taken and one offline, the count goes 3, 2, 1, 0
        // and the log names 2; the offline one has scheduled the next try by then.
        resendsOut = static_cast<int>(kept.size());
        auto sent = std::make_shared<int>(0);
        std::weak_ptr<Backend> weak = weak_from_this();
        for (const GamesStore::KeptReport& k : kept) {
            // Send calls this for refused and offline reports too; if it skipped one, resendsOut
            // would stay above zero and block later batches.
            Send(k.id, k.value, [weak, sent](bool ok) {
                auto b = weak.lock();
                if (!b) return;
                if (ok) ++*sent;
                if (--b->resendsOut == 0 && *sent > 0)
                    Debug::Log(
                        "Games services: the score reports kept while offline were sent ({0})",
                        *sent);
            });
        }
    }
    void ScheduleResend() {
        // Each call outdates the timers before it. Three offline answers in a row make generations
        // 1, 2 and 3, and only the third timer sends, so the wait counts from the last failure.
        const int generation = ++resendGeneration;
        std::weak_ptr<Backend> weak = weak_from_this();
        ServiceDispatcher::Post(options.resendSeconds, [weak, generation] {
            auto b = weak.lock();
            if (!b || generation != b->resendGeneration) return;
            b->SendKept();
        });
    }
};

// Only stores the options; the file is opened and the worker thread started on first use.
NetworkLeaderboard::NetworkLeaderboard(NetworkLeaderboardOptions options)
    : backend_(std::make_shared<Backend>()) {
    backend_->options = std::move(options);
}

// Once the last shared_ptr to the Backend is gone, the weak pointers given out expire and calls
// under way end without their callbacks.
NetworkLeaderboard::~NetworkLeaderboard() = default;

const LocalUser& NetworkLeaderboard::localUser() const {
    return backend_->localUser;
}

// Includes reports that are sent but not yet answered; 0 when there is no store.
int NetworkLeaderboard::KeptCount() {
    GamesStore* s = backend_->Store();
    return s ? static_cast<int>(s->Kept(backend_->Owner()).size()) : 0;
}

void NetworkLeaderboard::Authenticate(std::function<void(bool)> callback) {
    std::weak_ptr<Backend> weak = backend_;
    backend_->Connection().SignIn(backend_->Alive(), [weak, callback](auto result) {
        auto b = weak.lock();
        if (!b) return;
        if (result.status == RankdStatus::Ok) {
            b->SetLocalUser(*result.value);
            b->KeepCredentials(*result.value);
            // The service has just answered, so reports left from an earlier run or an offline
            // spell go out without waiting for a timer.
            b->SendKept();
        } else if (b->localUser.authenticated) {
            // The call failed, but kept credentials had signed the player in when the connection
            // was made. The callback therefore still gets true, and the timer keeps trying to
            // deliver what is kept.
            Debug::LogWarning(
                "Games services: rankd at {0} is out of reach ({1}); signed in as {2} from the "
                "kept sign-in",
                b->options.server, result.reason, b->localUser.id);
            b->ScheduleResend();
        } else {
            Debug::LogWarning("Games services: the sign-in to rankd at {0} failed: {1}",
                              b->options.server, result.reason);
        }
        if (callback) callback(b->localUser.authenticated);
    });
}

std::shared_ptr<LeaderboardQuery> NetworkLeaderboard::CreateQuery() {
    return std::make_shared<LeaderboardQuery>();
}

void NetworkLeaderboard::LoadScores(std::shared_ptr<LeaderboardQuery> query,
                                    std::function<void(bool)> callback) {
    const std::string board = query ? BoardOf(query->id) : std::string();
    // A null query and an id that is not hosted both arrive here as an empty board. The query is
    // left untouched, with loading not set.
    if (board.empty() || !backend_->localUser.authenticated) {
        ServiceDispatcher::Post(0, [callback] {
            if (callback) callback(false);
        });
        return;
    }
    query->loading = true;
    // The asked range is brought within what is sent: a start of 0 and a count of -5 become 1 and
    // 0, and a count above kMaxPage becomes kMaxPage.
    const int count = std::clamp(query->range.count, 0, rankwire::kMaxPage);
    std::weak_ptr<Backend> weak = backend_;
    backend_->Connection().Query(
        board, ScopeOf(query->timeScope), std::max(query->range.from, 1), count, backend_->Alive(),
        [weak, query, callback](auto result) {
            auto b = weak.lock();
            if (!b) return;
            query->loading = false;
            const bool ok = result.status == RankdStatus::Ok;
            if (ok) {
                const rankwire::BoardPage& page = *result.value;
                query->title = TitleOf(query->id);
                // Cleared only on success, so a failed load leaves the scores of the previous one
                // in the query.
                query->scores.clear();
                auto score = [&](const rankwire::Row& r) {
                    Score s;
                    s.leaderboardID = query->id;
                    s.userID = r.player;
                    // The service's ranks are 64-bit and the game's are int; a larger one stops at
                    // INT32_MAX instead of wrapping to a negative rank. The total below is treated
                    // alike.
                    s.rank = static_cast<int>(std::min<int64_t>(r.rank, INT32_MAX));
                    s.value = r.value;
                    s.formattedValue = std::to_string(r.value);
                    return s;
                };
                for (const rankwire::Row& r : page.rows)
                    query->scores.push_back(score(r));
                // A player without a row on this board gets a default Score, which also wipes the
                // one from an earlier load.
                query->localUserScore = page.own ? score(*page.own) : Score{};
                query->maxRange = static_cast<int>(std::min<int64_t>(page.total, INT32_MAX));
                // The service is reached: what waited for it goes now.
                b->SendKept();
            }
            if (callback) callback(ok);
        });
}

void NetworkLeaderboard::LoadUsers(std::vector<std::string> userIds,
                                   std::function<void(std::vector<UserProfile>)> callback) {
    if (!backend_->localUser.authenticated) {
        ServiceDispatcher::Post(0, [callback] {
            if (callback) callback({});
        });
        return;
    }
    std::weak_ptr<Backend> weak = backend_;
    backend_->Connection().Players(
        std::move(userIds), backend_->Alive(), [weak, callback](auto result) {
            auto b = weak.lock();
            if (!b) return;
            // Stays empty when the call fails, so the callback cannot tell a failure from ids that
            // gave no profile.
            std::vector<UserProfile> users;
            if (result.status == RankdStatus::Ok) {
                for (const rankwire::Profile& p : result.value->players) {
                    UserProfile u;
                    u.id = p.id;
                    u.userName = p.name;
                    // The service keeps no presence; the player's own is known.
                    u.state = p.id == b->localUser.id ? UserState::Online : UserState::Offline;
                    u.image = GamesServices::MakeAvatar(p.id);
                    users.push_back(std::move(u));
                }
            }
            if (callback) callback(std::move(users));
        });
}

void NetworkLeaderboard::ReportScore(int64_t score, std::string boardId,
                                     std::function<void(bool)> callback) {
    GamesStore* s = backend_->Store();
    // A report for a board that is not hosted is turned away before it is kept, so it never enters
    // the resend queue.
    if (BoardOf(boardId).empty()) {
        ServiceDispatcher::Post(0, [callback] {
            if (callback) callback(false);
        });
        return;
    }
    // Kept first: it stays until the service has taken it, whatever happens meanwhile.
    if (s) s->Keep(boardId, backend_->Owner(), score, NowSeconds());
    // With no store the report gets this one try: the timer finds nothing kept to send again.
    backend_->Send(boardId, score, std::move(callback));
}

// Runs in two rounds: one query for each board at once, then a single request for the names of all
// players found. The screen opens only after the second answer.
void NetworkLeaderboard::ShowLeaderboardUI() {
    if (!backend_->localUser.authenticated) {
        Debug::LogWarning("Games services: the leaderboard screen needs a signed-in player");
        return;
    }
    Debug::Log("Games services: leaderboard screen shown");
    // Each board's top 50, with the names of their players, then the screen.
    struct Gathering {
        std::vector<LeaderboardScreen::Board> boards;
        std::vector<std::vector<rankwire::Row>> rows;
        int waiting = 0;
    };
    auto g = std::make_shared<Gathering>();
    std::vector<std::string> boards;
    for (const GamesStore::HostedBoard& hosted : GamesStore::HostedBoards()) {
        // Several hosted ids may share one service board; it is queried once and shown under the
        // title of the first.
        if (std::find(boards.begin(), boards.end(), hosted.board) != boards.end()) continue;
        boards.emplace_back(hosted.board);
        g->boards.push_back({hosted.title, {}});
    }
    // Sized before the first query because each answer writes to its own index i, which keeps rows
    // in step with boards whatever the answers hold.
    g->rows.resize(boards.size());
    g->waiting = static_cast<int>(boards.size());
    std::weak_ptr<Backend> weak = backend_;
    for (size_t i = 0; i < boards.size(); ++i) {
        backend_->Connection().Query(
            boards[i], rankwire::Scope::AllTime, 1, 50, backend_->Alive(),
            [weak, g, i](auto result) {
                auto b = weak.lock();
                if (!b) return;
                // A failed query leaves its rows empty but is still counted below, so one board
                // cannot hold back the screen.
                if (result.status == RankdStatus::Ok) g->rows[i] = result.value->rows;
                // With three boards the count goes 2, 1, 0, and only the last answer goes on to
                // ask for names.
                if (--g->waiting > 0) return;
                std::vector<std::string> ids;
                for (const auto& rows : g->rows)
                    for (const rankwire::Row& r : rows)
                        ids.push_back(r.player);
                b->Connection().Players(ids, b->Alive(), [weak, g](auto names) {
                    auto b = weak.lock();
                    if (!b) return;
                    std::map<std::string, std::string> byId;
                    if (names.status == RankdStatus::Ok)
                        for (const rankwire::Profile& p : names.value->players)
                            byId[p.id] = p.name;
                    for (size_t k = 0; k < g->boards.size(); ++k) {
                        for (const rankwire::Row& r : g->rows[k]) {
                            // A player whose name did not come gets an empty one, since operator[]
                            // adds a blank entry; the row is still shown.
                            g->boards[k].rows.push_back({static_cast<int>(r.rank), byId[r.player],
                                                         r.value, r.player == b->localUser.id});
                        }
                    }
                    LeaderboardScreen::Show(std::move(g->boards));
                });
            });
    }
}

// The order matters: calls are finished first, then the credentials they may have brought are
// written, and the store is committed last so that it includes them.
bool NetworkLeaderboard::Flush(std::chrono::milliseconds limit) {
    const auto start = std::chrono::steady_clock::now();
    bool drained = true;
    if (backend_->connection) {
        // Every report is kept in the store before it is sent, so a call the service is slow to
        // answer is not waited for long: it goes again at the next run.
        drained =
            backend_->connection->Drain(std::min<std::chrono::milliseconds>(limit, kDrainLimit));
        // A sign-in the main loop had no frame left to hear of is kept all the same.
        backend_->KeepCredentials(backend_->connection->Credentials());
    }
    const auto used = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start);
    // The store gets what the calls left of the limit, but at least a quarter of it. With a limit
    // of 8000 ms and 5000 used it gets 3000; with 2000 and all of it used it gets 500, so the
    // whole may run past the limit. A store that was never asked for counts as stored.
    const bool stored =
        !backend_->storeTried || backend_->store.Flush(std::max(limit - used, limit / 4));
    return drained && stored;
}
