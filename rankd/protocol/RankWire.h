#pragma once
// What rankd and the game's network leaderboard client say to each other: HTTP with JSON
// bodies, the paths, the boards and time scopes, and each message as a struct with its reading
// and writing. Header only, on nlohmann-json and the standard library, so that both sides build
// it without sharing anything else.
//
//   POST /v1/signin           {"name", "token"?}            -> SignInAnswer
//   GET  /v1/boards/BOARD?scope=all|today|week&from=1&count=50   (Bearer token: the own row)
//                                                           -> BoardPage
//   POST /v1/boards/BOARD/scores  {"value"}  (Bearer token) -> ReportAnswer
//   POST /v1/players          {"ids": [...]}                -> PlayersAnswer
//   GET  /health, GET /metrics
// A refusal is a 4xx or 5xx status with {"error": kind, "reason": text}.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace rankwire {

inline constexpr std::string_view kSignInPath = "/v1/signin";
inline constexpr std::string_view kBoardsPath = "/v1/boards/";  // followed by the board
inline constexpr std::string_view kScoresSuffix = "/scores";
inline constexpr std::string_view kPlayersPath = "/v1/players";
inline constexpr std::string_view kHealthPath = "/health";
inline constexpr std::string_view kMetricsPath = "/metrics";

// The boards the service hosts.
inline constexpr std::string_view kBoards[] = {"level", "rescue", "wealth"};
inline bool IsBoard(std::string_view board) {
    for (std::string_view b : kBoards)
        if (b == board) return true;
    return false;
}

enum class Scope { AllTime, Today, Week };
inline constexpr std::string_view ScopeName(Scope s) {
    switch (s) {
        case Scope::Today:
            return "today";
        case Scope::Week:
            return "week";
        case Scope::AllTime:
            break;
    }
    return "all";
}
inline std::optional<Scope> ParseScope(std::string_view text) {
    if (text.empty() || text == "all") return Scope::AllTime;
    if (text == "today") return Scope::Today;
    if (text == "week") return Scope::Week;
    return std::nullopt;
}

// The most rows one query returns, and ids one profile query asks for.
inline constexpr int kMaxPage = 200;
inline constexpr size_t kMaxIds = 200;
// A value the game reports fits a 32-bit int; nothing bigger is a score.
inline constexpr int64_t kMaxValue = 2147483647;

