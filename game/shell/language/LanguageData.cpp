// LanguageData, and the part of GameLogic that reaches it: LanguageData.

#include "game/shell/language/LanguageData.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/core/Debug.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/shell/state/PersistData.h"

namespace {

// Pieces of `text` between the separators, empty pieces dropped.
std::vector<std::string_view> Split(std::string_view text, std::string_view separator) {
    // The pieces are views into `text`, so they last only as long as its characters do. The
    // separator must not be empty, or start would never advance.
    std::vector<std::string_view> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t at = text.find(separator, start);
        // With no separator left, the tail becomes the last piece and start then lands beyond
        // text.size(), which ends the loop.
        if (at == std::string_view::npos) at = text.size();
        // Neighbouring separators, or one at either end, make at equal to start and add nothing:
        // "a==b" split at "=" gives just "a" and "b".
        if (at > start) out.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    return out;
}

std::string_view Trim(std::string_view s) {
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    const size_t first = s.find_first_not_of(kSpace);
    // Text of white space alone has no first character to keep; substr would throw if it were
    // given npos as its start.
    if (first == std::string_view::npos) return {};
    // For " ko " the first kept index is 1 and the last is 2, so the length is 2 - 1 + 1 = 2.
    return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

}  // namespace

// ParseLanguageType compares the keys of a language file with these strings, so changing one, even
// to mend its spelling, stops lines with the old spelling from being found. A new key needs both a
// case here and an entry in kLanguageKeys to be read by name.
const char* LanguageTypeName(LanguageType type) {
    switch (type) {
        case LanguageType::InvalidDescription:
            return "InvalidDescription";
        case LanguageType::RewardGoldDescription:
            return "RewardGoldDescription";
        case LanguageType::VideoPlayDescription:
            return "VideoPlayDescription";
        case LanguageType::GoldPlayDescription:
            return "GoldPlayDescription";
        case LanguageType::CanNotPlayDescription:
            return "CanNotPlayDescription";
        case LanguageType::ShowTargetDescription:
            return "ShowTargetDescription";
        case LanguageType::ReliveGameDescription:
            return "ReliveGameDescription";
        case LanguageType::VideoAddBallDescription:
            return "VideoAddBallDescription";
        case LanguageType::LevelLimitDescription:
            return "LevelLimitDescription";
        case LanguageType::NetworkBreakDescription:
            return "NetworkBreakDescription";
        case LanguageType::GoldNotEnoughDescription:
            return "GoldNotEnoughDescription";
        case LanguageType::NotLoginDescription:
            return "NotLoginDescription";
        case LanguageType::RankRewardDescription:
            return "RankRewardDescription";
        case LanguageType::AlreadyRewardDescription:
            return "AlreadyRewardDescription";
        case LanguageType::LoadErrorDescription:
            return "LoadErrorDescription";
        case LanguageType::DevelopmentDescription:
            return "DevelopmentDescription";
        case LanguageType::NotifyGoldRewardDescription:
            return "NotifyGoldRewardDescription";
        case LanguageType::NotifyLifeFullDescription:
            return "NotifyLifeFullDescription";
        case LanguageType::CallPlayerBackDescription:
            return "CallPlayerBackDescription";
        case LanguageType::ShareGameDescription:
            return "ShareGameDescription";
        case LanguageType::LevelTitleDescription:
            return "LevelTitleDescription";
        case LanguageType::LevelNumberDescription:
            return "LevelNumberDescription";
        case LanguageType::SuccessTitleDescription:
            return "SuccessTitleDescription";
        case LanguageType::FailureTitleDescription:
            return "FailureTitleDescription";
        case LanguageType::PetsWaitingDescription:
            return "PetsWaitingDescription";
        case LanguageType::NiceWordDescription:
            return "NiceWordDescription";
        case LanguageType::PerfactWordDescription:
            return "PerfactWordDescription";
        case LanguageType::ScoreDescription:
            return "ScoreDescription";
        case LanguageType::RankingTitleDescription:
            return "RankingTitleDescription";
        case LanguageType::PlayDescription:
            return "PlayDescription";
        case LanguageType::SettingsTitleDescription:
            return "SettingsTitleDescription";
        case LanguageType::MusicDescription:
            return "MusicDescription";
        case LanguageType::SoundDescription:
            return "SoundDescription";
        case LanguageType::ReduceFlashingDescription:
            return "ReduceFlashingDescription";
        case LanguageType::LanguageDescription:
            return "LanguageDescription";
        case LanguageType::ShareDescription:
            return "ShareDescription";
        case LanguageType::RateDescription:
            return "RateDescription";
        case LanguageType::NoLifeTitleDescription:
            return "NoLifeTitleDescription";
        case LanguageType::FreeGoldTitleDescription:
            return "FreeGoldTitleDescription";
        case LanguageType::OkDescription:
            return "OkDescription";
        case LanguageType::LifeRefillDescription:
            return "LifeRefillDescription";
        case LanguageType::NextGoldDescription:
            return "NextGoldDescription";
        case LanguageType::LevelMissingDescription:
            return "LevelMissingDescription";
        case LanguageType::FolderInUseTitleDescription:
            return "FolderInUseTitleDescription";
        case LanguageType::FolderInUseDescription:
            return "FolderInUseDescription";
        case LanguageType::SaveFailedDescription:
            return "SaveFailedDescription";
        case LanguageType::SaveLostDescription:
            return "SaveLostDescription";
        case LanguageType::SaveRestoredDescription:
            return "SaveRestoredDescription";
        case LanguageType::LeaveLevelDescription:
            return "LeaveLevelDescription";
        case LanguageType::LeaveDescription:
            return "LeaveDescription";
        case LanguageType::KeepPlayingDescription:
            return "KeepPlayingDescription";
        case LanguageType::QuitGameDescription:
            return "QuitGameDescription";
        case LanguageType::QuitDescription:
            return "QuitDescription";
        case LanguageType::StayDescription:
            return "StayDescription";
        case LanguageType::LevelLockedDescription:
            return "LevelLockedDescription";
        case LanguageType::ShareCopiedDescription:
            return "ShareCopiedDescription";
        case LanguageType::HintAimDescription:
            return "HintAimDescription";
        case LanguageType::HintBounceDescription:
            return "HintBounceDescription";
        case LanguageType::HintSwapDescription:
            return "HintSwapDescription";
        case LanguageType::RainbowPearlDescription:
            return "RainbowPearlDescription";
        case LanguageType::BlastBallDescription:
            return "BlastBallDescription";
        case LanguageType::FiveMoreBallsDescription:
            return "FiveMoreBallsDescription";
        case LanguageType::BoosterConfirmDescription:
            return "BoosterConfirmDescription";
        case LanguageType::BoosterBuyDescription:
            return "BoosterBuyDescription";
        case LanguageType::WonWithBoostersDescription:
            return "WonWithBoostersDescription";
    }
    // Values without a case do occur: ParseLanguageType turns a number such as "999" into a
    // LanguageType without checking it against the members.
    return "Unknown";
}

// Names are tried before numbers, and only white space at the ends is forgiven: a name in another
// case matches nothing and then fails as a number too.
std::optional<LanguageType> ParseLanguageType(std::string_view text) {
    text = Trim(text);
    if (text.empty()) return std::nullopt;
    // kLanguageKeys leaves this member out because it lists only what a file may hold, so the loop
    // below would miss it.
    if (text == "InvalidDescription") return LanguageType::InvalidDescription;
    for (LanguageType t : kLanguageKeys) {
        if (text == LanguageTypeName(t)) return t;
    }
    // std::from_chars takes a minus sign but refuses a plus, so one leading plus is removed: "+40"
    // is read as 40, which is PlayDescription.
    std::string_view digits = text.front() == '+' ? text.substr(1) : text;
    int32_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text must be used up: "40x" stops at the x and is refused. A lone "+" leaves no
    // digits, and a number too large for int32_t sets ec, so both give nothing as well.
    if (ec == std::errc() && end == digits.data() + digits.size()) {
        return static_cast<LanguageType>(value);
    }
    return std::nullopt;
}

std::span<const KnownLanguage> LanguageData::KnownLanguages() {
    // Static storage lets the span, and the pointers FindLanguage hands out, stay valid for the
    // whole run, even across a co_await. Each code that CodeFor returns must have a row here,
    // because its callers use the row found without testing for null.
    static constexpr KnownLanguage kLanguages[] = {
        {"en", "English", "default", SystemLanguage::English},
        {"zh-CN", "简体中文", "zh-cn", SystemLanguage::ChineseSimplified},
        {"zh-TW", "繁體中文", "zh-tw", SystemLanguage::ChineseTraditional},
        {"ko", "한국어", "ko", SystemLanguage::Korean},
        {"ja", "日本語", "ja", SystemLanguage::Japanese},
    };
    return kLanguages;
}

// Returns the table's own row, so callers get the table's spelling of the code whatever spelling
// came in. An empty code matches no row, which is how an unset launch language falls through to
// the next choice.
const KnownLanguage* LanguageData::FindLanguage(std::string_view code) {
    auto same = [](std::string_view a, std::string_view b) {
        // Equal lengths make b[i] valid for every i, and rule out prefixes: "zh" does not match
        // "zh-CN".
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            // Only the caller's code has "_" replaced, as the table's codes are written with "-".
            // With both sides then lowered, "zh_cn" and "zh-CN" meet as "zh-cn".
            char x = a[i] == '_' ? '-' : a[i];
            char y = b[i];
            if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
            if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
            if (x != y) return false;
        }
        return true;
    };
    for (const KnownLanguage& language : KnownLanguages()) {
        if (same(code, language.code)) return &language;
    }
    return nullptr;
}

