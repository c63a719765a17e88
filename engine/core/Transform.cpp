/*
 * Converts placements between local and world space and keeps the parent and child links. World
 * values are not stored: reads recurse up the parents, and world setters convert to local values
 * and renew the stamp. Changing links therefore changes what the world getters return, which fixes
 * the order of steps in SetParent.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace {
Vector3 Rotate(Vector3 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * Mathf::Deg2Rad;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
}  // namespace

Vector3 Transform::TransformPoint(Vector3 local) const {
    // Scale, then rotate, then move. With scale 2, rotation 90 and position (5, 0), the point (1,
    // 0) becomes (2, 0), (0, 2) and finally (5, 2).
    Vector3 p = Rotate(Vector3::Scale(local, localScale_), localRotation_) + localPosition_;
    return parent_ ? parent_->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    // Undoes the steps in reverse order, starting from the outermost parent: (5, 2) goes back
    // through (0, 2) and (2, 0) to (1, 0).
    p = Rotate(p - localPosition_, -localRotation_);
    // A scale of 0 has no inverse; that axis yields 0 instead of a division by zero.
    auto inv = [](float s) { return s != 0 ? 1.f / s : 0.f; };
    return Vector3::Scale(p, {inv(localScale_.x), inv(localScale_.y), inv(localScale_.z)});
}

Vector3 Transform::Position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vector3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    Touch();
}

float Transform::Rotation() const {
    return parent_ ? parent_->Rotation() + localRotation_ : localRotation_;
}

void Transform::SetRotation(float worldDegrees) {
    localRotation_ = parent_ ? worldDegrees - parent_->Rotation() : worldDegrees;
    Touch();
}

Vector3 Transform::LossyScale() const {
    return parent_ ? Vector3::Scale(parent_->LossyScale(), localScale_) : localScale_;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    for (Transform* p = parent; p; p = p->parent_) {
        if (p == this) return;  // would make a cycle
    }
    // Read before the links change, since these getters walk the current parent.
    Vector3 pos = Position();
    float rot = Rotation();
    Vector3 scale = LossyScale();
    bool wasActive = gameObject_.ActiveInHierarchy();
    gameObject_.HierarchyChanged();  // leaving the old parent
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    Touch();
    if (parent_) parent_->children_.push_back(this);
    gameObject_.HierarchyChanged();  // joining the new one
    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        Vector3 ps = parent_ ? parent_->LossyScale() : Vector3::One();
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        // A world scale of 6 under a parent scale of 3 becomes 2 locally. Where the parent's scale
        // is 0, the world value is kept as the local one.
        localScale_ = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
        Touch();
    }
    gameObject_.OnParentChanged(wasActive);
}

Transform* Transform::Find(std::string_view path) const {
    auto slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject_.Name() == head) {
            if (slash == std::string_view::npos) return c;
            // A failed branch does not end the search: for "A/B" with two children named A, the
            // second is tried when the first has no B.
            if (Transform* t = c->Find(path.substr(slash + 1))) return t;
        }
    }
    return nullptr;
}

int Transform::SiblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetAsLastSibling() {
    if (!parent_) return;
    // Order among siblings does not affect placement, so no new stamp is taken.
    gameObject_.HierarchyChanged();
    std::erase(parent_->children_, this);
    parent_->children_.push_back(this);
}

void Transform::SetAsFirstSibling() {
    if (!parent_) return;
    gameObject_.HierarchyChanged();
    std::erase(parent_->children_, this);
    parent_->children_.insert(parent_->children_.begin(), this);
}

// A transform counts as a child of itself, because the walk starts at this.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* p = this; p; p = p->parent_) {
        if (p == &other) return true;
    }
    return false;
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}
