#include "services/games/GamesStore.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <random>
#include <utility>
#include <variant>

#include "engine/core/Debug.h"
#include "engine/core/MainThread.h"
#include "engine/platform/DataFolderSync.h"
#include "engine/platform/SqliteDatabase.h"
#include "engine/platform/StoreWriter.h"

namespace fs = std::filesystem;

namespace {

// SQLite's own name for a database that lives in memory.
constexpr const char* kInMemory = ":memory:";

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS players(
    id TEXT PRIMARY KEY, name TEXT NOT NULL, state INTEGER NOT NULL, local INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS boards(id TEXT PRIMARY KEY, board TEXT NOT NULL, title TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS scores(
    board TEXT NOT NULL, player TEXT NOT NULL, value INTEGER NOT NULL, updated INTEGER NOT NULL,
    PRIMARY KEY(board, player));
CREATE INDEX IF NOT EXISTS scores_by_value ON scores(board, value DESC, updated);
CREATE TABLE IF NOT EXISTS kept_reports(
    board_id TEXT NOT NULL, player TEXT NOT NULL, value INTEGER NOT NULL, made INTEGER NOT NULL,
    PRIMARY KEY(board_id, player));
)";

// Rival handles, from several countries, as players write them.
constexpr std::array kRivalNames = {
    "Haruto_07",   "さくら",      "SotaBubble", "Yui.K",      "蓮",          "AoiPop",
    "KaitoX",      "ひなた",      "Minjun",     "서연",       "JihoShot",    "하은",
    "DoyunKim",    "지우",        "Wei_Long",   "小明",       "LingLing88",  "俊杰",
    "MeiMei",      "浩然",        "雅婷",       "ChihHao",    "佩瑜",        "Emma_B",
    "LiamPlays",   "Olivia.R",    "NoahK",      "AvaSky",     "JackTheBold", "ChloeM",
    "Lucas_BR",    "Gabi.Souza",  "Matheus10",  "BiaPop",     "LenaMeier",   "FelixF",
    "JonasHH",     "MiaSchulz",   "Léa",        "HugoDupont", "Camille_P",   "LouisR",
    "Sofía",       "MateoG",      "Valentina",  "DiegoMX",    "AaravS",      "PriyaPops",
    "Rohan_IN",    "Ananya",      "AhmetY",     "Elif.K",     "NguyenLinh",  "Linh",
    "SitiNur",     "BudiSantoso", "Olga_V",     "Dmitri",     "Mateus_PT",   "Isabella",
    "Giulia",      "Marco.Rossi", "Anouk",      "Daan_NL",    "Freya",       "Oskar",
    "Ingrid",      "Mikko",       "Zofia",      "Kuba_PL",    "Thandi",      "Kwame",
    "Amara",       "Yusuf",       "Layla",      "Omar_88",    "Chaiwat",     "Ploy",
    "Santi",       "Carmen",      "Joaquín",    "Renata",     "Tomás",       "Martina",
    "Ethan_W",     "Grace.L",     "Ryan_NZ",    "Ruby",       "Zoe.T",       "Leo",
    "BubbleQueen", "PetRescuer",  "PopMaster",  "HexHero",    "SkyShooter",  "ComboKing",
    "けんた",      "ゆうき",      "민서",       "예준",       "子涵",        "宇轩",
    "家豪",        "怡君",        "Sun_Hee",    "Takumi",     "Riku",        "Mio",
    "Ha-eun",      "Jae",         "Xinyi",      "Zihan",      "Shu-fen",     "Kenji",
};

// The stand-in's boards; the settings file's default board ids name these.
const std::vector<GamesStore::HostedBoard> kBoards = {
    {"CgkIu9Sn2bUTEAIQAQ", "level", "Highest level"},
    {"CgkIu9Sn2bUTEAIQAg", "rescue", "Pets rescued"},
    {"CgkIu9Sn2bUTEAIQAw", "wealth", "Gold"},
    {"roost.leaderboard.level", "level", "Highest level"},
    {"roost.leaderboard.rescue", "rescue", "Pets rescued"},
    {"roost.leaderboard.wealth", "wealth", "Gold"},
};

// A write made to the copy in memory, kept to be made again on the file.
using SqlValue = std::variant<int64_t, std::string>;
struct SqlWrite {
    std::string sql;
    std::vector<SqlValue> values;
};
// The writes since the last commit, in the order they were made: made again in that order, on
// a file that matches the copy as it was before them, they leave it as the copy is now.
using SqlWrites = std::vector<SqlWrite>;

struct SqlWriteRules {
    static void Join(SqlWrites& waiting, SqlWrites&& newer) {
        waiting.insert(waiting.end(), std::make_move_iterator(newer.begin()),
                       std::make_move_iterator(newer.end()));
    }
    static void PutBack(SqlWrites& waiting, SqlWrites&& failed) {
        // The failed ones were made first, so they go first.
        Join(failed, std::move(waiting));
        waiting = std::move(failed);
    }
};
using GamesWriter = StoreWriter<SqlWrites, SqlWriteRules>;

bool Run(SqliteDatabase& db, const SqlWrite& write) {
    SqliteStatement s(db, write.sql);
    int index = 0;
    for (const SqlValue& value : write.values) {
        ++index;
        if (auto* i = std::get_if<int64_t>(&value)) s.Bind(index, *i);
        if (auto* t = std::get_if<std::string>(&value)) s.Bind(index, std::string_view(*t));
    }
    return s.Run();
}

// Makes `write` on the copy and, when it changed something, keeps it for the file.
bool Record(SqliteDatabase& copy, SqlWrite write, SqlWrites& into) {
    if (!Run(copy, write)) return false;
    if (copy.Changes() > 0) into.push_back(std::move(write));
    return true;
}

// The best value stays; a lower report leaves the row and its date alone.
SqlWrite ScoreWrite(const std::string& board, const std::string& player, int64_t value,
                    int64_t when) {
    return {
        "INSERT INTO scores(board, player, value, updated) VALUES(?, ?, ?, ?)"
        " ON CONFLICT(board, player) DO UPDATE SET value = excluded.value,"
        " updated = excluded.updated WHERE excluded.value > scores.value",
        {board, player, value, when}};
}

int64_t NowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// A player id in the games services' own style: "g" and 20 digits.
std::string NewPlayerId(std::mt19937_64& rng) {
    std::string id = "g";
    for (int i = 0; i < 20; ++i)
        id.push_back(static_cast<char>('0' + rng() % 10));
    return id;
}

UserState StateFromRoll(double roll) {
    if (roll < 0.45) return UserState::Offline;
    if (roll < 0.70) return UserState::Online;
    if (roll < 0.85) return UserState::Playing;
    if (roll < 0.95) return UserState::OnlineAndAway;
    return UserState::OnlineAndBusy;
}

// Seeds a new store with its boards, the local player and the field of rivals.
bool Seed(SqliteDatabase& db) {
    {
        SqliteStatement seeded(db, "SELECT value FROM meta WHERE key = 'seeded'");
        if (seeded.Next()) return true;
        if (seeded.Failed()) return false;
    }
    SqliteTransaction seeding(db);
    if (!seeding.Began()) return false;
    bool ok = true;
    std::random_device device;
    std::mt19937_64 idRng(device());
    // The field itself is the same on every machine, so reports read alike everywhere.
    std::mt19937_64 rng(0x526F6F7374ULL);
    // Plain arithmetic over the generator's bits (which the standard fixes): the standard
    // library's distributions differ between libraries, and the browser build's is another.
    auto unit = [&rng] { return static_cast<double>(rng() >> 11) * 0x1.0p-53; };
    const int64_t now = NowSeconds();

    for (const GamesStore::HostedBoard& b : kBoards) {
        SqliteStatement s(db, "INSERT INTO boards(id, board, title) VALUES(?, ?, ?)");
        ok = ok && s.Bind(1, std::string(b.id))
                       .Bind(2, std::string(b.board))
                       .Bind(3, std::string(b.title))
                       .Run();
    }
    {
        SqliteStatement s(db,
                          "INSERT INTO players(id, name, state, local) VALUES(?, 'Player', ?, 1)");
        ok = ok && s.Bind(1, NewPlayerId(idRng)).Bind(2, int64_t(UserState::Online)).Run();
    }
    for (const char* name : kRivalNames) {
        const std::string id = NewPlayerId(rng);
        SqliteStatement p(db, "INSERT INTO players(id, name, state, local) VALUES(?, ?, ?, 0)");
        ok = ok &&
             p.Bind(1, id).Bind(2, std::string(name)).Bind(3, int64_t(StateFromRoll(unit()))).Run();
        // Skill decides how far a rival got; the other boards follow from the level with spread.
        const double skill = std::pow(unit(), 0.7);
        const int64_t level = std::clamp<int64_t>(std::llround(1 + 112 * skill), 1, 110);
        const int64_t rescue = std::llround(level * (2.5 + 3.0 * unit()));
        const int64_t gold = std::llround(level * (40 + 160 * unit()) + 300 * unit());
        const int64_t when = now - static_cast<int64_t>(unit() * 90 * 86400);
        const std::pair<const char*, int64_t> values[] = {
            {"level", level}, {"rescue", rescue}, {"wealth", gold}};
        for (auto [board, value] : values) {
            if (unit() < 0.08) continue;  // some rivals never reached that board
            SqliteStatement s(
                db, "INSERT INTO scores(board, player, value, updated) VALUES(?, ?, ?, ?)");
            ok = ok && s.Bind(1, std::string(board)).Bind(2, id).Bind(3, value).Bind(4, when).Run();
        }
    }
    {
        SqliteStatement s(db, "INSERT INTO meta(key, value) VALUES('seeded', ?)");
        ok = ok && s.Bind(1, std::to_string(now)).Run();
    }
    return ok && seeding.Commit();
}

}  // namespace

const std::vector<GamesStore::HostedBoard>& GamesStore::HostedBoards() {
    return kBoards;
}

// The file behind the copy, and its writer. The file's connection is the writer's alone once
// the store is open.
struct GamesStore::Saving {
    SqliteDatabase file;
    std::filesystem::path path;
    std::unique_ptr<GamesWriter> writer;
    std::string reported;      // the commit failure already in the log
    uint64_t lastRequest = 0;  // the data folder's write-back that keeps the last commit

