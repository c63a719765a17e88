#pragma once
// The language table: texts by key, loaded at start-up from the language file of the player's
// choice (Settings), of --language, or else of the device's language ("Language/zh-cn", "zh-tw",
// "ko", "ja" or "default"), and loaded again when the player picks another language.
//
// File format: lines separated by CR LF; each line is a key, "=" and the text. Empty lines, lines
// with an unknown key and lines whose text itself holds "=" are skipped.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/Task.h"
#include "engine/platform/Application.h"
#include "game/shell/language/LanguageType.h"

// One language the game speaks: its code ("zh-CN"), its name in itself ("简体中文"), the name
// of its file ("zh-cn") and the language the engine draws its characters for.
struct KnownLanguage {
    const char* code;
    const char* nativeName;
    const char* fileName;
    SystemLanguage textLanguage;
};

class LanguageData {
public:
    std::map<LanguageType, std::string> descriptionDict;

    // The five languages, English first.
    static std::span<const KnownLanguage> KnownLanguages();
    // A known language by its code, ignoring case and taking "_" for "-" ("zh_cn"); nullptr for
    // any other.
    static const KnownLanguage* FindLanguage(std::string_view code);
    // The known codes joined by ", ", for messages.
    static std::string KnownCodes();
    // The code of a system language ("ja"); "en" for languages the game does not speak.
    static const char* CodeFor(SystemLanguage language);

    // A language for this run that wins over the stored choice (--language); empty for none.
    void SetLaunchLanguage(std::string code) { launchCode_ = std::move(code); }
    // The code of the language the table holds; empty before the first load.
    const std::string& LanguageCode() const { return languageCode_; }
    // The language start-up loads: --language, else the player's choice, else the device's.
    std::string ChosenLanguage() const;
    // --language, else the device's: the choice without the player's stored one.
    std::string LaunchOrDeviceLanguage() const;

    // Loads the chosen language; run once by start-up.
    Task LoadLanguageData();
    // Replaces the table with the file of a known language now and raises OnLanguageChange, so
    // every label redraws in it. False, with the table unchanged, for an unknown code or a file
    // that cannot be read; nothing happens when the table already holds that language.
    bool SwitchLanguage(std::string_view code);
    // Loads the file "Language/<name>" into the table; a missing or empty file leaves it as is.
    Task LoadData(std::string name);
    // The text of a key, or nothing when the table has none.
    std::optional<std::string> GetLangugeString(LanguageType type) const;

    // The file name for a system language.
    static const char* FileNameFor(SystemLanguage language);
    // Adds the lines of a file's text to the table.
    void ParseText(const std::string& text);
    // Bytes of the longest text an entry may have.
    static constexpr size_t MaxTextLength = 2000;

private:
    std::string launchCode_;
    std::string languageCode_;
};
