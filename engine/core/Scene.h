#pragma once
// A scene: the objects made while it was active or loading. Scenes are built by builder
// functions registered by name and loaded through the SceneManager.

#include <memory>
#include <string>
#include <vector>

class GameObject;

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }
    bool IsLoaded() const { return loaded_; }
    std::vector<GameObject*> RootObjects() const;
    // Every object of the scene in creation order.
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }

private:
    friend class Engine;
    friend class GameObject;
    friend class SceneManager;

    void Adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Release(GameObject* object);

    std::string name_;
    bool loaded_ = false;
    std::vector<std::unique_ptr<GameObject>> objects_;
};
