/*
 * Answers leaderboard requests from a local store after an artificial delay. The asynchronous
 * calls note what they need at the time of the request, post a closure to ServiceDispatcher and,
 * when it runs, lock a weak reference to the backend before touching the store. Authenticate has
 * to succeed before scores, users or the leaderboard screen are available, as they depend on the
 * flag it sets. Score reports made out of reach are kept in the store and go out with a timed
 * retry, or with a later sign-in, load or report.
 */
#include "services/games/GamesServices.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "services/games/LeaderboardScreen.h"
#include "services/games/ServiceDispatcher.h"

namespace {

// How often kept score reports are tried again while the service is out of reach.
constexpr double kResendSeconds = 5;

int64_t NowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// Must be owned by a shared_ptr, because ScheduleResend takes a weak reference to itself.
struct GamesServices::Backend : std::enable_shared_from_this<Backend> {
    GamesServicesOptions options;
    GamesStore store;
    bool storeTried = false;
    LocalUser localUser;
    int uiShown = 0;

    GamesStore* Store() {
        // The file is opened at the first need and only once: a failed open is not repeated, and a
        // storeFile changed afterwards has no effect.
        if (!storeTried) {
            storeTried = true;
            std::filesystem::path file = options.storeFile.empty()
                                             ? Application::PersistentDataPath() / "games.sqlite"
                                             : options.storeFile;
            store.Open(file);
        }
        return store.IsOpen() ? &store : nullptr;
    }
    // The service is out of reach when the stand-in plays "no-network" or the device has none.
    bool Reachable() const {
        return options.failure != GamesFailure::NoNetwork &&
               Application::InternetReachability() != NetworkReachability::NotReachable;
    }
    // Being offline hides the sign-in without clearing it, so the player counts as signed in again
    // once the network returns.
    bool SignedIn() const { return Reachable() && localUser.authenticated; }

