/*
 * Turns a family, language and weight into a font file, and remembers each answer for the rest of
 * the process. Find looks in its table first and calls Match only for a request it has not met.
 * Match is built in one of two ways: for the web it tries file names in a preloaded folder,
 * elsewhere it asks fontconfig for the closest face.
 */
#include "engine/render/FontLookup.h"

#ifdef __EMSCRIPTEN__
#include <filesystem>
#else
#include <fontconfig/fontconfig.h>
#endif

#include <map>
#include <mutex>
#include <tuple>

namespace FontLookup {

namespace {

#ifdef __EMSCRIPTEN__
// The web page has no fontconfig: its fonts are the faces preloaded with it, named after their
// family and weight (scripts/web/subset-fonts.py); a family it lacks is drawn with DejaVu Sans.
constexpr const char* WebFonts = "/roost/fonts/";

// The language plays no part here. When the fallback is used, the result names DejaVu Sans rather
// than the family asked for.
std::optional<FontFile> Match(const std::string& family, const std::string&, bool bold) {
    // Spaces are left out of the name, so bold "DejaVu Sans" tries DejaVuSans-Bold.ttf, then
    // DejaVuSans-Bold.otf; an empty string means neither exists.
    auto file = [&](const std::string& name) {
        std::string stem;
        for (char c : name)
            if (c != ' ') stem += c;
        stem = std::string(WebFonts) + stem + (bold ? "-Bold" : "-Regular");
        for (const char* extension : {".ttf", ".otf"}) {
            if (std::filesystem::exists(stem + extension)) return stem + extension;
        }
        return std::string();
    };
    if (std::string path = file(family); !path.empty()) return FontFile{path, 0, family};
    if (std::string path = file("DejaVu Sans"); !path.empty())
        return FontFile{path, 0, "DejaVu Sans"};
    return std::nullopt;
}
#else
std::optional<FontFile> Match(const std::string& family, const std::string& language, bool bold) {
    // A configuration of our own, let go at once: fontconfig's global one would stay allocated
    // for the rest of the process.
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(language.c_str()));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    // The pattern holds its own copy of the set, so this one can go at once.
    FcLangSetDestroy(langs);
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must run before FcFontMatch, which expects a pattern with the
    // configuration's rules and the defaults filled in.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    std::optional<FontFile> found;
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
        FcChar8* file = nullptr;
        FcChar8* matchedFamily = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            // The match is the nearest font, not always the one requested, so its real family is
            // read back.
            FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily);
            // These strings belong to `match`, so they have to be used before it is destroyed.
            found = FontFile{reinterpret_cast<const char*>(file), index,
                             matchedFamily ? reinterpret_cast<const char*>(matchedFamily) : ""};
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return found;
}
#endif

}  // namespace

std::optional<FontFile> Find(const std::string& family, const std::string& language, bool bold) {
    static std::mutex mutex;
    static std::map<std::tuple<std::string, std::string, bool>, std::optional<FontFile>> known;
    // The lock is held through Match too, so two threads asking for the same font search only
    // once.
    std::lock_guard lock(mutex);
    auto key = std::make_tuple(family, language, bold);
    if (auto it = known.find(key); it != known.end()) return it->second;
    // A failed search is stored as well, so a font that was not found is not looked for again.
    return known[key] = Match(family, language, bold);
}

}  // namespace FontLookup
