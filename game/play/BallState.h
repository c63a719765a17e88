#pragma once
// Where a ball is in its life: not in the grid (a launcher ball or a fired ball in flight), or in
// the grid (also a fired ball that has just stopped).

#include <cstdint>

enum class BallState : int32_t {
    Fly = 0,
    Map = 1,
};
