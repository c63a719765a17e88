#include "engine/physics/PhysicsModule.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/Rigidbody2D.h"

// World position, rotation (degrees) and scale in one walk up the parents; static colliders
// compare it with where they were placed, every step.
struct PhysicsModule::Pose {
    Vector3 position;
    float rotation = 0;
    Vector3 scale{1, 1, 1};
};

struct PhysicsModule::Placement {
    Pose pose;  // the collider's object in the world
    b2Body* body = nullptr;
    Vector2 center;        // on the body, for a collider on a child of its body
    float angle = 0;       // radians, the same
    bool moved = false;    // moved on its body, the shape otherwise the same
    bool rebuild = false;  // the shape is made anew
};

namespace {
PhysicsModule* current = nullptr;

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

Collider2D* ColliderOf(b2Fixture* f) {
    return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

Vector2 Rotate(Vector2 v, float radians) {
    if (radians == 0) return v;
    float c = std::cos(radians), s = std::sin(radians);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// The broad phase keeps each shape in a box a little larger than the shape, so a shape that
// moves a little inside its box needs nothing more. A fixture's proxy is read through Box2D's
// public b2FixtureProxy, whose first member GetAABB returns.
bool InsideItsBox(const b2World& world, const b2Fixture& f) {
    b2AABB aabb;
    f.GetShape()->ComputeAABB(&aabb, f.GetBody()->GetTransform(), 0);
    const auto* proxy = reinterpret_cast<const b2FixtureProxy*>(&f.GetAABB(0));
    return world.GetContactManager().m_broadPhase.GetFatAABB(proxy->proxyId).Contains(aabb);
}

using Pose = PhysicsModule::Pose;

// The pose of `t` whose parent has the pose `p`.
Pose ChildPose(Pose p, const Transform& t) {
    Vector3 local = Vector3::Scale(t.LocalPosition(), p.scale);
    Vector2 turned = Rotate(local.XY(), p.rotation * Mathf::Deg2Rad);
    p.position = {p.position.x + turned.x, p.position.y + turned.y, p.position.z + local.z};
    p.rotation += t.LocalRotation();
    p.scale = Vector3::Scale(p.scale, t.LocalScale());
    return p;
}

Pose WorldPose(const Transform& t) {
    if (!t.Parent()) return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
    return ChildPose(WorldPose(*t.Parent()), t);
}

struct Notice {
    Ref<Collider2D> a, b;
    bool trigger = false;
    // Collisions only: seen from A (normal points from A toward B, as Box2D reports it).
    Vector2 normal;
    std::vector<Vector2> points;
    std::vector<float> separations;
    Vector2 velocityA, velocityB;
};

// Gathers the contacts that begin during a step; nothing may touch the world in here.
class ContactListener : public b2ContactListener {
public:
    std::vector<Notice> notices;

    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        if (!a || !b) return;
        Notice n;
        n.a = a;
        n.b = b;
        n.trigger = fa->IsSensor() || fb->IsSensor();
        if (!n.trigger) {
            b2WorldManifold wm;
            contact->GetWorldManifold(&wm);
            int count = contact->GetManifold()->pointCount;
            n.normal = {wm.normal.x, wm.normal.y};
            for (int i = 0; i < count; ++i) {
                n.points.push_back({wm.points[i].x, wm.points[i].y});
                n.separations.push_back(wm.separations[i]);
            }
            b2Vec2 at = count > 0 ? wm.points[0] : fa->GetBody()->GetWorldCenter();
            b2Vec2 va = fa->GetBody()->GetLinearVelocityFromWorldPoint(at);
            b2Vec2 vb = fb->GetBody()->GetLinearVelocityFromWorldPoint(at);
            n.velocityA = {va.x, va.y};
            n.velocityB = {vb.x, vb.y};
        }
        notices.push_back(std::move(n));
    }
};

// Pairs of layers meet only where the collision matrix says so.
class ContactFilter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        Collider2D* a = ColliderOf(fa);
        Collider2D* b = ColliderOf(fb);
        if (!a || !b) return false;
        return !Physics2D::GetIgnoreLayerCollision(a->gameObject().Layer(),
                                                   b->gameObject().Layer());
    }
};

