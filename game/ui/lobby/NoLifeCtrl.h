#pragma once
// The no-life dialog's brain: when it comes up it offers the one way to play that is open now:
// a video when the ads can be reached, else the gold price when the balance covers it, else only
// an acknowledging button and the word that the lives will refill.

#include "engine/core/Component.h"

class GameObject;
class ShowLanguage;

class NoLifeCtrl : public Component {
public:
    ShowLanguage* descTxt = nullptr;
    GameObject* okBtn = nullptr;
    GameObject* videoBtn = nullptr;
    GameObject* goldBtn = nullptr;

    void Start() override;
};
