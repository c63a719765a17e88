#pragma once
// The first levels show how the game is played, once: a hand draws the gesture over the play
// field with a line saying what it does. Level 1 aims and fires (press, drag, let go), level 2
// bounces a shot off a wall, level 3 taps the launcher to swap the balls. It starts when the
// level is first ready for a shot and goes at the player's first press, key or button (or once
// it has been drawn twice); either way it is not shown for that level again.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Task.h"
#include "game/shell/language/LanguageType.h"

class SpriteRenderer;
class TextMesh;

class GestureHint : public Component {
public:
    // The preference that remembers which hints were shown (a bit a level).
    static constexpr const char* ShownKey = "GestureHintsShown";
    // Levels with a hint.
    static constexpr int LastLevel = 3;
    // Seconds one drawing of the gesture takes.
    static constexpr float GestureSeconds = 2.4f;

    // The level to show the hint of; 0 for none.
    int level = 0;

    // Whether the hint of `level` has been shown (or skipped) already.
    static bool Shown(int level);
    // True while the hand is on screen.
    bool Showing() const { return showing_; }
    // The hint's line of the language table.
    static LanguageType Caption(int level);

    void Awake() override;
    void Update() override;

private:
    Task Play();
    // Where the fingertip is, `t` from 0 to 1 through the gesture, from the launcher.
    Vector2 Fingertip(float t, Vector2 launcher) const;
    // How pressed the finger is (0 lifted, 1 down) at `t`.
    float Pressed(float t) const;
    void Finish();

    SpriteRenderer* hand_ = nullptr;
    TextMesh* caption_ = nullptr;
    bool started_ = false;
    bool showing_ = false;
};
