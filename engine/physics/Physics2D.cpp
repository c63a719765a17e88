/*
 * Point and ray queries first sync the physics module, so pending moves and property changes
 * count, then collect Box2D fixtures, map them back to colliders and sort them. The single-result
 * forms take the front of the sorted list. The layer collision matrix lives here as shared state:
 * the contact filter reads it for each pair, and a change raises a flag that makes the next sync
 * filter existing fixtures again. The matrix plays no part in queries, which use the caller's
 * mask.
 */
#include "engine/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody2D.h"

namespace {
// ignore[a] has bit b set when layers a and b never meet.
std::array<uint32_t, LayerMask::MaxLayers> ignore{};
bool matrixChanged = false;

bool ValidLayer(int layer) {
    return layer >= 0 && layer < LayerMask::MaxLayers;
}

Collider2D* ColliderOf(b2Fixture* f) {
    // The module stores the collider's address in the user data when it makes the fixture.
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

bool Masked(Collider2D* c, LayerMask mask) {
    return c && mask.Contains(c->gameObject().Layer());
}

// Fixtures whose shape holds a point.
class PointQuery : public b2QueryCallback {
public:
    PointQuery(b2Vec2 point, LayerMask mask) : point_(point), mask_(mask) {}
    std::vector<b2Fixture*> found;

    bool ReportFixture(b2Fixture* fixture) override {
        // Box2D offers fixtures whose enlarged boxes overlap the search box, so the exact shape
        // test is still needed.
        if (Masked(ColliderOf(fixture), mask_) && fixture->TestPoint(point_)) {
            found.push_back(fixture);
        }
        // Returning true continues the search; false would end it at the first fixture.
        return true;
    }

private:
    b2Vec2 point_;
    LayerMask mask_;
};

std::vector<b2Fixture*> FixturesAt(b2World& world, Vector2 point, LayerMask mask) {
    PointQuery q({point.x, point.y}, mask);
    b2AABB box;
    box.lowerBound.Set(point.x - 1e-4f, point.y - 1e-4f);
    box.upperBound.Set(point.x + 1e-4f, point.y + 1e-4f);
    world.QueryAABB(&q, box);
    return q.found;
}

class RayQuery : public b2RayCastCallback {
public:
    explicit RayQuery(LayerMask mask) : mask_(mask) {}
    std::vector<RaycastHit2D> hits;

    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
        Collider2D* c = ColliderOf(fixture);
        // For Box2D, -1 means to go on as if this fixture were not there.
        if (!Masked(c, mask_)) return -1;
        RaycastHit2D h;
        h.collider = c;
        h.point = {point.x, point.y};
        h.normal = {normal.x, normal.y};
        h.fraction = fraction;
        hits.push_back(h);
        return 1;  // keep going: Box2D reports in no particular order
    }

private:
    LayerMask mask_;
};

// Every hit along the segment, nearest first; colliders holding the start come first at 0.
std::vector<RaycastHit2D> CastAll(b2World& world, Vector2 start, Vector2 direction, float length,
                                  LayerMask mask) {
    std::vector<RaycastHit2D> hits;
    if (!std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(length)) return hits;
    // Box2D's ray cast reports no hit for a circle or polygon that contains the start, so those
    // are found by a point query.
    std::vector<b2Fixture*> inside = FixturesAt(world, start, mask);
    for (b2Fixture* f : inside) {
        // Distance and fraction keep their 0, which sorts these hits to the front. The normal
        // faces back along the cast, as there is no entry surface.
        RaycastHit2D h;
        h.collider = ColliderOf(f);
        h.point = start;
        h.normal = -direction;
        hits.push_back(h);
    }
    // Fractions refer to the cut length: on a 1500 unit line, a hit 250 units out has fraction
    // 0.25, not 0.17.
    length = std::min(length, Physics2D::MaxCastDistance);
    // Box2D asserts that a ray has length, so a cast without length or direction ends with the
    // point query's results.
    if (length > 1e-6f && direction.SqrMagnitude() > 1e-12f) {
        RayQuery q(mask);
        Vector2 end = start + direction * length;
        world.RayCast(&q, {start.x, start.y}, {end.x, end.y});
        for (RaycastHit2D& h : q.hits) {
            // A collider that holds the start is reported there only.
            bool seen = std::any_of(inside.begin(), inside.end(),
                                    [&](b2Fixture* f) { return ColliderOf(f) == h.collider; });
            if (seen) continue;
            h.distance = h.fraction * length;
            hits.push_back(h);
        }
    }
    // The stable sort keeps colliders holding the start ahead of a ray hit that also has fraction
    // 0.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        return a.fraction < b.fraction;
    });
    return hits;
}
}  // namespace

bool PhysicsInternal::TakeMatrixChanged() {
    // Reading clears the flag, so one sync answers any number of matrix changes made before it.
    return std::exchange(matrixChanged, false);
}