// Every component of the object, disabled ones too; handlers may add or remove components.
template <typename F>
void ForEachComponent(GameObject& object, F&& f) {
    std::vector<Ref<Component>> targets;
    for (Component* c : object.GetComponents<Component>())
        targets.emplace_back(c);
    for (auto& ref : targets) {
        if (Component* c = ref.Get()) f(*c);
    }
}

// The collider's object and, when the body sits on a parent, the body's object.
template <typename F>
void ForEachReceiver(Collider2D& collider, F&& f) {
    GameObject& own = collider.gameObject();
    Rigidbody2D* rb = collider.AttachedRigidbody();
    Ref<GameObject> bodyObject = rb && &rb->gameObject() != &own ? &rb->gameObject() : nullptr;
    ForEachComponent(own, f);
    if (GameObject* o = bodyObject.Get()) ForEachComponent(*o, f);
}
}  // namespace

struct PhysicsModule::Impl {
    ContactListener listener;
    ContactFilter filter;
    // Where each body's object is, found once a sync: its colliders on children need it.
    std::vector<Pose> bodyPoses;
    // Objects whose bodies changed since the last sync.
    std::vector<Ref<GameObject>> changedBodyObjects;
    // Bodies some of whose shapes were placed again outside their broad-phase boxes.
    std::vector<Rigidbody2D*> reshapedBodies;
};

PhysicsModule::PhysicsModule()
    : world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))), impl_(std::make_unique<Impl>()) {
    world_->SetContactListener(&impl_->listener);
    world_->SetContactFilter(&impl_->filter);
    Physics2D::ResetLayerCollisionMatrix();
    previous_ = current;
    current = this;
}

PhysicsModule::~PhysicsModule() {
    // Objects normally go before the modules; anything left simply forgets the world.
    for (Collider2D* c : colliders_) {
        c->module_ = nullptr;
        c->fixture_ = nullptr;
        c->staticBody_ = nullptr;
    }
    for (Rigidbody2D* rb : bodies_) {
        rb->module_ = nullptr;
        rb->body_ = nullptr;
    }
    world_.reset();
    if (current == this) current = previous_;
}

PhysicsModule* PhysicsModule::Current() {
    return current;
}

void PhysicsModule::Register(Collider2D& c) {
    c.module_ = this;
    c.moduleIndex_ = static_cast<int>(colliders_.size());
    c.serial_ = ++nextSerial_;
    colliders_.push_back(&c);
}

void PhysicsModule::Unregister(Collider2D& c) {
    Release(c);
    int i = c.moduleIndex_;
    if (i >= 0 && i < static_cast<int>(colliders_.size()) && colliders_[i] == &c) {
        colliders_[i] = colliders_.back();
        colliders_[i]->moduleIndex_ = i;
        colliders_.pop_back();
    }
    c.module_ = nullptr;
    c.moduleIndex_ = -1;
}

void PhysicsModule::Register(Rigidbody2D& rb) {
    rb.module_ = this;
    rb.moduleIndex_ = static_cast<int>(bodies_.size());
    bodies_.push_back(&rb);
}

void PhysicsModule::Unregister(Rigidbody2D& rb) {
    Release(rb);
    int i = rb.moduleIndex_;
    if (i >= 0 && i < static_cast<int>(bodies_.size()) && bodies_[i] == &rb) {
        bodies_[i] = bodies_.back();
        bodies_[i]->moduleIndex_ = i;
        bodies_.pop_back();
    }
    rb.module_ = nullptr;
    rb.moduleIndex_ = -1;
}

void PhysicsModule::Release(Collider2D& c) {
    if (c.fixture_) {
        b2Body* body = c.fixture_->GetBody();
        if (auto* rb = reinterpret_cast<Rigidbody2D*>(body->GetUserData().pointer)) {
            rb->massDirty_ = true;
        }
        body->DestroyFixture(c.fixture_);
        c.fixture_ = nullptr;
    }
    if (c.staticBody_) {
        world_->DestroyBody(c.staticBody_);
        c.staticBody_ = nullptr;
    }
    c.shapeDirty_ = true;
}

