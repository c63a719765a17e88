/*
 * Answers questions about the program's surroundings from one process-wide state object, filled by
 * the setters and otherwise by the environment, the user's folders and the operating system. A
 * value that was set wins over one worked out here, and the data path and the device id are kept
 * once found. The clipboard and the browser are reached through hooks, and their absence is
 * handled here. Signals take another path: the handler only leaves a number in a flag, which the
 * loop has to poll through QuitSignalled. No lock guards the shared state.
 */
#include "engine/platform/Application.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>

#include "engine/assets/AssetStore.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/platform/UserFolders.h"

namespace fs = std::filesystem;

namespace {
// The signal that arrived, or 0 for none. A volatile sig_atomic_t is a type that a signal handler
// may write while the normal code reads it.
volatile std::sig_atomic_t quitSignal = 0;

// Stores the number and nothing more: logging, allocating or taking a lock is not allowed in a
// handler, which can interrupt the program in the middle of any of these.
extern "C" void OnQuitSignal(int sig) {
    quitSignal = sig;
}

// An empty optional means "not set", so the getter works the value out. ResetForTests assigns a
// fresh object, so the initial values here are also the ones tests return to.
struct AppState {
    std::optional<fs::path> dataPath;
    // --data-dir: progress, settings and logs all in that one folder.
    bool oneFolder = false;
    RuntimePlatform platform = RuntimePlatform::Desktop;
    std::optional<SystemLanguage> language;
    std::optional<SystemLanguage> textLanguage;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    int targetFrameRate = 60;
    std::string deviceId;
    Application::DesktopHooks desktop;
    std::string clipboard;
};

// Built on the first call, so it can also be used while other files' static objects are being
// constructed.
AppState& State() {
    static AppState state;
    return state;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char gives for bytes above 127.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}
}  // namespace

namespace {
// The folder, created (private to the user) on first use.
const fs::path& Created(const fs::path& path) {
    std::error_code ec;
    // create_directories returns true only when it made a folder, so one that already existed
    // keeps the permissions its owner chose. A failure is logged and the path is returned all the
    // same: callers meet the error when they open a file.
    if (fs::create_directories(path, ec)) fs::permissions(path, fs::perms::owner_all, ec);
    if (ec) Debug::LogError("Data folder {0} cannot be created: {1}", path.string(), ec.message());
    return path;
}

// The game's folder under an XDG base folder; where no home is known at all (no $HOME, no entry
// in the user database, and the launcher refuses to start then without --data-dir), a folder of
// this user's in the temporary folder.
fs::path UserFolder(const char* variable, const char* fallback) {
    fs::path base = UserFolders::Base(variable, fallback);
    if (base.empty()) base = fs::temp_directory_path() / ("roost-" + std::to_string(getuid()));
    return base / "roost";
}
}  // namespace

fs::path Application::PersistentDataPath() {
    AppState& st = State();
    // Kept after the first call, so a later change of the environment does not move the data. The
    // configuration and state folders are worked out again at each call.
    if (!st.dataPath) st.dataPath = UserFolder("XDG_DATA_HOME", ".local/share");
    return Created(*st.dataPath);
}

fs::path Application::ConfigPath() {
    AppState& st = State();
    if (st.oneFolder) return PersistentDataPath();
    return Created(UserFolder("XDG_CONFIG_HOME", ".config"));
}

fs::path Application::StatePath() {
    AppState& st = State();
    if (st.oneFolder) return PersistentDataPath();
    return Created(UserFolder("XDG_STATE_HOME", ".local/state"));
}

bool Application::UserFoldersKnown() {
    return State().oneFolder || !UserFolders::Home().empty() ||
           !UserFolders::Base("XDG_DATA_HOME", "").empty();
}

void Application::SetPersistentDataPath(fs::path path) {
    State().dataPath = std::move(path);
    // Makes ConfigPath and StatePath return this folder too, instead of their own XDG folders.
    State().oneFolder = true;
}

RuntimePlatform Application::Platform() {
    return State().platform;
}
void Application::SetPlatform(RuntimePlatform platform) {
    State().platform = platform;
}
bool Application::IsMobilePlatform() {
    return State().platform != RuntimePlatform::Desktop;
}

