#pragma once
// Finds font files through fontconfig by family, language and weight, so that text draws with
// whatever the system has installed where it has installed it.

#include <optional>
#include <string>

struct FontFile {
    std::string path;
    int index = 0;       // face inside a collection (.ttc)
    std::string family;  // the family fontconfig gave, which may differ from the one asked for
};

namespace FontLookup {

// The best installed face of `family` for `language` (an RFC 3066 name: "en", "ja", "ko",
// "zh-cn", "zh-tw"). When the family is missing, the closest face that covers the language
// (or any face at all) comes back with its own family name; nothing only when fontconfig knows
// no font. Answers are kept for the process.
std::optional<FontFile> Find(const std::string& family, const std::string& language, bool bold);

}  // namespace FontLookup
