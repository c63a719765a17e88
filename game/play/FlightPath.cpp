#include "game/play/FlightPath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"  // Ball.h holds a Ref to a body
#include "game/core/Dummy.h"
#include "game/core/LevelData.h"
#include "game/core/LevelRuntime.h"
#include "game/play/Ball.h"

namespace {

constexpr float FlyingBallRadius = 0.21f;
// Where the physics turns the ball at a box's face: its centre this far from the face (the
// ball's radius and the box's skin, less what the time of impact stops short by; measured).
constexpr float FaceGap = 0.2097f;
// A shot that flies this many steps without touching anything is lost (it cannot happen on a
// board with a top border).
constexpr int MaxSteps = 4000;

float Sqr(float v) {
    return v * v;
}

// Per-slot scratch flags on the stack: the trace runs every frame while aiming.
using Flags = std::array<char, FlightBoard::MaxSlots>;

// std::lround without the library call (the trace rounds at every step): halves away from zero,
// exact for every float the board produces.
long RoundHalfAway(float v) {
    const double d = v;
    if (d >= 0) return static_cast<long>(d + 0.5);
    if (d < 0) return -static_cast<long>(0.5 - d);
    return std::lround(v);
}

// The grid balls a flying ball touches, nearest first; a stack list, since a trace asks at
// every step.
struct Touching {
    std::array<int16_t, FlightBoard::MaxSlots> slots;
    int count = 0;
};

// What a trace reads of the rows at every step, worked out once per trace.
struct RowScan {
    float y0 = 0;
    float rowStep = 1;
    float limit = 0;
    // How far from a row's span of balls the ball may be and still touch one of them: the
    // contact distance and a margin far above the rounding of a difference.
    float reach = 0;
    int rows = 0;
    // At or below this height the ball is out of every row's reach (most of every flight).
    float floor = std::numeric_limits<float>::lowest();
};

RowScan ScanOf(const FlightBoard& board) {
    RowScan scan;
    scan.y0 = board.slots[0].pos.y;
    scan.rowStep = board.slots[0].pos.y - board.slots[board.rowStart[1]].pos.y;
    scan.limit = Sqr(board.contactDistance);
    scan.reach = board.contactDistance + 1e-3f;
    scan.rows = static_cast<int>(board.rowStart.size());
    if (board.ballSpans.size() == board.rowStart.size()) {
        float lowest = std::numeric_limits<float>::max();
        for (const FlightBoard::RowSpan& span : board.ballSpans)
            lowest = std::min(lowest, span.low);
        scan.floor = lowest - scan.reach;
    }
    return scan;
}

// The occupied slots whose triggers the ball overlaps at `pos`, nearest first.
void Overlapping(const FlightBoard& board, const RowScan& scan, const Flags& gone, Vector2 pos,
                 Touching& out) {
    out.count = 0;
    if (pos.y <= scan.floor) return;
    const int rows = scan.rows;
    const int centre = static_cast<int>(RoundHalfAway((scan.y0 - pos.y) / scan.rowStep));
    const int last = std::min({rows - 1, centre + 2, board.lowestBallRow});
    const bool spans = board.ballSpans.size() == board.rowStart.size();
    for (int r = std::max(0, centre - 2); r <= last; ++r) {
        // A row whose balls all stand farther up or down than a touch reaches holds none met.
        if (spans) {
            const FlightBoard::RowSpan& span = board.ballSpans[r];
            if (pos.y <= span.low - scan.reach || pos.y >= span.high + scan.reach) continue;
        }
        const int end = r + 1 < rows ? board.rowStart[r + 1] : static_cast<int>(board.slots.size());
        for (int i = board.rowStart[r]; i < end; ++i) {
            const FlightSlot& s = board.slots[i];
            if (s.occupied && !gone[i] && (s.ball - pos).SqrMagnitude() < scan.limit)
                out.slots[out.count++] = static_cast<int16_t>(i);
        }
    }
    // Nearest first, the first of equally near ones kept first (a stable insertion sort: the list
    // holds one or two slots).
    for (int k = 1; k < out.count; ++k) {
        const int16_t moving = out.slots[k];
        const float d = (board.slots[moving].ball - pos).SqrMagnitude();
        int j = k;
        while (j > 0 && d < (board.slots[out.slots[j - 1]].ball - pos).SqrMagnitude()) {
            out.slots[j] = out.slots[j - 1];
            --j;
        }
        out.slots[j] = moving;
    }
}

// Whether a slot holds a ball the snap must avoid: read slot by slot as the snap asks, since a
// trace ends after looking at a handful of them and the planner runs hundreds of traces a shot.
struct Taken {
    const FlightBoard& board;
    const Flags& gone;
    bool operator[](int i) const { return board.slots[i].occupied && !gone[i]; }
};

// The snap's choice: the nearest free candidate to the stop point, the first of equally near
// ones (compared at a tenth of a millimetre, as the snap does).
template <typename Slots>
int NearestFree(const FlightBoard& board, const Taken& taken, const Slots& candidates,
                Vector2 stop) {
    int best = -1;
    long bestKey = std::numeric_limits<long>::max();
    for (int i : candidates) {
        if (taken[i]) continue;
        const long key = RoundHalfAway(Vector2::Distance(board.slots[i].pos, stop) * 1e4f);
        if (key < bestKey) {
            bestKey = key;
            best = i;
        }
    }
    return best;
}

// When no candidate is free the snap widens its search ring by ring around them.
int NearestFreeBeyond(const FlightBoard& board, const Taken& taken, std::vector<int> frontier,
                      Vector2 stop) {
    Flags seen{};
    for (int i : frontier)
        seen[i] = 1;
    while (!frontier.empty()) {
        std::vector<int> ring;
        for (int i : frontier) {
            const FlightSlot& s = board.slots[i];
            for (int j = 0; j < s.nearCount; ++j) {
                if (!seen[s.near[j]]) {
                    seen[s.near[j]] = 1;
                    ring.push_back(s.near[j]);
                }
            }
        }
        const int best = NearestFree(board, taken, ring, stop);
        if (best >= 0) return best;
        frontier = std::move(ring);
    }
    return -1;
}

template <typename Slots>
int SnapSlot(const FlightBoard& board, const Taken& taken, const Slots& candidates, Vector2 stop) {
    const int slot = NearestFree(board, taken, candidates, stop);
    if (slot >= 0) return slot;
    return NearestFreeBeyond(board, taken, std::vector<int>(candidates.begin(), candidates.end()),
                             stop);
}

// The inner face of the side border beside `at` along `direction`; `fallback` when none.
float BorderFace(Vector2 at, Vector2 direction, float fallback) {
    const LayerMask mask = LayerMask::GetMask({"Border"});
    for (const RaycastHit2D& hit : Physics2D::LinecastAll(at, at + direction * 20, mask)) {
        if (hit.distance > 0) return hit.point.x;
    }
    return fallback;
}

}  // namespace

