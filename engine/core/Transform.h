#pragma once
// Position, rotation about the viewing axis and scale of a scene object, relative to its parent.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : gameObject_(owner) { Touch(); }
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return gameObject_; }

    Vector3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) {
        localPosition_ = p;
        Touch();
    }
    // Rotation in degrees, counter-clockwise about the viewing axis.
    float LocalRotation() const { return localRotation_; }
    void SetLocalRotation(float degrees) {
        localRotation_ = degrees;
        Touch();
    }
    Vector3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) {
        localScale_ = s;
        Touch();
    }
    void SetLocalScale(float s) { SetLocalScale({s, s, s}); }

    Vector3 Position() const;
    void SetPosition(Vector3 world);
    float Rotation() const;
    void SetRotation(float worldDegrees);
    Vector3 LossyScale() const;
    void Translate(Vector3 delta) { SetPosition(Position() + delta); }

    // Maps a point from this transform's space into world space, and back.
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    Transform* Parent() const { return parent_; }
    // Re-parents now; keeps the world placement unless told otherwise. nullptr makes a root.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<size_t>(index)); }
    const std::vector<Transform*>& Children() const { return children_; }
    // A direct child by name, or a path of names separated by "/".
    Transform* Find(std::string_view path) const;
    int SiblingIndex() const;
    void SetAsLastSibling();
    void SetAsFirstSibling();
    bool IsChildOf(const Transform& other) const;
    Transform& Root();

    // Renewed whenever the local placement or the parent is set (to the same value too), from
    // one counter for every transform: a change anywhere up the parents shows as a stamp larger
    // than any seen before it, so a result worked out from a chain holds while the largest
    // stamp along it stands still.
    uint64_t Stamp() const { return stamp_; }

private:
    void Touch() { stamp_ = ++lastStamp_; }
    static inline uint64_t lastStamp_ = 0;

    friend class GameObject;
    friend class Engine;
    GameObject& gameObject_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    float localRotation_ = 0;
    Vector3 localScale_{1, 1, 1};
    uint64_t stamp_ = 0;
};
