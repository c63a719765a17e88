#pragma once
// A rectangle collider, centred on the offset, turned with its object.

#include "engine/physics/Collider2D.h"

class BoxCollider2D : public Collider2D {
public:
    Vector2 Size() const { return size_; }
    // Each side is kept at least a hundredth of a unit (the physics world has no empty boxes).
    void SetSize(Vector2 size);

protected:
    b2Fixture* CreateFixture(b2Body& body, b2FixtureDef& def,
                             const ShapeFrame& frame) const override;
    void PlaceShape(b2Shape& shape, const ShapeFrame& frame) const override;

private:
    Vector2 size_{1, 1};
};
