#pragma once
// The strips at the top of the lobby: the hearts of the lives, the time until they refill, and
// the gold balance. Each draws itself when first active and again on its change event.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class GameObject;
class Image;
class Text;

class LifeStrip : public Component {
public:
    static const Color HeldTint;

    // One heart per life, normally 5.
    std::vector<Image*> lifeHeartList;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LifeChangeCallback();
};

class GoldStrip : public Component {
public:
    Text* goldNumTxt = nullptr;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void GoldChangeCallback();
};

// Beside the hearts while lives are below the cap: the time until they refill, counting down
// once a second. Hidden when the lives are full, and until the game's clock is set.
class NextLifeTimer : public Component {
public:
    // The label with the time; `clock` is shown and hidden with it (a plate, an icon).
    Text* timeTxt = nullptr;
    GameObject* clock = nullptr;
    float dtTime = 0;

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void ShowLastTime();
};