    // A commit that waits for no disk (a data folder that lives in memory and is written back by
    // its host, as on the web page, where only the main thread may touch the files) runs at once.
    static bool CommitsInPlace() { return DataFolderSync::Installed(); }

    // Hands the writes to the writer; false when its last commit failed (the writes wait).
    bool Hand(SqlWrites writes) {
        if (!writer) return false;
        const bool asked = writer->Ask(std::move(writes), CommitsInPlace());
        ReportCommits();
        const GamesWriter::Status status = writer->Look();
        if (CommitsInPlace() && asked && status.kept)
            lastRequest = DataFolderSync::Request(path.string());
        return status.error.empty();
    }

    // Waits for the commit that runs, asks again for what a failure left waiting, and waits for
    // that too; false when `deadline` came first (without one, waits as long as it takes).
    bool Drain(std::optional<std::chrono::steady_clock::time_point> deadline) {
        if (!writer->Drain(deadline, [this] { Hand({}); })) return false;
        ReportCommits();
        return true;
    }

    // Says on the main loop what the writer found: a failure once per kind of trouble, and that
    // the waiting scores are saved once a commit succeeds again.
    void ReportCommits() {
        const GamesWriter::Status status = writer->Look();
        if (!status.error.empty()) {
            if (reported != status.error) {
                reported = status.error;
                Debug::LogError(
                    "Games store {0}: saving failed ({1}); the scores stay pending and are saved "
                    "with the next change that can write",
                    path.string(), reported);
            }
            return;
        }
        if (!reported.empty()) {
            Debug::Log("Games store {0}: the pending scores are saved", path.string());
            reported.clear();
        }
    }
};

GamesStore::GamesStore() : db_(std::make_unique<SqliteDatabase>()) {}

GamesStore::~GamesStore() {
    Close();
}

void GamesStore::Close() {
    if (saving_ && saving_->writer) {
        // Nothing asked for is dropped: the writer finishes, however long the disk takes.
        saving_->Drain(std::nullopt);
    }
    // The writer stops before the file closes.
    saving_.reset();
    db_->Close();
}

bool GamesStore::IsOpen() const {
    return db_->IsOpen();
}

bool GamesStore::Open(const fs::path& file) {
    Close();
    file_ = file;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (OpenAt(file)) return true;
    const SqliteFault fault = saving_->file.LastFault();
    const std::string error = saving_->file.LastError();
    Close();
    if (fault == SqliteFault::Busy) {
        // Somebody else has the file; it is healthy as far as we know, so it stays as it is.
        Debug::LogError(
            "Games store {0} is locked by another program ({1}); it is left as it is "
            "and the games services are unavailable this time",
            file.string(), error);
        return false;
    }
    std::string reason = error;
    if (fault == SqliteFault::Damaged) {
        // Set the damaged file aside rather than lose it, and start a fresh field.
        if (auto aside = SqliteDatabase::MoveAside(file)) {
            Debug::LogError("Games store {0} is damaged; set aside as {1}", file.string(),
                            aside->string());
        }
        if (OpenAt(file)) return true;
        if (!saving_->file.LastError().empty()) reason = saving_->file.LastError();
        Close();
    }
    Debug::LogError("Games store {0} cannot be opened ({1}); the games services are unavailable",
                    file.string(), reason);
    return false;
}

bool GamesStore::OpenAt(const fs::path& file) {
    saving_ = std::make_shared<Saving>();
    saving_->path = file;
    SqliteDatabase& disk = saving_->file;
    if (!disk.Open(file, lockWait)) return false;
    if (!disk.QuickCheck() || !disk.Exec(kSchema) || !Seed(disk)) return false;
    if (!db_->Open(kInMemory, std::chrono::milliseconds(0)) || !db_->CopyFrom(disk)) {
        // The copy's trouble (no memory) is the store's.
        disk.SetFault(db_->LastFault(), db_->LastError());
        db_->Close();
        return false;
    }
    Saving* saving = saving_.get();
    std::weak_ptr<Saving> weak = saving_;
    saving_->writer = std::make_unique<GamesWriter>(
        [saving](const SqlWrites& writes) {
            SqliteTransaction commit(saving->file);
            bool ok = commit.Began();
            for (const SqlWrite& write : writes)
                ok = ok && Run(saving->file, write);
            return ok && commit.Commit() ? std::string() : saving->file.LastError();
        },
        [weak] {
            MainThread::Post([weak] {
                if (auto s = weak.lock()) s->ReportCommits();
            });
        });
    return true;
}

bool GamesStore::Flush(std::chrono::milliseconds limit) {
    if (!saving_ || !saving_->writer) return true;
    if (!saving_->Drain(std::chrono::steady_clock::now() + limit)) {
        Debug::LogError(
            "Games store {0}: the scores are still being written after {1} s; they go on in the "
            "background",
            file_.string(), std::chrono::duration<double>(limit).count());
        return false;
    }
    return saving_->writer->Look().kept;
}

bool GamesStore::SavesKept() {
    if (!saving_ || !saving_->writer) return true;
    saving_->ReportCommits();
    return saving_->writer->Look().kept && DataFolderSync::Kept() >= saving_->lastRequest;
}

std::optional<UserProfile> GamesStore::LocalPlayer(const std::string& name) {
    if (!IsOpen()) return std::nullopt;
    if (!name.empty()) {
        SqlWrites writes;
        if (Record(*db_, {"UPDATE players SET name = ?1 WHERE local = 1 AND name <> ?1", {name}},
                   writes)) {
            saving_->Hand(std::move(writes));
        }
    }
    SqliteStatement s(*db_, "SELECT id, name, state FROM players WHERE local = 1");
    if (!s.Next()) return std::nullopt;
    UserProfile p;
    p.id = s.Text(0);
    p.userName = s.Text(1);
    p.state = static_cast<UserState>(s.Int(2));
    return p;
}

std::optional<std::string> GamesStore::BoardOf(const std::string& id) {
    if (!IsOpen()) return std::nullopt;
    SqliteStatement s(*db_, "SELECT board FROM boards WHERE id = ?");
    s.Bind(1, std::string_view(id));
    if (!s.Next()) return std::nullopt;
    return s.Text(0);
}

std::string GamesStore::TitleOf(const std::string& id) {
    if (!IsOpen()) return {};
    SqliteStatement s(*db_, "SELECT title FROM boards WHERE id = ?");
    s.Bind(1, std::string_view(id));
    return s.Next() ? s.Text(0) : std::string();
}

std::vector<Score> GamesStore::Scores(const std::string& id, Range range) {
    std::vector<Score> out;
    auto board = BoardOf(id);
    if (!board || range.count <= 0) return out;
    SqliteStatement s(
        *db_,
        "SELECT player, value, updated,"
        " (SELECT COUNT(*) FROM scores b WHERE b.board = a.board AND b.value > a.value) + 1"
        " FROM scores a WHERE board = ? ORDER BY value DESC, updated, player"
        " LIMIT ? OFFSET ?");
    s.Bind(1, *board).Bind(2, int64_t(range.count)).Bind(3, int64_t(std::max(range.from, 1) - 1));
    while (s.Next()) {
        Score score;
        score.leaderboardID = id;
        score.userID = s.Text(0);
        score.value = s.Int(1);
        score.formattedValue = std::to_string(score.value);
        score.date = s.Int(2);
        score.rank = static_cast<int>(s.Int(3));
        out.push_back(std::move(score));
    }
    return out;
}

std::optional<Score> GamesStore::ScoreOf(const std::string& id, const std::string& userId) {
    auto board = BoardOf(id);
    if (!board) return std::nullopt;
    SqliteStatement s(
        *db_,
        "SELECT value, updated,"
        " (SELECT COUNT(*) FROM scores b WHERE b.board = a.board AND b.value > a.value) + 1"
        " FROM scores a WHERE board = ? AND player = ?");
    s.Bind(1, *board).Bind(2, userId);
    if (!s.Next()) return std::nullopt;
    Score score;
    score.leaderboardID = id;
    score.userID = userId;
    score.value = s.Int(0);
    score.formattedValue = std::to_string(score.value);
    score.date = s.Int(1);
    score.rank = static_cast<int>(s.Int(2));
    return score;
}

int GamesStore::PlayerCount(const std::string& id) {
    auto board = BoardOf(id);
    if (!board) return 0;
    SqliteStatement s(*db_, "SELECT COUNT(*) FROM scores WHERE board = ?");
    s.Bind(1, *board);
    return s.Next() ? static_cast<int>(s.Int(0)) : 0;
}

std::vector<UserProfile> GamesStore::Users(const std::vector<std::string>& ids) {
    std::vector<UserProfile> out;
    if (!IsOpen()) return out;
    for (const std::string& id : ids) {
        SqliteStatement q(*db_, "SELECT id, name, state FROM players WHERE id = ?");
        q.Bind(1, id);
        if (!q.Next()) continue;
        UserProfile p;
        p.id = q.Text(0);
        p.userName = q.Text(1);
        p.state = static_cast<UserState>(q.Int(2));
        out.push_back(std::move(p));
    }
    return out;
}

bool GamesStore::Report(const std::string& id, const std::string& userId, int64_t value,
                        int64_t when) {
    auto board = BoardOf(id);
    if (!board) return false;
    SqlWrites writes;
    return Record(*db_, ScoreWrite(*board, userId, value, when), writes) &&
           saving_->Hand(std::move(writes));
}

bool GamesStore::Keep(const std::string& id, const std::string& userId, int64_t value,
                      int64_t when) {
    if (!IsOpen()) return false;
    SqlWrites writes;
    const SqlWrite keep{
        "INSERT INTO kept_reports(board_id, player, value, made) VALUES(?, ?, ?, ?)"
        " ON CONFLICT(board_id, player) DO UPDATE SET value = excluded.value,"
        " made = excluded.made WHERE excluded.value > kept_reports.value",
        {id, userId, value, when}};
    return Record(*db_, keep, writes) && saving_->Hand(std::move(writes));
}

int GamesStore::SendKept() {
    if (!IsOpen()) return 0;
    struct Kept {
        std::string id;
        std::string player;
        int64_t value;
        int64_t made;
    };
    std::vector<Kept> kept;
    {
        SqliteStatement q(*db_,
                          "SELECT board_id, player, value, made FROM kept_reports"
                          " WHERE substr(player, 1, 1) <> '@'");
        while (q.Next())
            kept.push_back({q.Text(0), q.Text(1), q.Int(2), q.Int(3)});
    }
    if (kept.empty()) return 0;
    // Sent and forgotten together, in one commit of the file too: a failure half-way leaves
    // every report kept for next time.
    SqlWrites writes;
    SqliteTransaction sending(*db_);
    if (!sending.Began()) return 0;
    int sent = 0;
    for (const Kept& k : kept) {
        if (auto board = BoardOf(k.id); !board) {
            Debug::LogWarning(
                "Games services: a kept score for board {0} is dropped: no such board", k.id);
        } else if (Record(*db_, ScoreWrite(*board, k.player, k.value, k.made), writes)) {
            ++sent;
        } else {
            return 0;
        }
        if (!Record(
                *db_,
                {"DELETE FROM kept_reports WHERE board_id = ? AND player = ?", {k.id, k.player}},
                writes)) {
            return 0;
        }
    }
    if (!sending.Commit()) return 0;
    // Sent as far as the service is concerned; a failing disk keeps the commit pending.
    saving_->Hand(std::move(writes));
    return sent;
}

std::vector<GamesStore::KeptReport> GamesStore::Kept(const std::string& owner) {
    std::vector<KeptReport> out;
    if (!IsOpen()) return out;
    SqliteStatement q(*db_, "SELECT board_id, value, made FROM kept_reports WHERE player = ?");
    q.Bind(1, owner);
    while (q.Next())
        out.push_back({q.Text(0), q.Int(1), q.Int(2)});
    return out;
}

bool GamesStore::ForgetKept(const std::string& id, const std::string& owner, int64_t value) {
    if (!IsOpen()) return false;
    SqlWrites writes;
    const SqlWrite forget{
        "DELETE FROM kept_reports WHERE board_id = ? AND player = ? AND value <= ?",
        {id, owner, value}};
    return Record(*db_, forget, writes) && saving_->Hand(std::move(writes));
}

std::string GamesStore::Meta(const std::string& key) {
    if (!IsOpen()) return {};
    SqliteStatement q(*db_, "SELECT value FROM meta WHERE key = ?");
    q.Bind(1, key);
    return q.Next() ? q.Text(0) : std::string();
}

bool GamesStore::SetMeta(const std::string& key, const std::string& value) {
    if (!IsOpen()) return false;
    SqlWrites writes;
    const SqlWrite set{
        "INSERT INTO meta(key, value) VALUES(?, ?)"
        " ON CONFLICT(key) DO UPDATE SET value = excluded.value",
        {key, value}};
    return Record(*db_, set, writes) && saving_->Hand(std::move(writes));
}

int GamesStore::KeptCount() {
    if (!IsOpen()) return 0;
    SqliteStatement s(*db_, "SELECT COUNT(*) FROM kept_reports WHERE substr(player, 1, 1) <> '@'");
    return s.Next() ? static_cast<int>(s.Int(0)) : 0;
}
