#pragma once
// Scenes are built by builder functions registered by name. A load runs in the background: the
// scene is built inactive, its progress stops at 0.9 until activation is allowed, then the old
// scene's objects are destroyed, the new ones wake and the scene-loaded notice goes out.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Signal.h"

class Scene;

class AsyncOperation {
public:
    bool IsDone() const { return done_; }
    float Progress() const { return progress_; }
    bool AllowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }
    const std::string& SceneName() const { return sceneName_; }

private:
    friend class SceneManager;
    friend class SceneLoadDriver;
    std::string sceneName_;
    bool done_ = false;
    bool allowActivation_ = true;
    float progress_ = 0;
    int stage_ = 0;
    std::unique_ptr<Scene> scene_;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    static void RegisterScene(std::string name, Builder builder);
    static bool HasScene(std::string_view name);
    // Starts loading; the returned operation reports progress. Unknown names log an error and
    // return nullptr.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    // Loads and activates at the start of the next frame.
    static void LoadScene(std::string_view name);
    static Scene& ActiveScene();
    // Raised after a scene was activated and its objects woke.
    static Signal<Scene&>& SceneLoaded();
    // Forgets the pending loads of the current engine (a new engine starts clean).
    static void Reset();
};