void PhysicsModule::Release(Rigidbody2D& rb) {
    if (!rb.body_) return;
    b2Vec2 v = rb.body_->GetLinearVelocity();
    rb.velocity_ = {v.x, v.y};
    rb.angularVelocity_ = rb.body_->GetAngularVelocity() * Mathf::Rad2Deg;
    // The colliders it carried become static (or find another body) at the next sync, also
    // those that have left its object's tree since.
    for (b2Fixture* f = rb.body_->GetFixtureList(); f; f = f->GetNext()) {
        if (Collider2D* c = ColliderOf(f)) {
            c->fixture_ = nullptr;
            c->shapeDirty_ = true;
        }
    }
    for (Collider2D* c : colliders_) {
        if (c->attached_ != &rb) continue;
        c->attached_ = nullptr;
        c->carrierDirty_ = true;
    }
    world_->DestroyBody(rb.body_);
    rb.body_ = nullptr;
    BodiesChanged(rb);
}

void PhysicsModule::BodiesChanged(Rigidbody2D& rb) {
    impl_->changedBodyObjects.emplace_back(&rb.gameObject());
}

void PhysicsModule::FindCarriersAgain() {
    // Only colliders on or under a changed object can have another carrier now: a walk up the
    // parents each, which is far cheaper than asking every collider for its body.
    std::vector<const GameObject*> changed;
    for (const Ref<GameObject>& o : impl_->changedBodyObjects) {
        // An object that is gone took the colliders under it along; the ones that left it
        // before were let go by its body.
        if (const GameObject* g = o.Get()) changed.push_back(g);
    }
    impl_->changedBodyObjects.clear();
    if (changed.empty()) return;
    for (Collider2D* c : colliders_) {
        if (c->carrierDirty_) continue;
        for (const Transform* t = &c->transform(); t; t = t->Parent()) {
            if (std::find(changed.begin(), changed.end(), &t->gameObject()) != changed.end()) {
                c->carrierDirty_ = true;
                break;
            }
        }
    }
}

void PhysicsModule::Sync(float step) {
    if (delivering_ || world_->IsLocked()) return;
    for (size_t i = 0; i < bodies_.size(); ++i)
        SyncBody(*bodies_[i], step);
    FindCarriersAgain();
    impl_->bodyPoses.resize(bodies_.size());
    for (size_t i = 0; i < bodies_.size(); ++i)
        impl_->bodyPoses[i] = WorldPose(bodies_[i]->transform());
    for (size_t i = 0; i < colliders_.size(); ++i)
        SyncCollider(*colliders_[i]);
    for (Rigidbody2D* rb : impl_->reshapedBodies) {
        // Put where it is: every shape of the body is measured again for the broad phase.
        rb->shapesOutOfBox_ = false;
        if (rb->body_) rb->body_->SetTransform(rb->body_->GetPosition(), rb->body_->GetAngle());
    }
    impl_->reshapedBodies.clear();
    for (Rigidbody2D* rb : bodies_) {
        if (!rb->body_ || !rb->massDirty_) continue;
        rb->massDirty_ = false;
        if (rb->body_->GetType() != b2_dynamicBody) continue;
        // The shapes give the inertia; the mass is the body's own (1 unless set).
        rb->body_->ResetMassData();
        b2MassData md;
        rb->body_->GetMassData(&md);
        md.I = md.mass > 0 ? md.I * rb->mass_ / md.mass : 0;
        md.mass = rb->mass_;
        rb->body_->SetMassData(&md);
    }
    if (PhysicsInternal::TakeMatrixChanged()) {
        for (Collider2D* c : colliders_) {
            if (c->fixture_) c->fixture_->Refilter();
        }
    }
}

