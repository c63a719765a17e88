#pragma once
// Wakes an object once the board of the level has been built and the play field has taken its
// place: parts that read their world position at first activation (the aim line's start) wake
// where they will stay.

#include "engine/core/Component.h"

class GameObject;

class ActivateOnMapLoaded : public Component {
public:
    GameObject* target = nullptr;

    void LoadMapFinishCallback();
    void OnEnable() override;
    void OnDisable() override;
};
