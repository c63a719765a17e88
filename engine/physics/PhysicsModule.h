#pragma once
// The 2D physics world in the frame loop. Before each step it brings the world up to date with
// the scene (new, changed, moved and removed colliders and bodies, forces); it steps; it moves
// the transforms of bodies' objects; after the step it delivers the collision and trigger
// notices that the step began, to every component of both objects, disabled ones included.
// Once a frame it places interpolating bodies between their last two steps.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Math.h"

class Collider2D;
class Rigidbody2D;
class Transform;
class b2World;
class b2Body;

class PhysicsModule : public EngineModule {
public:
    PhysicsModule();
    ~PhysicsModule() override;

    // The physics of the current engine, or nullptr when it has none.
    static PhysicsModule* Current();

    void BeforePhysicsStep(float dt) override;
    void PhysicsStep(float dt) override;
    void AfterPhysicsStep() override;
    void SampleInput() override;

    // Applies pending scene changes to the world now (queries call it); `step` is the time of
    // the step about to run (0 for a query between steps).
    void Sync(float step = 0);

    struct Impl;
    // A world pose, and where a collider's shape goes on its body (the steps of a sync).
    struct Pose;
    struct Placement;

private:
    // The world and the registration of its parts belong to the physics sources: colliders and
    // bodies register themselves, and the queries of Physics2D read the world.
    friend class Collider2D;
    friend class Rigidbody2D;
    friend class Physics2D;

    b2World& World() { return *world_; }
    // Colliders and bodies register while they may be part of the world.
    void Register(Collider2D& collider);
    void Unregister(Collider2D& collider);
    void Register(Rigidbody2D& body);
    void Unregister(Rigidbody2D& body);
    // A body appeared, went away or was switched on or off: the colliders of its object and of
    // the objects under it look again for the body that carries them at the next sync.
    void BodiesChanged(Rigidbody2D& body);
    // Destroys the Box2D parts of a collider or body now.
    void Release(Collider2D& collider);
    void Release(Rigidbody2D& body);

    void SyncBody(Rigidbody2D& rb, float step);
    // Marks the colliders under the objects whose bodies changed since the last sync.
    void FindCarriersAgain();
    // Brings one collider's Box2D shape to where its object stands, in these steps:
    void SyncCollider(Collider2D& c);
    // The body that carries it (its own object's, a parent's, or none: static), found again
    // when its parent or the bodies around it changed.
    void FindCarrier(Collider2D& c, const Transform& t);
    // True when nothing moved since its shape was placed; `chainStamp` is then or afterwards
    // the newest stamp up its chain (for a collider not right under its body).
    bool StandsWherePlaced(Collider2D& c, const Transform& t, const Pose* bodyPose, bool underBody,
                           uint64_t& chainStamp);
    // Where its shape goes now, on which body, and whether it must be made anew.
    Placement Measure(Collider2D& c, const Pose& pose, const Pose* bodyPose);
    // Moves the shape, or makes it anew, where `placement` says.
    void Place(Collider2D& c, const Placement& placement);
    void Deliver();

    std::unique_ptr<b2World> world_;
    std::unique_ptr<Impl> impl_;
    std::vector<Collider2D*> colliders_;
    std::vector<Rigidbody2D*> bodies_;
    uint64_t nextSerial_ = 0;
    bool delivering_ = false;
    PhysicsModule* previous_ = nullptr;
};