void PhysicsModule::SyncBody(Rigidbody2D& rb, float step) {
    if (!rb.IsActiveAndEnabled()) {
        Release(rb);
        return;
    }
    Transform& t = rb.transform();
    Vector3 pos = t.Position();
    float rot = t.Rotation();
    // A static body is kinematic for Box2D: moved by a velocity over the step, its shapes'
    // boxes stretch ahead of the move and stay in the broad phase's tree for many steps, where
    // jumping there would take all of them out and in again every few steps.
    b2BodyType type = rb.kinematic_ || rb.static_ ? b2_kinematicBody : b2_dynamicBody;
    if (!rb.body_) {
        b2BodyDef def;
        def.type = type;
        def.position.Set(pos.x, pos.y);
        def.angle = rot * Mathf::Deg2Rad;
        def.linearVelocity.Set(rb.velocity_.x, rb.velocity_.y);
        def.angularVelocity = rb.angularVelocity_ * Mathf::Deg2Rad;
        def.linearDamping = 0;
        def.angularDamping = 0;
        def.gravityScale = rb.gravityScale_;
        def.fixedRotation = rb.freezeRotation_;
        // A static collider moved by its transform only wakes contacts with awake bodies; a
        // static body may rest between its moves.
        def.allowSleep = rb.static_;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
        rb.body_ = world_->CreateBody(&def);
        rb.settingsDirty_ = false;
        rb.massDirty_ = true;
        rb.writtenPosition_ = pos;
        rb.writtenRotation_ = rot;
        rb.previousPosition_ = rb.currentPosition_ = pos.XY();
        rb.previousAngle_ = rb.currentAngle_ = def.angle;
        BodiesChanged(rb);
    } else {
        const b2Vec2 at = rb.body_->GetPosition();
        // Box2D carries a body at most 2 units and a quarter turn in one step: a longer move
        // is a jump.
        const bool glide = rb.static_ && step > 0 && std::hypot(pos.x - at.x, pos.y - at.y) < 1 &&
                           std::fabs(rot * Mathf::Deg2Rad - rb.body_->GetAngle()) < 1;
        if (glide && (pos != rb.writtenPosition_ || rot != rb.writtenRotation_)) {
            // Moved: the step carries the body there (and the velocity ends with the step).
            rb.body_->SetLinearVelocity({(pos.x - at.x) / step, (pos.y - at.y) / step});
            rb.body_->SetAngularVelocity((rot * Mathf::Deg2Rad - rb.body_->GetAngle()) / step);
            rb.body_->SetAwake(true);
            rb.writtenPosition_ = pos;
            rb.writtenRotation_ = rot;
        } else if (pos != rb.writtenPosition_ || rot != rb.writtenRotation_) {
            // Someone moved the object: the body jumps there.
            rb.body_->SetTransform({pos.x, pos.y}, rot * Mathf::Deg2Rad);
            rb.writtenPosition_ = pos;
            rb.writtenRotation_ = rot;
            rb.previousPosition_ = rb.currentPosition_ = pos.XY();
            rb.previousAngle_ = rb.currentAngle_ = rot * Mathf::Deg2Rad;
        }
        if (rb.settingsDirty_) {
            rb.settingsDirty_ = false;
            if (rb.body_->GetType() != type) {
                rb.body_->SetType(type);
                rb.massDirty_ = true;
            }
            rb.body_->SetGravityScale(rb.gravityScale_);
            rb.body_->SetFixedRotation(rb.freezeRotation_);
            rb.body_->SetAwake(true);
        }
    }
    if (rb.pendingForce_ != Vector2{}) {
        if (rb.body_->GetType() == b2_dynamicBody) {
            rb.body_->ApplyForceToCenter({rb.pendingForce_.x, rb.pendingForce_.y}, true);
        }
        rb.pendingForce_ = {};
    }
}

