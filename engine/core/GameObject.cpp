/*
 * Creates, finds, moves and destroys scene objects, and drives their components through Awake,
 * OnEnable and OnDisable. A scene owns its objects and an object owns its components, so the
 * pointers handed out here are borrowed. Activity is cached in activeInHierarchy_; a change goes
 * through RefreshActiveInHierarchy into PropagateActivation, which walks down the tree. Trees
 * built from a template are held inactive until complete, then woken by that same path. Start
 * calls and destruction are only queued here, for the engine to carry out.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Scene.h"

namespace {
Engine& Current() {
    Engine* e = Engine::Current();
    if (!e) {
        Debug::LogError("No engine is running; scene objects need one");
        std::abort();
    }
    return *e;
}

// Above 0 while a template is being built. It is a count and not a flag because a build can itself
// instantiate: the inner call going from 2 back to 1 must not end the outer one's hold.
int constructionDepth = 0;
uint64_t hierarchyRevision = 0;

void CollectTree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* c : root.transform().Children())
        CollectTree(c->gameObject(), out);
}
}  // namespace

GameObject::GameObject(std::string name) : name_(std::move(name)), transform_(*this) {}

uint64_t GameObject::HierarchyRevision() {
    return hierarchyRevision;
}

void GameObject::HierarchyChanged() const {
    if (observed_ || (transform_.parent_ && transform_.parent_->gameObject_.observed_))
        ++hierarchyRevision;
}

GameObject::~GameObject() {
    // Components go in reverse order of addition; they may still look at earlier ones.
    while (!components_.empty())
        components_.pop_back();
}

GameObject* GameObject::Create(std::string name, GameObject* parent) {
    Engine& e = Current();
    std::unique_ptr<GameObject> owned(new GameObject(std::move(name)));
    GameObject* o = owned.get();
    o->serial_ = e.NextSerial();
    o->constructing_ = constructionDepth > 0;
    Scene& scene = parent && parent->scene_ ? *parent->scene_ : e.CreationScene();
    scene.Adopt(std::move(owned));
    if (parent) {
        o->transform_.parent_ = &parent->transform_;
        o->transform_.Touch();
        parent->transform_.children_.push_back(&o->transform_);
    }
    // Counted only once the parent link is set: a new object is not observed itself, so only an
    // observed parent can make this change count.
    o->HierarchyChanged();
    o->activeInHierarchy_ = o->ComputeActiveInHierarchy();
    return o;
}

GameObject* GameObject::Instantiate(const ObjectTemplate& tmpl, Vector3 position, float rotation,
                                    Transform* parent) {
    ++constructionDepth;
    GameObject* root = Create(tmpl.Name(), parent ? &parent->gameObject() : nullptr);
    tmpl.Build(*root);
    // Placed before the tree wakes, so Awake and OnEnable already see the requested position and
    // rotation.
    root->transform_.SetPosition(position);
    root->transform_.SetRotation(rotation);
    --constructionDepth;
    std::vector<GameObject*> tree;
    CollectTree(*root, tree);
    for (GameObject* o : tree)
        o->constructing_ = false;
    // An instance nested under a parent still being built stays asleep here; the outer call's
    // refresh reaches it later through the children. Under a finished parent it wakes at once,
    // even in the middle of another build.
    if (constructionDepth == 0 || (parent && !parent->gameObject().constructing_)) {
        root->RefreshActiveInHierarchy();
    }
    return root;
}

GameObject* GameObject::Instantiate(std::string_view templatePath, Vector3 position, float rotation,
                                    Transform* parent) {
    auto tmpl = ObjectTemplate::Find(templatePath);
    if (!tmpl) {
        Debug::LogError("Instantiate: no object template at \"{0}\"", templatePath);
        return nullptr;
    }
    return Instantiate(*tmpl, position, rotation, parent);
}

void GameObject::Destroy(GameObject* object, float delay) {
    if (!object) return;
    // A delayed request does not set the flag here, so IsDestroyRequested does not report it yet.
    if (delay <= 0) object->destroyRequested_ = true;
    Current().RequestDestroy(object, false, delay);
}

void GameObject::Destroy(Component* component, float delay) {
    if (!component) return;
    Current().RequestDestroy(component, true, delay);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    if (object->transform_.parent_) {
        Debug::LogWarning("DontDestroyOnLoad only works for root objects: {0}", object->name_);
        return;
    }
    Engine& e = Current();
    Scene& persistent = e.PersistentScene();
    if (object->scene_ == &persistent) return;
    bool wasActive = object->activeInHierarchy_;
    std::vector<GameObject*> tree;
    CollectTree(*object, tree);
    // The scene owns every object of the tree separately, so moving the root alone would leave its
    // children behind in the old scene.
    for (GameObject* o : tree) {
        if (auto owned = o->scene_->Release(o)) persistent.Adopt(std::move(owned));
    }
    object->HierarchyChanged();
    object->OnParentChanged(wasActive);
}

GameObject* GameObject::Find(std::string_view name) {
    for (Scene* s : Current().LiveScenes()) {
        for (auto& o : s->Objects()) {
            if (o->activeInHierarchy_ && o->name_ == name) return o.get();
        }
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* best = nullptr;
    for (Scene* s : Current().LiveScenes()) {
        for (auto& o : s->Objects()) {
            if (o->tag_ == tag) {
                if (!best || o->serial_ < best->serial_) best = o.get();
                break;
            }
        }
    }
    return best;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (Scene* s : Current().LiveScenes()) {
        for (auto& o : s->Objects()) {
            if (o->tag_ == tag) out.push_back(o.get());
        }
    }
    // Scenes are walked one after another, so serials 3 and 9 from the active scene and 5 from the
    // persistent one arrive as 3, 9, 5 and leave as 3, 5, 9.
    std::sort(out.begin(), out.end(),
              [](GameObject* a, GameObject* b) { return a->serial_ < b->serial_; });
    return out;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    HierarchyChanged();
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    Engine& e = Current();
    e.RegisterBehaviour(c);
    if (!activeInHierarchy_) return;
    // Set before the call: if Awake switches the object off and on again, the nested
    // PropagateActivation must not run Awake a second time.
    c->awoken_ = true;
    c->Awake();
    // Awake may have disabled or destroyed the component, deactivated the object, or had OnEnable
    // run already by a nested activation, so all of it is tested again.
    if (c->enabled_ && !c->enableCalled_ && activeInHierarchy_ && !c->destroyed_) {
        c->enableCalled_ = true;
        c->OnEnable();
        if (!c->started_ && !c->startQueued_) {
            c->startQueued_ = true;
            e.QueueStart(c);
        }
    }
}

// Reads the parent's cached flag instead of walking to the root, so a parent must be brought up to
// date before its children.
bool GameObject::ComputeActiveInHierarchy() const {
    if (!activeSelf_ || constructing_ || !scene_ || !scene_->IsLoaded()) return false;
    return !transform_.parent_ || transform_.parent_->gameObject_.activeInHierarchy_;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    HierarchyChanged();
    activeSelf_ = active;
    // Under an inactive parent the result stays false and no callback runs; the new activeSelf_
    // counts once the parent wakes.
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    bool now = ComputeActiveInHierarchy();
    if (now != activeInHierarchy_) PropagateActivation(now);
}

void GameObject::OnParentChanged(bool) {
    RefreshActiveInHierarchy();
}

void GameObject::PropagateActivation(bool active) {
    HierarchyChanged();
    // Written before the callbacks, so that they read the new state and a nested SetActive
    // compares against it.
    activeInHierarchy_ = active;
    Engine& e = Current();
    // Components added by these callbacks are handled as they attach.
    size_t count = components_.size();
    for (size_t i = 0; i < count && i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->destroyed_) continue;
        if (active) {
            if (!activeInHierarchy_) break;  // a callback deactivated us again
            if (!c->awoken_) {
                c->awoken_ = true;
                c->Awake();
            }
            if (c->enabled_ && !c->enableCalled_ && activeInHierarchy_) {
                c->enableCalled_ = true;
                c->OnEnable();
                if (!c->started_ && !c->startQueued_) {
                    c->startQueued_ = true;
                    e.QueueStart(c);
                }
            }
        } else {
            // Runs for disabled components too, whereas OnDisable is only called to match an
            // earlier OnEnable.
            c->StopAllTasks();
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->OnDisable();
            }
        }
    }
    // A callback flipped the state, and that nested call has already dealt with the children.
    if (activeInHierarchy_ != active) return;
    // Iterates over a copy, since callbacks may add or re-parent children.
    auto children = transform_.children_;
    for (Transform* t : children) {
        GameObject& child = t->gameObject_;
        bool now = child.ComputeActiveInHierarchy();
        // A child with its own activeSelf_ off computes false both times, so its whole subtree is
        // skipped.
        if (now != child.activeInHierarchy_) child.PropagateActivation(now);
    }
}
