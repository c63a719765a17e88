// Roost as a web page: the game's entry point in the browser. The same start-up as the desktop's
// (app/Launch.h), then the browser drives the frame loop: one frame per animation frame. The
// data folder lives in memory with IndexedDB behind it: it is loaded before the first frame and
// written back after every save of the progress (which counts as kept only once IndexedDB has
// committed it), every 2 s for the rest (log, games-service store) and when the page is hidden.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Launch.h"
#include "engine/audio/SdlMixer.h"
#include "engine/backend/EngineModules.h"
#include "engine/backend/SdlBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/DataFolderSync.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameBoot.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/scenes/LobbyScene.h"
#include "game/shell/dialogs/DialogCanvas.h"
#include "game/shell/startup/LaunchOptions.h"
#include "game/shell/state/PersistData.h"
#include "game/ui/hud/HudTemplates.h"
#include "game/ui/lobby/LobbyStrips.h"

namespace {

// The page's data folder, mounted on IndexedDB.
constexpr const char* SaveFolder = "/roost/save";

struct WebGame {
    // The run's shared state, first so that it outlives the engine.
    GameContext context;
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<Engine> engine;
    LaunchOptions options;
    std::vector<std::string> args;
    uint64_t frames = 0;
    // Frames in a row that showed nothing new: a test waits for the picture to settle on it.
    uint64_t stillFrames = 0;
    std::string status;
};

WebGame& Game() {
    static WebGame game;
    return game;
}

void Frame() {
    WebGame& game = Game();
    if (!game.backend->StepFrame(*game.engine) || game.engine->QuitRequested()) {
        emscripten_cancel_main_loop();
        FinishLaunch(0);
        DataFolderSync::Request();
        Debug::Log("The game has quit");
        return;
    }
    game.stillFrames = game.backend->LastFramePresented() ? 0 : game.stillFrames + 1;
    // The page takes the first frame as the end of loading.
    if (++game.frames == 1) EM_ASM(Module.roostFirstFrame && Module.roostFirstFrame(););
}

// Starts writing the data folder back to IndexedDB; the page calls roost_web_written when done.
void WriteBack(const std::vector<std::string>& changed) {
    // clang-format off
    EM_ASM({ Module.roostWriteBack(JSON.parse(UTF8ToString($0))); },
           [&] {
               std::string list = "[";
               for (const std::string& file : changed) {
                   if (list.size() > 1) list += ",";
                   list += "\"" + file + "\"";  // the store's own paths: no quotes in them
               }
               return list + "]";
           }().c_str());
    // clang-format on
}

// Started once the data folder has come in from IndexedDB.
void Start() {
    WebGame& game = Game();
    DataFolderSync::Install(WriteBack);
    std::vector<char*> argv;
    for (std::string& a : game.args)
        argv.push_back(a.data());
    if (auto rc = PrepareLaunch(static_cast<int>(argv.size()), argv.data(), game.options)) {
        std::fprintf(stderr, "roost: the game did not start (exit code %d)\n", *rc);
        return;
    }
    WindowOptions window;
    std::string error;
    game.backend = SdlBackend::Open(window, error);
    if (!game.backend) {
        std::fprintf(stderr, "roost: the page's canvas could not be opened (%s)\n", error.c_str());
        return;
    }
    SceneManager::Reset();
    game.engine = std::make_unique<Engine>();
    InstallEngineModules(*game.engine, BackendKind::Window, SdlMixer::Open());
    game.backend->Attach(*game.engine);
    if (!GameBoot::Start(game.options.level)) {
        std::fprintf(stderr, "roost: the game did not start\n");
        return;
    }
    // 0: the browser's animation frame paces the loop (the display's refresh rate).
    emscripten_set_main_loop(Frame, 0, false);
}

// The texts the screen shows where the test reads them: in the lobby the hearts held, the
// refill clock (null while it is hidden) and the gold; in a level its title. Null where the scene
// has none.
std::string ShownTexts() {
    nlohmann::json texts = {
        {"lives", nullptr}, {"countdown", nullptr}, {"gold", nullptr}, {"level", nullptr}};
    if (GameObject* strip = GameObject::Find(LobbyScene::NameLifeStrip)) {
        if (auto* hearts = strip->GetComponent<LifeStrip>()) {
            texts["lives"] = std::count_if(
                hearts->lifeHeartList.begin(), hearts->lifeHeartList.end(),
                [](const Image* heart) { return heart && heart->color == LifeStrip::HeldTint; });
        }
        auto* timer = strip->GetComponent<NextLifeTimer>();
        if (timer && timer->timeTxt && timer->clock && timer->clock->ActiveInHierarchy())
            texts["countdown"] = timer->timeTxt->text;
    }
    if (GameObject* gold = GameObject::Find(LobbyScene::NameGoldStrip)) {
        if (auto* strip = gold->GetComponent<GoldStrip>(); strip && strip->goldNumTxt)
            texts["gold"] = strip->goldNumTxt->text;
    }
    if (GameObject* title = GameObject::Find(Hud::NameLevelLabel)) {
        if (auto* text = title->GetComponent<Text>()) texts["level"] = text->text;
    }
    return texts.dump();
}

}  // namespace

