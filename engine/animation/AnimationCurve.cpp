/*
 * Keeps keys sorted by time and evaluates the cubic segments between them. Changes to the keys end
 * in UpdateAutoTangents, so Evaluate can read stored slopes without working any out.
 */
#include "engine/animation/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace {
// Keys no further apart than this count as one key, which absorbs float rounding in computed
// times.
constexpr float SameTime = 1e-6f;

bool EarlierThan(const Keyframe& k, float time) {
    return k.time < time - SameTime;
}
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    for (const Keyframe& k : keys)
        AddKey(k);
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({Keyframe(t0, v0), Keyframe(t1, v1)});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // With both slopes equal to the chord's, the cubic reduces to a straight line. When t0 equals
    // t1 the second key replaces the first, leaving a single key of value v1.
    float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
    return AnimationCurve({Keyframe(t0, v0, slope, slope), Keyframe(t1, v1, slope, slope)});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    // Two keys rather than one, so that EndTime reports t1 and a clip using the curve lasts that
    // long.
    return AnimationCurve({Keyframe(t0, value), Keyframe(t1, value)});
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time, EarlierThan);
    if (it != keys_.end() && std::fabs(it->time - key.time) <= SameTime) {
        *it = key;
    } else {
        it = keys_.insert(it, key);
    }
    int index = static_cast<int>(it - keys_.begin());
    UpdateAutoTangents();
    return index;
}

int AnimationCurve::AddKey(float time, float value) {
    Keyframe k(time, value);
    k.tangentMode = TangentMode::Auto;
    return AddKey(k);
}

int AnimationCurve::MoveKey(int index, const Keyframe& key) {
    if (index < 0 || index >= Length()) return -1;
    // Erasing first lets AddKey find the new sorted place. If the new time matches another key,
    // that key is replaced and the curve ends up one key shorter.
    keys_.erase(keys_.begin() + index);
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= Length()) return;
    keys_.erase(keys_.begin() + index);
    UpdateAutoTangents();
}

void AnimationCurve::UpdateAutoTangents() {
    const size_t n = keys_.size();
    for (size_t i = 0; i < n; ++i) {
        Keyframe& k = keys_[i];
        if (k.tangentMode != TangentMode::Auto) continue;
        float slope = 0;  // an end key eases in or out
        if (i > 0 && i + 1 < n) {
            const Keyframe& a = keys_[i - 1];
            const Keyframe& b = keys_[i + 1];
            // The divisions rely on AddKey merging keys of the same time. Keys (0, 0), (1, 2), (2,
            // 2) give the middle one slopes 2 and 0, so its tangent is 1.
            float left = (k.value - a.value) / (k.time - a.time);
            float right = (b.value - k.value) / (b.time - k.time);
            slope = (left + right) / 2;
        }
        k.inTangent = slope;
        k.outTangent = slope;
    }
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The early returns leave only times strictly between the first and last keys, so both
    // neighbours exist.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    // An infinite slope would turn the sum below into infinity or NaN, so it makes a step instead.
    if (std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    const float dt = b.time - a.time;
    const float s = (time - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // Hermite weights over s from 0 to 1; dt converts slopes per second to that range.
    // EaseInOut(0, 0, 0.3, 1) at 0.075 has s = 0.25 and gives 0.15625.
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}
