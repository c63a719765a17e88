#pragma once
// One slot of the staggered board grid: its row and column, its neighbours, the ball in it and
// where that ball stands in the world. Slots belong to the LevelRuntime that made them.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

class Ball;
class LevelRuntime;

class Dummy {
public:
    // Radius of a ball: half the distance between the centres of two neighbouring balls.
    static constexpr float R = 0.42f;

    // A slot with no ball and no neighbours yet. Without a runtime it belongs to the current
    // one (GameLogic::LevelRuntime()).
    Dummy(int row, int col, LevelRuntime* owner = nullptr);
    Dummy(const Dummy&) = delete;
    Dummy& operator=(const Dummy&) = delete;

    // The ball in the slot; empty when free (and once that ball is destroyed).
    const Ref<Ball>& Busy() const { return busy; }
    void SetBusy(Ref<Ball> ball) { busy = std::move(ball); }
    int Row() const { return row; }
    int Col() const { return col; }
    float Offset() const { return offset; }
    const std::vector<Dummy*>& NearDummys() const { return nearDummys; }

    // A unique key within the grid: row * 100 + col.
    int ID() const { return row * 100 + col; }
    // Half the distance between balls of one row, and half the distance between two rows.
    static Vector2 Size() { return Vector2(R, R * 0.8660254f); }

    // World position of a ball in the slot (z = 0); follows the top border of the play region.
    Vector3 GetBallPosition() const;
    // True when a ball here hangs from the top border (the slots of row 0).
    bool IsConnectBorder() const;
    // The existing neighbours in the order left, right, up, up-diagonal, down, down-diagonal;
    // a radius above 1 grows the set ring by ring and then holds the slot itself too.
    std::vector<Dummy*> GetSquaresAround(int radius = 1) const;
    // Fills NearDummys from GetSquaresAround(1).
    void ConnectNearBalls();

private:
    LevelRuntime* Owner() const;

    Ref<Ball> busy;
    float offset = 0;
    int row = 0;
    int col = 0;
    std::vector<Dummy*> nearDummys;
    LevelRuntime* owner_ = nullptr;
};
