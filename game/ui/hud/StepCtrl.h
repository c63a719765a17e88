#pragma once
// One star marker on the score bar: the lit star is a child object shown once the score reaches
// the marker's threshold.

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GameObject;

class StepCtrl : public Component {
public:
    // The lit-star graphic of the marker.
    Ref<GameObject> star;

    void ShowStar();
    void HideStar();
};
