#pragma once
// A 2D rigid body. While it is enabled on an active object, the colliders of its object and its
// children move with it, and its object's transform follows the body after each physics step;
// moving the transform moves the body. Mass is 1 and there is no drag, so a force F applied
// once changes the velocity by F x step time at the next step.
//
// Changes made between steps (also from contact handlers) take effect at the next step.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class PhysicsModule;
class b2Body;

enum class ForceMode2D {
    Force,   // integrated over the next physics step
    Impulse  // changes the velocity at once
};

enum class RigidbodyInterpolation2D {
    None,
    // The transform is drawn between the last two physics steps, so motion looks smooth when
    // frames and physics steps do not line up.
    Interpolate
};

class Rigidbody2D : public Component {
public:
    ~Rigidbody2D() override;

    Vector2 Velocity() const;
    void SetVelocity(Vector2 velocity);
    // Degrees per second.
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    // Where the body is in the physics world (the transform may show an interpolated place).
    Vector2 Position() const;

    float GravityScale() const { return gravityScale_; }
    void SetGravityScale(float scale);
    // A kinematic body moves only by its velocity: no gravity, no forces, not pushed back.
    bool IsKinematic() const { return kinematic_; }
    void SetIsKinematic(bool kinematic);
    // A static body never moves by itself: the colliders of its object and its children are
    // one body that moves when its transform is moved, as cheaply as a single collider (the
    // board of grid balls). Velocity, forces and gravity do nothing to it.
    bool IsStatic() const { return static_; }
    void SetIsStatic(bool isStatic);
    bool FreezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);
    RigidbodyInterpolation2D Interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation2D mode) { interpolation_ = mode; }
    float Mass() const { return mass_; }
    // Masses of 0 or less are refused with a warning.
    void SetMass(float mass);

    // Force mode: accumulated and applied over the next step, then cleared.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsModule;
    friend class Collider2D;

    Vector2 velocity_;  // while there is no body yet
    float angularVelocity_ = 0;
    float gravityScale_ = 1;
    bool kinematic_ = false;
    bool static_ = false;
    bool freezeRotation_ = false;
    RigidbodyInterpolation2D interpolation_ = RigidbodyInterpolation2D::None;
    float mass_ = 1;
    Vector2 pendingForce_;

    PhysicsModule* module_ = nullptr;
    int moduleIndex_ = -1;
    b2Body* body_ = nullptr;
    bool settingsDirty_ = true;
    bool massDirty_ = true;
    bool shapesOutOfBox_ = false;  // a shape moved out of its broad-phase box in this sync
    Vector3 writtenPosition_;      // what the physics last wrote to the transform
    float writtenRotation_ = 0;
    Vector2 previousPosition_, currentPosition_;  // the last two steps, for interpolation
    float previousAngle_ = 0, currentAngle_ = 0;
};
