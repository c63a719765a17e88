#pragma once
// The player's lasting state: lives, gold, the highest level reached, the rescue total, the
// stars of each level and the music and sound switches. It is the only writer of these values
// to the preference store, raises the change events the lobby listens to, and reports each new
// total to its leaderboard.
//
// Preference keys (integers unless said otherwise):
//   "Gold"            gold balance                               default 0
//   "Life"            lives, 0 to 5                              default 5
//   "HighestLevel"    highest level unlocked                     default 1
//   "RescueBats"      rescue total                               default 0
//   "LevelStar"       text: every level's stars joined by ","    default empty
//   "IsOpenMusic"     1 on, 0 off (on only when exactly 1)       default 1
//   "IsOpenSound"     1 on, 0 off (on only when exactly 1)       default 1
//   "FillLifeTime"    game seconds of a life spent from 5        default now
//   "RewardGoldTime"  game seconds of the last free gold         default 0
//   "RankRewardTime"  game seconds of the last ranking reward    default 0
//   "Language"        text: the chosen language's code ("ja")    default empty: the device's
//   "ReduceFlashing"  1 on, 0 off: light shows as a soft glow    default 0
//   "BoosterRainbowPearl", "BoosterBlastBall", "BoosterFiveMoreBalls"
//                     boosters owned, used before any is bought  default 1: the first is a gift
//   "LevelBoosters"   text: for every level, joined by ",", the boosters its latest win took
//                     (BoosterBit flags, 0 for a win without)   default empty

#include <array>
#include <string>
#include <string_view>

#include "game/core/BoosterType.h"
#include "game/core/Constant.h"

class PersistData {
public:
    static constexpr int MaxLifeNum = 5;
    // Counters stop here instead of wrapping; nine digits still fit every strip of the lobby.
    static constexpr int MaxGold = 999'999'999;
    static constexpr int MaxRescueBats = 999'999'999;
    static constexpr int MaxStar = 3;

    // The preference keys, for every part that reads or writes them.
    static constexpr const char* GoldKey = "Gold";
    static constexpr const char* LifeKey = "Life";
    static constexpr const char* HighestLevelKey = "HighestLevel";
    static constexpr const char* RescueBatsKey = "RescueBats";
    static constexpr const char* LevelStarKey = "LevelStar";
    static constexpr const char* IsOpenMusicKey = "IsOpenMusic";
    static constexpr const char* IsOpenSoundKey = "IsOpenSound";
    static constexpr const char* FillLifeTimeKey = "FillLifeTime";
    static constexpr const char* RewardGoldTimeKey = "RewardGoldTime";
    static constexpr const char* RankRewardTimeKey = "RankRewardTime";
    static constexpr const char* LanguageKey = "Language";
    static constexpr const char* ReduceFlashingKey = "ReduceFlashing";
    static constexpr const char* LevelBoostersKey = "LevelBoosters";
    static constexpr int MaxBoosterOwned = 999;
    // "Booster" and the booster's name ("BoosterBlastBall").
    static std::string BoosterOwnedKey(BoosterType type);

    // Reads the stored state, each value brought into its range; lives are full again when their
    // refill came due while the game was closed.
    PersistData();

    int Life() const { return lifeNum; }
    bool IsFullLife() const { return lifeNum == MaxLifeNum; }
    int Gold() const { return goldNum; }
    int HighestLevel() const { return highestLevel; }
    int RescueBats() const { return rescueBats; }
    bool IsOpenMusic() const { return isOpenMuisc; }
    bool IsOpenSound() const { return isOpenSound; }

    // Nothing for 0 or less; the balance stops at MaxGold.
    void AddGold(int count);
    // False, changing nothing, when the balance is short (or the count is negative).
    bool SpendGold(int count);
    void FillLife();
    // False, changing nothing, when fewer lives are left (or the count is negative). Spending
    // from a full stock starts the refill clock.
    bool SpendLife(int count);
    // Up to the cap of 5; nothing for 0 or less.
    void AddLife(int count);
    // One more level unlocked, up to the last; reported even at the last.
    void AddHighestLevel();
    // Adds a won level's rescues, up to MaxRescueBats; 0 or less is an error and changes nothing.
    void AddRescueBats(int val);
    // Keeps the best stars of a level (1 to 110); other ids are an error.
    void SetLevelStar(int id, int star);
    // Stars of a level; 0 for ids outside 1 to 110.
    int GetLevelStar(int levelID) const;
    void SetMusicOnOff(bool isOn);
    void SetSoundOnOff(bool isOn);

    // The language the player chose ("ja"); empty for the device's language.
    const std::string& LanguageCode() const { return languageCode; }
    // Keeps the choice and switches every text to it at once (empty: back to the device's
    // language). An unknown code is refused with a warning and changes nothing.
    void SetLanguageCode(std::string code);
    // Light shows play as a soft glow instead of filling the play field with colour.
    bool IsReduceFlashing() const { return reduceFlashing; }
    void SetReduceFlashing(bool isOn);

    // Boosters owned, 0 to MaxBoosterOwned.
    int BoosterOwned(BoosterType type) const { return boosterOwned[static_cast<size_t>(type)]; }
    // Up to MaxBoosterOwned; nothing for 0 or less.
    void AddBooster(BoosterType type, int count);
    // False, changing nothing, when none is owned.
    bool TakeBooster(BoosterType type);
    // Keeps the boosters a win of a level (1 to 110) took; other ids are an error.
    void SetLevelBoosters(int id, int mask);
    // The boosters the latest win of a level took; 0 for none and for ids outside 1 to 110.
    int GetLevelBoosters(int levelID) const;

    // Reads "LevelStar" into the stars of the levels (0 to 3 each; anything else reads as the
    // nearest of these, and a piece that is no number as 0).
    void LoadLevelStar();
    // The stars of every level in a stars text, by the same rules.
    static std::array<int, Constant::MaxLevel> ParseLevelStars(std::string_view text);
    // Writes the stars of all levels as "LevelStar".
    void SaveStarData();

private:
    // A text of one number per level joined by ","; each piece brought into 0 to `most`.
    static std::array<int, Constant::MaxLevel> ParseLevelList(std::string_view text, int most);
    static std::string JoinLevelList(const std::array<int, Constant::MaxLevel>& values);
    void SaveBoosterOwned(BoosterType type);

    int lifeNum = MaxLifeNum;
    int goldNum = 0;
    std::array<int, Constant::MaxLevel> levelStar{};
    int highestLevel = 1;
    int rescueBats = 0;
    bool isOpenMuisc = true;
    bool isOpenSound = true;
    std::string languageCode;
    bool reduceFlashing = false;
    std::array<int, kBoosterTypes.size()> boosterOwned{};
    std::array<int, Constant::MaxLevel> levelBoosters{};
};
