/*
 * Stores a clip's curves as bindings and tracks the clip's length as they are added.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>

void AnimationClip::SetCurve(std::string path, AnimatedProperty property, AnimationCurve curve) {
    length_ = std::max(length_, curve.EndTime());
    // Custom bindings are appended without a search because setters cannot be compared, so two
    // setters on one path both run.
    if (property != AnimatedProperty::Custom) {
        for (Binding& b : bindings_) {
            if (b.property == property && b.path == path) {
                b.curve = std::move(curve);
                return;
            }
        }
    }
    bindings_.push_back({std::move(path), property, {}, std::move(curve)});
}

void AnimationClip::SetCurve(std::string path, Setter setter, AnimationCurve curve) {
    length_ = std::max(length_, curve.EndTime());
    bindings_.push_back(
        {std::move(path), AnimatedProperty::Custom, std::move(setter), std::move(curve)});
}
