// Takes four screenshots of a level as a player sees it: the opening (goal strip over the
// board), mid-play with the aim line held toward the board, a "Nice" light show, found by
// letting the automated player play until it scores one, and the result page once the automated
// player has finished the level. With --ads it takes the ads' and the ranking's pictures instead
// (AdShots.h), with --lobby the lobby's and its dialogs' (LobbyShots.h), with --light-show a
// light show frame by frame on a fixed clock (LightShowShots.h), with --boosters each booster
// bought and used (BoosterShots.h), with --controls the game played with the keys
// (ControlsShots.h).
//
//   roost_screens --level 3 --out shots/ [--language ja] [--reduce-flashing]
//                 [--ads | --lobby | --light-show | --boosters | --controls]
//
// Runs the real window backend; use SDL_VIDEODRIVER=offscreen (or xvfb-run) without a display.

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/audio/SdlMixer.h"
#include "engine/backend/EngineModules.h"
#include "engine/backend/SdlBackend.h"
#include "engine/camera/Camera.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/TempFolder.h"
#include "game/CompositionRoot.h"
#include "game/GameBoot.h"
#include "game/autoplay/Autoplayer.h"
#include "game/core/Constant.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/scenes/GameScene.h"
#include "game/shell/language/LanguageData.h"
#include "game/shell/state/PersistData.h"
#include "tools/screens/AdShots.h"
#include "tools/screens/BoosterShots.h"
#include "tools/screens/ControlsShots.h"
#include "tools/screens/LightShowShots.h"
#include "tools/screens/LobbyShots.h"
#include "tools/screens/Session.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: roost_screens [--level N] [--out FOLDER] [--language %s] "
                 "[--reduce-flashing] [--ads | --lobby | --light-show | --boosters | "
                 "--controls]\n",
                 LanguageData::KnownCodes().c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int level = 3;
    std::filesystem::path out = "shots";
    std::string language = "en";
    bool reduceFlashing = false;
    bool ads = false;
    bool lobby = false;
    bool lightShow = false;
    bool boosters = false;
    bool controls = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--level" && i + 1 < argc) {
            level = std::atoi(argv[++i]);
        } else if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--language" && i + 1 < argc && LanguageData::FindLanguage(argv[i + 1])) {
            language = argv[++i];
        } else if (a == "--reduce-flashing") {
            reduceFlashing = true;
        } else if (a == "--ads") {
            ads = true;
        } else if (a == "--lobby") {
            lobby = true;
        } else if (a == "--light-show") {
            lightShow = true;
        } else if (a == "--boosters") {
            boosters = true;
        } else if (a == "--controls") {
            controls = true;
        } else {
            return Usage();
        }
    }
    if (level < 1) return Usage();
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    // Screenshots never touch the player's own progress, nor another run's beside this one.
    const TempFolder data("roost-screens");
    if (!data.Ok()) {
        std::fprintf(stderr, "roost_screens: %s\n", data.Error().c_str());
        return 1;
    }
    Application::SetPersistentDataPath(data.Path());

    WindowOptions window;
    window.vsync = false;
    // Twice as tall as wide, so a level has room for its banner.
    if (ads) {
        window.height = 2 * window.width;
        window.frameAspect = 0.5f;
    }
    std::string error;
    auto backend = SdlBackend::Open(window, error);
    if (!backend) {
        std::fprintf(stderr, "roost_screens: %s\n", error.c_str());
        return 1;
    }
    Engine engine;
    InstallEngineModules(engine, BackendKind::Window, SdlMixer::Open());
    backend->Attach(engine);
    RegisterGameContent();
    if (ads) PrepareAdShots();
    if (controls) {
        GameLogic::PersistData().SetLanguageCode(language);
        Session session{*backend, engine, out};
        const bool ok = TakeControlsShots(session);
        PlayerPrefs::Close();
        return ok ? 0 : 1;
    }
    if (lobby) {
        PrepareLobbyShots();
        GameLogic::PersistData().SetLanguageCode(language);
        Session session{*backend, engine, out};
        const bool ok = TakeLobbyShots(session);
        PlayerPrefs::Close();
        return ok ? 0 : 1;
    }
    if (!GameBoot::OpenLevel(level)) return 1;
    if (!GameLogic::LanguageData().SwitchLanguage(language)) return 1;
    GameLogic::PersistData().SetReduceFlashing(reduceFlashing);

    // The window runs on the real clock: waits are in real seconds, not in frames.
    Session session{*backend, engine, out};
    if (ads || lightShow || boosters) {
        const bool ok = ads         ? TakeAdShots(session)
                        : lightShow ? TakeLightShowShots(session)
                                    : TakeBoosterShots(session);
        PlayerPrefs::Close();
        return ok ? 0 : 1;
    }
    auto seconds = [&](double s) { session.Seconds(s); };
    auto shot = [&](const char* name) { session.Shot(name); };
    auto waitFor = [&](auto condition, double maxSeconds) {
        return session.WaitFor(condition, maxSeconds);
    };
    auto state = [] {
        LevelRuntime* r = GameLogic::LevelRuntime();
        return r ? r->State() : GameState::Loading;
    };

    // The opening: the goal strip over the board, after the camera's pan.
    waitFor([&] { return GameObject::Find("TargetStrip") != nullptr; }, 10);
    seconds(0.4);
    shot("opening.png");

    // Mid-play: the pointer held toward the board's left, so the line bounces off the wall.
    waitFor([&] { return state() == GameState::Playing; }, 15);
    seconds(2.5);  // the goal strip has closed
    if (Camera* cam = Camera::main()) {
        const Vector3 shooter = GameObject::Find(GameScene::NameShooter)->transform().Position();
        const Vector3 aim = cam->WorldToScreenPoint(shooter + Vector3{-1.6f, 2.4f, 0});
        Input::QueueMouseMove({aim.x, aim.y});
        Input::QueueMouseButton(0, true);
        seconds(0.5);
        shot("aiming.png");
        // Let go outside the play field's angle so nothing is fired.
        const Vector3 away = cam->WorldToScreenPoint(shooter + Vector3{-4, 0.2f, 0});
        Input::QueueMouseMove({away.x, away.y});
        seconds(0.05);
        Input::QueueMouseButton(0, false);
        seconds(0.05);
    }

    // A "Nice" light show: the automated player plays until a shot earns one.
    bool nice = false;
    auto connection = EngineProxy::OnPopupEffect.Subscribe([&](PopupType) { nice = true; });
    GameObject* player = GameObject::Create("Autoplayer");
    player->AddComponent<Autoplayer>();
    const bool found = waitFor([&] { return nice && state() == GameState::Result; }, 240);
    if (found) {
        seconds(0.25);
        shot("nice.png");
    } else {
        std::fprintf(stderr, "roost_screens: no Nice shot in level %d; try another level\n", level);
    }

    // The result page, once its panel and stars have come up.
    const bool ended = waitFor(
        [&] {
            return GameObject::Find(Constant::SuccessPage) ||
                   GameObject::Find(Constant::FailurePage);
        },
        300);
    if (ended) {
        seconds(2.5);
        shot("result.png");
    } else {
        std::fprintf(stderr, "roost_screens: level %d did not end in time\n", level);
    }
    PlayerPrefs::Close();
    return found && ended ? 0 : 1;
}