void PhysicsModule::SyncCollider(Collider2D& c) {
    if (!c.IsActiveAndEnabled()) {
        if (c.fixture_ || c.staticBody_) Release(c);
        return;
    }
    // Through the object: the component's own transform() is a call, and this runs for every
    // collider before every step.
    const Transform& t = c.gameObject().transform();
    FindCarrier(c, t);
    const Rigidbody2D* carrier = c.attached_;
    const bool onChild = carrier && &carrier->gameObject() != &c.gameObject();
    const Pose* bodyPose =
        onChild && carrier->moduleIndex_ >= 0 &&
                static_cast<size_t>(carrier->moduleIndex_) < impl_->bodyPoses.size()
            ? &impl_->bodyPoses[static_cast<size_t>(carrier->moduleIndex_)]
            : nullptr;
    const bool underBody = bodyPose && t.Parent() == &carrier->gameObject().transform();
    uint64_t chainStamp = 0;
    if (StandsWherePlaced(c, t, bodyPose, underBody, chainStamp)) return;

    // A ball right under its board: one step from the board's pose instead of the whole chain.
    const Placement placement =
        Measure(c, underBody ? ChildPose(*bodyPose, t) : WorldPose(t), bodyPose);
    c.placedPosition_ = placement.pose.position;
    c.placedRotation_ = placement.pose.rotation;
    c.placedStamp_ = underBody ? t.Stamp() : chainStamp;
    if (underBody) {
        c.placedLocal_ = {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
        c.placedBodyRotation_ = bodyPose->rotation;
        c.placedBodyScale_ = bodyPose->scale;
    }
    Place(c, placement);
}

void PhysicsModule::FindCarrier(Collider2D& c, const Transform& t) {
    if (!c.carrierDirty_ && c.attachedParent_ == t.Parent()) return;
    c.carrierDirty_ = false;
    c.attachedParent_ = t.Parent();
    Rigidbody2D* rb = c.AttachedRigidbody();
    if (rb && !rb->body_) rb = nullptr;  // not in the world yet: static until it is
    if (rb != c.attached_) {
        Release(c);
        c.attached_ = rb;
    }
}

bool PhysicsModule::StandsWherePlaced(Collider2D& c, const Transform& t, const Pose* bodyPose,
                                      bool underBody, uint64_t& chainStamp) {
    const auto refilter = [&c] {
        if (c.gameObject().Layer() != c.layer_) {
            c.layer_ = c.gameObject().Layer();
            c.fixture_->Refilter();
        }
    };
    if (underBody && c.fixture_ && !c.shapeDirty_ && bodyPose->rotation == c.placedBodyRotation_ &&
        bodyPose->scale == c.placedBodyScale_ &&
        (t.Stamp() == c.placedStamp_ || (t.LocalPosition() == c.placedLocal_.position &&
                                         t.LocalRotation() == c.placedLocal_.rotation &&
                                         t.LocalScale() == c.placedLocal_.scale))) {
        // A ball that stays put on its board, however the board moves: nothing to place.
        c.placedStamp_ = t.Stamp();
        refilter();
        return true;
    }
    // Nothing up the chain was set since the shape was placed (a static collider, or one on its
    // own body's object): it stands where it was placed.
    if (!underBody) {
        for (const Transform* p = &t; p; p = p->Parent())
            chainStamp = std::max(chainStamp, p->Stamp());
        if (c.fixture_ && !c.shapeDirty_ && chainStamp == c.placedStamp_) {
            refilter();
            return true;
        }
    }
    return false;
}

PhysicsModule::Placement PhysicsModule::Measure(Collider2D& c, const Pose& pose,
                                                const Pose* bodyPose) {
    Placement at;
    at.pose = pose;
    const Vector3 pos = pose.position;
    const float rot = pose.rotation;
    at.rebuild = c.shapeDirty_ || !c.fixture_ || pose.scale != c.placedScale_;
    if (c.attached_) {
        Rigidbody2D& rb = *c.attached_;
        at.body = rb.body_;
        if (&rb.gameObject() != &c.gameObject()) {
            // On a child of the body: placed in the body's frame.
            const Pose body = bodyPose ? *bodyPose : WorldPose(rb.transform());
            float bodyRot = body.rotation * Mathf::Deg2Rad;
            at.center = Rotate((pos - body.position).XY(), -bodyRot);
            at.angle = rot * Mathf::Deg2Rad - bodyRot;
            // Measured through world coordinates, a child that stays put on its moving body
            // wobbles by rounding; only a real move places its shape again.
            constexpr float Still = 1e-4f;
            if (std::fabs(at.center.x - c.placedCenter_.x) > Still ||
                std::fabs(at.center.y - c.placedCenter_.y) > Still ||
                std::fabs(at.angle - c.placedAngle_) > Still) {
                at.moved = true;
            } else {
                at.center = c.placedCenter_;
                at.angle = c.placedAngle_;
            }
        }
    } else {
        if (!c.staticBody_) {
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position.Set(pos.x, pos.y);
            def.angle = rot * Mathf::Deg2Rad;
            c.staticBody_ = world_->CreateBody(&def);
            at.rebuild = true;
        } else if (pos.x != c.placedPosition_.x || pos.y != c.placedPosition_.y ||
                   rot != c.placedRotation_) {
            c.staticBody_->SetTransform({pos.x, pos.y}, rot * Mathf::Deg2Rad);
        }
        at.body = c.staticBody_;
    }
    // A shape that moves on a body that is not pushed about (the board's balls in a hit wave)
    // is placed again where it is; when it leaves its box in the broad phase, the body then
    // brings the broad phase up to date for all its shapes at once. On a dynamic body the mass
    // would move with the shape (and placing the body again would round its centre): rebuilt.
    if (at.moved && !at.rebuild && at.body->GetType() == b2_dynamicBody) at.rebuild = true;
    return at;
}

void PhysicsModule::Place(Collider2D& c, const Placement& at) {
    const Vector3 scale = at.pose.scale;
    const auto frameAt = [&] {
        Collider2D::ShapeFrame frame;
        frame.scale = {std::fabs(scale.x), std::fabs(scale.y)};
        frame.center = at.center + Rotate({c.offset_.x * scale.x, c.offset_.y * scale.y}, at.angle);
        frame.angle = at.angle;
        return frame;
    };
    int layer = c.gameObject().Layer();
    if (!at.rebuild && at.moved) {
        c.PlaceShape(*c.fixture_->GetShape(), frameAt());
        c.placedCenter_ = at.center;
        c.placedAngle_ = at.angle;
        if (!c.attached_->shapesOutOfBox_ && !InsideItsBox(*world_, *c.fixture_)) {
            c.attached_->shapesOutOfBox_ = true;
            impl_->reshapedBodies.push_back(c.attached_);
        }
    }
    if (at.rebuild) {
        if (c.fixture_) {
            c.fixture_->GetBody()->DestroyFixture(c.fixture_);
            c.fixture_ = nullptr;
        }
        b2FixtureDef def;
        def.isSensor = c.isTrigger_;
        def.density = 1;
        def.friction = c.material_ ? c.material_->friction : PhysicsMaterial2D{}.friction;
        def.restitution = c.material_ ? c.material_->bounciness : PhysicsMaterial2D{}.bounciness;
        def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
        c.layer_ = layer;
        c.fixture_ = c.CreateFixture(*at.body, def, frameAt());
        c.placedScale_ = scale;
        c.placedCenter_ = at.center;
        c.placedAngle_ = at.angle;
        c.shapeDirty_ = false;
        if (c.attached_) c.attached_->massDirty_ = true;
    } else if (layer != c.layer_) {
        c.layer_ = layer;
        c.fixture_->Refilter();
    }
}

void PhysicsModule::BeforePhysicsStep(float dt) {
    Sync(dt);
}

void PhysicsModule::PhysicsStep(float dt) {
    world_->Step(dt, kVelocityIterations, kPositionIterations);
    // Contacts are updated at the start of a step; updating them once more now reports the
    // overlaps this step made, so each notice belongs to the step that caused it. That is all a
    // step without time does (the step has just found the new pairs and cleared the forces),
    // without its timers, which read the clock a few times each.
    const_cast<b2ContactManager&>(world_->GetContactManager()).Collide();
    for (Rigidbody2D* rb : bodies_) {
        if (!rb->body_) continue;
        if (rb->static_) {
            // It has arrived where its transform put it, and stays: asleep at once, so the
            // steps until its next move do not measure its shapes again (its contacts with
            // bodies in flight are still kept up to date by them).
            rb->body_->SetLinearVelocity({0, 0});
            rb->body_->SetAngularVelocity(0);
            rb->body_->SetAwake(false);
            continue;
        }
        b2Vec2 p = rb->body_->GetPosition();
        rb->previousPosition_ = rb->currentPosition_;
        rb->previousAngle_ = rb->currentAngle_;
        rb->currentPosition_ = {p.x, p.y};
        rb->currentAngle_ = rb->body_->GetAngle();
        Transform& t = rb->transform();
        t.SetPosition({p.x, p.y, t.Position().z});
        if (!rb->freezeRotation_) t.SetRotation(rb->currentAngle_ * Mathf::Rad2Deg);
        // What the transform reads back, so that rounding is not taken for a move.
        rb->writtenPosition_ = t.Position();
        rb->writtenRotation_ = t.Rotation();
    }
}

void PhysicsModule::AfterPhysicsStep() {
    Deliver();
}

void PhysicsModule::Deliver() {
    std::vector<Notice> notices = std::move(impl_->listener.notices);
    impl_->listener.notices.clear();
    if (notices.empty()) return;
    // A collider on a body that the physics moves (not one placed by its transform).
    const auto movesItself = [](const Collider2D* c) {
        const b2Fixture* f = c ? c->fixture_ : nullptr;
        return f && f->GetBody()->GetType() == b2_dynamicBody;
    };
    delivering_ = true;
    for (Notice& n : notices) {
        // Of a pair, the collider that moved into the other hears first: it meets the other as
        // the step found it, before the other's own handlers change it (a ball that leaves when
        // it is touched is still a board ball to the ball that touched it).
        const bool bFirst = movesItself(n.b.Get()) && !movesItself(n.a.Get());
        for (int turn = 0; turn < 2; ++turn) {
            const int side = bFirst ? 1 - turn : turn;
            Collider2D* self = (side == 0 ? n.a : n.b).Get();
            Collider2D* other = (side == 0 ? n.b : n.a).Get();
            if (!self || !other) break;
            if (n.trigger) {
                Ref<Collider2D> otherRef = other;
                ForEachReceiver(*self, [&](Component& c) {
                    if (Collider2D* o = otherRef.Get()) c.OnTriggerEnter2D(*o);
                });
                continue;
            }
            Collision2D collision;
            collision.collider = other;
            collision.otherCollider = self;
            collision.rigidbody = other->AttachedRigidbody();
            collision.otherRigidbody = self->AttachedRigidbody();
            Vector2 selfV = side == 0 ? n.velocityA : n.velocityB;
            Vector2 otherV = side == 0 ? n.velocityB : n.velocityA;
            collision.relativeVelocity = otherV - selfV;
            // Box2D's normal points from A to B; the receiver's points from the other to itself.
            Vector2 normal = side == 0 ? -n.normal : n.normal;
            for (size_t i = 0; i < n.points.size(); ++i) {
                collision.contacts.push_back({n.points[i], normal, n.separations[i]});
            }
            ForEachReceiver(*self, [&](Component& c) { c.OnCollisionEnter2D(collision); });
        }
    }
    delivering_ = false;
}

void PhysicsModule::SampleInput() {
    // Once a frame, before the updates: interpolating bodies are shown between their last two
    // steps, by how far the game clock has run past the physics clock.
    Engine* e = Engine::Current();
    if (!e || bodies_.empty()) return;
    const EngineClock& clock = e->Clock();
    float alpha = clock.fixedDeltaTime > 0
                      ? static_cast<float>((clock.time - clock.fixedTime) / clock.fixedDeltaTime)
                      : 1.f;
    alpha = Mathf::Clamp01(alpha);
    for (Rigidbody2D* rb : bodies_) {
        if (!rb->body_ || rb->interpolation_ != RigidbodyInterpolation2D::Interpolate) continue;
        Transform& t = rb->transform();
        if (t.Position() != rb->writtenPosition_ || t.Rotation() != rb->writtenRotation_) {
            continue;  // moved by the game since the step: that move wins
        }
        // A body the game has just stopped stays where it stopped: drawing it a step back would
        // leave it there once the body is gone.
        b2Vec2 v = rb->body_->GetLinearVelocity();
        float k = v.x == 0 && v.y == 0 ? 1.f : alpha;
        Vector2 p = Vector2::Lerp(rb->previousPosition_, rb->currentPosition_, k);
        t.SetPosition({p.x, p.y, t.Position().z});
        if (!rb->freezeRotation_) {
            float a = rb->previousAngle_ + (rb->currentAngle_ - rb->previousAngle_) * k;
            t.SetRotation(a * Mathf::Rad2Deg);
        }
        rb->writtenPosition_ = t.Position();
        rb->writtenRotation_ = t.Rotation();
    }
}