// Reads an optional member of a type; nothing when it is absent or of another type (a number
// in a string, a float where an integer belongs: outside input is checked, never converted).
inline std::optional<std::string> StringField(const nlohmann::json& j, const char* key) {
    if (!j.is_object()) return std::nullopt;
    auto it = j.find(key);
    if (it == j.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}
inline std::optional<int64_t> IntField(const nlohmann::json& j, const char* key) {
    if (!j.is_object()) return std::nullopt;
    auto it = j.find(key);
    if (it == j.end()) return std::nullopt;
    if (it->is_number_unsigned()) {
        const uint64_t v = it->get<uint64_t>();
        if (v > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<int64_t>(v);
    }
    if (it->is_number_integer()) return it->get<int64_t>();
    return std::nullopt;
}

struct SignInRequest {
    std::string name;
    std::string token;  // empty: a new player
    nlohmann::json ToJson() const {
        nlohmann::json j{{"name", name}};
        if (!token.empty()) j["token"] = token;
        return j;
    }
    static std::optional<SignInRequest> FromJson(const nlohmann::json& j) {
        auto name = StringField(j, "name");
        if (!name) return std::nullopt;
        SignInRequest r{*name, StringField(j, "token").value_or("")};
        return r;
    }
};

struct SignInAnswer {
    std::string player;
    std::string token;
    std::string name;
    nlohmann::json ToJson() const { return {{"player", player}, {"token", token}, {"name", name}}; }
    static std::optional<SignInAnswer> FromJson(const nlohmann::json& j) {
        auto player = StringField(j, "player");
        auto token = StringField(j, "token");
        auto name = StringField(j, "name");
        if (!player || !token || !name) return std::nullopt;
        return SignInAnswer{*player, *token, *name};
    }
};

struct Row {
    std::string player;
    int64_t rank = 0;  // 1 + the number of strictly better scores
    int64_t value = 0;
    bool operator==(const Row&) const = default;
    nlohmann::json ToJson() const { return {{"player", player}, {"rank", rank}, {"value", value}}; }
    static std::optional<Row> FromJson(const nlohmann::json& j) {
        auto player = StringField(j, "player");
        auto rank = IntField(j, "rank");
        auto value = IntField(j, "value");
        if (!player || !rank || !value) return std::nullopt;
        return Row{*player, *rank, *value};
    }
};

struct BoardPage {
    std::string board;
    Scope scope = Scope::AllTime;
    int64_t total = 0;       // players on the board in this scope
    std::vector<Row> rows;   // best first
    std::optional<Row> own;  // the asking player's row, wherever it stands
    nlohmann::json ToJson() const {
        nlohmann::json rowsJson = nlohmann::json::array();
        for (const Row& r : rows)
            rowsJson.push_back(r.ToJson());
        return {{"board", board},
                {"scope", ScopeName(scope)},
                {"total", total},
                {"rows", std::move(rowsJson)},
                {"own", own ? own->ToJson() : nlohmann::json()}};
    }
    static std::optional<BoardPage> FromJson(const nlohmann::json& j) {
        BoardPage p;
        auto board = StringField(j, "board");
        auto scope = StringField(j, "scope");
        auto total = IntField(j, "total");
        if (!board || !scope || !total || !ParseScope(*scope)) return std::nullopt;
        p.board = *board;
        p.scope = *ParseScope(*scope);
        p.total = *total;
        auto rows = j.find("rows");
        if (rows == j.end() || !rows->is_array()) return std::nullopt;
        for (const nlohmann::json& r : *rows) {
            auto row = Row::FromJson(r);
            if (!row) return std::nullopt;
            p.rows.push_back(std::move(*row));
        }
        if (auto own = j.find("own"); own != j.end() && !own->is_null()) {
            p.own = Row::FromJson(*own);
            if (!p.own) return std::nullopt;
        }
        return p;
    }
};

struct ReportRequest {
    int64_t value = 0;
    nlohmann::json ToJson() const { return {{"value", value}}; }
};

struct ReportAnswer {
    int64_t best = 0;  // the board's value for the player after the report
    int64_t rank = 0;
    nlohmann::json ToJson() const { return {{"best", best}, {"rank", rank}}; }
    static std::optional<ReportAnswer> FromJson(const nlohmann::json& j) {
        auto best = IntField(j, "best");
        auto rank = IntField(j, "rank");
        if (!best || !rank) return std::nullopt;
        return ReportAnswer{*best, *rank};
    }
};

struct Profile {
    std::string id;
    std::string name;
    nlohmann::json ToJson() const { return {{"id", id}, {"name", name}}; }
    static std::optional<Profile> FromJson(const nlohmann::json& j) {
        auto id = StringField(j, "id");
        auto name = StringField(j, "name");
        if (!id || !name) return std::nullopt;
        return Profile{*id, *name};
    }
};

struct PlayersAnswer {
    std::vector<Profile> players;  // the ids the service knows, in the order asked
    nlohmann::json ToJson() const {
        nlohmann::json list = nlohmann::json::array();
        for (const Profile& p : players)
            list.push_back(p.ToJson());
        return {{"players", std::move(list)}};
    }
    static std::optional<PlayersAnswer> FromJson(const nlohmann::json& j) {
        if (!j.is_object()) return std::nullopt;
        auto list = j.find("players");
        if (list == j.end() || !list->is_array()) return std::nullopt;
        PlayersAnswer a;
        for (const nlohmann::json& p : *list) {
            auto profile = Profile::FromJson(p);
            if (!profile) return std::nullopt;
            a.players.push_back(std::move(*profile));
        }
        return a;
    }
};

// A refusal's body.
inline nlohmann::json Refusal(std::string_view kind, std::string_view reason) {
    return {{"error", kind}, {"reason", reason}};
}

}  // namespace rankwire
