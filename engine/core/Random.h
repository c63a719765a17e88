#pragma once
// The engine's shared random generator. Seed it for repeatable runs.

#include <cstdint>
#include <random>

class Random {
public:
    static void InitState(uint64_t seed);
    // An integer from min (inclusive) to max (exclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    // A float from min to max, both inclusive.
    static float Range(float min, float max);
    // A float from 0 to 1 inclusive.
    static float Value();
    static std::mt19937_64& Generator();
};