int FlightBoard::SlotAt(int row, int col) const {
    if (row < 0 || row >= static_cast<int>(rowStart.size()) || col < 0) return -1;
    const int end = row + 1 < static_cast<int>(rowStart.size()) ? rowStart[row + 1]
                                                                : static_cast<int>(slots.size());
    const int i = rowStart[row] + col;
    return i < end ? i : -1;
}

FlightBoard FlightBoard::GridOf(const LevelRuntime& runtime) {
    FlightBoard board;
    const auto& squares = runtime.Squares();
    board.slots.resize(std::min(squares.size(), MaxSlots));
    for (size_t i = 0; i < board.slots.size(); ++i) {
        const Dummy& d = *squares[i];
        FlightSlot& s = board.slots[i];
        s.row = d.Row();
        s.col = d.Col();
        s.pos = d.GetBallPosition().XY();
        s.ball = s.pos;
        if (s.col == 0) board.rowStart.push_back(static_cast<int>(i));
        for (const Dummy* n : d.NearDummys()) {
            if (s.nearCount >= static_cast<int>(s.near.size())) break;
            s.near[s.nearCount++] = static_cast<int16_t>(LevelData::MapIndex(n->Row(), n->Col()));
        }
    }
    return board;
}

void FlightBoard::FillFromBalls(const LevelRuntime& runtime) {
    const auto& squares = runtime.Squares();
    lowestBallRow = -1;
    ballSpans.assign(rowStart.size(), RowSpan{});
    int row = -1;
    for (size_t i = 0; i < slots.size(); ++i) {
        FlightSlot& s = slots[i];
        if (row + 1 < static_cast<int>(rowStart.size()) && rowStart[row + 1] == static_cast<int>(i))
            ++row;
        const Ball* ball = squares[i]->Busy().Get();
        s.occupied = ball != nullptr;
        if (!ball) continue;
        lowestBallRow = row;
        s.ball = ball->RestPosition().XY();
        if (row >= 0) {
            RowSpan& span = ballSpans[static_cast<size_t>(row)];
            span.low = std::min(span.low, s.ball.y);
            span.high = std::max(span.high, s.ball.y);
        }
        s.color = ball->ShowColor();
        s.type = ball->BallType();
    }
}

