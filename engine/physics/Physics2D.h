#pragma once
// Queries of the 2D physics world and its global settings. Queries see every enabled collider,
// triggers included, placed where its object is now. A query that starts inside a collider
// reports that collider first, at distance 0.

#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/LayerMask.h"

class Collider2D;
class Rigidbody2D;
class Transform;

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;
    Vector2 normal;
    float distance = 0;
    // Share of the cast's length at which it hit, 0 to 1.
    float fraction = 0;

    explicit operator bool() const { return collider != nullptr; }
    Transform* transform() const;
    Rigidbody2D* rigidbody() const;
};

class Physics2D {
public:
    // Casts longer than this are cut to it (the game world is far smaller).
    static constexpr float MaxCastDistance = 1000;

    // The first collider on the masked layers along the ray within `distance`; an empty hit if
    // none.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = MaxCastDistance,
                                LayerMask layerMask = LayerMask::AllLayers);
    // Every collider on the masked layers that the segment touches, nearest first.
    static std::vector<RaycastHit2D> LinecastAll(Vector2 start, Vector2 end,
                                                 LayerMask layerMask = LayerMask::AllLayers);
    static RaycastHit2D Linecast(Vector2 start, Vector2 end,
                                 LayerMask layerMask = LayerMask::AllLayers);
    // The colliders on the masked layers that contain the point, topmost first: nearest the
    // viewer (smallest z), then the one that entered the world last.
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point,
                                                    LayerMask layerMask = LayerMask::AllLayers);
    // The topmost collider at the point, or nullptr.
    static Collider2D* OverlapPoint(Vector2 point, LayerMask layerMask = LayerMask::AllLayers);

    // World gravity, (0, -9.81) unless changed.
    static Vector2 gravity();
    static void SetGravity(Vector2 gravity);

    // The collision matrix: whether colliders on two layers meet at all (queries ignore it).
    static bool GetIgnoreLayerCollision(int layer1, int layer2);
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    // Back to the game's matrix (see Physics2D.cpp).
    static void ResetLayerCollisionMatrix();
};
