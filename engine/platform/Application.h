#pragma once
// What the game knows about the application and the device it runs on. Values come from the
// desktop (environment, host name, data folder) and can be set by the command line or by tests.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// The kind of device the game believes it runs on; it chooses the input branch and the
// leaderboard variant. The desktop build reports Desktop unless told otherwise.
enum class RuntimePlatform { Desktop, Android, IPhonePlayer };

enum class SystemLanguage {
    English,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    Korean,
    Japanese,
    French,
    German,
    Spanish,
    Other,
};

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork
};

enum class DeviceType { Unknown, Handheld, Console, Desktop };

class Application {
public:
    // The folder of lasting data (progress, the device id, the stores): --data-dir, else
    // $XDG_DATA_HOME/roost, else ~/.local/share/roost. Created on first use, as are the two below.
    static std::filesystem::path PersistentDataPath();
    // Makes `path` the one folder of everything: data, configuration and state.
    static void SetPersistentDataPath(std::filesystem::path path);
    // Choices of this machine's (the window's shape): $XDG_CONFIG_HOME/roost, else
    // ~/.config/roost; the --data-dir folder when one is given.
    static std::filesystem::path ConfigPath();
    // What the program leaves behind (the logs): $XDG_STATE_HOME/roost, else
    // ~/.local/state/roost; the --data-dir folder when one is given.
    static std::filesystem::path StatePath();
    // False when no folder can be told for the user's files: no --data-dir, no absolute
    // $XDG_DATA_HOME and no home folder.
    static bool UserFoldersKnown();

    static RuntimePlatform Platform();
    static void SetPlatform(RuntimePlatform platform);
    static bool IsMobilePlatform();

    // The language of the device: --language, else LC_ALL, LC_MESSAGES, LANG.
    static SystemLanguage GetSystemLanguage();
    static void SetSystemLanguage(SystemLanguage language);
    // Reads a locale name ("ja_JP.UTF-8", "zh_TW", "zh-Hant", "ko") or a language name
    // ("Japanese").
    static SystemLanguage ParseLanguage(std::string_view name);
    static const char* LanguageName(SystemLanguage language);
    // The language the game's texts are shown in, which picks the glyph forms of characters
    // that several languages share (Han). The system language until the game sets one.
    static SystemLanguage TextLanguage();
    static void SetTextLanguage(SystemLanguage language);

    static NetworkReachability InternetReachability();
    static void SetInternetReachability(NetworkReachability reachability);

    // Frames per second the window loop aims at; 0 or less means as fast as the display allows.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);

    static std::string Version();

    // True when the current engine runs without a window (tests, tools, benchmarks): nobody is
    // there to watch or press anything.
    static bool IsBatchMode();

    // The system's clipboard and web browser, as the window provides them. Without a window the
    // clipboard is the process's own and no page opens (false, with a log line).
    struct DesktopHooks {
        std::function<bool(const std::string& text)> setClipboard;
        std::function<bool(const std::string& url)> openUrl;
    };
    static void SetDesktopHooks(DesktopHooks hooks);
    // Puts a text on the clipboard; false when the system would not take it.
    static bool SetClipboardText(const std::string& text);
    // The text the game last put on the clipboard.
    static std::string ClipboardText();
    // Opens a web page (http or https only: anything else is refused with a warning) in the
    // player's browser; false when none opened.
    static bool OpenURL(const std::string& url);

    // Asks the loop to end after this frame.
    static void Quit();
    // From now on SIGINT and SIGTERM end the loop after the frame in progress, as a normal quit
    // does (lasting data is saved, the log file flushed); a second one ends the process at once.
    static void QuitOnSignals();
    // Whether such a signal has arrived (the engine quits at the end of the frame).
    static bool QuitSignalled();
    // Forgets values set by tests and the command line.
    static void ResetForTests();
};

class SystemInfo {
public:
    // A stable identifier of this installation, kept in the data folder ("device-id").
    static std::string DeviceUniqueIdentifier();
    static std::string DeviceName();
    static std::string DeviceModel();
    static DeviceType GetDeviceType();
    static const char* DeviceTypeName(DeviceType type);
    static std::string OperatingSystem();
};
