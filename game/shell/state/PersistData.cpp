// PersistData, and the part of GameLogic that reaches it: PersistData, GetFillLifeLastTime.

#include "game/shell/state/PersistData.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <string>
#include <string_view>

#include "engine/core/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/core/ConfigData.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/RankingService.h"
#include "game/shell/clock/TimeData.h"
#include "game/shell/language/LanguageData.h"

namespace {

// Sends a new total to its board; without an installed leaderboard service there is nobody to
// tell.
void Report(RankingType type, int score) {
    if (RankingService* ranking = GameLogic::RankingService()) ranking->ReportScore(type, score);
}

// A piece of the stars text as a whole number: white space around it and a sign are allowed.
bool ParseStars(std::string_view piece, int& out) {
    constexpr std::string_view kSpace = " \t\r\n";
    const size_t first = piece.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return false;
    piece = piece.substr(first, piece.find_last_not_of(kSpace) - first + 1);
    // std::from_chars accepts a minus sign but not a plus, so the plus is removed first; a lone
    // "+" leaves an empty piece, which fails below.
    if (piece.front() == '+') piece.remove_prefix(1);
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), out);
    // For "2x" the number 2 has already been written to `out` when this returns false, so callers
    // must go by the result.
    return ec == std::errc() && end == piece.data() + piece.size();
}

// value + count, stopping at the limit (both are at most the limit and count is positive).
int Saturated(int value, int count, int limit) {
    // The sum is made in 64 bits because a large count could overflow an int: 5 + 2147483647 with
    // a limit of 99 gives 99.
    return static_cast<int>(std::min<int64_t>(int64_t{value} + count, limit));
}

}  // namespace

// Reads the whole player state into memory once; the setters below then keep memory and store in
// step. A key that is absent takes its default, so a first run has music and sound on, no gold,
// full lives and level 1.
PersistData::PersistData() {
    levelStar.fill(0);
    isOpenMuisc = PlayerPrefs::GetInt(IsOpenMusicKey, 1) == 1;
    isOpenSound = PlayerPrefs::GetInt(IsOpenSoundKey, 1) == 1;
    // The store is outside input too (an edited or older file): every value is brought into range.
    goldNum = std::clamp(PlayerPrefs::GetInt(GoldKey, 0), 0, MaxGold);
    // The refill may have come due while the game was closed; the store catches up at the next
    // write of "Life".
    lifeNum = GameLogic::GetFillLifeLastTime() < 0
                  ? MaxLifeNum
                  : std::clamp(PlayerPrefs::GetInt(LifeKey, MaxLifeNum), 0, MaxLifeNum);
    highestLevel = std::clamp(PlayerPrefs::GetInt(HighestLevelKey, 1), 1, Constant::MaxLevel);
    rescueBats = std::clamp(PlayerPrefs::GetInt(RescueBatsKey, 0), 0, MaxRescueBats);
    LoadLevelStar();
    // A code this build does not speak (written by a newer one, or by hand) means no choice.
    const std::string stored = PlayerPrefs::GetString(LanguageKey, "");
    if (const KnownLanguage* language = LanguageData::FindLanguage(stored)) {
        languageCode = language->code;
    }
    reduceFlashing = PlayerPrefs::GetInt(ReduceFlashingKey, 0) == 1;
    for (BoosterType type : kBoosterTypes) {
        boosterOwned[static_cast<size_t>(type)] =
            std::clamp(PlayerPrefs::GetInt(BoosterOwnedKey(type), 1), 0, MaxBoosterOwned);
    }
    // Each entry is a bit mask, so the upper bound for a stored number is the mask with all
    // booster bits set.
    levelBoosters = ParseLevelList(PlayerPrefs::GetString(LevelBoostersKey, ""), kAllBoosterBits);
}

// The stored key is built from the type's name, so changing a name in BoosterTypeName would lose
// the counts players already have.
std::string PersistData::BoosterOwnedKey(BoosterType type) {
    return std::string("Booster") + BoosterTypeName(type);
}

void PersistData::SaveBoosterOwned(BoosterType type) {
    PlayerPrefs::SetInt(BoosterOwnedKey(type), BoosterOwned(type));
    PlayerPrefs::Save();
}

void PersistData::AddBooster(BoosterType type, int count) {
    if (count <= 0) return;
    int& owned = boosterOwned[static_cast<size_t>(type)];
    // `owned` refers to the array entry itself, which must be updated before SaveBoosterOwned
    // writes the count.
    owned = Saturated(owned, count, MaxBoosterOwned);
    SaveBoosterOwned(type);
}