extern "C" {
// Called from the page once IndexedDB has filled the data folder.
EMSCRIPTEN_KEEPALIVE void roost_web_start() {
    Start();
}
// Called from the page on its timer and when it is hidden: the preferences are stored and the
// whole folder written back.
EMSCRIPTEN_KEEPALIVE void roost_web_store() {
    if (!PlayerPrefs::Save()) Debug::LogError("Progress not stored: {0}", PlayerPrefs::LastError());
    DataFolderSync::Request();
}
// Called from the page when a write-back ended; `error` is empty when IndexedDB committed it.
EMSCRIPTEN_KEEPALIVE void roost_web_written(const char* error) {
    const std::string reason = error ? error : "";
    DataFolderSync::Completed(reason.empty(), reason);
}
// What the page (and its test) may know of the game, as JSON: the frames run, how many of the
// last of them showed nothing new, the scene, whether the screen is darkened or brightening for a
// scene switch, whether a dialog is open and input is locked, the level's state and balls left,
// the player's lives, gold and highest level, whether every save is kept, and the texts shown.
EMSCRIPTEN_KEEPALIVE const char* roost_web_status() {
    WebGame& game = Game();
    std::string level = "null";
    if (LevelRuntime* runtime = GameLogic::LevelRuntime();
        runtime && SceneManager::ActiveScene().Name() == "Game") {
        level = std::string("{\"state\":\"") + GameStateName(runtime->State()) +
                "\",\"balls\":" + std::to_string(runtime->PlayerData().SurplusBall()) + "}";
    }
    GameObject* layer = GameObject::Find("DialogCanvas");
    DialogCanvas* dialogs = layer ? layer->GetComponent<DialogCanvas>() : nullptr;
    const bool dialog = dialogs && dialogs->HasOpenDialog();
    // The switch's mask is up only while a switch darkens or brightens the screen.
    const bool switching = GameObject::Find("GlobalMask") != nullptr;
    const PersistData& persist = GameLogic::PersistData();
    game.status = "{\"frames\":" + std::to_string(game.frames) +
                  ",\"stillFrames\":" + std::to_string(game.stillFrames) + ",\"scene\":\"" +
                  SceneManager::ActiveScene().Name() +
                  "\",\"switching\":" + (switching ? "true" : "false") +
                  ",\"dialog\":" + (dialog ? "true" : "false") +
                  ",\"locked\":" + (GameLogic::OperationLock() ? "true" : "false") +
                  ",\"level\":" + level + ",\"life\":" + std::to_string(persist.Life()) +
                  ",\"gold\":" + std::to_string(persist.Gold()) +
                  ",\"highestLevel\":" + std::to_string(persist.HighestLevel()) +
                  ",\"savesKept\":" + (PlayerPrefs::SavesKept() ? "true" : "false") +
                  ",\"texts\":" + ShownTexts() + "}";
    return game.status.c_str();
}
}

int main(int argc, char** argv) {
    Game().args.assign(argv, argv + argc);
    // The data folder is always the page's own; a --data-dir on the query would point nowhere.
    Game().args.push_back("--data-dir");
    Game().args.push_back(SaveFolder);
    // clang-format off
    EM_ASM({
        const folder = UTF8ToString($0);
        // A write-back is committed to disk before IndexedDB says it is complete (browsers that
        // know the option; Chromium's default lets the disk lag behind).
        const transaction = IDBDatabase.prototype.transaction;
        IDBDatabase.prototype.transaction = function(stores, mode, options) {
            if (mode === "readwrite") options = Object.assign({durability: "strict"}, options);
            return transaction.call(this, stores, mode, options);
        };
        FS.mkdirTree(folder);
        FS.mount(IDBFS, {}, folder);
        // IndexedDB copies the files whose time stamps changed since the last write-back; a file
        // saved again within the same millisecond would look unchanged, so each write-back gives
        // the files it carries a time stamp of its own, later than any before.
        let stamp = 0;
        Module.roostWriteBack = function(changed) {
            stamp = Math.max(Date.now() + 1, stamp + 1);
            for (const file of changed) {
                try { FS.utime(file, stamp, stamp); } catch (e) { /* gone since: nothing to keep */ }
            }
            FS.syncfs(false, function(err) {
                if (err) console.error("roost: the progress could not be written to IndexedDB", err);
                const reason = err ? String(err.name || err.message || err || "failed") : "";
                Module.ccall("roost_web_written", null, ["string"], [reason]);
            });
        };
        FS.syncfs(true, function(err) {
            if (err) console.error("roost: the saved progress could not be read from IndexedDB", err);
            Module._roost_web_start();
            setInterval(function() { Module._roost_web_store(); }, 2000);
            document.addEventListener("visibilitychange", function() {
                if (document.visibilityState === "hidden") Module._roost_web_store();
            });
        });
    }, SaveFolder);
    // clang-format on
    return 0;
}
