#pragma once
// A named clip: curves over time that drive the position, rotation, scale or tint of an object
// and of objects below it, or anything else through a setter. Clips are built in code:
//
//   AnimationClip pop("ball_appier");
//   pop.SetCurve("", AnimatedProperty::ScaleX, AnimationCurve::EaseInOut(0, 0, 0.3f, 1));
//   pop.SetCurve("", AnimatedProperty::ScaleY, AnimationCurve::EaseInOut(0, 0, 0.3f, 1));
//   anim->AddClip(std::move(pop));

#include <functional>
#include <string>
#include <vector>

#include "engine/animation/AnimationCurve.h"

class GameObject;

enum class AnimatedProperty {
    PositionX,
    PositionY,
    PositionZ,  // local position
    Rotation,   // local rotation in degrees
    ScaleX,
    ScaleY,
    ScaleZ,  // local scale
    ColorR,
    ColorG,
    ColorB,
    ColorA,  // tint of the object's ColorAnimatable component
    Custom,  // a setter of the clip's own
};

enum class WrapMode {
    Once,          // plays to the end, holds the last pose and stops
    Loop,          // starts over at the end
    PingPong,      // runs back and forth
    ClampForever,  // holds the last pose and keeps playing until stopped
};

class AnimationClip {
public:
    using Setter = std::function<void(GameObject& target, float value)>;

    struct Binding {
        std::string path;  // below the animated object, names joined by "/"; "" for itself
        AnimatedProperty property = AnimatedProperty::PositionX;
        Setter setter;  // Custom only
        AnimationCurve curve;
    };

    explicit AnimationClip(std::string name) : name_(std::move(name)) {}

    const std::string& Name() const { return name_; }
    WrapMode wrapMode = WrapMode::Once;

    // Animates `property` of the object at `path`; a second curve for the same path and
    // property replaces the first.
    void SetCurve(std::string path, AnimatedProperty property, AnimationCurve curve);
    // Animates anything: `setter` receives the object at `path` and the curve's value.
    void SetCurve(std::string path, Setter setter, AnimationCurve curve);

    const std::vector<Binding>& Bindings() const { return bindings_; }
    // The time of the latest key of any curve.
    float Length() const { return length_; }

private:
    std::string name_;
    std::vector<Binding> bindings_;
    float length_ = 0;
};
