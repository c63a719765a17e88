#include "tools/screens/BoosterShots.h"

#include <cstdio>
#include <functional>
#include <optional>

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/autoplay/Autoplayer.h"
#include "game/core/Constant.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/PersistentTemplates.h"
#include "game/shell/state/PersistData.h"
#include "game/ui/dialogs/DialogTemplates.h"
#include "game/ui/hud/HudTemplates.h"
#include "tools/screens/Session.h"

namespace {

GameState State() {
    LevelRuntime* r = GameLogic::LevelRuntime();
    return r ? r->State() : GameState::Loading;
}

// Runs fixed frames until the condition holds, for `seconds` of them at most.
bool FramesUntil(Session& session, const std::function<bool()>& condition, double seconds) {
    for (int i = 0; i < seconds * 60 && !condition(); ++i)
        session.Frames(1);
    return condition();
}

void Press(Session& session, Vector2 screen) {
    Input::QueueMouseMove(screen);
    Input::QueueMouseButton(0, true);
    session.Frames(1);
    Input::QueueMouseButton(0, false);
    session.Frames(1);
}

// A tap on an interface element by its name; false when it is not up.
bool TapElement(Session& session, const char* name) {
    GameObject* o = GameObject::Find(name);
    RectTransform* rect = o ? o->GetComponent<RectTransform>() : nullptr;
    if (!rect) {
        std::fprintf(stderr, "roost_screens: no %s to tap\n", name);
        return false;
    }
    const Rect box = rect->ScreenRect();
    Press(session, Input::FromWindowPixels(box.x + box.width / 2, box.y + box.height / 2));
    session.Frames(30);  // the click acts after its delay
    return true;
}

// Fires the loaded ball up into the board, a little to the side `dx`.
void Fire(Session& session, float dx) {
    Camera* camera = Camera::main();
    GameObject* shooter = GameObject::Find(GameScene::NameShooter);
    if (!camera || !shooter) return;
    const Vector3 aim = shooter->transform().Position() + Vector3{dx, 3, 0};
    Press(session, camera->WorldToScreenPoint(aim).XY());
}

bool NextShot(Session& session) {
    return FramesUntil(
        session, [] { return State() == GameState::Playing; }, 20);
}

}  // namespace

bool TakeBoosterShots(Session& session) {
    // The level is opened without start-up: the question before a dear booster needs the dialog
    // layer all the same.
    EnsureDialogLayer();
    if (!FramesUntil(
            session, [] { return State() == GameState::Playing; }, 30))
        return false;
    session.Frames(150);  // the goal strip has closed
    ::PersistData& persist = GameLogic::PersistData();
    persist.AddGold(1000);
    EngineProxy::ChangeBooster();
    session.FixedShot("boosters.png");

    if (!TapElement(session, Hud::BoosterButtonName(BoosterType::RainbowPearl))) return false;
    session.Frames(20);
    session.FixedShot("rainbow.png");
    Fire(session, -0.6f);
    if (!NextShot(session)) return false;

    if (!TapElement(session, Hud::BoosterButtonName(BoosterType::BlastBall))) return false;
    session.Frames(20);
    session.FixedShot("blast-armed.png");
    bool blasted = false;
    auto blast = EngineProxy::OnPlaySound.Subscribe(
        [&](SoundType type, int) { blasted |= type == SoundType::BallBlast; });
    Fire(session, 0.3f);
    if (!FramesUntil(
            session, [&] { return blasted; }, 5))
        return false;
    session.Frames(3);
    session.FixedShot("blast.png");
    session.Frames(8);
    session.FixedShot("blast-rings.png");
    if (!NextShot(session)) return false;

    // The second blast of the level with reduced flashing: a soft ring, no flash.
    persist.SetReduceFlashing(true);
    if (!TapElement(session, Hud::BoosterButtonName(BoosterType::BlastBall))) return false;
    blasted = false;
    Fire(session, -0.2f);
    if (!FramesUntil(
            session, [&] { return blasted; }, 5))
        return false;
    session.Frames(3);
    session.FixedShot("blast-soft.png");
    persist.SetReduceFlashing(false);
    if (!NextShot(session)) return false;

    // Bought, five more balls costs more than the price that asks first.
    persist.TakeBooster(BoosterType::FiveMoreBalls);
    EngineProxy::ChangeBooster();
    if (!TapElement(session, Hud::BoosterButtonName(BoosterType::FiveMoreBalls))) return false;
    session.Frames(20);
    session.FixedShot("five-more-confirm.png");
    if (!TapElement(session, DialogTemplates::NameBuyButton)) return false;
    session.Frames(20);
    session.FixedShot("five-more.png");

    // The automated player finishes the level, boosters and all.
    GameObject::Create("Autoplayer")->AddComponent<Autoplayer>()->boosters = true;
    if (!FramesUntil(
            session, [] { return GameObject::Find(Constant::SuccessPage) != nullptr; }, 240)) {
        std::fprintf(stderr, "roost_screens: the level was not won in time\n");
        return false;
    }
    session.Frames(180);
    session.FixedShot("won-with-boosters.png");
    return true;
}
