#pragma once
// Puts the developer overlay (DebugPanel) over the level scene when it is asked for: from the
// launch with --debug-overlay, and toggled with F3 on the desktop. The choice holds for the rest
// of the run, level after level.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "game/core/GameContext.h"

class DebugOverlaySwitch : public Component {
public:
    static constexpr KeyCode ToggleKey = KeyCode::F3;

    // Whether the overlay is wanted in this run.
    static bool Shown() { return GameContext::Current().debugOverlayShown; }
    static void SetShown(bool value) { GameContext::Current().debugOverlayShown = value; }

    // The panel's object while it shows; nullptr otherwise.
    GameObject* Panel() const { return panel.Get(); }

    void Awake() override;
    void Update() override;

private:
    // Makes or removes the panel to match Shown().
    void Apply();

    Ref<GameObject> panel;
};
