#pragma once
// The board: builds the grid balls from the level record when the scene starts, and runs the
// level's opening, the resolution of each shot and the resumption after a revive. Common to the
// three is the board move, which slides the board so that its lowest ball stands at a fixed
// height above the launcher without letting the top border sink into the top tenth of the screen,
// nor rise above it under the heads-up bar while the whole board fits in view.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

class Ball;
class Dummy;
struct ItemKind;

class BallLifecycle : public Component {
public:
    // The top border the balls hang from (the object named "TopBorder"), a child of the board.
    Ref<GameObject> topBorder;
    // Design resolution in pixels; the camera always shows designScreen.x / 100 units across.
    static constexpr Vector2 DefaultDesignScreen{870, 1392};
    Vector2 designScreen = DefaultDesignScreen;

    // The orthographic size that shows designScreen.x / 100 world units across the screen.
    static float CameraSizeFor(Vector2 design);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // Builds the grid balls from the level record and announces OnLoadMapFinish.
    void CreateMapObject();
    // A grid ball of a kind in a slot, as a child of the board, linked with the slot both ways.
    Ball* CreateMapBall(Dummy& dmy, const ItemKind& itemKind);
    // The lowest world y among the grid balls; 0 when there is none.
    float GetBallBottomRegion() const;
    void StateChangeCallback();
    // The grid balls that no longer hang from the top border, in the order they are to fall.
    std::vector<Ball*> GetAloneBall() const;

    // Slides the board until its lowest ball stands at the play region's BottomBallY, or, for a
    // board that would lift its top rows under the bar, as far as keeps them in view.
    Task ResetGameMap();
    Task StartPreludeState();
    Task StartResultState();
    Task StartReliveState();
};
