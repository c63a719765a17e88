#pragma once
// The stars of the success page: all hidden when the page comes up, then the earned ones shown
// one by one, the first a second after the page and each next half a second later.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GameObject;

class ResultStar : public Component {
public:
    static constexpr float FirstDelay = 1.0f;
    static constexpr float NextDelay = 0.5f;

    // The star images, first star first.
    std::vector<Ref<GameObject>> starList;

    Task ShowStar();

    void Start() override;
};
