/*
 * Holds a body's velocity, settings and pending force, and passes them to the Box2D body while
 * there is one. Velocities go to Box2D at once, while setting changes only raise flags and plain
 * forces add up in a field. Enabling registers the component with the current physics module;
 * enabling and disabling both report the change to it.
 */
#include "engine/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsModule.h"

Rigidbody2D::~Rigidbody2D() {
    if (module_) module_->Unregister(*this);
}

Vector2 Rigidbody2D::Velocity() const {
    if (body_) {
        b2Vec2 v = body_->GetLinearVelocity();
        return {v.x, v.y};
    }
    return velocity_;
}

// The field is written even when a body exists, but getters then read Box2D, so the field may lag
// behind the real motion.
void Rigidbody2D::SetVelocity(Vector2 velocity) {
    velocity_ = velocity;
    if (body_) body_->SetLinearVelocity({velocity.x, velocity.y});
}

float Rigidbody2D::AngularVelocity() const {
    return body_ ? body_->GetAngularVelocity() * Mathf::Rad2Deg : angularVelocity_;
}

// Box2D counts in radians: 180 degrees per second is passed on as about 3.14.
void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    angularVelocity_ = degreesPerSecond;
    if (body_) body_->SetAngularVelocity(degreesPerSecond * Mathf::Deg2Rad);
}

Vector2 Rigidbody2D::Position() const {
    if (body_) {
        b2Vec2 p = body_->GetPosition();
        return {p.x, p.y};
    }
    return transform().Position().XY();
}

void Rigidbody2D::SetGravityScale(float scale) {
    if (gravityScale_ == scale) return;
    gravityScale_ = scale;
    settingsDirty_ = true;
}

void Rigidbody2D::SetIsKinematic(bool kinematic) {
    if (kinematic_ == kinematic) return;
    kinematic_ = kinematic;
    settingsDirty_ = true;
}

void Rigidbody2D::SetIsStatic(bool isStatic) {
    if (static_ == isStatic) return;
    static_ = isStatic;
    settingsDirty_ = true;
}

void Rigidbody2D::SetFreezeRotation(bool freeze) {
    if (freezeRotation_ == freeze) return;
    freezeRotation_ = freeze;
    settingsDirty_ = true;
}

void Rigidbody2D::SetMass(float mass) {
    // Written as a negation so that NaN is refused too.
    if (!(mass > 0)) {
        Debug::LogWarning("Rigidbody2D mass {0} on '{1}' ignored", mass, gameObject().Name());
        return;
    }
    mass_ = mass;
    massDirty_ = true;
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (kinematic_ || static_) return;
    if (mode == ForceMode2D::Impulse) {
        // With mass 2, an impulse of (4, 0) adds (2, 0) to the velocity.
        SetVelocity(Velocity() + force / mass_);
    } else {
        pendingForce_ += force;
    }
}

void Rigidbody2D::OnEnable() {
    if (!module_) {
        if (PhysicsModule* m = PhysicsModule::Current()) m->Register(*this);
    }
    if (module_) module_->BodiesChanged(*this);
}

// The body stays registered, so enabling it again skips Register.
void Rigidbody2D::OnDisable() {
    if (module_) module_->BodiesChanged(*this);
}