Transform* RaycastHit2D::transform() const {
    return collider ? &collider->transform() : nullptr;
}

Rigidbody2D* RaycastHit2D::rigidbody() const {
    return collider ? collider->AttachedRigidbody() : nullptr;
}

GameObject& Collision2D::gameObject() const {
    // Unlike RaycastHit2D, this needs a collider to be set; delivery fills it in before any
    // handler runs.
    return collider->gameObject();
}
Transform& Collision2D::transform() const {
    return collider->transform();
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance,
                                LayerMask layerMask) {
    PhysicsModule* m = PhysicsModule::Current();
    if (!m) return {};
    m->Sync();
    // Normalizing makes distance count in world units: direction (3, 4) with distance 10 ends at
    // (6, 8) from the origin. A negative distance becomes 0 and finds only colliders holding the
    // origin.
    auto hits =
        CastAll(m->World(), origin, direction.Normalized(), std::max(distance, 0.f), layerMask);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::LinecastAll(Vector2 start, Vector2 end, LayerMask layerMask) {
    PhysicsModule* m = PhysicsModule::Current();
    if (!m) return {};
    m->Sync();
    // Equal ends give length 0, so the result is just the colliders holding that point.
    Vector2 d = end - start;
    return CastAll(m->World(), start, d.Normalized(), d.Magnitude(), layerMask);
}

RaycastHit2D Physics2D::Linecast(Vector2 start, Vector2 end, LayerMask layerMask) {
    auto hits = LinecastAll(start, end, layerMask);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, LayerMask layerMask) {
    std::vector<Collider2D*> out;
    PhysicsModule* m = PhysicsModule::Current();
    if (!m || !std::isfinite(point.x) || !std::isfinite(point.y)) return out;
    m->Sync();
    for (b2Fixture* f : FixturesAt(m->World(), point, layerMask))
        out.push_back(ColliderOf(f));
    // An object at z -1 comes before one at z 0. On equal z the higher serial wins, which keeps
    // the order independent of how Box2D reported the fixtures.
    std::sort(out.begin(), out.end(), [](Collider2D* a, Collider2D* b) {
        float za = a->transform().Position().z, zb = b->transform().Position().z;
        if (za != zb) return za < zb;
        return a->serial_ > b->serial_;
    });
    return out;
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, LayerMask layerMask) {
    auto all = OverlapPointAll(point, layerMask);
    return all.empty() ? nullptr : all.front();
}

Vector2 Physics2D::gravity() {
    PhysicsModule* m = PhysicsModule::Current();
    // Without a module there is no world to ask, so this repeats the value new worlds start with.
    if (!m) return {0, -9.81f};
    b2Vec2 g = m->World().GetGravity();
    return {g.x, g.y};
}

void Physics2D::SetGravity(Vector2 gravity) {
    if (PhysicsModule* m = PhysicsModule::Current()) m->World().SetGravity({gravity.x, gravity.y});
}

bool Physics2D::GetIgnoreLayerCollision(int layer1, int layer2) {
    // A layer out of range counts as ignored, so the contact filter lets its colliders meet
    // nothing.
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return true;
    // After a reset the Ball row is 2 | 8 = 10; shifted right by 3 for Border, its lowest bit is
    // 1, so the two are kept apart.
    return (ignore[layer1] >> layer2) & 1u;
}

void Physics2D::IgnoreLayerCollision(int layer1, int layer2, bool value) {
    if (!ValidLayer(layer1) || !ValidLayer(layer2)) return;
    // Both rows are written so that the answer does not depend on the order of the layers. For a
    // layer paired with itself, both writes touch the same bit.
    uint32_t bit1 = 1u << layer1, bit2 = 1u << layer2;
    if (value) {
        ignore[layer1] |= bit2;
        ignore[layer2] |= bit1;
    } else {
        ignore[layer1] &= ~bit2;
        ignore[layer2] &= ~bit1;
    }
    matrixChanged = true;
}

void Physics2D::ResetLayerCollisionMatrix() {
    // The table is shared by the whole process and outlives any world; the module's constructor
    // calls this, so a new world does not inherit earlier changes.
    ignore.fill(0);
    // Everything meets everything, except where the play needs things apart:
    // - the launcher's balls sit side by side on the wheel and must not push each other;
    // - the fired ball passes the character by the launcher;
    // - board balls, falling balls and balls on their way out pass through one another and
    //   through the side borders (only the fired ball bounces).
    IgnoreLayerCollision(LayerMask::Shooter, LayerMask::Shooter);
    IgnoreLayerCollision(LayerMask::Shooter, LayerMask::Character);
    IgnoreLayerCollision(LayerMask::Ball, LayerMask::Ball);
    IgnoreLayerCollision(LayerMask::Ball, LayerMask::Border);
    matrixChanged = true;
}
