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

#include <memory>
#include <vector>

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

    // Lifecycle callbacks; see the order above.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Notices.
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    // The pointer was pressed on this object's collider.
    virtual void OnMouseDown() {}
    // Immediate-mode interface pass, after rendering.
    virtual void OnGUI() {}
    virtual void OnApplicationPause(bool) {}
    // The run is ending (the loop stopped: quit, closed window, interrupt); sent once to every
    // active component before any object is destroyed.
    virtual void OnApplicationQuit() {}

private:
    friend class GameObject;
    friend class Engine;
    friend class TaskScheduler;

    void RemoveTask(TaskRoot* root);

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;
    std::vector<std::unique_ptr<TaskRoot>> tasks_;
};
