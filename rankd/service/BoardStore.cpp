/*
 * Serves sign-ins, reports, board pages and name lookups, each with a single Lua script run in
 * Redis. A request method first checks its input locally, then takes the shared leading keys and
 * arguments from GateKeys and GateArgs, appends its own in the order its script numbers them, and
 * passes the reply through Refused before reading the rest. Sign-in writes the token key and
 * player hash on which later reports, queries and name lookups depend. The object itself holds
 * only rules and limits; boards, players and request counters live in Redis, and the caller
 * supplies the link and the current time.
 */
#include "rankd/service/BoardStore.h"

#include <hiredis.h>

#include <cmath>
#include <cstdlib>

#include "rankd/service/Tokens.h"

namespace rankd {
namespace {

constexpr int64_t kDay = 86400;

// Every script starts at the gate: the address's and the token's counters of this window.
// KEYS[1] address counter, KEYS[2] token counter ('' for none), ARGV[1..3] their limits and
// the window's length.
constexpr const char* kGate = R"(
local function over(key, limit)
  if key == '' or limit <= 0 then return false end
  local n = redis.call('INCR', key)
  if n == 1 then redis.call('EXPIRE', key, tonumber(ARGV[3]) + 1) end
  return n > limit
end
if over(KEYS[1], tonumber(ARGV[1])) then return {'flood', 'address'} end
if over(KEYS[2], tonumber(ARGV[2])) then return {'flood', 'token'} end
)";

// KEYS[3] the given token's key ('' for none), KEYS[4] the new token's key; ARGV[4] name,
// ARGV[5] new player id, ARGV[6] now, ARGV[7] the player key's prefix.
const Script& SignInScript() {
    // The gate text comes first in every script and returns on its own when a limit is passed, so
    // a flooded request never reaches the body. Here a known token keeps its player and only
    // changes the name; an unknown one falls through to the new token. SET with NX refuses to
    // overwrite a token key that exists, and since it runs before the HSET, a collision leaves no
    // player hash behind.
    static const Script s(std::string(kGate) + R"(
if KEYS[3] ~= '' then
  local known = redis.call('GET', KEYS[3])
  if known then
    redis.call('HSET', ARGV[7] .. known, 'name', ARGV[4])
    return {'ok', known, 'known'}
  end
end
if not redis.call('SET', KEYS[4], ARGV[5], 'NX') then return {'collision'} end
redis.call('HSET', ARGV[7] .. ARGV[5], 'name', ARGV[4], 'created', ARGV[6])
return {'ok', ARGV[5], 'new'}
)");
    return s;
}

// KEYS[3] token key, KEYS[4..6] the board's all-time, day and week keys; ARGV[4] value,
// ARGV[5] now, ARGV[6] board, ARGV[7] growth per second (negative: none), ARGV[8] allowance,
// ARGV[9] the player key's prefix, ARGV[10..11] when the day's and the week's keys expire.
const Script& ReportScript() {
    // The growth test comes before the first ZADD, so a refused value leaves no trace on any
    // board. With a best of 1000, a rate of 2, an allowance of 5000 and 60 seconds since the last
    // rise, the limit is 1000 + 5000 + 120 = 6120. GT keeps the higher score, and ZADD returns 1
    // only when the player is new to that key. The hash changes only on a rise, so a lower report
    // does not restart the clock, though it can still enter the day's or week's board.
    static const Script s(std::string(kGate) + R"(
local player = redis.call('GET', KEYS[3])
if not player then return {'token'} end
local pkey = ARGV[9] .. player
local value = tonumber(ARGV[4])
local now = tonumber(ARGV[5])
local vfield = 'v:' .. ARGV[6]
local tfield = 't:' .. ARGV[6]
local prev = tonumber(redis.call('HGET', pkey, vfield) or '0')
local rate = tonumber(ARGV[7])
if rate >= 0 then
  local since = tonumber(redis.call('HGET', pkey, tfield) or redis.call('HGET', pkey, 'created') or ARGV[5])
  local allowed = prev + tonumber(ARGV[8]) + rate * math.max(0, now - since)
  if value > allowed then return {'value', string.format('%d', math.floor(allowed))} end
end
redis.call('ZADD', KEYS[4], 'GT', ARGV[4], player)
-- A day's or a week's board is made by its first member: that is when its end is set.
if redis.call('ZADD', KEYS[5], 'GT', ARGV[4], player) == 1 then
  redis.call('EXPIREAT', KEYS[5], ARGV[10])
end
if redis.call('ZADD', KEYS[6], 'GT', ARGV[4], player) == 1 then
  redis.call('EXPIREAT', KEYS[6], ARGV[11])
end
if value > prev then redis.call('HSET', pkey, vfield, ARGV[4], tfield, ARGV[5]) end
local best = redis.call('ZSCORE', KEYS[4], player)
return {'ok', best, redis.call('ZCOUNT', KEYS[4], '(' .. best, '+inf')}
)");
    return s;
}

// KEYS[3] token key ('' for none), KEYS[4] the board key; ARGV[4..5] first and last position
// (from 0).
const Script& QueryScript() {
    // A token that is given but unknown ends the query, while an empty one only leaves out the own
    // row. The '(' makes ZCOUNT's lower bound exclusive, so it counts the players strictly above a
    // score; the caller adds 1 to get a rank that tied players share. Only the first row's count
    // is fetched, as Query works out the other ranks from it.
    static const Script s(std::string(kGate) + R"(
local player = false
if KEYS[3] ~= '' then
  player = redis.call('GET', KEYS[3])
  if not player then return {'token'} end
end
local page = redis.call('ZREVRANGE', KEYS[4], ARGV[4], ARGV[5], 'WITHSCORES')
local first = 0
if #page > 0 then first = redis.call('ZCOUNT', KEYS[4], '(' .. page[2], '+inf') end
local own = {}
if player then
  local score = redis.call('ZSCORE', KEYS[4], player)
  if score then own = {player, score, redis.call('ZCOUNT', KEYS[4], '(' .. score, '+inf')} end
end
return {'ok', redis.call('ZCARD', KEYS[4]), page, first, own}
)");
    return s;
}

// ARGV[4] the player key's prefix, ARGV[5..] ids.
const Script& PlayersScript() {
    // HGET gives false in Lua for an unknown player, and a false inside the table would come back
    // as a nil reply. The empty string keeps one text per id, in the order asked, which Players
    // relies on to match names to ids.
    static const Script s(std::string(kGate) + R"(
local out = {}
for i = 5, #ARGV do
  out[#out + 1] = redis.call('HGET', ARGV[4] .. ARGV[i], 'name') or ''
end
return {'ok', out}
)");
    return s;
}

// Gives nullptr for a reply that is no array or is too short. The pointer belongs to the enclosing
// reply and must not be used after that is freed.
const redisReply* Element(const redisReply* r, size_t i) {
    if (!r || r->type != REDIS_REPLY_ARRAY || i >= r->elements) return nullptr;
    return r->element[i];
}

int64_t ParseScore(const redisReply* r) {
    // Redis writes whole scores without a fraction; anything else is read as a double.
    const std::string text = ReplyText(r);
    // Text that does not start with a number gives 0, and a fraction is rounded to the nearest
    // whole score.
    return static_cast<int64_t>(std::llround(std::strtod(text.c_str(), nullptr)));
}

// The common answers of a script: a refusal of the gate or of the token, or Redis out of reach.
template <typename T>
bool Refused(const std::optional<Reply>& reply, Outcome<T>& out) {
    // True means that out already holds the refusal and the caller must return it. False promises
    // a non-empty array, which is why callers read element 0 without a test; statuses belonging to
    // one script, such as "collision" and "value", are left to them.
    if (!reply) {
        out.refusal = Refusal::Unavailable;
        out.reason = "the boards are out of reach for a moment; try again";
        return true;
    }
    const redisReply* r = reply->get();
    if (IsError(r) || !r || r->type != REDIS_REPLY_ARRAY || r->elements == 0) {
        out.refusal = Refusal::Unavailable;
        out.reason = "the boards could not answer (" + ReplyText(r) + ")";
        return true;
    }
    const std::string status = ReplyText(r->element[0]);
    if (status == "flood") {
        out.refusal = Refusal::Flood;
        out.reason = "too many requests from this " + ReplyText(Element(r, 1)) + "; slow down";
        return true;
    }
    if (status == "token") {
        out.refusal = Refusal::Token;
        out.reason = "the token is not one this service issued; sign in again";
        return true;
    }
    return false;
}

}  // namespace

// The switch has no default, so compilers that warn about unhandled enumerators can point out a
// new one. Count, which is only the end mark, and values outside the enum end in "unknown".
const char* RefusalKind(Refusal r) {
    switch (r) {
        case Refusal::None:
            return "none";
        case Refusal::BadRequest:
            return "bad-request";
        case Refusal::Token:
            return "token";
        case Refusal::NotFound:
            return "not-found";
        case Refusal::Board:
            return "board";
        case Refusal::BodySize:
            return "body-size";
        case Refusal::Value:
            return "value";
        case Refusal::Flood:
            return "flood";
        case Refusal::Unavailable:
            return "unavailable";
        case Refusal::Count:
            break;
    }
    return "unknown";
}

// NotFound and Board share 404, so only RefusalKind tells a client which of them it met. Count and
// values outside the enum get 503, the same as Unavailable.
int RefusalStatus(Refusal r) {
    switch (r) {
        case Refusal::None:
            return 200;
        case Refusal::BadRequest:
            return 400;
        case Refusal::Token:
            return 401;
        case Refusal::NotFound:
        case Refusal::Board:
            return 404;
        case Refusal::BodySize:
            return 413;
        case Refusal::Value:
            return 422;
        case Refusal::Flood:
            return 429;
        case Refusal::Unavailable:
        case Refusal::Count:
            break;
    }
    return 503;
}

BoardStore::BoardStore(BoardRules rules, Limits limits) : rules_(rules), limits_(limits) {}

std::string BoardStore::BoardKey(const std::string& board, rankwire::Scope scope, int64_t now) {
    // Whole division gives the UTC day number: 1728000000 / 86400 = 20000. All times within one
    // day therefore lead to the same key, and the first second of the next day starts a new board
    // without any clearing.
    const int64_t day = now / kDay;
    switch (scope) {
        case rankwire::Scope::Today:
            return "rankd:b:" + board + ":d:" + std::to_string(day);
        case rankwire::Scope::Week:
            // 1970-01-01 was a Thursday: (day + 3) % 7 counts the days since Monday.
            return "rankd:b:" + board + ":w:" + std::to_string(day - (day + 3) % 7);
        case rankwire::Scope::AllTime:
            break;
    }
    return "rankd:b:" + board + ":all";
}

std::string BoardStore::PlayerKey(const std::string& player) {
    return "rankd:p:" + player;
}

std::string BoardStore::TokenKey(const std::string& token) {
    // The key is made from the token's hash, so the token itself does not appear among the keys in
    // Redis.
    return "rankd:t:" + TokenHash(token);
}

// Returns exactly three keys, which become KEYS[1..3]: address counter, token counter, token key.
// The two token entries are empty without a token, but keep their places so that a script's own
// keys always begin at KEYS[4].
std::vector<std::string> BoardStore::GateKeys(const std::string& address, const std::string& token,
                                              int64_t now) const {
    // Windows are fixed slices of time, not sliding ones: with 10 seconds, times 1000 to 1009 all
    // share number 100 and 1010 opens a fresh counter. The lower bound of 1 prevents a division by
    // zero.
    const std::string window = std::to_string(now / std::max(1, limits_.windowSeconds));
    return {"rankd:r:a:" + address + ":" + window,
            token.empty() ? std::string() : "rankd:r:t:" + TokenHash(token) + ":" + window,
            token.empty() ? std::string() : TokenKey(token)};
}

// These become ARGV[1..3], so a script's own arguments begin at ARGV[4]. The window length is
// bounded as in GateKeys, because the gate sets the counters' expiry from it. A limit of 40 lets
// the 40th request through and refuses the 41st.
std::vector<std::string> BoardStore::GateArgs() const {
    return {std::to_string(limits_.perAddress), std::to_string(limits_.perToken),
            std::to_string(std::max(1, limits_.windowSeconds))};
}

Outcome<rankwire::SignInAnswer> BoardStore::SignIn(RedisLink& link, const std::string& address,
                                                   const rankwire::SignInRequest& request,
                                                   int64_t now) const {
    Outcome<rankwire::SignInAnswer> out;
    if (std::string why = CheckName(request.name); !why.empty()) {
        out.refusal = Refusal::BadRequest;
        out.reason = why;
        return out;
    }
    // A token of another form was never issued: the player signs in anew.
    const std::string given = IsTokenForm(request.token) ? request.token : std::string();
    // The script alone finds out whether the given token is known, so a new token and player id
    // are made beforehand each time. They go unused when the old token still holds.
    const std::string token = NewToken();
    const std::string player = NewPlayerId();
    if (token.empty() || player.empty()) {
        out.refusal = Refusal::Unavailable;
        out.reason = "no random numbers to make a token with";
        return out;
    }
    std::vector<std::string> keys = GateKeys(address, given, now);
    // The order matters: GateKeys has already placed the given token's key at KEYS[3], and the new
    // token's key must follow as KEYS[4].
    keys.push_back(TokenKey(token));
    std::vector<std::string> args = GateArgs();
    // PlayerKey of an empty id is the bare key prefix. The script needs it because it learns an
    // already known player's id only while running.
    args.insert(args.end(), {request.name, player, std::to_string(now), PlayerKey("")});
    std::optional<Reply> reply = link.Eval(SignInScript(), keys, args);
    if (Refused(reply, out)) return out;
    const redisReply* r = reply->get();
    if (ReplyText(r->element[0]) != "ok") {
        out.refusal = Refusal::Unavailable;
        out.reason = "the sign-in met a token already in use; try again";
        return out;
    }
    // A known player gets back the token that was sent. Returning the new one would hand out a
    // token that was never stored and that the next report would refuse.
    const bool known = ReplyText(Element(r, 2)) == "known";
    out.value =
        rankwire::SignInAnswer{ReplyText(Element(r, 1)), known ? given : token, request.name};
    return out;
}

Outcome<rankwire::ReportAnswer> BoardStore::Report(RedisLink& link, const std::string& address,
                                                   const std::string& token,
                                                   const std::string& board, int64_t value,
                                                   int64_t now) const {
    Outcome<rankwire::ReportAnswer> out;
    if (!rankwire::IsBoard(board)) {
        out.refusal = Refusal::Board;
        // The board name comes from the request, so no more than 40 bytes of it are repeated in
        // the reason.
        out.reason = "no board \"" + board.substr(0, 40) + "\" here (level, rescue, wealth)";
        return out;
    }
    if (!IsTokenForm(token)) {
        out.refusal = Refusal::Token;
        out.reason = "a report needs the token of a sign-in (Authorization: Bearer TOKEN)";
        return out;
    }
    if (std::string why = rules_.CheckValue(board, value); !why.empty()) {
        out.refusal = Refusal::Value;
        out.reason = why;
        return out;
    }
    const int64_t day = now / kDay;
    // This must stay the same sum as in BoardKey, since the expiry sent below belongs to the key
    // built there.
    const int64_t weekStart = day - (day + 3) % 7;
    std::vector<std::string> keys = GateKeys(address, token, now);
    // The script reads these by position as KEYS[4] all-time, KEYS[5] day and KEYS[6] week.
    // Swapping them would put the expiry on the wrong board, and the all-time board must have
    // none.
    keys.push_back(BoardKey(board, rankwire::Scope::AllTime, now));
    keys.push_back(BoardKey(board, rankwire::Scope::Today, now));
    keys.push_back(BoardKey(board, rankwire::Scope::Week, now));
    std::vector<std::string> args = GateArgs();
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.6f", rules_.RatePerSecond(board));
    // A day's and a week's board stay a day past their end, for a look back at midnight.
    args.insert(args.end(),
                {std::to_string(value), std::to_string(now), board, rate,
                 std::to_string(rules_.Allowance(board)), PlayerKey(""),
                 std::to_string((day + 2) * kDay), std::to_string((weekStart + 8) * kDay)});
    std::optional<Reply> reply = link.Eval(ReportScript(), keys, args);
    if (Refused(reply, out)) return out;
    const redisReply* r = reply->get();
    // The script sends "value" together with the highest score it would have taken, rounded down,
    // and that number goes into the reason.
    if (ReplyText(r->element[0]) == "value") {
        out.refusal = Refusal::Value;
        out.reason = "the " + board + " board cannot grow that fast: at most " +
                     ReplyText(Element(r, 1)) + " now";
        return out;
    }
    // The score returned is the player's all-time best, which may be higher than the value just
    // reported. The script counts the players strictly above it, so 0 of them means rank 1.
    out.value = rankwire::ReportAnswer{ParseScore(Element(r, 1)), ReplyInt(Element(r, 2)) + 1};
    return out;
}

Outcome<rankwire::BoardPage> BoardStore::Query(RedisLink& link, const std::string& address,
                                               const std::string& token, const std::string& board,
                                               rankwire::Scope scope, int from, int count,
                                               int64_t now) const {
    Outcome<rankwire::BoardPage> out;
    if (!rankwire::IsBoard(board)) {
        out.refusal = Refusal::Board;
        out.reason = "no board \"" + board.substr(0, 40) + "\" here (level, rescue, wealth)";
        return out;
    }
    // An empty token is allowed here, unlike in Report, but one of the wrong form is refused
    // rather than treated as empty.
    if (!token.empty() && !IsTokenForm(token)) {
        out.refusal = Refusal::Token;
        out.reason = "the token is not one this service issued; sign in again";
        return out;
    }
    if (from < 1 || count < 0 || count > rankwire::kMaxPage) {
        out.refusal = Refusal::BadRequest;
        out.reason =
            "a page starts at 1 and has 0 to " + std::to_string(rankwire::kMaxPage) + " rows";
        return out;
    }
    std::vector<std::string> keys = GateKeys(address, token, now);
    keys.push_back(BoardKey(board, scope, now));
    std::vector<std::string> args = GateArgs();
    // An empty page asks for positions 0 to -1 of nothing: ZREVRANGE reads -1 as the end.
    const int64_t first = from - 1;
    const int64_t last = count == 0 ? first - 1 : first + count - 1;
    args.push_back(std::to_string(first));
    // With from 1 and count 0, last would be -1 and fetch the whole board. One position is asked
    // for instead, and the count test below drops its row; total and the own row are still
    // answered.
    args.push_back(count == 0 ? std::to_string(first) : std::to_string(last));
    std::optional<Reply> reply = link.Eval(QueryScript(), keys, args);
    if (Refused(reply, out)) return out;
    const redisReply* r = reply->get();
    rankwire::BoardPage page;
    page.board = board;
    page.scope = scope;
    page.total = ReplyInt(Element(r, 1));
    if (count > 0) {
        const redisReply* rows = Element(r, 2);
        const int64_t firstBetter = ReplyInt(Element(r, 3));
        // WITHSCORES returns a flat list of player, score, player, score, so each step takes two
        // elements and row n starts at 2n.
        for (size_t i = 0; rows && i + 1 < rows->elements; i += 2) {
            rankwire::Row row;
            row.player = ReplyText(rows->element[i]);
            row.value = ParseScore(rows->element[i + 1]);
            const size_t index = i / 2;
            // The first row may continue a tie begun on the page before, so its rank needs the
            // count from Redis. Take from 4, scores 90, 90, 80 and two players above 90: the first
            // row gets 2 + 1 = 3, the second repeats 3, and the third gets 4 + 2 = 6.
            if (index == 0) {
                row.rank = firstBetter + 1;
            } else if (row.value == page.rows.back().value) {
                row.rank = page.rows.back().rank;
            } else {
                // Everyone above stands strictly higher.
                row.rank = from + static_cast<int64_t>(index);
            }
            page.rows.push_back(std::move(row));
        }
    }
    // The script leaves this array empty without a token, or when the player has no score on this
    // board in this scope. It holds player, score and count above, so the last two change places
    // when the row is filled.
    if (const redisReply* own = Element(r, 4); own && own->elements == 3) {
        page.own = rankwire::Row{ReplyText(own->element[0]), ReplyInt(own->element[2]) + 1,
                                 ParseScore(own->element[1])};
    }
    out.value = std::move(page);
    return out;
}

Outcome<rankwire::PlayersAnswer> BoardStore::Players(RedisLink& link, const std::string& address,
                                                     const std::vector<std::string>& ids,
                                                     int64_t now) const {
    Outcome<rankwire::PlayersAnswer> out;
    if (ids.size() > rankwire::kMaxIds) {
        out.refusal = Refusal::BadRequest;
        out.reason = "at most " + std::to_string(rankwire::kMaxIds) + " ids a request";
        return out;
    }
    std::vector<std::string> asked;
    // Ids of the wrong form are dropped without a refusal, so from here on positions refer to
    // asked and not to ids.
    for (const std::string& id : ids)
        if (IsPlayerIdForm(id)) asked.push_back(id);
    // No token is involved, so only the address counter applies. The request is counted even when
    // no id is left to look up.
    std::vector<std::string> keys = GateKeys(address, "", now);
    std::vector<std::string> args = GateArgs();
    args.push_back(PlayerKey(""));
    args.insert(args.end(), asked.begin(), asked.end());
    std::optional<Reply> reply = link.Eval(PlayersScript(), keys, args);
    if (Refused(reply, out)) return out;
    const redisReply* names = Element(reply->get(), 1);
    rankwire::PlayersAnswer answer;
    for (size_t i = 0; names && i < names->elements && i < asked.size(); ++i) {
        std::string name = ReplyText(names->element[i]);
        // A player without a stored name is left out, so the answer can be shorter than the
        // request and must be matched by id, not by position.
        if (!name.empty()) answer.players.push_back({asked[i], std::move(name)});
    }
    out.value = std::move(answer);
    return out;
}

bool BoardStore::Ping(RedisLink& link) {
    std::optional<Reply> r = link.Command({"PING"});
    // A reply alone is not enough: Redis may also answer PING with an error, for instance while it
    // loads its data, and that counts as false.
    return r && ReplyText(r->get()) == "PONG";
}

}  // namespace rankd

namespace rankd {

std::string BoardStore::DurabilityWarning(RedisLink& link) {
    std::optional<std::vector<Reply>> r =
        link.Pipeline({{"CONFIG", "GET", "appendonly"}, {"CONFIG", "GET", "appendfsync"}});
    // Out of reach (said already) or CONFIG renamed away on a managed Redis: nothing to say.
    if (!r || IsError((*r)[0].get()) || IsError((*r)[1].get())) return {};
    // CONFIG GET answers with the setting's name followed by its value, so the value is element 1.
    const std::string appendOnly = ReplyText(Element((*r)[0].get(), 1));
    const std::string fsync = ReplyText(Element((*r)[1].get(), 1));
    // The append-only file is looked at first, because the flushing setting has no effect without
    // it. With the file on, any setting other than "no" passes without a warning.
    if (appendOnly != "yes")
        return "rankd: Redis keeps no append-only file (appendonly " + appendOnly +
               "): reports answered OK since its last snapshot are lost when it stops; "
               "start it with --appendonly yes --appendfsync everysec";
    if (fsync == "no")
        return "rankd: Redis leaves its append-only file to the system's flushing (appendfsync "
               "no): reports of the last half minute can be lost when the machine stops";
    return {};
}

}  // namespace rankd