// False means none was left, and then neither the count nor the store changes.
bool PersistData::TakeBooster(BoosterType type) {
    int& owned = boosterOwned[static_cast<size_t>(type)];
    if (owned <= 0) return false;
    --owned;
    SaveBoosterOwned(type);
    return true;
}

void PersistData::SetLevelBoosters(int id, int mask) {
    if (id < 1 || id > Constant::MaxLevel) {
        Debug::LogError("SetLevelBoosters Error Invalid ID {0} {1}", id, mask);
        return;
    }
    // Level ids start at 1 and the array at 0. Unknown bits are dropped so that the value stays
    // within what ParseLevelList accepts on the next load.
    levelBoosters[id - 1] = mask & kAllBoosterBits;
    PlayerPrefs::SetString(LevelBoostersKey, JoinLevelList(levelBoosters));
}

int PersistData::GetLevelBoosters(int levelID) const {
    if (levelID < 1 || levelID > Constant::MaxLevel) return 0;
    return levelBoosters[levelID - 1];
}

void PersistData::AddGold(int count) {
    if (count <= 0) return;
    // The balance is updated and stored before ChangeGold is raised, so a listener that reads it
    // back sees the new total.
    goldNum = Saturated(goldNum, count, MaxGold);
    PlayerPrefs::SetInt(GoldKey, goldNum);
    EngineProxy::ChangeGold();
    Report(RankingType::WealthRank, goldNum);
    PlayerPrefs::Save();
}

// The cost is taken whole or not at all: with 100 gold, a cost of 100 leaves 0, while 101 is
// refused and changes nothing.
bool PersistData::SpendGold(int count) {
    // A negative cost would be a gift; it is refused like a short balance.
    if (count < 0 || goldNum < count) return false;
    goldNum -= count;
    PlayerPrefs::SetInt(GoldKey, goldNum);
    EngineProxy::ChangeGold();
    Report(RankingType::WealthRank, goldNum);
    PlayerPrefs::Save();
    return true;
}

// The refill stamp is left as it is, since SpendLife writes a new one when a life next leaves a
// full set.
void PersistData::FillLife() {
    lifeNum = MaxLifeNum;
    PlayerPrefs::SetInt(LifeKey, MaxLifeNum);
    EngineProxy::ChangeLife();
    PlayerPrefs::Save();
}

bool PersistData::SpendLife(int count) {
    // A negative count would add lives past the cap.
    if (count < 0 || lifeNum < count) return false;
    // The countdown starts when a full set is first broken, so this test must precede the
    // subtraction. A life spent at moment 1000 sets the stamp; another spent at 1300 keeps it, and
    // the refill is not put off.
    if (lifeNum == MaxLifeNum) {
        PlayerPrefs::SetInt(FillLifeTimeKey, GameLogic::TimeData().GetCurrentSeconds());
    }
    lifeNum -= count;
    PlayerPrefs::SetInt(LifeKey, lifeNum);
    EngineProxy::ChangeLife();
    PlayerPrefs::Save();
    return true;
}

// Lives stop at MaxLifeNum. The stamp is not touched, so a set that is still short goes on with
// the countdown it had.
void PersistData::AddLife(int count) {
    if (count <= 0) return;
    lifeNum = std::min(lifeNum + count, MaxLifeNum);
    PlayerPrefs::SetInt(LifeKey, lifeNum);
    EngineProxy::ChangeLife();
    PlayerPrefs::Save();
}

void PersistData::AddHighestLevel() {
    // After the last level the number stays at Constant::MaxLevel, and it is still reported and
    // stored.
    highestLevel = std::min(highestLevel + 1, Constant::MaxLevel);
    Report(RankingType::LevelRank, highestLevel);
    PlayerPrefs::SetInt(HighestLevelKey, highestLevel);
}

void PersistData::AddRescueBats(int val) {
    if (val <= 0) {
        Debug::LogError("AddRescueBats Error {0}", val);
        return;
    }
    rescueBats = Saturated(rescueBats, val, MaxRescueBats);
    Report(RankingType::RescueRank, rescueBats);
    PlayerPrefs::SetInt(RescueBatsKey, rescueBats);
}

void PersistData::SetLevelStar(int id, int star) {
    if (id < 1 || id > Constant::MaxLevel) {
        Debug::LogError("SetLevelStar Error Invalid ID {0} {1}", id, star);
        return;
    }
    // No lower bound is needed: stored stars are at least 0, so a zero or negative value ends at
    // the next test.
    star = std::min(star, MaxStar);
    // The best result is kept: replaying a two-star level for one star writes nothing.
    if (star <= levelStar[id - 1]) return;
    levelStar[id - 1] = star;
    SaveStarData();
}

