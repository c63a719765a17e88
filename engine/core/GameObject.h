#pragma once
// A scene object: name, tag, layer, active flag, transform and components.
// Objects are made with GameObject::Create or by instantiating a template, and live in the scene
// that was active (or loading) when they were made. Destruction is deferred to the end of the
// frame; weak references (Ref<GameObject>) read empty afterwards.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

class Scene;
class ObjectTemplate;

class GameObject : public Object {
public:
    // Makes an object in the current scene, optionally under a parent.
    static GameObject* Create(std::string name, GameObject* parent = nullptr);
    // Makes a fresh object tree from a template at a world position and rotation.
    static GameObject* Instantiate(const ObjectTemplate& tmpl, Vector3 position = {},
                                   float rotation = 0, Transform* parent = nullptr);
    // Makes a fresh tree from the template registered under an asset path; nullptr with an
    // error line when there is none.
    static GameObject* Instantiate(std::string_view templatePath, Vector3 position = {},
                                   float rotation = 0, Transform* parent = nullptr);

    // Requests destruction at the end of this frame, or once `delay` seconds have passed.
    static void Destroy(GameObject* object, float delay = 0);
    static void Destroy(Component* component, float delay = 0);
    // Moves a root object (and its tree) to the persistent set that survives scene loads.
    static void DontDestroyOnLoad(GameObject* object);

    // The first active object with that name, or nullptr.
    static GameObject* Find(std::string_view name);
    // The first object with that tag in creation order, or nullptr.
    static GameObject* FindWithTag(std::string_view tag);
    // Every object with that tag, in creation order (inactive ones too).
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    // Counts changes to the shape of observed objects (see Observe): made under one, destroyed,
    // re-parented, re-ordered among siblings, activated or deactivated, components added,
    // destroyed, enabled or disabled. A result worked out from observed objects (the
    // interface's hit tests) holds while the count stands still.
    static uint64_t HierarchyRevision();
    // Marks the object as one that a kept result was worked out from: changes to it and to
    // its direct children count in HierarchyRevision from now on.
    void Observe() { observed_ = true; }

    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* GetScene() const { return scene_; }
    // Destruction has been requested and is waiting for the end of the frame.
    bool IsDestroyRequested() const { return destroyRequested_; }

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        raw->typeId_ = componenttype::IdOf<T>();
        Attach(std::move(owned));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        for (auto& c : components_) {
            if (c->destroyed_) continue;
            if (T* t = ComponentCast<T>(c.get())) return t;
        }
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_) {
            if (c->destroyed_) continue;
            if (T* t = ComponentCast<T>(c.get())) out.push_back(t);
        }
        return out;
    }
    // This object's component or the first one found below it, depth first.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.Children()) {
            if (T* t = c->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    // This object's components and those below it, depth first.
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->Parent()) {
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        }
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

private:
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>())
            out.push_back(t);
        for (Transform* c : transform_.Children())
            c->gameObject().CollectInChildren(out, includeInactive);
    }
    friend class Engine;
    friend class Scene;
    friend class Transform;
    friend class Component;

    explicit GameObject(std::string name);
    // Counts a change to this object's shape if it or its parent is observed.
    void HierarchyChanged() const;
    void Attach(std::unique_ptr<Component> component);
    void OnParentChanged(bool wasActiveInHierarchy);
    void RefreshActiveInHierarchy();
    bool ComputeActiveInHierarchy() const;
    // Runs the activation callbacks of a subtree whose state changed, top-down.
    void PropagateActivation(bool active);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool constructing_ = false;  // part of a tree still being built; wakes when done
    bool destroyRequested_ = false;
    bool observed_ = false;
    uint64_t serial_ = 0;  // creation order
    Scene* scene_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <typename T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
