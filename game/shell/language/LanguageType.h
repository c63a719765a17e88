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
    LanguageType::ShareGameDescription,
};

// The member's name ("NotLoginDescription"); "Unknown" for a value outside the list.
const char* LanguageTypeName(LanguageType type);
// A member by its exact name, or a decimal number taken as that value; white space around it is
// ignored. Nothing for anything else.
std::optional<LanguageType> ParseLanguageType(std::string_view text);