int PersistData::GetLevelStar(int levelID) const {
    if (levelID < 1 || levelID > Constant::MaxLevel) return 0;
    return levelStar[levelID - 1];
}

void PersistData::SetMusicOnOff(bool isOn) {
    // Setting the value it already has must not raise ChangeMusic again.
    if (isOn == isOpenMuisc) return;
    isOpenMuisc = isOn;
    PlayerPrefs::SetInt(IsOpenMusicKey, isOn ? 1 : 0);
    EngineProxy::ChangeMusic();
}

// No signal is raised for sound, because SoundPlayer asks IsOpenSound at each request.
void PersistData::SetSoundOnOff(bool isOn) {
    if (isOn == isOpenSound) return;
    isOpenSound = isOn;
    PlayerPrefs::SetInt(IsOpenSoundKey, isOn ? 1 : 0);
}

// An empty code clears the player's choice, and the game then follows the system language. An
// unknown code changes nothing beyond the warning.
void PersistData::SetLanguageCode(std::string code) {
    const KnownLanguage* language = code.empty() ? nullptr : LanguageData::FindLanguage(code);
    if (!code.empty() && !language) {
        Debug::LogWarning("PersistData: there is no language {0} (known: {1})", code,
                          LanguageData::KnownCodes());
        return;
    }
    code = language ? language->code : "";
    // The store is written only when the choice changes, but SwitchLanguage below runs in both
    // cases, so an empty choice picks up the system language even if it was empty before.
    if (code != languageCode) {
        languageCode = code;
        PlayerPrefs::SetString(LanguageKey, languageCode);
        PlayerPrefs::Save();
    }
    GameLogic::LanguageData().SwitchLanguage(
        language ? language->code : LanguageData::CodeFor(Application::GetSystemLanguage()));
}

void PersistData::SetReduceFlashing(bool isOn) {
    if (isOn == reduceFlashing) return;
    reduceFlashing = isOn;
    PlayerPrefs::SetInt(ReduceFlashingKey, isOn ? 1 : 0);
    PlayerPrefs::Save();
}

void PersistData::LoadLevelStar() {
    levelStar = ParseLevelStars(PlayerPrefs::GetString(LevelStarKey, ""));
}

std::array<int, Constant::MaxLevel> PersistData::ParseLevelStars(std::string_view text) {
    return ParseLevelList(text, MaxStar);
}

std::array<int, Constant::MaxLevel> PersistData::ParseLevelList(std::string_view rest, int most) {
    std::array<int, Constant::MaxLevel> stars{};
    // Empty pieces are dropped before counting, so "3,,2" gives level 2 two stars.
    size_t index = 0;
    // Pieces beyond the last level are ignored, and levels the text does not reach stay at 0.
    while (!rest.empty() && index < stars.size()) {
        const size_t comma = rest.find(',');
        std::string_view piece = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        if (piece.empty()) continue;
        int value = 0;
        // An unreadable piece still uses up its level: with `most` at 3, "3,x,9" gives levels 1 to
        // 3 the values 3, 0 and 3.
        if (ParseStars(piece, value)) stars[index] = std::clamp(value, 0, most);
        ++index;
    }
    return stars;
}

// Every level is written, zeros included, because ParseLevelList finds a level by its position
// among the non-empty pieces.
std::string PersistData::JoinLevelList(const std::array<int, Constant::MaxLevel>& values) {
    std::string text;
    // Two characters a level fit one digit and its comma; longer numbers just make the string
    // grow.
    text.reserve(values.size() * 2);
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) text.push_back(',');
        text += std::to_string(values[i]);
    }
    return text;
}

void PersistData::SaveStarData() {
    PlayerPrefs::SetString(LevelStarKey, JoinLevelList(levelStar));
}

::PersistData& GameLogic::PersistData() {
    return GameContext::Current().persistData.Get();
}

// Seconds until the refill, negative once it is overdue: stamp 1000 and interval 600 give 100 at
// moment 1500 and -100 at 1700. The constructor above calls this while the state is still being
// built, so it must not go through GameLogic::PersistData.
int GameLogic::GetFillLifeLastTime() {
    const int64_t now = GameLogic::TimeData().GetCurrentSeconds();
    const int64_t stamp =
        GameLogic::TimeData().StoredMoment(::PersistData::FillLifeTimeKey, static_cast<int>(now));
    // The 64-bit sum cannot wrap for a large stamp or interval; the clamp then brings it back into
    // the range of an int.
    const int64_t left = stamp + GameLogic::ConfigData().FillLifeInteval() - now;
    return static_cast<int>(std::clamp<int64_t>(left, INT_MIN, INT_MAX));
}