SystemLanguage Application::ParseLanguage(std::string_view name) {
    std::string s = Lower(name);
    // The full names come first and match what LanguageName writes, in any case, so a stored name
    // reads back as the same value. "Unknown" matches none of them and ends as Other.
    if (s == "chinesesimplified") return SystemLanguage::ChineseSimplified;
    if (s == "chinesetraditional") return SystemLanguage::ChineseTraditional;
    if (s == "chinese") return SystemLanguage::Chinese;
    if (s == "korean") return SystemLanguage::Korean;
    if (s == "japanese") return SystemLanguage::Japanese;
    if (s == "english") return SystemLanguage::English;
    if (s == "french") return SystemLanguage::French;
    if (s == "german") return SystemLanguage::German;
    if (s == "spanish") return SystemLanguage::Spanish;
    // Locale names: language[_territory][.codeset][@modifier], or BCP 47 tags with '-'.
    std::string base = s.substr(0, s.find_first_of(".@"));
    // After this "zh-Hant-TW" is "zh_hant_tw", giving lang "zh" and rest "hant_tw"; "ja_JP.UTF-8"
    // has already lost its codeset and gives "ja" and "jp".
    std::replace(base.begin(), base.end(), '-', '_');
    std::string lang = base.substr(0, base.find('_'));
    std::string rest = base.find('_') == std::string::npos ? "" : base.substr(base.find('_') + 1);
    if (lang == "zh") {
        if (rest.empty()) return SystemLanguage::Chinese;
        // Territories must match whole, but "hant" only as a prefix, since a territory may follow
        // the script. Any other suffix, such as "cn" or "hans", means simplified.
        if (rest == "tw" || rest == "hk" || rest == "mo" || rest.starts_with("hant")) {
            return SystemLanguage::ChineseTraditional;
        }
        return SystemLanguage::ChineseSimplified;
    }
    if (lang == "ko") return SystemLanguage::Korean;
    if (lang == "ja") return SystemLanguage::Japanese;
    // "C" and "POSIX" are the locales of an unconfigured system; "C.UTF-8" arrives here as "c"
    // too.
    if (lang == "en" || lang == "c" || lang == "posix" || lang.empty())
        return SystemLanguage::English;
    if (lang == "fr") return SystemLanguage::French;
    if (lang == "de") return SystemLanguage::German;
    if (lang == "es") return SystemLanguage::Spanish;
    return SystemLanguage::Other;
}

const char* Application::LanguageName(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::English:
            return "English";
        case SystemLanguage::Chinese:
            return "Chinese";
        case SystemLanguage::ChineseSimplified:
            return "ChineseSimplified";
        case SystemLanguage::ChineseTraditional:
            return "ChineseTraditional";
        case SystemLanguage::Korean:
            return "Korean";
        case SystemLanguage::Japanese:
            return "Japanese";
        case SystemLanguage::French:
            return "French";
        case SystemLanguage::German:
            return "German";
        case SystemLanguage::Spanish:
            return "Spanish";
        case SystemLanguage::Other:
            return "Unknown";
    }
    // Reached only by a value outside the enumeration, such as a cast integer.
    return "Unknown";
}

SystemLanguage Application::GetSystemLanguage() {
    AppState& st = State();
    if (st.language) return *st.language;
    // The order is the POSIX precedence for messages. The first variable that is not empty
    // decides, even when its language is not supported: LC_ALL=pt_BR with LANG=ja_JP gives Other.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return ParseLanguage(v);
    }
    return SystemLanguage::English;
}

void Application::SetSystemLanguage(SystemLanguage language) {
    State().language = language;
}

SystemLanguage Application::TextLanguage() {
    const AppState& st = State();
    // The fallback is asked at each call, so until a text language is set this follows later
    // changes of the system language.
    return st.textLanguage ? *st.textLanguage : GetSystemLanguage();
}

void Application::SetTextLanguage(SystemLanguage language) {
    State().textLanguage = language;
}

NetworkReachability Application::InternetReachability() {
    return State().reachability;
}
void Application::SetInternetReachability(NetworkReachability r) {
    State().reachability = r;
}

int Application::TargetFrameRate() {
    return State().targetFrameRate;
}
void Application::SetTargetFrameRate(int fps) {
    State().targetFrameRate = fps;
}

std::string Application::Version() {
#ifdef ROOST_VERSION
    return ROOST_VERSION;
#else
    return "0.0.0";
#endif
}

void Application::SetDesktopHooks(DesktopHooks hooks) {
    State().desktop = std::move(hooks);
}

bool Application::SetClipboardText(const std::string& text) {
    AppState& st = State();
    // When the system refuses the text, the own copy stays as it was, so ClipboardText keeps
    // returning the last text accepted. Without a hook the copy is all there is.
    if (st.desktop.setClipboard && !st.desktop.setClipboard(text)) return false;
    st.clipboard = text;
    return true;
}

