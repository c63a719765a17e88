#pragma once
// The language table: texts by key, loaded once at start-up from the language file of the
// device's language ("Language/zh-cn", "zh-tw", "ko", "ja" or "default").
//
// File format: lines separated by CR LF; each line is a key, "=" and the text. Empty lines, lines
// with an unknown key and lines whose text itself holds "=" are skipped.

#include <map>
#include <optional>
#include <string>

#include "engine/core/Task.h"
#include "engine/platform/Application.h"
#include "game/shell/language/LanguageType.h"

class LanguageData {
public:
    std::map<LanguageType, std::string> descriptionDict;

    // Chooses the file by the system language and loads it; run once by start-up.
    Task LoadLanguageData();
    // Loads the file "Language/<name>" into the table; a missing or empty file leaves it as is.
    Task LoadData(std::string name);
    // The text of a key, or nothing when the table has none.
    std::optional<std::string> GetLangugeString(LanguageType type) const;

    // The file name for a system language.
    static const char* FileNameFor(SystemLanguage language);
    // Adds the lines of a file's text to the table.
    void ParseText(const std::string& text);
};