std::string LanguageData::KnownCodes() {
    std::string out;
    for (const KnownLanguage& language : KnownLanguages()) {
        // The text is empty only before the first code, so no separator leads the list: "en,
        // zh-CN, zh-TW, ko, ja".
        if (!out.empty()) out += ", ";
        out += language.code;
    }
    return out;
}

const char* LanguageData::CodeFor(SystemLanguage language) {
    switch (language) {
        // A system that reports Chinese without saying which script gets the simplified texts.
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseSimplified:
            return "zh-CN";
        case SystemLanguage::ChineseTraditional:
            return "zh-TW";
        case SystemLanguage::Korean:
            return "ko";
        case SystemLanguage::Japanese:
            return "ja";
        default:
            return "en";
    }
}

const char* LanguageData::FileNameFor(SystemLanguage language) {
    // The lookup cannot come back null, since CodeFor returns only codes from the table: Korean
    // gives "ko", whose row names the file "ko".
    return FindLanguage(CodeFor(language))->fileName;
}

std::string LanguageData::ChosenLanguage() const {
    // A launch code that matches no language is passed over here, so a mistyped one still leaves
    // the player's stored choice in force.
    if (FindLanguage(launchCode_)) return LaunchOrDeviceLanguage();
    if (const KnownLanguage* chosen = FindLanguage(GameLogic::PersistData().LanguageCode())) {
        // Returning the row's code rather than the stored text matters to SwitchLanguage, which
        // compares codes exactly.
        return chosen->code;
    }
    return LaunchOrDeviceLanguage();
}

