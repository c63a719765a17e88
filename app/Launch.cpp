// Start-up shared by the game's entry points (the desktop's app/main.cpp and the web page's
// app/web_main.cpp): the command line, the data check, the options, and the progress kept at
// the end.

#include "app/Launch.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetFolders.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/PrivateFolder.h"
#include "game/core/Constant.h"
#include "game/core/GameLogic.h"
#include "game/diagnostics/DebugOverlaySwitch.h"
#include "game/diagnostics/LogWriter.h"
#include "game/shell/language/LanguageData.h"
#include "services/games/GamesServices.h"
#include "services/settings/Settings.h"

namespace {

// False, with the reason in `error`, when a --set pair is refused.
bool ApplyOptions(const LaunchOptions& o, std::string& error) {
    if (!o.dataDir.empty()) Application::SetPersistentDataPath(o.dataDir);
    if (!o.language.empty()) GameLogic::LanguageData().SetLaunchLanguage(o.language);
    if (o.platform == "android") Application::SetPlatform(RuntimePlatform::Android);
    if (o.platform == "ios") Application::SetPlatform(RuntimePlatform::IPhonePlayer);
    if (o.seed) Random::InitState(static_cast<int>(*o.seed));
    DebugOverlaySwitch::SetShown(o.debugOverlay);
    // The automated player answers no dialogs: the start-up offer would stand in its way for
    // ever. A --set of its own still holds.
    if (o.autoplay) Settings::Override("Ads.StartupOffer", "false");
    if (!Settings::ApplyOverrides(o.settings, error)) return false;
    // The desktop has no reachability query of its own; the setting plays the device's answer.
    const std::string reach = Settings::Get("Network.Reachability");
    if (reach == "none") Application::SetInternetReachability(NetworkReachability::NotReachable);
    if (reach == "carrier")
        Application::SetInternetReachability(NetworkReachability::ReachableViaCarrierDataNetwork);
    if (!reach.empty() && reach != "none" && reach != "carrier" && reach != "lan")
        Debug::LogWarning("Network.Reachability \"{0}\" is not lan, carrier or none; taken as lan",
                          reach);
    return true;
}

// The game cannot start without its data; say where it was looked for and what makes it: a
// build folder that has not made it yet is built again, a broken or moved installation is
// installed again.
bool GameDataFound() {
    if (!AssetStore::Instance().Locate("Display").empty()) return true;
    const std::filesystem::path self = AssetFolders::ExecutablePath();
    const std::string looked = AssetFolders::Describe(AssetFolders::Candidates(self));
    const std::string command = StartCommand();
    std::string remedy;
    if (!AssetFolders::InBuildTree(self)) {
        remedy = "This installation of Roost is incomplete: reinstall it.\n";
    } else if (!std::filesystem::is_directory(AssetFolders::SourceDirectory() / "assets")) {
        remedy = "The source tree it was built from is not at " +
                 AssetFolders::SourceDirectory().string() + " any more: build it again.\n";
    } else if (command.ends_with("play.sh")) {
        remedy = "Its pictures and sounds have not been built yet: " + command +
                 " builds them and starts the game.\n";
    } else {
        remedy = "Its pictures and sounds have not been built yet: cmake --build " +
                 AssetFolders::BuildDirectory().string() + " builds them.\n";
    }
    std::fprintf(stderr, "roost: the game's data was not found. Looked in:\n%s%s", looked.c_str(),
                 remedy.c_str());
    return false;
}

}  // namespace

