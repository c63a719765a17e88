#include "game/diagnostics/DebugOverlaySwitch.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "game/diagnostics/DebugPanel.h"

void DebugOverlaySwitch::Awake() {
    Apply();
}

void DebugOverlaySwitch::Update() {
    // Phones have no keyboard; there the overlay is a matter of the launch alone.
    if (Application::IsMobilePlatform() || !Input::GetKeyDown(ToggleKey)) return;
    SetShown(!Shown());
    Apply();
}

void DebugOverlaySwitch::Apply() {
    if (Shown() && !panel) {
        GameObject* object = GameObject::Create("DebugPanel", &gameObject());
        object->AddComponent<DebugPanel>();
        panel = object;
    } else if (!Shown() && panel) {
        GameObject::Destroy(panel.Get());
        panel = nullptr;
    }
}
