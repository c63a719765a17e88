#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
    // Children go before their parents so no destructor sees a freed parent.
    while (!objects_.empty())
        objects_.pop_back();
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> roots;
    for (auto& o : objects_) {
        if (!o->transform().Parent()) roots.push_back(o.get());
    }
    return roots;
}

void Scene::Adopt(std::unique_ptr<GameObject> object) {
    object->scene_ = this;
    // Keep creation order even when a tree moves in from another scene.
    auto it = std::upper_bound(
        objects_.begin(), objects_.end(), object->serial_,
        [](uint64_t s, const std::unique_ptr<GameObject>& o) { return s < o->serial_; });
    objects_.insert(it, std::move(object));
}

std::unique_ptr<GameObject> Scene::Release(GameObject* object) {
    auto it = std::lower_bound(
        objects_.begin(), objects_.end(), object->serial_,
        [](const std::unique_ptr<GameObject>& o, uint64_t s) { return o->serial_ < s; });
    if (it == objects_.end() || it->get() != object) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    objects_.erase(it);
    return owned;
}