    // Whenever the service is reached, what was kept while it was not goes first.
    void SendKept() {
        GamesStore* s = SignedIn() ? Store() : nullptr;
        if (!s) return;
        if (const int sent = s->SendKept())
            Debug::Log("Games services: the score reports kept while offline were sent ({0})",
                       sent);
    }
    // Tries the kept reports again every few seconds until none is left. Only the latest
    // schedule acts, so keeping many reports still means one retry at a time.
    void ScheduleResend() {
        // Each call makes the earlier timers stale. With three reports kept in a row the
        // generations are 1, 2 and 3; when the timers fire, only the one holding 3 still matches
        // and goes on.
        const int generation = ++resendGeneration;
        std::weak_ptr<Backend> weak = weak_from_this();
        ServiceDispatcher::Post(kResendSeconds, [weak, generation] {
            auto b = weak.lock();
            if (!b || generation != b->resendGeneration) return;
            b->SendKept();
            // SendKept does nothing while the service is out of reach, so the count stays above
            // zero and the next try is scheduled.
            if (GamesStore* s = b->Store(); s && s->KeptCount() > 0) b->ScheduleResend();
        });
    }
    int resendGeneration = 0;
};

GamesFailure ParseGamesFailure(const std::string& text) {
    if (text == "not-signed-in") return GamesFailure::NotSignedIn;
    if (text == "no-network") return GamesFailure::NoNetwork;
    return GamesFailure::None;
}

const char* UserStateName(UserState state) {
    switch (state) {
        case UserState::Online:
            return "Online";
        case UserState::OnlineAndAway:
            return "OnlineAndAway";
        case UserState::OnlineAndBusy:
            return "OnlineAndBusy";
        case UserState::Offline:
            return "Offline";
        case UserState::Playing:
            return "Playing";
    }
    return "Unknown";
}

GamesServices::GamesServices(GamesServicesOptions options) : backend_(std::make_shared<Backend>()) {
    backend_->options = std::move(options);
}

GamesServicesOptions& GamesServices::Options() {
    return backend_->options;
}
const LocalUser& GamesServices::localUser() const {
    return backend_->localUser;
}
bool GamesServices::Flush(std::chrono::milliseconds limit) {
    // Goes to the store directly, so that flushing does not open one that was never used.
    return backend_->store.Flush(limit);
}
int GamesServices::LeaderboardUIShown() const {
    return backend_->uiShown;
}

void GamesServices::Authenticate(std::function<void(bool)> callback) {
    std::weak_ptr<Backend> weak = backend_;
    // The failure is fixed at the request, while reachability is looked at when the answer is due.
    const GamesFailure failure = backend_->options.failure;
    ServiceDispatcher::Post(backend_->options.signInLatency, [weak, failure, callback] {
        auto b = weak.lock();
        if (!b) return;
        bool ok = false;
        if (failure == GamesFailure::None && b->Reachable()) {
            if (GamesStore* store = b->Store()) {
                std::string name = b->options.playerName;
                if (auto player = store->LocalPlayer(name)) {
                    static_cast<UserProfile&>(b->localUser) = *player;
                    b->localUser.image = MakeAvatar(player->id);
                    // Must be set before SendKept, which does nothing for a player who is not
                    // signed in.
                    b->localUser.authenticated = true;
                    ok = true;
                    // Reports kept offline in an earlier run go now.
                    b->SendKept();
                }
            }
        } else {
            b->localUser.authenticated = false;
        }
        if (callback) callback(ok);
    });
}

std::shared_ptr<LeaderboardQuery> GamesServices::CreateQuery() {
    return std::make_shared<LeaderboardQuery>();
}

void GamesServices::LoadScores(std::shared_ptr<LeaderboardQuery> query,
                               std::function<void(bool)> callback) {
    if (!query) {
        ServiceDispatcher::Post(0, [callback] {
            if (callback) callback(false);
        });
        return;
    }
    query->loading = true;
    std::weak_ptr<Backend> weak = backend_;
    // Taken now, so a sign-in that completes during the delay does not help this request.
    const bool signedIn = backend_->SignedIn();
    ServiceDispatcher::Post(backend_->options.scoresLatency, [weak, signedIn, query, callback] {
        auto b = weak.lock();
        if (!b) return;
        query->loading = false;
        // Before the scores are read, so that reports sent now can show in this answer.
        if (signedIn) b->SendKept();
        GamesStore* store = signedIn ? b->Store() : nullptr;
        // An id the store does not host fails and leaves the query's earlier title and scores as
        // they were.
        bool ok = store && store->BoardOf(query->id).has_value();
        if (ok) {
            Range range = query->range;
            // A count of 500 becomes 200 and a negative one becomes 0.
            range.count = std::clamp(range.count, 0, 200);
            query->title = store->TitleOf(query->id);
            query->scores = store->Scores(query->id, range);
            query->maxRange = store->PlayerCount(query->id);
            query->localUserScore = store->ScoreOf(query->id, b->localUser.id).value_or(Score{});
        }
        if (callback) callback(ok);
    });
}

void GamesServices::LoadUsers(std::vector<std::string> userIds,
                              std::function<void(std::vector<UserProfile>)> callback) {
    std::weak_ptr<Backend> weak = backend_;
    const bool signedIn = backend_->SignedIn();
    ServiceDispatcher::Post(backend_->options.usersLatency,
                            [weak, signedIn, ids = std::move(userIds), callback] {
                                auto b = weak.lock();
                                if (!b) return;
                                std::vector<UserProfile> users;
                                GamesStore* store = signedIn ? b->Store() : nullptr;
                                // Without a sign-in or a store the callback gets an empty list, as
                                // there is no separate failure answer.
                                if (store) users = store->Users(ids);
                                for (UserProfile& u : users)
                                    u.image = MakeAvatar(u.id);
                                if (callback) callback(std::move(users));
                            });
}

void GamesServices::ReportScore(int64_t score, std::string boardId,
                                std::function<void(bool)> callback) {
    std::weak_ptr<Backend> weak = backend_;
    // Reads the flag alone rather than SignedIn(), which is false offline: a signed-in player
    // without a network must still get to the branch that keeps the score.
    const bool signedIn = backend_->localUser.authenticated;
    const bool reachable = backend_->Reachable();
    // The time of the request, passed on with the report whether it is sent or kept, so the delays
    // do not shift it.
    const int64_t made = NowSeconds();
    ServiceDispatcher::Post(
        backend_->options.reportLatency,
        [weak, signedIn, reachable, score, made, id = std::move(boardId), callback] {
            auto b = weak.lock();
            if (!b) return;
            GamesStore* store = signedIn ? b->Store() : nullptr;
            bool ok = false;
            if (store && reachable) {
                b->SendKept();
                ok = store->Report(id, b->localUser.id, score, made);
            } else if (store && store->Keep(id, b->localUser.id, score, made)) {
                // As a real service does: the signed-in player's score is not lost to a network
                // blink. The report itself has not reached the board, so it answers false.
                Debug::Log(
                    "Games services: offline; the score {0} for board {1} is kept and sent "
                    "when the network is back",
                    score, id);
                b->ScheduleResend();
            }
            if (callback) callback(ok);
        });
}

void GamesServices::ShowLeaderboardUI() {
    if (!backend_->SignedIn()) {
        Debug::LogWarning("Games services: the leaderboard screen needs a signed-in player");
        return;
    }
    ++backend_->uiShown;
    Debug::Log("Games services: leaderboard screen shown");
    // The screen shows each board under its first id, the whole board, the player's row marked.
    std::vector<LeaderboardScreen::Board> boards;
    std::vector<std::string> seen;
    GamesStore* store = backend_->Store();
    for (const GamesStore::HostedBoard& hosted : GamesStore::HostedBoards()) {
        if (std::find(seen.begin(), seen.end(), hosted.board) != seen.end()) continue;
        seen.emplace_back(hosted.board);
        LeaderboardScreen::Board board;
        board.title = hosted.title;
        if (store) {
            // Asks for as many rows as the board has players, so the limit of 200 in LoadScores
            // does not apply here.
            const std::vector<Score> scores =
                store->Scores(hosted.id, {1, store->PlayerCount(hosted.id)});
            std::vector<std::string> ids;
            for (const Score& s : scores)
                ids.push_back(s.userID);
            // Names are looked up by id, so the rows do not rely on the order Users answers in; an
            // unknown id gets an empty name.
            std::map<std::string, std::string> names;
            for (const UserProfile& u : store->Users(ids))
                names[u.id] = u.userName;
            for (const Score& s : scores) {
                board.rows.push_back(
                    {s.rank, names[s.userID], s.value, s.userID == backend_->localUser.id});
            }
        }
        boards.push_back(std::move(board));
    }
    LeaderboardScreen::Show(std::move(boards));
}

// The picture is computed from the id alone, so the same player gets the same one each time.
std::shared_ptr<const ProfileImage> GamesServices::MakeAvatar(const std::string& userId) {
    // FNV-1a of the id picks the colour and the pattern.
    uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : userId) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    // The hue runs from 0 to just under 6, one unit per sixth of the colour circle, and x is the
    // strength of the second channel. A remainder of 90 gives hue 1.5 and x 0.5, so case 1 sets
    // red to 0.5 and green to 1.
    const float hue = static_cast<float>(h % 360) / 60.0f;
    const float x = 1 - std::fabs(std::fmod(hue, 2.0f) - 1);
    float r = 0, g = 0, bl = 0;
    switch (static_cast<int>(hue)) {
        case 0:
            r = 1, g = x;
            break;
        case 1:
            r = x, g = 1;
            break;
        case 2:
            g = 1, bl = x;
            break;
        case 3:
            g = x, bl = 1;
            break;
        case 4:
            r = x, bl = 1;
            break;
        default:
            r = 1, bl = x;
            break;
    }
    // Maps 0 to 60 and 1 to 220, which keeps each channel away from both extremes; 0.5 gives 140.
    auto tone = [](float c) { return static_cast<uint8_t>(60 + c * 160); };
    constexpr int kCell = 8, kCells = 5;
    auto img = std::make_shared<ProfileImage>();
    img->width = img->height = kCell * kCells;
    img->rgba.assign(static_cast<size_t>(img->width * img->height * 4), 0);
    for (int cy = 0; cy < kCells; ++cy) {
        for (int cx = 0; cx < kCells; ++cx) {
            // Columns 3 and 4 repeat columns 1 and 0, which makes the pattern symmetric.
            const int mirrored = cx < 3 ? cx : kCells - 1 - cx;
            // Each row uses three bits of the hash, so the cells read bits 16 to 30.
            const bool on = (h >> (16 + cy * 3 + mirrored)) & 1;
            for (int py = 0; py < kCell; ++py) {
                for (int px = 0; px < kCell; ++px) {
                    // Four bytes per pixel, row by row: cell row 1, cell column 2, py 0 and px 3
                    // is pixel 8 * 40 + 19 = 339, at byte 1356.
                    size_t i =
                        static_cast<size_t>(((cy * kCell + py) * img->width) + (cx * kCell + px)) *
                        4;
                    img->rgba[i + 0] = on ? tone(r) : 240;
                    img->rgba[i + 1] = on ? tone(g) : 240;
                    img->rgba[i + 2] = on ? tone(bl) : 240;
                    img->rgba[i + 3] = 255;
                }
            }
        }
    }
    return img;
}
