/*
 * Runs the game frame by frame and owns the scenes, modules, task scheduler and behaviour lists.
 * Frame advances the clock, then runs starts, physics steps, input, updates, tasks, destruction
 * and rendering in a fixed order. Components are registered in AllBehaviours and join the
 * per-callback lists only once started, leaving those whose callback they turn out to lack. Lists
 * are walked by index while callbacks may destroy components, so a leaver's slot is set to null
 * and closed up at the end of the frame.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <limits>
#include <type_traits>

#include "engine/assets/AssetStore.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"

namespace {
// The engine made last. Its destructor puts the previous one back, so nested engines must be
// destroyed in reverse order of creation.
Engine* current = nullptr;

// Lists parents before their children, so walking the result backwards meets children first.
void CollectTree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* c : root.transform().Children())
        CollectTree(c->gameObject(), out);
}
}  // namespace

Engine::Engine()
    : activeScene_(std::make_unique<Scene>("Untitled")),
      persistentScene_(std::make_unique<Scene>("DontDestroyOnLoad")) {
    activeScene_->loaded_ = true;
    persistentScene_->loaded_ = true;
    previous_ = current;
    current = this;
    // Work handed to the main thread runs before finished assets are delivered, as hooks run in
    // the order they were added.
    AddFrameStartHook([] { MainThread::RunPending(); });
    AddFrameStartHook([] { AssetStore::Instance().Deliver(); });
}

Engine::~Engine() {
    // The loop has ended: the application quits. Everything still alive hears it before any of
    // it is destroyed, so lasting data can be written while its writers exist.
    const std::vector<Component*>& all = behaviours_[AllBehaviours].members;
    // The count is fixed before the loop, so components registered by a quit callback are not
    // told.
    size_t count = all.size();
    for (size_t i = 0; i < count; ++i) {
        if (Component* c = all[i]; c && c->IsActiveAndEnabled()) c->OnApplicationQuit();
    }
    // Objects first (their components may still talk to modules), then modules.
    for (Scene* s : LiveScenes()) {
        std::vector<GameObject*> roots = s->RootObjects();
        for (GameObject* r : roots)
            DestroyNow(r);
    }
    activeScene_.reset();
    persistentScene_.reset();
    // Modules go after the scenes because DestroyNow still reports each destroyed object to them.
    modules_.clear();
    MainThread::DropPending();
    // Restored last, since component destructors reach this engine through Current() to
    // unregister.
    current = previous_;
}

Engine* Engine::Current() {
    return current;
}

std::vector<Scene*> Engine::LiveScenes() {
    return {activeScene_.get(), persistentScene_.get()};
}

void Engine::Frame(float realDelta) {
    if (realDelta < 0) realDelta = 0;
    clock_.realtime += realDelta;
    // After a long stall, realtime advances by the whole delay but game time by at most
    // MaximumDeltaTime times timeScale, which also bounds the physics steps to catch up on.
    clock_.unscaledDeltaTime = std::min(realDelta, Time::MaximumDeltaTime);
    clock_.deltaTime = clock_.unscaledDeltaTime * clock_.timeScale;
    clock_.time += clock_.deltaTime;
    clock_.frameCount++;
    // A request to keep the frame rate lasts for one frame and has to be made again in the next.
    keepFrameRate_ = false;

    for (size_t i = 0; i < frameStartHooks_.size(); ++i)
        frameStartHooks_[i]();
    RunStarts();
    RunFixedSteps();

    for (auto& m : modules_)
        m->SampleInput();
    // Sampling input can enable components; they get their Start here, before the first Update.
    RunStarts();
    ForEachBehaviour(Updates, [](Component* c) { c->Update(); });
    scheduler_.ResumeNextFrame();
    scheduler_.ResumeTimed(clock_.time, clock_.realtime);
    scheduler_.ResumeConditions();
    ForEachBehaviour(LateUpdates, [](Component* c) { c->LateUpdate(); });

    // Comes after the last game callbacks before drawing, so objects destroyed this frame are not
    // rendered.
    ProcessDestroys();

    for (auto& m : modules_)
        m->Render();
    ForEachBehaviour(Guis, [](Component* c) { c->OnGUI(); });
    for (auto& m : modules_)
        m->AfterGui();

    scheduler_.ResumeEndOfFrame();
    // An interrupt ends the run like a closed window: after a whole frame.
    if (Application::QuitSignalled() && !quitRequested_) {
        Debug::Log("Interrupted: the run ends after frame {0}", clock_.frameCount);
        quitRequested_ = true;
    }

    // Only here, outside the passes, may members move to other slots.
    CloseUpBehaviours();
}

double Engine::SecondsUntilDue() const {
    if (keepFrameRate_) return 0;
    double due = scheduler_.SecondsUntilDue(clock_.time, clock_.realtime, clock_.timeScale);
    if (clock_.timeScale > 0) {
        for (const PendingDestroy& d : destroyQueue_) {
            // Due times are in game time, so the remainder is divided by timeScale: 2 game seconds
            // at scale 0.5 are 4 real ones. At scale 0 a delayed destruction never comes nearer
            // and is left out.
            if (d.target) due = std::min(due, (d.due - clock_.time) / clock_.timeScale);
        }
    }
    return std::max(due, 0.0);
}

// With a step of 0.02, game time 0.05 ahead runs two steps and leaves 0.01 for a later frame. The
// 1e-9 keeps rounding from putting off a step that is exactly due.
void Engine::RunFixedSteps() {
    const double step = clock_.fixedDeltaTime;
    // Steps run until the physics clock has caught up with game time.
    while (clock_.fixedTime + step <= clock_.time + 1e-9) {
        clock_.fixedTime += step;
        clock_.inFixedStep = true;
        ForEachBehaviour(FixedUpdates, [](Component* c) { c->FixedUpdate(); });
        for (auto& m : modules_)
            m->BeforePhysicsStep(static_cast<float>(step));
        for (auto& m : modules_)
            m->PhysicsStep(static_cast<float>(step));
        for (auto& m : modules_)
            m->AfterPhysicsStep();
        scheduler_.ResumeFixedUpdate();
        clock_.inFixedStep = false;
        // Components enabled during this step are started before the next step begins.
        RunStarts();
    }
}

uint8_t Engine::LackedBy(BehaviourList list) {
    // Indexed by BehaviourList, so the order must follow that enum. AllBehaviours has 0: no
    // component leaves it for lacking a callback.
    constexpr uint8_t bits[BehaviourListCount] = {
        0, Component::LacksFixedUpdate, Component::LacksUpdate, Component::LacksLateUpdate,
        Component::LacksOnGUI};
    return bits[list];
}

// Calls f on the list's active, enabled members. A class that does not override the callback is
// found out by its first call: the base version sets the lacks_ bit, LearnLacks records it for the
// class, and the component leaves the list.
template <typename F>
void Engine::ForEachBehaviour(BehaviourList list, F&& f) {
    const uint8_t lacking = LackedBy(list);
    std::vector<Component*>& members = behaviours_[list].members;
    // Components added during the pass wait for the next one.
    const size_t count = members.size();
    for (size_t i = 0; i < count; ++i) {
        Component* c = members[i];
        if (!c) continue;
        // Marked since it joined, perhaps by a direct call, so it leaves without another one.
        if (c->lacks_ & lacking) {
            Leave(list, c);
            continue;
        }
        if (!c->enabled_ || c->destroyed_ || !c->gameObject_->activeInHierarchy_) continue;
        f(c);
        // Still in its slot means still alive: the base callback may have marked it.
        if (members[i] == c && (c->lacks_ & lacking)) {
            LearnLacks(*c);
            Leave(list, c);
        }
    }
}

void Engine::RegisterBehaviour(Component* c) {
    static_assert(std::extent_v<decltype(Component::behaviourSlots_)> == BehaviourListCount);
    // Gives creation order, which JoinStarted uses to place components however late they start.
    c->registration_ = ++registrations_;
    std::vector<Component*>& all = behaviours_[AllBehaviours].members;
    c->behaviourSlots_[AllBehaviours] = static_cast<int32_t>(all.size());
    all.push_back(c);
}

void Engine::LearnLacks(const Component& c) {
    std::vector<uint8_t>& lacking = componenttype::lacking;
    // 0 stands for an unknown class, so a record under it would be applied to unrelated
    // components.
    if (c.typeId_ == 0) return;
    if (c.typeId_ >= lacking.size()) lacking.resize(c.typeId_ + 1, 0);
    lacking[c.typeId_] |= c.lacks_;
}

// Merges newly started components into the per-callback lists by registration number. If a list
// holds 2, 5 and 9, and 3 and 7 have started, it becomes 2, 3, 5, 7, 9. This relies on the lists
// being in that order already.
void Engine::JoinStarted() {
    std::erase(justStarted_, nullptr);
    if (justStarted_.empty()) return;
    // What the component's class is known to lack, it lacks: it joins only what it can use.
    const std::vector<uint8_t>& lacking = componenttype::lacking;
    uint8_t joinsAny = 0;
    for (Component* c : justStarted_) {
        if (c->typeId_ < lacking.size()) c->lacks_ |= lacking[c->typeId_];
        // Gathers the callbacks that at least one newcomer may have, so lists nobody joins are not
        // rebuilt. The complement also sets bits that no list uses, which the masks below ignore.
        joinsAny |= static_cast<uint8_t>(~c->lacks_);
    }
    auto byRegistration = [](const Component* a, const Component* b) {
        return a->registration_ < b->registration_;
    };
    // Components start in the order they were queued, which need not be the order they were
    // registered.
    std::sort(justStarted_.begin(), justStarted_.end(), byRegistration);
    std::vector<Component*> merged;
    for (size_t list = AllBehaviours + 1; list < BehaviourListCount; ++list) {
        if (!(joinsAny & LackedBy(static_cast<BehaviourList>(list)))) continue;
        Behaviours& b = behaviours_[list];
        merged.clear();
        merged.reserve(b.members.size() + justStarted_.size());
        auto next = justStarted_.begin();
        // Adds the newcomers registered before the given member; null means all that remain. Those
        // lacking this callback are stepped over but stay in justStarted_ for the other lists.
        auto joinUpTo = [&](const Component* before) {
            for (; next != justStarted_.end() && (!before || byRegistration(*next, before));
                 ++next) {
                if (!((*next)->lacks_ & LackedBy(static_cast<BehaviourList>(list))))
                    merged.push_back(*next);
            }
        };
        for (Component* c : b.members) {
            if (!c) continue;
            joinUpTo(c);
            merged.push_back(c);
        }
        joinUpTo(nullptr);
        // Positions have shifted, and Leave finds a component only by its recorded slot.
        for (size_t i = 0; i < merged.size(); ++i)
            merged[i]->behaviourSlots_[list] = static_cast<int32_t>(i);
        // The old storage moves into merged and is reused for the next list.
        b.members.swap(merged);
        b.holes = 0;
    }
    justStarted_.clear();
}

void Engine::Leave(BehaviourList list, Component* c) {
    Behaviours& b = behaviours_[list];
    const int32_t slot = c->behaviourSlots_[list];
    // Nulling rather than erasing keeps the indices of a running pass valid. Leaving a list twice,
    // or one never joined, changes nothing because the slot is then -1.
    if (slot >= 0 && static_cast<size_t>(slot) < b.members.size() && b.members[slot] == c) {
        b.members[slot] = nullptr;
        ++b.holes;
    }
    c->behaviourSlots_[list] = -1;
}

void Engine::CloseUpBehaviours() {
    for (size_t list = 0; list < BehaviourListCount; ++list) {
        Behaviours& b = behaviours_[list];
        // Empty slots cost a pass next to nothing; closing up a long list costs more.
        if (b.holes == 0 || b.holes * 4 < b.members.size()) continue;
        // Members slide down in place, which preserves their registration order.
        size_t kept = 0;
        for (Component* c : b.members) {
            if (!c) continue;
            c->behaviourSlots_[list] = static_cast<int32_t>(kept);
            b.members[kept++] = c;
        }
        b.members.resize(kept);
        b.holes = 0;
    }
}

void Engine::RunStarts() {
    while (!startQueue_.empty()) {
        std::vector<Component*> batch;
        // Taking the whole queue lets a Start enable further components; they queue up afresh and
        // run in another round of this same call.
        batch.swap(startQueue_);
        for (Component* c : batch) {
            if (!c) continue;
            // Cleared even when Start is skipped below, so a component disabled in the meantime
            // can be queued again when it is next enabled.
            c->startQueued_ = false;
            if (c->started_ || !c->IsActiveAndEnabled()) continue;
            c->started_ = true;
            // Listed before the call, so that if Start destroys the component, UnregisterBehaviour
            // can null this entry before JoinStarted reads it.
            justStarted_.push_back(c);
            c->Start();
        }
    }
    JoinStarted();
}

void Engine::UnregisterBehaviour(Component* c) {
    for (size_t list = 0; list < BehaviourListCount; ++list)
        Leave(static_cast<BehaviourList>(list), c);
    std::replace(startQueue_.begin(), startQueue_.end(), c, static_cast<Component*>(nullptr));
    std::replace(justStarted_.begin(), justStarted_.end(), c, static_cast<Component*>(nullptr));
}

void Engine::RequestDestroy(Object* target, bool isComponent, float delay) {
    // A negative delay counts as none. The flag records what target is, because ProcessDestroys
    // casts down from Object without a check.
    destroyQueue_.push_back({Ref<Object>(target), isComponent, clock_.time + std::max(delay, 0.f)});
}

// Destroys what is due, in rounds, since an OnDestroy may request more. After 16 rounds the rest
// waits for the next frame, so objects that keep requesting destruction cannot hang this one.
void Engine::ProcessDestroys() {
    // Destroying may request more destruction; keep going until nothing due is left.
    for (int pass = 0; pass < 16 && !destroyQueue_.empty(); ++pass) {
        // Most frames only delayed destructions wait, none of them due yet.
        const bool anyDue = std::any_of(
            destroyQueue_.begin(), destroyQueue_.end(),
            [this](const PendingDestroy& d) { return d.due <= clock_.time + 1e-9 && d.target; });
        if (!anyDue) break;
        std::vector<PendingDestroy> due;
        std::vector<PendingDestroy> later;
        for (auto& d : destroyQueue_) {
            if (!d.target) continue;
            (d.due <= clock_.time + 1e-9 ? due : later).push_back(std::move(d));
        }
        // Replaced before anything is destroyed, so requests made by the callbacks land in the new
        // queue and are seen by the next round.
        destroyQueue_ = std::move(later);
        if (due.empty()) break;
        for (auto& d : due) {
            Object* o = d.target.Get();
            // Something destroyed earlier in this round may have taken this target with it, as
            // when an object and its parent are both due.
            if (!o) continue;
            if (d.isComponent) {
                DestroyNow(static_cast<Component*>(o));
            } else {
                DestroyNow(static_cast<GameObject*>(o));
            }
        }
    }
}

void Engine::DestroyNow(Component* c) {
    if (!c || c->destroyed_) return;
    c->gameObject_->HierarchyChanged();
    c->StopAllTasks();
    if (c->enableCalled_) {
        // Cleared first, so that disabling the component inside OnDisable does not call it again.
        c->enableCalled_ = false;
        c->OnDisable();
    }
    // Set before OnDestroy, so a nested DestroyNow for the same component returns at once.
    c->destroyed_ = true;
    // A component that never woke gets no OnDestroy.
    if (c->awoken_) c->OnDestroy();
    GameObject& owner = *c->gameObject_;
    auto it = std::find_if(owner.components_.begin(), owner.components_.end(),
                           [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    // Frees the component, so c must not be used after this.
    if (it != owner.components_.end()) owner.components_.erase(it);
}

// Takes down a whole tree in two walks: first the callbacks and module notices, then the freeing.
// An OnDestroy can therefore still reach the tree's other objects.
void Engine::DestroyNow(GameObject* object) {
    if (!object) return;
    object->HierarchyChanged();
    Transform& t = object->transform_;
    // Unlinked first, so the parent keeps no pointer to a transform about to be freed.
    if (t.parent_) {
        std::erase(t.parent_->children_, &t);
        t.parent_ = nullptr;
        t.Touch();
    }
    // Deactivation happens while the tree is complete and before any OnDestroy.
    if (object->activeInHierarchy_) object->PropagateActivation(false);
    std::vector<GameObject*> tree;
    CollectTree(*object, tree);
    // OnDestroy runs children first, then each object's components in order.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* o = *it;
        for (auto& c : o->components_) {
            c->StopAllTasks();
            // Marked before the callback, so OnDestroy runs at most once per component.
            if (!c->destroyed_) {
                c->destroyed_ = true;
                if (c->awoken_) c->OnDestroy();
            }
        }
        for (auto& m : modules_)
            m->OnObjectDestroyed(*o);
    }
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* o = *it;
        if (o->scene_) {
            auto owned = o->scene_->Release(o);  // freed here
        }
    }
}

void Engine::NotifyDestroyed(GameObject& object) {
    for (auto& m : modules_)
        m->OnObjectDestroyed(object);
}

// Destroys the old scene's objects while that scene is still the active one, then installs the
// next. Objects in the persistent scene are untouched.
void Engine::SwapActiveScene(std::unique_ptr<Scene> next) {
    std::vector<GameObject*> roots = activeScene_->RootObjects();
    for (GameObject* r : roots)
        DestroyNow(r);
    activeScene_ = std::move(next);
    creationScene_ = nullptr;
    activeScene_->loaded_ = true;
    // Refreshed only once the scene is installed and marked loaded, so callbacks woken by this
    // find it as the active scene.
    for (GameObject* r : activeScene_->RootObjects())
        r->RefreshActiveInHierarchy();
}

void Engine::NotifyApplicationPause(bool paused) {
    const std::vector<Component*>& all = behaviours_[AllBehaviours].members;
    // As at quitting, components registered during the pass are not told. Modules hear of the
    // pause after the components.
    size_t count = all.size();
    for (size_t i = 0; i < count; ++i) {
        if (Component* c = all[i]; c && c->IsActiveAndEnabled()) c->OnApplicationPause(paused);
    }
    for (auto& m : modules_)
        m->OnApplicationPause(paused);
}
