/*
 * Polls the time left for the free gold and switches the button, its mark and its countdown
 * together.
 */
#include "game/ui/lobby/RewardGoldBtn.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/GameLogic.h"
#include "game/ui/widgets/TimeText.h"

void RewardGoldBtn::Start() {
    ShowLastTime();
}

void RewardGoldBtn::Update() {
    dtTime += Time::DeltaTime();
    if (dtTime <= 1) return;
    // Taking off one second instead of zeroing keeps the remainder: 1.02 leaves 0.02, so refreshes
    // do not drift later with each tick.
    dtTime -= 1;
    ShowLastTime();
}

void RewardGoldBtn::ShowLastTime() {
    const int left = GameLogic::GetGoldRewardLastTime();
    const bool ready = left <= 0;
    if (auto* button = GetComponent<Button>()) button->SetInteractable(ready);
    if (rewardGold) rewardGold->SetActive(ready);
    if (!delayTime) return;
    delayTime->SetActive(!ready);
    if (ready) return;
    if (Text* label = delayTime->GetComponent<Text>()) label->text = TimeText::Countdown(left);
}