std::optional<int> PrepareLaunch(int argc, char** argv, LaunchOptions& options) {
    // The run's log file opens during start-up; it takes what was logged before it.
    Debug::KeepEarlyLines();
    // The data folder holds the device id, the logs and the progress: the player's alone. Files
    // the game makes are readable by their owner only.
    umask(077);
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto parsed = LaunchOptions::Parse(args, error);
    if (!parsed) {
        std::fprintf(stderr, "roost: %s\n\n%s", error.c_str(),
                     LaunchOptions::Usage("roost").c_str());
        return 2;
    }
    options = *parsed;
    if (options.help) {
        std::printf("%s", LaunchOptions::Usage("roost").c_str());
        return 0;
    }
    if (options.version) {
        std::printf("roost %s\n", Application::Version().c_str());
        return 0;
    }
    if (options.level && (*options.level < 1 || *options.level > Constant::MaxLevel)) {
        std::fprintf(stderr, "roost: there is no level %d (levels are 1 to %d)\n", *options.level,
                     Constant::MaxLevel);
        return 2;
    }
    if (!GameDataFound()) return 1;
    if (!ApplyOptions(options, error)) {
        std::fprintf(stderr, "roost: %s\n", error.c_str());
        return 2;
    }
    if (!Application::UserFoldersKnown()) {
        // Progress kept somewhere made up would be lost without a word; ask for a folder instead.
        std::fprintf(stderr,
                     "roost: there is no home folder to keep your progress in (HOME is not set "
                     "and the user database names none): give one with --data-dir DIR\n");
        return 2;
    }
    Debug::SetConsoleLevel(LogType::Warning);
    return std::nullopt;
}

std::string StartCommand() {
    namespace fs = std::filesystem;
    const fs::path self = AssetFolders::ExecutablePath();
    if (!AssetFolders::InBuildTree(self)) return "roost";
    const fs::path source = AssetFolders::SourceDirectory();
    // ./play.sh builds and starts <source>/build/roost; another build folder is its own.
    if (AssetFolders::BuildDirectory() != (source / "build").lexically_normal())
        return self.string();
    std::error_code ec;
    if (fs::equivalent(fs::current_path(ec), source, ec)) return "./play.sh";
    return (source / "play.sh").string();
}

std::optional<std::string> ClaimDataFolder() {
    const std::filesystem::path folder = Application::PersistentDataPath();
    const DataFolderLock::Result claim = DataFolderLock::Take(folder);
    switch (claim.claim) {
        case DataFolderLock::Claim::Owned:
            // Folders and files of earlier versions were readable by every user of the machine;
            // the logs and the window's shape (their own folders unless --data-dir) are the
            // player's too.
            PrivateFolder::Restrict(
                folder, {DataFolderLock::FileName, "prefs.sqlite", "prefs.sqlite-journal",
                         "games.sqlite", "games.sqlite-journal", "device-id", "analytics.jsonl",
                         "app-analytics.jsonl", "remote-config.json", "Logs", "window.json"});
            if (Application::StatePath() != folder)
                PrivateFolder::Restrict(Application::StatePath(), {"Logs"});
            if (Application::ConfigPath() != folder)
                PrivateFolder::Restrict(Application::ConfigPath(), {"window.json"});
            return std::nullopt;
        case DataFolderLock::Claim::InUse:
            return "the game is already running with the data folder " + folder.string() +
                   (claim.holder.empty() ? std::string() : " (" + claim.holder + ")") +
                   "; this copy leaves it alone. Play on there, or give this copy a folder of "
                   "its own with --data-dir.";
        case DataFolderLock::Claim::Unavailable:
            // A folder that cannot hold the lock cannot hold the progress either: the store says
            // so when it opens, and the run goes on as it would.
            Debug::LogWarning("The data folder {0} cannot be claimed for this run: {1}",
                              folder.string(), claim.error);
            return std::nullopt;
    }
    return std::nullopt;
}

int FinishLaunch(int rc) {
    // A run whose progress cannot be kept must not look like a good one (a run that failed has
    // said why already). What it reports as kept is on disk before it ends.
    if (rc == 0 && !PlayerPrefs::Flush()) {
        std::fprintf(stderr, "roost: the progress could not be stored: %s\n",
                     PlayerPrefs::LastError().c_str());
        rc = 3;
    }
    PlayerPrefs::Close();
    // The scores reported are on disk before the run ends too; the store closes with its client
    // here rather than after main.
    if (LeaderboardClient* games = Social::Active()) games->Flush(std::chrono::seconds(30));
    Social::Activate(nullptr);
    LogWriter::WriteUntakenEarlyLines();
    return rc;
}
