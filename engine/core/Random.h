#pragma once
// Random numbers. A RandomStream is one seeded generator whose draws are fixed formulas over a
// 64-bit Mersenne Twister (whose output the C++ standard fixes), so a seed gives the same
// numbers with any standard library. Random is the engine's shared stream: seed it for
// repeatable runs. Whatever an outcome depends on is best drawn from a stream of its own, so
// that draws for looks (an idle blink, a sound variant) cannot shift it.

#include <cstdint>
#include <optional>
#include <random>

class RandomStream {
public:
    explicit RandomStream(uint64_t seed = 5489u) : seed_(seed) {}

    void Seed(uint64_t seed) {
        seed_ = seed;
        gen_.reset();
    }
    // An integer from min (inclusive) to max (exclusive); min when the range is empty.
    int Range(int min, int maxExclusive);
    // A float from min to max, both inclusive.
    float Range(float min, float max);
    // A float from 0 to 1 inclusive.
    float Value() { return Range(0.f, 1.f); }
    // A nearly normally distributed float (within 2 * sqrt(3) deviations of the mean).
    float Normal(float mean, float deviation);
    // 64 raw bits.
    uint64_t Bits() { return Gen()(); }

private:
    // The generator is seeded at its first draw: seeding fills 312 words, and many streams (a
    // burst of sparks each) are never drawn from.
    std::mt19937_64& Gen() {
        if (!gen_) gen_.emplace(seed_);
        return *gen_;
    }

    uint64_t seed_;
    std::optional<std::mt19937_64> gen_;
};

class Random {
public:
    static void InitState(uint64_t seed);
    // An integer from min (inclusive) to max (exclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    // A float from min to max, both inclusive.
    static float Range(float min, float max);
    // A float from 0 to 1 inclusive.
    static float Value();
    static RandomStream& Stream();
};
