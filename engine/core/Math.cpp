/*
 * Derives the angle from the normalised dot product; near-zero vectors give 0 degrees.
 */
#include "engine/core/Math.h"

#include <algorithm>

float Vector2::Angle(Vector2 from, Vector2 to) {
    float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denom < 1e-15f) return 0.f;
    // Rounding can push the quotient just past 1, where acos gives NaN.
    float dot = std::clamp(Dot(from, to) / denom, -1.f, 1.f);
    return std::acos(dot) * Mathf::Rad2Deg;
}
