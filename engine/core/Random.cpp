#include "engine/core/Random.h"

int RandomStream::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // The high half of a 64 x 64-bit product spreads the draw over the range without a loop.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    const auto scaled =
        static_cast<uint64_t>((static_cast<unsigned __int128>(Gen()()) * span) >> 64);
    return static_cast<int>(min + static_cast<int64_t>(scaled));
}

float RandomStream::Range(float min, float max) {
    if (max <= min) return min;
    // Both ends can come out, so the top is reached by drawing on a closed grid.
    uint64_t bits = Gen()() >> 40;  // 24 bits
    float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
    return min + (max - min) * t;
}

float RandomStream::Normal(float mean, float deviation) {
    // Four uniform draws summed (variance 1/3) and scaled to variance 1: plain arithmetic, so
    // no maths library can change the outcome.
    double sum = 0;
    for (int i = 0; i < 4; ++i)
        sum += static_cast<double>(Gen()() >> 11) / 9007199254740992.0;
    return mean + deviation * static_cast<float>((sum - 2.0) * 1.7320508075688772);
}

RandomStream& Random::Stream() {
    static RandomStream stream(std::random_device{}());
    return stream;
}

void Random::InitState(uint64_t seed) {
    Stream().Seed(seed);
}

int Random::Range(int min, int maxExclusive) {
    return Stream().Range(min, maxExclusive);
}

float Random::Range(float min, float max) {
    return Stream().Range(min, max);
}

float Random::Value() {
    return Stream().Value();
}
