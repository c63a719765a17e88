#include "engine/core/Random.h"

std::mt19937_64& Random::Generator() {
    static std::mt19937_64 gen(std::random_device{}());
    return gen;
}

void Random::InitState(uint64_t seed) { Generator().seed(seed); }

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    std::uniform_int_distribution<int> d(min, maxExclusive - 1);
    return d(Generator());
}

float Random::Range(float min, float max) {
    if (max <= min) return min;
    // Both ends can come out, so the top is reached by drawing on a closed grid.
    uint64_t bits = Generator()() >> 40;  // 24 bits
    float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    return min + (max - min) * t;
}

float Random::Value() { return Range(0.f, 1.f); }
