#pragma once
// A behaviour attached to a scene object. The engine calls the lifecycle callbacks in this order:
//   Awake       once, when the object is first active in the hierarchy (all of a new template
//               tree is built before any of it wakes)
//   OnEnable    each time the component becomes enabled on an active object
//   Start       once, before the first FixedUpdate or Update after it was first enabled
//   FixedUpdate each physics step, Update each frame, LateUpdate after every Update
//   OnDisable   each time it stops being enabled on an active object (also before destruction)
//   OnDestroy   once, when the component or its object is destroyed
// OnApplicationQuit comes before the OnDisable and OnDestroy of the engine's end.
// Contact notices reach disabled components too; the other callbacks need it enabled.

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/ComponentType.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active in the hierarchy.
    bool IsActiveAndEnabled() const;

    // Starts a frame task owned by this component; it runs now up to its first wait.
    // A task cannot start on an inactive object (an error is logged and nothing runs).
    TaskHandle StartTask(Task task);
    void StopAllTasks();
    int RunningTaskCount() const { return static_cast<int>(tasks_.size()); }

    template <typename T>
    T* GetComponent() const;

    // The number of the component's own class (componenttype::IdOf), 0 when not known.
    uint32_t TypeId() const { return typeId_; }

    // Lifecycle callbacks; see the order above. The four that run every step or frame do
    // nothing here but mark the component as one without them, so that the engine's passes skip
    // it from then on (most components have one or two of the four): an override must not call
    // them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { lacks_ |= LacksFixedUpdate; }
    virtual void Update() { lacks_ |= LacksUpdate; }
    virtual void LateUpdate() { lacks_ |= LacksLateUpdate; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Notices.
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    // The pointer was pressed on this object's collider.
    virtual void OnMouseDown() {}
    // Immediate-mode interface pass, after rendering.
    virtual void OnGUI() { lacks_ |= LacksOnGUI; }
    virtual void OnApplicationPause(bool) {}
    // The run is ending (the loop stopped: quit, closed window, interrupt); sent once to every
    // active component before any object is destroyed.
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class Engine;
    friend class TaskScheduler;

    void RemoveTask(TaskRoot* root);

    // The per-step and per-frame callbacks found to be the base's do-nothing ones.
    enum Lacks : uint8_t {
        LacksFixedUpdate = 1,
        LacksUpdate = 2,
        LacksLateUpdate = 4,
        LacksOnGUI = 8,
    };

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;
    uint8_t lacks_ = 0;
    uint32_t typeId_ = 0;
    uint64_t registration_ = 0;  // order of registration with the engine
    // Where the component sits in each of the engine's behaviour lists (-1: not in it).
    int32_t behaviourSlots_[5] = {-1, -1, -1, -1, -1};
    std::vector<std::unique_ptr<TaskRoot>> tasks_;
};

// The component as a T, or nullptr: dynamic_cast<T*>, with the answer for the component's class
// remembered so that only a match pays for a cast.
template <typename T>
T* ComponentCast(Component* c) {
    using componenttype::Answer;
    if constexpr (std::is_same_v<T, Component>) {
        return c;
    } else {
        std::vector<Answer>& answers = componenttype::answers<T>;
        const uint32_t id = c->TypeId();
        const Answer known = id < answers.size() ? answers[id] : Answer::Unknown;
        if (known == Answer::No) return nullptr;
        if (known == Answer::Yes) {
            if constexpr (std::is_base_of_v<Component, T>) {
                return static_cast<T*>(c);
            } else {
                return dynamic_cast<T*>(c);  // an interface beside Component: a cross cast
            }
        }
        T* t = dynamic_cast<T*>(c);
        if (id != 0) {
            if (id >= answers.size()) answers.resize(id + 1, Answer::Unknown);
            answers[id] = t ? Answer::Yes : Answer::No;
        }
        return t;
    }
}
