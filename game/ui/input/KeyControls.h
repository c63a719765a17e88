#pragma once
// The keys and the game controller outside ball play: the arrows (the pad's cross or left
// stick) choose a button, Enter or Space (A) presses it, or the screen's default button when
// none is chosen, and Escape (B, Android's back) goes back: it presses the screen's way out (a
// dialog's close button, a page's home button), closes a dialog that has none, and in the lobby
// asks whether to quit. While a level is being played the arrows, Enter and Space aim and fire
// (KeyAim); Escape there asks whether to leave. Nothing answers while input is locked.
//
// Lives on the dialog layer, so it is there in every scene.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class KeyControls : public Component {
public:
    // A stick pushed past this counts as a press of the cross; held, it repeats.
    static constexpr float StickPress = 0.6f;
    static constexpr float RepeatDelay = 0.45f;
    static constexpr float RepeatEvery = 0.18f;

    void Update() override;

private:
    // The direction chosen this frame (window pixels: y down), or zero.
    Vector2 Direction();

    Vector2 stickHeld_;
    float stickTime_ = 0;
};
