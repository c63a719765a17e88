#pragma once
// Copies the running level into the planner's board model: the slot grid's geometry and
// neighbours, the balls in their slots, and the borders as the scene has placed them.

#include "tools/autoplay/ShotPlanner.h"

class LevelRuntime;

namespace autoplay {

// The grid of the runtime with its geometry and neighbours, every slot free.
BoardModel MakeGridModel(const LevelRuntime& runtime);
// Marks the slots that hold a ball now, with the colour and kind each ball shows.
void FillFromBalls(BoardModel& board, const LevelRuntime& runtime);
// Updates the slot positions after the board moved (the top border follows the board).
void RefreshPositions(BoardModel& board, const LevelRuntime& runtime);

}  // namespace autoplay