void FlightBoard::PlaceBorders(const LevelRuntime& runtime) {
    const MapRegionData& region = runtime.MapRegion();
    // Probed just below the top row, where every shot that reaches a border meets it.
    const Vector2 probe{(region.Left() + region.Right()) / 2, region.Top() - 1};
    leftStop = BorderFace(probe, {-1, 0}, region.Left() + 1) + FaceGap;
    rightStop = BorderFace(probe, {1, 0}, region.Right() - 1) - FaceGap;
    // A ball that meets the top border stops where its circle reached the border line.
    topStop = region.Top() - FlyingBallRadius;
}

FlightBoard FlightBoard::FromLevel(const LevelRuntime& runtime) {
    FlightGrids fresh;
    return FromLevel(runtime, fresh);
}

FlightBoard FlightBoard::FromLevel(const LevelRuntime& runtime, FlightGrids& grids) {
    FlightBoard board = grids.GridOf(runtime);
    board.FillFromBalls(runtime);
    board.PlaceBorders(runtime);
    return board;
}

const FlightBoard& FlightGrids::GridOf(const LevelRuntime& runtime) {
    const float top = runtime.MapRegion().Top();
    if (runtime_ != &runtime || slots_ != runtime.Squares().size() || top_ != top) {
        grid_ = FlightBoard::GridOf(runtime);
        runtime_ = &runtime;
        slots_ = runtime.Squares().size();
        top_ = top;
    }
    return grid_;
}

FlightPath TraceFlight(const FlightBoard& board, Vector2 start, Vector2 aim) {
    FlightPath path;
    Vector2 dir = (aim - start).Normalized();
    if (dir.SqrMagnitude() == 0 || board.slots.empty()) return path;
    Flags gone{};
    const bool rowsKnown = board.rowStart.size() >= 2;
    const RowScan scan = rowsKnown ? ScanOf(board) : RowScan{};
    // The launch pushes once with the vector to the aimed point as a force: the first step
    // moves the ball by that force times the step squared; the speed control holds it at
    // `speed` from then on.
    float stepLength = (aim - start).Magnitude() * board.step * board.step;
    Vector2 pos = start;
    bool atTop = false;
    Touching met;

    for (int n = 0; n < MaxSteps && !atTop; ++n) {
        // One physics step. At a side border the ball stops at the time of impact, turns, and
        // flies the rest of the step mirrored.
        float left = stepLength;
        while (left > 0) {
            const Vector2 next = pos + dir * left;
            float t = left;
            int wall = 0;
            if (next.x < board.leftStop && dir.x < 0) {
                t = (board.leftStop - pos.x) / dir.x;
                wall = -1;
            } else if (next.x > board.rightStop && dir.x > 0) {
                t = (board.rightStop - pos.x) / dir.x;
                wall = 1;
            }
            float top = left;
            if (next.y > board.topStop && dir.y > 0) top = (board.topStop - pos.y) / dir.y;
            if (top < t) {
                // The ball stops where it met the top border.
                pos = pos + dir * std::max(top, 0.f);
                atTop = true;
                break;
            }
            pos = pos + dir * std::max(t, 0.f);
            left -= std::max(t, 0.f);
            if (wall == 0) break;
            dir.x = -dir.x;
            path.bounces.push_back(pos);
        }
        stepLength = board.speed * board.step;

        // Pass-through balls vanish as soon as they are touched, also in the step the ball
        // stops in; the nearest other ball met stops it.
        if (rowsKnown) {
            Overlapping(board, scan, gone, pos, met);
        }
        int touched = -1;
        for (int k = 0; k < met.count; ++k) {
            const int i = met.slots[k];
            if (board.slots[i].type == ItemTypes::Destory) {
                gone[i] = 1;
                path.passedDestory.push_back(i);
            } else if (touched < 0) {
                touched = i;
            }
        }
        if (touched < 0 && !atTop) continue;

        path.stop = pos;
        const Taken taken{board, gone};
        if (touched >= 0) {
            path.touched = touched;
            const FlightSlot& hit = board.slots[touched];
            if (hit.type == ItemTypes::Devour) {
                path.end = FlightEnd::Swallowed;
                return path;
            }
            const std::span<const int16_t> around(hit.near.data(),
                                                  static_cast<size_t>(hit.nearCount));
            path.slot = SnapSlot(board, taken, around, pos);
        } else {
            const int end = board.rowStart.size() > 1 ? board.rowStart[1]
                                                      : static_cast<int>(board.slots.size());
            std::vector<int> firstRow(static_cast<size_t>(end));
            for (int i = 0; i < end; ++i)
                firstRow[static_cast<size_t>(i)] = i;
            path.slot = SnapSlot(board, taken, firstRow, pos);
        }
        path.end = path.slot >= 0 ? FlightEnd::Settled : FlightEnd::Lost;
        return path;
    }
    return path;
}
