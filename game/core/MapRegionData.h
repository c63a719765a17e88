#pragma once
// The play region of a level: the borders of the board and the heights derived from them that
// the board, the camera, the ground and the side borders use.

class Camera;

class MapRegionData {
public:
    float Left() const { return left; }
    float Right() const { return right; }
    float Top() const { return top; }
    float Bottom() const { return bottom; }

    // Where the ground stands; depends on the main camera's size (logged on each read).
    float GroundY() const;
    // The height the board brings its lowest ball to.
    float BottomBallY() const;
    // The lowest a ball may hang while the board keeps its top border at the heads-up bar's
    // band: a board that fits above this line stays in view whole, even when its lowest ball
    // hangs below BottomBallY (a ball there still leaves the launcher room to shoot).
    float LowBallLimitY() const;
    float MinTopBorderY() const { return top - 1.5f; }
    float MiddleY() const { return top + (bottom - top) * 0.5f; }
    float VerticalDistance() const;
    // A random x from Left to Right, both included.
    float RandomHorizontalValue() const;

    // Moves the top border and announces it (OnBorderChange).
    void SetTop(float t);
    // Takes the lowest ball's y; the reference height lies 6 below it. Announces it.
    void SetBottom(float b);

    // Half the visible height of the main camera, in world units.
    static float CameraSize();
    // The lowest the board's top border may stand in that camera's view: the top tenth of the
    // screen is the heads-up bar's, and the board's upper rows hang on out of sight under it.
    static float TopBorderFloorY(const Camera& camera);

private:
    float left = -5;
    float right = 5;
    float top = 0;
    float bottom = 0;
};
