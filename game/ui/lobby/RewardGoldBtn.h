#pragma once
// The free-gold button's clock: pressable with its reward mark while the free gold can be
// taken; otherwise greyed, showing the minutes and seconds until it can, refreshed about once a
// second. The press itself belongs to the button's other components (the rewarded video).

#include <string>

#include "engine/core/Component.h"

class GameObject;

class RewardGoldBtn : public Component {
public:
    GameObject* rewardGold = nullptr;
    // Shown with the time left, which its own label shows.
    GameObject* delayTime = nullptr;
    float dtTime = 0;

    void Start() override;
    void Update() override;
    void ShowLastTime();
};