// Ends in CodeFor, so there is a result even when nothing was chosen, and that result is a code
// FindLanguage knows.
std::string LanguageData::LaunchOrDeviceLanguage() const {
    if (const KnownLanguage* launch = FindLanguage(launchCode_)) return launch->code;
    return CodeFor(Application::GetSystemLanguage());
}

Task LanguageData::LoadLanguageData() {
    // ChosenLanguage returns only codes from the table, so the row is used without a null test. It
    // points into static data and outlives the temporary string.
    const KnownLanguage* language = FindLanguage(ChosenLanguage());
    co_await LoadData(language->fileName);
    // A file that could not be read leaves the language open, so picking it again retries.
    if (!descriptionDict.empty()) languageCode_ = language->code;
    // This runs even if the file could not be read, so the engine's text language follows the
    // choice while languageCode_ stays as it was.
    Application::SetTextLanguage(language->textLanguage);
    // Labels of the first scene may have drawn themselves before the table came: they catch up.
    if (!descriptionDict.empty()) EngineProxy::ChangeLanguage();
}

Task LanguageData::LoadData(std::string name) {
    auto request = AssetStore::Instance().LoadAsync(Debug::Format("Language/{0}", name));
    co_await *request;
    auto text = request->As<TextAsset>();
    if (!text || text->Text().empty()) co_return;
    // ParseText adds without clearing first, so loading over a filled table would keep the old
    // text of each key already there.
    ParseText(text->Text());
}

