/*
 * Fills a planner board in which slot i mirrors square i of the runtime, so one index serves
 * geometry and balls alike. MakeGridModel must come first, since it sizes the slots; the other two
 * functions update an existing model and stop at the shorter of the two lists.
 */
#include "tools/autoplay/BoardSnapshot.h"

#include "engine/physics/Rigidbody2D.h"  // Ball.h holds a Ref to a body
#include "game/core/LevelData.h"
#include "game/core/LevelRuntime.h"
#include "game/play/Ball.h"

namespace autoplay {

BoardModel MakeGridModel(const LevelRuntime& runtime) {
    BoardModel board;
    const auto& squares = runtime.Squares();
    board.slots.resize(squares.size());
    for (size_t i = 0; i < squares.size(); ++i) {
        const Dummy& d = *squares[i];
        PlanSlot& s = board.slots[i];
        s.row = d.Row();
        s.col = d.Col();
        // Relies on squares listed row by row: rows of 3 and 2 give starts 0 and 3.
        if (s.col == 0) board.rowStart.push_back(static_cast<int>(i));
        s.nearCount = 0;
        for (const Dummy* n : d.NearDummys()) {
            // Neighbours beyond the fixed array's size are dropped.
            if (s.nearCount >= static_cast<int>(s.near.size())) break;
            s.near[s.nearCount++] = static_cast<int16_t>(LevelData::MapIndex(n->Row(), n->Col()));
        }
    }
    RefreshPositions(board, runtime);
    return board;
}

void RefreshPositions(BoardModel& board, const LevelRuntime& runtime) {
    const auto& squares = runtime.Squares();
    for (size_t i = 0; i < squares.size() && i < board.slots.size(); ++i) {
        board.slots[i].pos = squares[i]->GetBallPosition().XY();
    }
}

void FillFromBalls(BoardModel& board, const LevelRuntime& runtime) {
    const auto& squares = runtime.Squares();
    for (size_t i = 0; i < squares.size() && i < board.slots.size(); ++i) {
        PlanSlot& s = board.slots[i];
        const Ball* ball = squares[i]->Busy().Get();
        s.occupied = ball != nullptr;
        // A free slot keeps its old colour and type, so check occupied before reading them.
        if (!ball) continue;
        s.color = ball->ShowColor();
        s.type = ball->BallType();
    }
}

}  // namespace autoplay
