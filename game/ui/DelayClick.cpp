#include "game/ui/DelayClick.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"

void DelayClick::OnEnable() {
    auto* button = GetComponent<Button>();
    if (!button) {
        Debug::LogWarning("DelayClick on {0} has no button to listen to", gameObject().Name());
        return;
    }
    click_ = button->onClick.Connect([this] { ButtonClickCallback(); });
}

void DelayClick::OnDisable() {
    click_.Disconnect();
    // Going inactive stops the press's task, and its action with it; the lock must not stay.
    isInDelay = false;
    ReleaseLock();
}

void DelayClick::ButtonClickCallback() {
    // A press already on its way is the one that counts, even without a locker above.
    if (isInDelay) return;
    isInDelay = true;
    holdsLock_ = true;
    GameLogic::SetOperationLock(true);
    StartTask(ExecuteDelayClick());
}

Task DelayClick::ExecuteDelayClick() {
    EngineProxy::PlaySound(SoundType::ButtonClick, 0);
    co_await WaitForSeconds(delayTime);
    isInDelay = false;
    OnDelayClick.Raise();
    // An action that starts longer work has taken its own level by now.
    ReleaseLock();
}

void DelayClick::ReleaseLock() {
    if (!holdsLock_) return;
    holdsLock_ = false;
    GameLogic::SetOperationLock(false);
}
