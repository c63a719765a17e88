/*
 * Works out where a slot stands and which slots surround it. Positions are computed on each call
 * from row, column and the region's top, so they follow the top border, while the neighbour list
 * is stored by ConnectNearBalls and needs the surrounding slots to exist by then.
 */
#include "game/core/Dummy.h"

#include <algorithm>
#include <cmath>

#include "game/core/GameLogic.h"
#include "game/core/LevelData.h"
#include "game/core/LevelRuntime.h"

Dummy::Dummy(int row_, int col_, LevelRuntime* owner)
    : offset(row_ % 2 != 0 ? R : 0), row(row_), col(col_), owner_(owner) {}

LevelRuntime* Dummy::Owner() const {
    return owner_ ? owner_ : GameLogic::LevelRuntime();
}

Vector3 Dummy::GetBallPosition() const {
    const LevelRuntime* runtime = Owner();
    const float top = runtime ? runtime->MapRegion().Top() : 0.f;
    // Centres row 0 on x = 0: with 11 columns, column 0 stands at -4.2 and column 10 at 4.2.
    const float x = offset + (1 - LevelData::GetMaxCol(0)) * R + 2 * col * R;
    // Rows lie 0.727 apart, so a diagonal neighbour, 0.42 to the side, is 0.84 away and just
    // touches.
    const float y = top + 2 * row * R * -0.8660254f - R;
    return Vector3(x, y, 0);
}

bool Dummy::IsConnectBorder() const {
    const LevelRuntime* runtime = Owner();
    const double top = runtime ? runtime->MapRegion().Top() : 0.0;
    // Row 0 hangs 0.42 below the top and row 1 about 1.15, so the limit falls between them.
    return std::fabs(top - static_cast<double>(GetBallPosition().y)) <= 0.63;
}

std::vector<Dummy*> Dummy::GetSquaresAround(int radius) const {
    std::vector<Dummy*> around;
    const LevelRuntime* runtime = Owner();
    if (!runtime) return around;
    around.reserve(6);  // one ring: every level builds 475 slots' neighbours this way
    auto add = [&around](Dummy* d) {
        if (d && std::find(around.begin(), around.end(), d) == around.end()) around.push_back(d);
    };
    auto ring = [&](const Dummy& d) {
        // Odd rows sit half a slot to the right, so their diagonal neighbours lie to the right.
        const int diagonal = d.row % 2 != 0 ? 1 : -1;
        add(runtime->GetSquare(d.row, d.col - 1));
        add(runtime->GetSquare(d.row, d.col + 1));
        add(runtime->GetSquare(d.row - 1, d.col));
        add(runtime->GetSquare(d.row - 1, d.col + diagonal));
        add(runtime->GetSquare(d.row + 1, d.col));
        add(runtime->GetSquare(d.row + 1, d.col + diagonal));
    };
    ring(*this);
    for (int pass = 1; pass < radius; ++pass) {
        // Works on a copy, because ring appends to around and could invalidate the iterators of a
        // loop over it.
        const std::vector<Dummy*> before = around;
        for (const Dummy* d : before)
            ring(*d);
    }
    return around;
}

void Dummy::ConnectNearBalls() {
    nearDummys = GetSquaresAround(1);
    std::erase(nearDummys, this);
}
