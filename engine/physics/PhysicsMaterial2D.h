#pragma once
// How a collider's surface responds to contact. Shared between colliders; changes to a material
// reach the colliders that use it when they are next given it (SetSharedMaterial).
//
// Where two surfaces meet, friction mixes as the square root of the product and bounciness as
// the larger of the two: a frictionless, fully elastic wall reflects any ball that hits it.

#include <string>

struct PhysicsMaterial2D {
    std::string name;
    float friction = 0.4f;
    float bounciness = 0;
};
