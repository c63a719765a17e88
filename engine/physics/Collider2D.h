#pragma once
// A 2D collider: the shape of its object for contacts, triggers and queries. It is part of the
// physics world while it is enabled on an active object. Without a Rigidbody2D on its object or
// a parent it is static and follows its object's transform (moved before each physics step);
// with one it moves with that body.
//
// Property changes take effect at the next physics step or query, so contact handlers may
// change, disable or destroy colliders freely.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsMaterial2D.h"

class Rigidbody2D;
class PhysicsModule;
class b2Body;
class b2Fixture;
class b2Shape;
struct b2FixtureDef;

class Collider2D : public Component {
public:
    ~Collider2D() override;

    // A trigger reports overlaps (OnTriggerEnter2D) and lets everything pass; a solid collider
    // reports collisions (OnCollisionEnter2D) and is pushed back.
    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    // Centre of the shape in the object's own space.
    Vector2 Offset() const { return offset_; }
    void SetOffset(Vector2 offset);
    const std::shared_ptr<const PhysicsMaterial2D>& SharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<const PhysicsMaterial2D> material);

    // The body this collider moves with, or nullptr for a static collider.
    Rigidbody2D* AttachedRigidbody() const;
    // True when the world point lies inside the shape as the physics world last placed it.
    bool OverlapPoint(Vector2 point) const;

    void OnEnable() override;
    void OnDisable() override;

protected:
    // Where the shape sits in its body's frame, and the object's scale.
    struct ShapeFrame {
        Vector2 center;
        float angle = 0;  // radians
        Vector2 scale{1, 1};
    };
    // Makes the fixture of the shape on `body` from the prepared definition.
    virtual b2Fixture* CreateFixture(b2Body& body, b2FixtureDef& def,
                                     const ShapeFrame& frame) const = 0;
    // Sets the geometry of `shape`, a shape of this collider's kind, for `frame`.
    virtual void PlaceShape(b2Shape& shape, const ShapeFrame& frame) const = 0;
    // Shape parameters changed: rebuild the fixture before the next step or query.
    void MarkShapeDirty() { shapeDirty_ = true; }

private:
    friend class PhysicsModule;
    friend class Rigidbody2D;
    friend class Physics2D;

    bool isTrigger_ = false;
    Vector2 offset_;
    std::shared_ptr<const PhysicsMaterial2D> material_;

    // Physics-world state, kept by the physics module.
    PhysicsModule* module_ = nullptr;
    int moduleIndex_ = -1;
    uint64_t serial_ = 0;  // registration order; later colliders lie on top for presses
    b2Fixture* fixture_ = nullptr;
    b2Body* staticBody_ = nullptr;  // own body while no Rigidbody2D carries the collider
    Rigidbody2D* attached_ = nullptr;
    bool carrierDirty_ = true;  // the body that carries it may have changed
    const Transform* attachedParent_ = nullptr;
    bool shapeDirty_ = true;
    int layer_ = -1;  // the layer the fixture was filtered with
    Vector3 placedPosition_;
    float placedRotation_ = 0;
    Vector3 placedScale_;
    Vector2 placedCenter_;  // shape frame on a parent's body
    float placedAngle_ = 0;
    // On its parent's body: its own local placement and the body's turn and scale when placed.
    struct LocalPlacement {
        Vector3 position;
        float rotation = 0;
        Vector3 scale;
    } placedLocal_;
    float placedBodyRotation_ = 0;
    Vector3 placedBodyScale_;
    // The transform's stamp when placed (on a parent's body), else the largest along its chain.
    uint64_t placedStamp_ = 0;
};
