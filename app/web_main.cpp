// Roost as a web page: the game's entry point in the browser. The same start-up as the desktop's
// (app/Launch.h), then the browser drives the frame loop: one frame per animation frame. The
// data folder lives in IndexedDB (IDBFS), loaded before the first frame and written back while
// the game runs and when the page is hidden, so that a reload finds the progress.

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/Launch.h"
#include "engine/backend/EngineModules.h"
#include "engine/backend/SdlBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/GameBoot.h"
#include "game/shell/startup/LaunchOptions.h"

namespace {

// The page's data folder, mounted on IndexedDB.
constexpr const char* SaveFolder = "/roost/save";

struct WebGame {
    std::unique_ptr<SdlBackend> backend;
    std::unique_ptr<Engine> engine;
    LaunchOptions options;
    std::vector<std::string> args;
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
        EM_ASM(Module.roostSave && Module.roostSave(););
        Debug::Log("The game has quit");
    }
}

// Started once the data folder has come in from IndexedDB.
void Start() {
    WebGame& game = Game();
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
    InstallEngineModules(*game.engine, BackendKind::Window);
    game.backend->Attach(*game.engine);
    if (!GameBoot::Start(game.options.level)) {
        std::fprintf(stderr, "roost: the game did not start\n");
        return;
    }
    // 0: the browser's animation frame paces the loop (the display's refresh rate).
    emscripten_set_main_loop(Frame, 0, false);
}

}  // namespace

extern "C" {
// Called from the page once IndexedDB has filled the data folder.
EMSCRIPTEN_KEEPALIVE void roost_web_start() {
    Start();
}
// Called from the page before the data folder is written back: the preferences are stored first.
EMSCRIPTEN_KEEPALIVE void roost_web_store() {
    if (!PlayerPrefs::Save()) Debug::LogError("Progress not stored: {0}", PlayerPrefs::LastError());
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
        FS.mkdirTree(folder);
        FS.mount(IDBFS, {}, folder);
        let saving = false;
        let again = false;
        // Writes the data folder back to IndexedDB; a request during a write runs after it.
        Module.roostSave = function() {
            if (saving) { again = true; return; }
            saving = true;
            FS.syncfs(false, function(err) {
                saving = false;
                if (err) console.error("roost: the progress could not be written to IndexedDB", err);
                if (again) { again = false; Module.roostSave(); }
            });
        };
        FS.syncfs(true, function(err) {
            if (err) console.error("roost: the saved progress could not be read from IndexedDB", err);
            Module._roost_web_start();
            setInterval(function() { Module._roost_web_store(); Module.roostSave(); }, 2000);
            document.addEventListener("visibilitychange", function() {
                if (document.visibilityState === "hidden") { Module._roost_web_store(); Module.roostSave(); }
            });
        });
    }, SaveFolder);
    // clang-format on
    return 0;
}
