#pragma once
// The flight of a fired ball, foreseen: the ball's own circle stepped forward the way the physics
// moves it (a tiny launch step, then a held speed), turned back at the side borders, passing
// through Destory balls, and stopped by the first grid ball or the top border it touches; then
// the slot the snap will choose. The aim line draws this path and the automated player judges
// aims with it, so both see what the shot will really do.
//
// Everything works on a plain copy of the board, so a trace costs a few microseconds and can be
// run every frame or hundreds of times a shot.

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/Math.h"
#include "game/core/ItemColor.h"

class FlightGrids;
class LevelRuntime;

// One slot of the board copy.
struct FlightSlot {
    int row = 0;
    int col = 0;
    Vector2 pos;   // where a ball settles in the slot
    Vector2 ball;  // where the ball in it rests (its collider), when occupied
    bool occupied = false;
    ItemColor color = ItemColor::NONE;
    ItemTypes type = ItemTypes::Simple;
    std::array<int16_t, 6> near{};  // neighbouring slots, in the grid's neighbour order
    int nearCount = 0;

    bool operator==(const FlightSlot&) const = default;
};

// The board, the borders and the flight constants as the physics sees them.
struct FlightBoard {
    // Room for the whole grid (475 slots) in the trace's scratch space.
    static constexpr size_t MaxSlots = 512;

    std::vector<FlightSlot> slots;  // map order: row by row from the top, each from the left
    std::vector<int> rowStart;      // index of each row's first slot
    float topStop = 0;              // the flying ball's centre y at which it meets the top border
    float leftStop = -4;            // smallest centre x the side borders allow
    float rightStop = 4;            // largest centre x
    float contactDistance = 0.63f;  // centre distance at which a grid ball's trigger is touched
    float speed = 15;               // flight speed from the second physics step on
    float step = 0.02f;             // physics step
    // Rows below this one hold no ball, so a flight meets nothing there (most of every flight);
    // by default every row is looked at.
    int lowestBallRow = std::numeric_limits<int>::max();
    // Per row, the lowest and highest centre y of its balls, so a flight skips the rows it is
    // too far above or below to touch; a row without a ball has an empty span. Left empty, every
    // row is looked at.
    struct RowSpan {
        float low = std::numeric_limits<float>::max();
        float high = std::numeric_limits<float>::lowest();
        bool operator==(const RowSpan&) const = default;
    };
    std::vector<RowSpan> ballSpans;

    int SlotAt(int row, int col) const;
    bool operator==(const FlightBoard&) const = default;

    // The running level's grid, balls and borders as they stand now.
    static FlightBoard FromLevel(const LevelRuntime& runtime);
    // The same, with the grid taken from `grids` when the board has not moved since.
    static FlightBoard FromLevel(const LevelRuntime& runtime, FlightGrids& grids);
    // The grid of the runtime with its geometry and neighbours, every slot free.
    static FlightBoard GridOf(const LevelRuntime& runtime);
    // Marks the slots that hold a ball now, with where it stands and what it shows, and finds
    // the lowest row that holds one.
    void FillFromBalls(const LevelRuntime& runtime);
    // The side and top borders as the scene has placed them.
    void PlaceBorders(const LevelRuntime& runtime);
};

// The grid of a level as last built, kept by whoever traces every frame or every shot (the aim
// line, the automated player): its slots stand where the top border puts them, so it is built
// again only when the board has moved or the level is another.
class FlightGrids {
public:
    const FlightBoard& GridOf(const LevelRuntime& runtime);

private:
    FlightBoard grid_;
    const LevelRuntime* runtime_ = nullptr;
    size_t slots_ = 0;
    float top_ = 0;
};

enum class FlightEnd { Settled, Swallowed, Lost };

// Where a shot goes and ends.
struct FlightPath {
    FlightEnd end = FlightEnd::Lost;
    int slot = -1;                   // the slot it settles in
    int touched = -1;                // the grid ball that stopped it (-1: the top border)
    Vector2 stop;                    // where the ball stopped before it snapped
    std::vector<Vector2> bounces;    // where it turned at a side border, in order
    std::vector<int> passedDestory;  // pass-through balls it removes on the way
};

// Follows a shot of the ball at `start` fired toward the world point `aim`.
FlightPath TraceFlight(const FlightBoard& board, Vector2 start, Vector2 aim);
