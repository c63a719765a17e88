/*
 * Plays a hand animation and caption as a coroutine over the level. Awake builds both hidden,
 * Update waits for the Playing state and starts Play once, and Play moves the hand along Fingertip
 * and Pressed frame by frame. The showing_ flag links the two: input seen in Update calls Finish,
 * which clears it, and the loops in Play end when they next test it.
 */
#include "game/ui/hud/GestureHint.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/shell/language/ShowLanguage.h"

namespace {

constexpr int OrderHint = 60;  // over the board, the aim line and the effects
constexpr float HandSize = 1.3f;

Vector2 Lerp(Vector2 a, Vector2 b, float t) {
    return a + (b - a) * std::clamp(t, 0.f, 1.f);
}

// Smooth start and end of each stroke.
float Ease(float t) {
    // Eases as 3t² - 2t³, with zero speed at both ends: 0.25 gives about 0.16, 0.5 gives 0.5.
    t = std::clamp(t, 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

// Looks for presses that begin in this frame, so a finger or key already held doesn't count. The
// stick is the exception: any sideways deflection counts.
bool AnyInput() {
    if (Input::GetMouseButtonDown(0)) return true;
    for (int i = 0; i < Input::touchCount(); ++i) {
        if (Input::GetTouch(i).phase == TouchPhase::Began) return true;
    }
    for (int k = 0; k < KeyCodeCount; ++k) {
        if (Input::GetKeyDown(static_cast<KeyCode>(k))) return true;
    }
    for (int b = 0; b < GamepadButtonCount; ++b) {
        if (Input::GetButtonDown(static_cast<GamepadButton>(b))) return true;
    }
    return Input::GetAxis(GamepadAxis::LeftX) != 0;
}

}  // namespace

bool GestureHint::Shown(int level) {
    // Levels without a hint count as shown, so Update never starts one for them and the shift
    // below stays within 1 to 3.
    if (level < 1 || level > LastLevel) return true;
    // Bit number equals level: with levels 1 and 3 shown the value is 2 + 8 = 10, and 10 >> 2 & 1
    // is 0, so level 2 is still due.
    return (PlayerPrefs::GetInt(ShownKey, 0) >> level & 1) != 0;
}

LanguageType GestureHint::Caption(int level) {
    switch (level) {
        case 1:
            return LanguageType::HintAimDescription;
        case 2:
            return LanguageType::HintBounceDescription;
        default:
            return LanguageType::HintSwapDescription;
    }
}

void GestureHint::Awake() {
    GameObject* hand = GameObject::Create("Hand", &gameObject());
    hand_ = hand->AddComponent<SpriteRenderer>();
    hand_->SetSprite("Sprites/UI/Hand");
    hand_->SetSize({HandSize, HandSize});
    hand_->sortingOrder = OrderHint;
    hand_->SetEnabled(false);
    GameObject* line = GameObject::Create("Caption", &gameObject());
    caption_ = line->AddComponent<TextMesh>();
    caption_->characterSize = 0.42f;
    caption_->bold = true;
    caption_->color = Color(1, 0.97f, 0.86f, 1);
    caption_->outline = Color(0.1f, 0.06f, 0.18f, 0.95f);
    caption_->outlineWidth = 0.08f;
    caption_->sortingOrder = OrderHint;
    caption_->SetEnabled(false);
}

void GestureHint::Update() {
    // Tested before the start condition, which returns early once the hint has started.
    if (showing_ && AnyInput()) {
        Finish();
        return;
    }
    if (started_ || Shown(level)) return;
    const LevelRuntime* runtime = GameLogic::LevelRuntime();
    if (!runtime || runtime->State() != GameState::Playing) return;
    // Set before the task starts, so later frames can't launch a second one.
    started_ = true;
    StartTask(Play());
}

// Positions are offsets from the launcher. At level 1, t = 0.35 is halfway through the first
// stroke, so the fingertip is midway between start and left, at (-0.4, 2.6).
Vector2 GestureHint::Fingertip(float t, Vector2 launcher) const {
    const Vector2 start = launcher + Vector2{0.6f, 1.6f};
    switch (level) {
        case 1: {
            // Press above the launcher, drag the aim from left to right, let go.
            const Vector2 left = launcher + Vector2{-1.4f, 3.6f};
            const Vector2 right = launcher + Vector2{1.2f, 3.8f};
            if (t < 0.2f) return start;
            if (t < 0.5f) return Lerp(start, left, Ease((t - 0.2f) / 0.3f));
            if (t < 0.8f) return Lerp(left, right, Ease((t - 0.5f) / 0.3f));
            return right;
        }
        case 2: {
            // Drag toward the left wall: the line turns off it into the board.
            const Vector2 wall = launcher + Vector2{-3.6f, 2.6f};
            if (t < 0.2f) return start;
            if (t < 0.7f) return Lerp(start, wall, Ease((t - 0.2f) / 0.5f));
            return wall;
        }
        default:
            // Two taps on the launcher.
            return launcher + Vector2{0.1f, -0.2f};
    }
}

float GestureHint::Pressed(float t) const {
    // Doubling t and keeping the fraction repeats the press: the finger is down for t between 0.15
    // and 0.3, and again between 0.65 and 0.8.
    if (level == 3) {
        // Down and up twice.
        const float p = std::fmod(t * 2, 1.f);
        return p > 0.3f && p < 0.6f ? 1.f : 0.f;
    }
    return t > 0.15f && t < 0.85f ? 1.f : 0.f;
}

Task GestureHint::Play() {
    // Recorded before anything is drawn, so a hint cut short still counts as shown. The OR keeps
    // the other levels' bits.
    PlayerPrefs::SetInt(ShownKey, PlayerPrefs::GetInt(ShownKey, 0) | 1 << level);
    GameObject* launcher = GameObject::Find("Shooter");
    const Vector2 at = launcher ? launcher->transform().Position().XY() : Vector2{0, -3};
    if (caption_) {
        caption_->text = ShowLanguage::Compose(Caption(level), {}).value_or("");
        caption_->transform().SetPosition({0, at.y + 5.2f, 0});
        caption_->SetEnabled(!caption_->text.empty());
    }
    hand_->SetEnabled(true);
    showing_ = true;
    // Both loops test showing_, because Finish may run from Update while this task waits for the
    // next frame.
    for (int round = 0; round < 2 && showing_; ++round) {
        for (float elapsed = 0; elapsed < GestureSeconds && showing_;
             elapsed += Time::DeltaTime()) {
            const float t = elapsed / GestureSeconds;
            const Vector2 tip = Fingertip(t, at);
            // The picture's fingertip is its top middle; pressed, the hand sinks a little.
            const float press = Pressed(t);
            // The sprite is placed by its centre, so half its height, 0.65, is subtracted to put
            // the top at the fingertip.
            hand_->transform().SetPosition(
                {tip.x, tip.y - HandSize / 2 - 0.05f * press, hand_->transform().Position().z});
            hand_->transform().SetLocalScale(1 - 0.12f * press);
            // Fades in over the first eighth of the gesture and out over the last: t = 0.0625
            // gives half opacity.
            const float fade = std::min({1.f, t * 8, (1 - t) * 8});
            hand_->color = Color(1, 1, 1, std::clamp(fade, 0.f, 1.f));
            co_await WaitForNextFrame();
        }
    }
    // After an interruption this is a second call, which merely hides what is already hidden.
    Finish();
}

void GestureHint::Finish() {
    showing_ = false;
    if (hand_) hand_->SetEnabled(false);
    if (caption_) caption_->SetEnabled(false);
}
