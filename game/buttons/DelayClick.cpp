#include "game/buttons/DelayClick.h"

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
    // Going inactive drops the press on its way, and its action with it; its lock level goes
    // with the task.
    StopAllTasks();
    isInDelay = false;
}

void DelayClick::ButtonClickCallback() {
    // A press already on its way is the one that counts, even without a locker above.
    if (isInDelay) return;
    isInDelay = true;
    StartTask(ExecuteDelayClick(OperationLockLevel()));
}

Task DelayClick::ExecuteDelayClick(OperationLockLevel lock) {
    EngineProxy::PlaySound(SoundType::ButtonClick, 0);
    co_await WaitForSeconds(delayTime);
    isInDelay = false;
    OnDelayClick.Raise();
    // An action that starts longer work has taken its own level by now.
    lock.Release();
}
