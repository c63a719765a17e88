/*
 * Handles a component's enabled state and the frame tasks it owns. SetEnabled pairs OnEnable with
 * OnDisable through enableCalled_ and queues Start with the engine. Tasks run in the engine's
 * scheduler but are owned here, so the destructor stops them before the engine drops its pointers
 * to the component.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

Component::~Component() {
    StopAllTasks();
    if (Engine* e = Engine::Current()) e->UnregisterBehaviour(this);
}

Transform& Component::transform() const {
    return gameObject_->transform();
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && !destroyed_ && gameObject_ && gameObject_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    if (gameObject_) gameObject_->HierarchyChanged();
    enabled_ = enabled;
    // On an inactive object, or before Awake, only the flag changes and no callback runs here.
    if (!gameObject_ || !gameObject_->ActiveInHierarchy() || !awoken_ || destroyed_) return;
    if (enabled) {
        if (!enableCalled_) {
            // Set before the call, so that an OnEnable that disables its own component still gets
            // the matching OnDisable.
            enableCalled_ = true;
            OnEnable();
        }
        if (!started_ && !startQueued_) {
            startQueued_ = true;
            Engine::Current()->QueueStart(this);
        }
    } else if (enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

TaskHandle Component::StartTask(Task task) {
    if (!gameObject_ || !gameObject_->ActiveInHierarchy()) {
        Debug::LogError("Task could not be started because the object '{0}' is inactive",
                        gameObject_ ? gameObject_->Name() : std::string("?"));
        return {};
    }
    Engine* e = Engine::Current();
    if (!e) return {};
    return e->Scheduler().Start(*this, std::move(task));
}

void Component::StopAllTasks() {
    if (tasks_.empty()) return;
    Engine* e = Engine::Current();
    // Cancelling works from a copy because RemoveTask can shrink tasks_ meanwhile.
    std::vector<TaskRoot*> roots;
    for (auto& t : tasks_)
        roots.push_back(t.get());
    if (e) {
        for (TaskRoot* r : roots)
            e->Scheduler().Cancel(r);
    } else {
        tasks_.clear();
    }
}

void Component::RemoveTask(TaskRoot* root) {
    // Erasing the owning pointer frees the root, so callers must not use it afterwards.
    std::erase_if(tasks_, [root](const std::unique_ptr<TaskRoot>& r) { return r.get() == root; });
}
