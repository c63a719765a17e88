// Language files: any text fills the table with keys it knows and texts of a sane length.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzQuiet.h"
#include "game/shell/language/LanguageData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = QuietLog();
    (void)quiet;
    LanguageData table;
    table.ParseText(std::string(reinterpret_cast<const char*>(data), size));
    for (const auto& [key, text] : table.descriptionDict) {
        if (text.size() > LanguageData::MaxTextLength) __builtin_trap();
        (void)key;
    }
    return 0;
}