std::string Application::ClipboardText() {
    return State().clipboard;
}

bool Application::OpenURL(const std::string& url) {
    // A page, never a program or a file: the address comes from the settings.
    const std::string lower = Lower(url);
    if (lower.rfind("https://", 0) != 0 && lower.rfind("http://", 0) != 0) {
        Debug::LogWarning("Not opened: {0} is not a web page", url);
        return false;
    }
    AppState& st = State();
    if (!st.desktop.openUrl) {
        Debug::Log("No browser to open {0} without a window", url);
        return false;
    }
    if (!st.desktop.openUrl(url)) {
        Debug::LogWarning("The browser could not be opened on {0}", url);
        return false;
    }
    Debug::Log("Opened {0} in the browser", url);
    return true;
}

void Application::Quit() {
    if (Engine* e = Engine::Current()) e->Quit();
}

void Application::QuitOnSignals() {
    // A signal noted earlier must not end the loop that starts now.
    quitSignal = 0;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // The handler goes after one signal: a second one is not waited for, so a stuck loop can
    // still be interrupted.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    // SA_RESTART lets interrupted system calls that support it carry on instead of failing with
    // EINTR. SA_RESETHAND works for each signal separately: after a SIGINT, only SIGINT is back to
    // its default action.
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool Application::QuitSignalled() {
    return quitSignal != 0;
}

void Application::ResetForTests() {
    quitSignal = 0;
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    AppState& st = State();
    // Also drops the cached device id, the hooks and the clipboard, so the next test reads the id
    // from its own data folder.
    st = AppState{};
}

std::string SystemInfo::DeviceUniqueIdentifier() {
    AppState& st = State();
    if (!st.deviceId.empty()) return st.deviceId;
    fs::path file = Application::PersistentDataPath() / "device-id";
    std::string id;
    if (ReadWholeFile(file, id)) {
        // Drops the newline written after the id, along with any other character that is not a hex
        // digit.
        id.erase(
            std::remove_if(id.begin(), id.end(), [](unsigned char c) { return !std::isxdigit(c); }),
            id.end());
    }
    // A missing, cut or overlong file fails this test and gets a new id: 32 digits of 4 bits each,
    // 128 random bits.
    if (id.size() != 32) {
        std::random_device rd;
        std::uniform_int_distribution<int> hex(0, 15);
        id.clear();
        for (int i = 0; i < 32; ++i)
            id += "0123456789abcdef"[hex(rd)];
        fs::path tmp = file;
        tmp += ".tmp";
        // The stream is a temporary, closed at the end of this statement, so the text is written
        // out before the rename. Renaming within one folder replaces the old file in one step, and
        // no reader sees half an id.
        std::ofstream(tmp) << id << "\n";
        std::error_code ec;
        // An empty folder in the way (left by some tool) is cleared; anything else is reported,
        // and the scratch file never stays behind.
        if (fs::is_directory(file, ec) && fs::is_empty(file, ec)) fs::remove(file, ec);
        fs::rename(tmp, file, ec);
        if (ec) {
            // Copied first, because the remove below overwrites ec.
            const std::string why = ec.message();
            fs::remove(tmp, ec);
            Debug::LogWarning(
                "The device id cannot be kept in {0} ({1}); a new one is made each run",
                file.string(), why);
        }
    }
    // Kept even when the file could not be written, so the id stays the same for the whole run.
    st.deviceId = id;
    return id;
}

std::string SystemInfo::DeviceName() {
    char host[256] = {};
    // The last byte is held back and stays zero, because gethostname need not terminate a name it
    // cuts short.
    if (gethostname(host, sizeof host - 1) == 0 && host[0]) return host;
    return "Desktop";
}

std::string SystemInfo::DeviceModel() {
    utsname u{};
    if (uname(&u) == 0) return std::string(u.machine);
    return "PC";
}

DeviceType SystemInfo::GetDeviceType() {
    return Application::IsMobilePlatform() ? DeviceType::Handheld : DeviceType::Desktop;
}

const char* SystemInfo::DeviceTypeName(DeviceType type) {
    switch (type) {
        case DeviceType::Handheld:
            return "Handheld";
        case DeviceType::Console:
            return "Console";
        case DeviceType::Desktop:
            return "Desktop";
        default:
            return "Unknown";
    }
}

std::string SystemInfo::OperatingSystem() {
    utsname u{};
    if (uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
}

bool Application::IsBatchMode() {
    Engine* engine = Engine::Current();
    // No engine at all counts as batch mode too.
    return !engine || engine->GetModule<HeadlessBackend>() != nullptr;
}
