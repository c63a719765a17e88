#pragma once
// A circle collider. The radius scales with the larger of the object's x and y scale.

#include "engine/physics/Collider2D.h"

class CircleCollider2D : public Collider2D {
public:
    float Radius() const { return radius_; }
    // Negative radii are taken as 0.
    void SetRadius(float radius);

protected:
    b2Fixture* CreateFixture(b2Body& body, b2FixtureDef& def,
                             const ShapeFrame& frame) const override;
    void PlaceShape(b2Shape& shape, const ShapeFrame& frame) const override;

private:
    float radius_ = 0.5f;
};
