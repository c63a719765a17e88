#pragma once
// A value over time made of keys joined by cubic Hermite segments. Each key has a slope on
// either side; a key added without slopes gets a smooth automatic one (the mean of the slopes
// of the chords to its neighbours, flat at the ends) that follows when keys are added, moved
// or removed. Outside the keys the curve holds its first and last values.
//
//   AnimationCurve x;
//   x.AddKey(Keyframe(0, x0));   // zero slopes
//   x.AddKey(Keyframe(1, xT));
//   x.AddKey(0.2f, y0 - 2);      // smooth slope
//   float v = x.Evaluate(t);

#include <cstddef>
#include <vector>

enum class TangentMode {
    Free,  // the key's own in and out slopes
    Auto,  // recomputed from the neighbours whenever the keys change
};

struct Keyframe {
    float time = 0;
    float value = 0;
    // Slopes (value per second) arriving at and leaving the key. An infinite out slope holds
    // the key's value up to the next key (a step).
    float inTangent = 0;
    float outTangent = 0;
    TangentMode tangentMode = TangentMode::Free;

    Keyframe() = default;
    // A key with zero slopes.
    Keyframe(float time_, float value_) : time(time_), value(value_) {}
    Keyframe(float time_, float value_, float in, float out)
        : time(time_), value(value_), inTangent(in), outTangent(out) {}
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; they are sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // A curve from (t0, v0) to (t1, v1) that eases in and out (zero slopes at both ends).
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    // A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    static AnimationCurve Constant(float t0, float t1, float value);

    // Inserts a key in time order and returns its index; a key at a time already present
    // replaces that key instead.
    int AddKey(const Keyframe& key);
    // Inserts a key with a smooth automatic slope.
    int AddKey(float time, float value);
    // Replaces key `index` by `key` (re-sorted by time); returns the key's new index, or -1
    // when the index is out of range.
    int MoveKey(int index, const Keyframe& key);
    void RemoveKey(int index);

    const std::vector<Keyframe>& Keys() const { return keys_; }
    int Length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int index) const { return keys_.at(static_cast<size_t>(index)); }
    // Time of the last key (0 without keys).
    float EndTime() const { return keys_.empty() ? 0 : keys_.back().time; }

    // The value at `time`, clamped to the first and last keys' values outside them; 0 for a
    // curve without keys.
    float Evaluate(float time) const;

private:
    void UpdateAutoTangents();
    std::vector<Keyframe> keys_;
};