bool LanguageData::SwitchLanguage(std::string_view code) {
    const KnownLanguage* language = FindLanguage(code);
    if (!language) {
        Debug::LogWarning("LanguageData: there is no language {0} (known: {1})", code,
                          KnownCodes());
        return false;
    }
    // After a failed start-up load languageCode_ is still empty, so this shortcut is not taken and
    // the file is tried again.
    if (languageCode_ == language->code) return true;
    // The file is a few kilobytes: read at once, so the new language shows in this frame.
    auto text =
        AssetStore::Instance().Load<TextAsset>(Debug::Format("Language/{0}", language->fileName));
    // The file is parsed into a separate object for two reasons: ParseText keeps the first text of
    // a key, so the old language would win in the live table, and a failed read must leave that
    // table untouched.
    LanguageData loaded;
    if (text) loaded.ParseText(text->Text());
    // A file that was read but held no usable line counts as a failure too.
    if (loaded.descriptionDict.empty()) {
        Debug::LogError("LanguageData: the texts of {0} could not be read; {1} stays",
                        language->code,
                        languageCode_.empty() ? "the current table" : languageCode_);
        return false;
    }
    // The whole table is replaced, so a key absent from the new file has no text rather than one
    // in the old language. Table and code are both in place before ChangeLanguage, so that whoever
    // looks up a text during it gets the new one. This method does not itself store the choice in
    // PersistData.
    descriptionDict = std::move(loaded.descriptionDict);
    languageCode_ = language->code;
    Application::SetTextLanguage(language->textLanguage);
    EngineProxy::ChangeLanguage();
    return true;
}

void LanguageData::ParseText(const std::string& text) {
    // From here on the lines and pieces are views into `text`; a text is copied only when it
    // enters the table.
    std::string_view body = text;
    // Editors that save a byte-order mark would otherwise spoil the first key.
    if (body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
    // Only the pair CR LF ends a line. Entries separated by a bare LF run together into one line,
    // which then has too many pieces and is dropped.
    for (std::string_view line : Split(body, "\r\n")) {
        std::vector<std::string_view> pieces = Split(line, "=");
        // "OkDescription=" gives one piece and "OkDescription=a=b" gives three, so both are
        // skipped, and a lookup of that key finds nothing instead of an empty text.
        if (pieces.size() != 2) continue;
        // The key is trimmed while being parsed, but the text is not: spaces after the "=" stay
        // part of it.
        std::optional<LanguageType> key = ParseLanguageType(pieces[0]);
        if (!key) continue;
        // No label holds more than a few lines; a runaway entry would stall every draw of it.
        if (pieces[1].size() > MaxTextLength) {
            // The limit counts bytes, not characters: exactly 2000 still passes, which in UTF-8 is
            // about 666 Chinese characters of three bytes each.
            Debug::LogWarning(
                "LanguageData: the text of {0} is {1} bytes long, more than {2}; "
                "left out",
                LanguageTypeName(*key), pieces[1].size(), MaxTextLength);
            // The key has not been entered yet, so a later line with a shorter text can still fill
            // it.
            continue;
        }
        // A key given twice keeps its first text.
        if (!descriptionDict.emplace(*key, std::string(pieces[1])).second) {
            // Name and number count as the same key: after a line for "PlayDescription", a line
            // for "40" ends up here.
            Debug::LogWarning("LanguageData: {0} is given twice; the first text is kept",
                              LanguageTypeName(*key));
        }
    }
}

// Hands out a copy, which stays valid when SwitchLanguage replaces the table. A missing key is
// kept apart from a text so that callers can supply their own, as SaveNotice does with value_or.
std::optional<std::string> LanguageData::GetLangugeString(LanguageType type) const {
    auto it = descriptionDict.find(type);
    if (it == descriptionDict.end()) return std::nullopt;
    return it->second;
}

::LanguageData& GameLogic::LanguageData() {
    // The current context is asked on every call instead of the table being remembered, so the
    // result follows whichever context is current.
    return GameContext::Current().languageData.Get();
}
