#pragma once
// The camera rig of the game scene: places itself once the board is built, pans down over a tall
// board, starts the level's opening, and runs the two endings of a level (the success sequence
// and the failure sequence with its one revive offer).

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class MainScript : public Component {
public:
    // A background layer that moves at a fifth of the camera's pan.
    Ref<GameObject> middleLayer;

    void OnEnable() override;
    void OnDisable() override;
    void LoadMapFinishCallback();
    void StateChangeCallback();

    // The opening pan from the top of a tall board down to its bottom; then the level opens.
    Task MoveCamera();
    Task StartSuccess();
    Task StartFailure();
};
