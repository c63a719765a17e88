#pragma once
// The keys of the language table. Each language file holds one line per key: the key's name,
// "=", the text.

#include <cstdint>
#include <optional>
#include <string_view>

enum class LanguageType : int32_t {
    InvalidDescription = -1,  // a label's default; never present in a file
    RewardGoldDescription = 0,
    VideoPlayDescription = 1,
    GoldPlayDescription = 2,  // "{0}" is the gold cost
    CanNotPlayDescription = 3,
    ShowTargetDescription = 4,
    ReliveGameDescription = 5,
    VideoAddBallDescription = 6,
    LevelLimitDescription = 7,
    NetworkBreakDescription = 8,
    GoldNotEnoughDescription = 9,
    NotLoginDescription = 10,
    RankRewardDescription = 11,
    AlreadyRewardDescription = 12,
    LoadErrorDescription = 13,
    DevelopmentDescription = 14,
    NotifyGoldRewardDescription = 15,
    NotifyLifeFullDescription = 16,
    CallPlayerBackDescription = 17,
    ShareGameDescription = 18,
    LevelTitleDescription = 19,    // the level in the top bar; "{0}" is its number
    LevelNumberDescription = 20,   // the level on the result pages; "{0}" is its number
    SuccessTitleDescription = 21,  // title of the success page
    FailureTitleDescription = 22,  // title of the failure page
    PetsWaitingDescription = 23,   // line of the failure page
    NiceWordDescription = 24,      // the word of the "Nice" light show
    PerfactWordDescription = 25,   // the word of the "Perfact" light show
    ScoreDescription = 26,         // the score on the result pages; "{0}" is the score
    RankingTitleDescription = 27,  // title of the ranking dialog
    LevelMissingDescription = 28,  // a level that cannot be opened; the game goes back to the map
    // The lobby and its dialogs.
    PlayDescription = 40,            // the lobby's play button
    SettingsTitleDescription = 41,   // title of the settings dialog
    MusicDescription = 42,           // the music switch
    SoundDescription = 43,           // the sound switch
    ReduceFlashingDescription = 44,  // the reduce-flashing switch
    LanguageDescription = 45,        // the language choice
    ShareDescription = 46,           // the share button
    RateDescription = 47,            // the rating button
    NoLifeTitleDescription = 48,     // title of the no-life dialog
    FreeGoldTitleDescription = 49,   // title of the free-gold dialog
    OkDescription = 50,              // a button that only closes a dialog
    LifeRefillDescription = 51,      // before the time until the lives are full again
    NextGoldDescription = 52,        // before the time until the free gold is ready again
    // Leaving, quitting, locked levels, sharing.
    LeaveLevelDescription = 53,   // the question before leaving a level
    LeaveDescription = 54,        // the button that leaves the level
    KeepPlayingDescription = 55,  // the button that goes back to the level
    QuitGameDescription = 56,     // the question before quitting from the lobby
    QuitDescription = 57,         // the button that quits
    StayDescription = 58,         // the button that stays in the game
    // A tap on a locked level; "{0}" is that level, "{1}" the one that opens it.
    LevelLockedDescription = 59,
    ShareCopiedDescription = 60,  // after Share put its message on the clipboard
    // The gesture hints of the first levels.
    HintAimDescription = 61,     // the first level's hint
    HintBounceDescription = 62,  // the second level's hint
    HintSwapDescription = 63,    // the third level's hint
    // What the game says when it cannot keep the progress.
    FolderInUseTitleDescription = 70,  // title of the screen of a second copy on one data folder
    FolderInUseDescription = 71,       // "{0}" is the data folder
    SaveFailedDescription = 72,    // the progress waits in memory for the disk; "{0}" is the reason
    SaveLostDescription = 73,      // the store could not be opened: kept until the game ends
    SaveRestoredDescription = 74,  // the waiting progress has been saved after all
    // The boosters of a level.
    RainbowPearlDescription = 80,     // the rainbow pearl booster's name
    BlastBallDescription = 81,        // the blast ball booster's name
    FiveMoreBallsDescription = 82,    // the five-more-balls booster's name
    BoosterConfirmDescription = 83,   // asked before a dear one; "{0}" its name, "{1}" the gold
    BoosterBuyDescription = 84,       // the button that buys it
    WonWithBoostersDescription = 85,  // on the success page of a win that took boosters
};

// Every key a file may hold, in value order.
inline constexpr LanguageType kLanguageKeys[] = {
    LanguageType::RewardGoldDescription,     LanguageType::VideoPlayDescription,
    LanguageType::GoldPlayDescription,       LanguageType::CanNotPlayDescription,
    LanguageType::ShowTargetDescription,     LanguageType::ReliveGameDescription,
    LanguageType::VideoAddBallDescription,   LanguageType::LevelLimitDescription,
    LanguageType::NetworkBreakDescription,   LanguageType::GoldNotEnoughDescription,
    LanguageType::NotLoginDescription,       LanguageType::RankRewardDescription,
    LanguageType::AlreadyRewardDescription,  LanguageType::LoadErrorDescription,
    LanguageType::DevelopmentDescription,    LanguageType::NotifyGoldRewardDescription,
    LanguageType::NotifyLifeFullDescription, LanguageType::CallPlayerBackDescription,
    LanguageType::ShareGameDescription,      LanguageType::LevelTitleDescription,
    LanguageType::LevelNumberDescription,    LanguageType::SuccessTitleDescription,
    LanguageType::FailureTitleDescription,   LanguageType::PetsWaitingDescription,
    LanguageType::NiceWordDescription,       LanguageType::PerfactWordDescription,
    LanguageType::ScoreDescription,          LanguageType::RankingTitleDescription,
    LanguageType::LevelMissingDescription,   LanguageType::PlayDescription,
    LanguageType::SettingsTitleDescription,  LanguageType::MusicDescription,
    LanguageType::SoundDescription,          LanguageType::ReduceFlashingDescription,
    LanguageType::LanguageDescription,       LanguageType::ShareDescription,
    LanguageType::RateDescription,           LanguageType::NoLifeTitleDescription,
    LanguageType::FreeGoldTitleDescription,  LanguageType::OkDescription,
    LanguageType::LifeRefillDescription,     LanguageType::NextGoldDescription,
    LanguageType::LeaveLevelDescription,     LanguageType::LeaveDescription,
    LanguageType::KeepPlayingDescription,    LanguageType::QuitGameDescription,
    LanguageType::QuitDescription,           LanguageType::StayDescription,
    LanguageType::LevelLockedDescription,    LanguageType::ShareCopiedDescription,
    LanguageType::HintAimDescription,        LanguageType::HintBounceDescription,
    LanguageType::HintSwapDescription,       LanguageType::FolderInUseTitleDescription,
    LanguageType::FolderInUseDescription,    LanguageType::SaveFailedDescription,
    LanguageType::SaveLostDescription,       LanguageType::SaveRestoredDescription,
    LanguageType::RainbowPearlDescription,   LanguageType::BlastBallDescription,
    LanguageType::FiveMoreBallsDescription,  LanguageType::BoosterConfirmDescription,
    LanguageType::BoosterBuyDescription,     LanguageType::WonWithBoostersDescription,
};

// The member's name ("NotLoginDescription"); "Unknown" for a value outside the list.
const char* LanguageTypeName(LanguageType type);
// A member by its exact name, or a decimal number taken as that value; white space around it is
// ignored. Nothing for anything else.
std::optional<LanguageType> ParseLanguageType(std::string_view text);
