/*
 * Ties a button's action to its own object's delayed click: enabling subscribes, disabling
 * disconnects, and without a DelayClick it only logs a warning.
 */
#include "game/buttons/DelayClickAction.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/buttons/DelayClick.h"

void DelayClickAction::OnEnable() {
    auto* delay = GetComponent<DelayClick>();
    if (!delay) {
        Debug::LogWarning("{0} has no DelayClick to act on", gameObject().Name());
        return;
    }
    click_ = delay->OnDelayClick.Subscribe(this, [this] { DelayedClick(); });
}

void DelayClickAction::OnDisable() {
    click_.Disconnect();
}
