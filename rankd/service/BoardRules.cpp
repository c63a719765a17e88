/*
 * Checks what a player sends before it is stored: score values per board, and names. Both checks
 * return an empty string for acceptable input and otherwise the reason, which BoardStore hands on
 * in its refusal. The growth rate and allowance are only looked up here; the report script in
 * BoardStore applies them to the player's stored best.
 */
#include "rankd/service/BoardRules.h"

#include "rankd/protocol/RankWire.h"

namespace rankd {

std::string BoardRules::CheckValue(std::string_view board, int64_t value) const {
    if (value < 0) return "a score is never negative";
    if (value > rankwire::kMaxValue) return "a score is at most 2147483647";
    if (board == "level" && (value < 1 || value > levelCount))
        return "the level board counts levels 1 to " + std::to_string(levelCount);
    return {};
}

// A negative rate makes the report script skip the growth test, so for such a board CheckValue is
// the only limit.
double BoardRules::RatePerSecond(std::string_view board) const {
    if (board == "rescue") return rescuePerSecond;
    if (board == "wealth") return wealthPerSecond;
    return -1;
}

int64_t BoardRules::Allowance(std::string_view board) const {
    if (board == "rescue") return rescueAllowance;
    if (board == "wealth") return wealthAllowance;
    return 0;
}

std::string CheckName(std::string_view name) {
    if (name.empty()) return "a name is needed";
    if (name.front() == ' ' || name.back() == ' ') return "a name has no blank at either end";
    size_t chars = 0;
    for (size_t i = 0; i < name.size();) {
        const auto c = static_cast<unsigned char>(name[i]);
        size_t len = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            len = 1, cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07;
        } else {
            return "a name is UTF-8 text";
        }
        // A sequence cut off by the end of the name must stop here, or the loop below would read
        // past it.
        if (i + len > name.size()) return "a name is UTF-8 text";
        for (size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(name[i + k]);
            if ((cc & 0xC0) != 0x80) return "a name is UTF-8 text";
            // Each following byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
            // 0xE9.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past Unicode are not text.
        static constexpr uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return "a name is UTF-8 text";
        if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0x2028 || cp == 0x2029)
            return "a name has no control characters";
        // The range test must precede the cast: U+013C cut to one byte would be 0x3C and pass for
        // '<'.
        if (cp < 0x80 &&
            std::string_view("<>&\"'\\/`{}").find(static_cast<char>(cp)) != std::string_view::npos)
            return "a name has none of the signs < > & \" ' \\ / ` { }";
        i += len;
        ++chars;
    }
    // Code points are counted, not bytes, so 24 characters can take up to 96 bytes.
    if (chars > kMaxNameLength)
        return "a name has at most " + std::to_string(kMaxNameLength) + " characters";
    return {};
}

}  // namespace rankd
