/*
 * Colliders record what their shape should be, and the physics module turns that into Box2D
 * fixtures at its next sync. Setters only store a value and mark the shape dirty. The module then
 * calls CreateFixture, or PlaceShape alone when a shape has merely moved on its body;
 * CreateFixture goes through PlaceShape too, so both paths compute the same geometry.
 */
#include "engine/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody2D.h"

Collider2D::~Collider2D() {
    // The module's list and the fixture's user data hold raw pointers to this collider, so both
    // must go before its memory does.
    if (module_) module_->Unregister(*this);
}

void Collider2D::SetIsTrigger(bool trigger) {
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    shapeDirty_ = true;
}

void Collider2D::SetOffset(Vector2 offset) {
    if (offset_ == offset) return;
    offset_ = offset;
    shapeDirty_ = true;
}

void Collider2D::SetSharedMaterial(std::shared_ptr<const PhysicsMaterial2D> material) {
    // There is no equality test: giving the same material again is how its edited values reach the
    // fixture.
    material_ = std::move(material);
    shapeDirty_ = true;
}

Rigidbody2D* Collider2D::AttachedRigidbody() const {
    for (const Transform* t = &transform(); t; t = t->Parent()) {
        // The nearest enabled body wins, starting with the collider's own object; a disabled one
        // is passed over and the walk goes on upward.
        if (auto* rb = t->gameObject().GetComponent<Rigidbody2D>();
            rb && rb->IsActiveAndEnabled()) {
            return rb;
        }
    }
    return nullptr;
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    if (module_) module_->Sync();
    return fixture_ && fixture_->TestPoint({point.x, point.y});
}

void Collider2D::OnEnable() {
    // Disabling leaves module_ set, so enabling again neither registers twice nor changes the
    // serial.
    if (!module_) {
        if (PhysicsModule* m = PhysicsModule::Current()) m->Register(*this);
    }
}

// Leaving the world waits for the next step or query, so a handler may switch a collider off
// while the notices of the same step are still being delivered.
void Collider2D::OnDisable() {}

void CircleCollider2D::SetRadius(float radius) {
    radius = std::max(radius, 0.f);
    if (radius_ == radius) return;
    radius_ = radius;
    MarkShapeDirty();
}

b2Fixture* CircleCollider2D::CreateFixture(b2Body& body, b2FixtureDef& def,
                                           const ShapeFrame& frame) const {
    // A local shape is enough because Box2D clones it into the fixture.
    b2CircleShape circle;
    PlaceShape(circle, frame);
    def.shape = &circle;
    return body.CreateFixture(&def);
}

void CircleCollider2D::PlaceShape(b2Shape& shape, const ShapeFrame& frame) const {
    auto& circle = static_cast<b2CircleShape&>(shape);
    circle.m_p.Set(frame.center.x, frame.center.y);
    // Box2D needs a radius above zero; an empty circle touches nothing in practice.
    circle.m_radius = std::max(radius_ * std::max(frame.scale.x, frame.scale.y), 1e-4f);
}

void BoxCollider2D::SetSize(Vector2 size) {
    size = {std::max(size.x, 0.01f), std::max(size.y, 0.01f)};
    if (size_ == size) return;
    size_ = size;
    MarkShapeDirty();
}

b2Fixture* BoxCollider2D::CreateFixture(b2Body& body, b2FixtureDef& def,
                                        const ShapeFrame& frame) const {
    b2PolygonShape box;
    PlaceShape(box, frame);
    def.shape = &box;
    return body.CreateFixture(&def);
}

void BoxCollider2D::PlaceShape(b2Shape& shape, const ShapeFrame& frame) const {
    // SetAsBox takes half sides: a width of 2 at scale 0.5 gives 0.5. The floor is applied again
    // because a small scale can shrink a valid size to nothing.
    float hx = std::max(size_.x * frame.scale.x * 0.5f, 0.005f);
    float hy = std::max(size_.y * frame.scale.y * 0.5f, 0.005f);
    static_cast<b2PolygonShape&>(shape).SetAsBox(hx, hy, {frame.center.x, frame.center.y},
                                                 frame.angle);
}
