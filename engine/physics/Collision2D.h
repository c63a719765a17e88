#pragma once
// What a collision notice tells each of the two objects, seen from the receiver: `collider` is
// the other one, `otherCollider` the receiver's own.

#include <vector>

#include "engine/core/Math.h"

class Collider2D;
class Rigidbody2D;
class GameObject;
class Transform;

struct ContactPoint2D {
    Vector2 point;
    // Points from the other collider toward the receiver's.
    Vector2 normal;
    float separation = 0;
};

struct Collision2D {
    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* rigidbody = nullptr;       // the other's body, if any
    Rigidbody2D* otherRigidbody = nullptr;  // the receiver's body, if any
    // Velocity of the other minus velocity of the receiver when the contact began.
    Vector2 relativeVelocity;
    std::vector<ContactPoint2D> contacts;

    // The other object.
    GameObject& gameObject() const;
    Transform& transform() const;
};
