/*
 * Queues scene loads and advances them from a hook at the start of the engine's frames.
 * LoadSceneAsync appends an operation and installs the hook once per engine; a first tick builds
 * the scene, and a later one swaps it in, marks the operation done and raises the loaded signal.
 * Builders, queue and signal live in one shared state.
 */
#include "engine/core/SceneManager.h"

#include <map>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/platform/FreeMemory.h"

namespace {
struct State {
    std::map<std::string, SceneManager::Builder, std::less<>> builders;
    std::vector<std::shared_ptr<AsyncOperation>> loads;
    Signal<Scene&> loaded;
    Engine* hookedEngine = nullptr;
};

State& S() {
    static State s;
    return s;
}
}  // namespace

class SceneLoadDriver {
public:
    static void Tick();
};

void SceneManager::RegisterScene(std::string name, Builder builder) {
    S().builders[std::move(name)] = std::move(builder);
}

bool SceneManager::HasScene(std::string_view name) {
    return S().builders.count(name) > 0;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    auto& s = S();
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    if (!HasScene(name)) {
        Debug::LogError("Scene '{0}' couldn't be loaded because it has not been registered", name);
        return nullptr;
    }
    // A different engine needs its own hook, and loads queued for the previous one are dropped.
    if (s.hookedEngine != e) {
        s.loads.clear();
        s.hookedEngine = e;
        e->AddFrameStartHook([] { SceneLoadDriver::Tick(); });
    }
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = std::string(name);
    s.loads.push_back(op);
    return op;
}

void SceneManager::LoadScene(std::string_view name) {
    // The operation is discarded, so its activation flag keeps its default of true and nothing
    // holds the load back.
    LoadSceneAsync(name);
}

Scene& SceneManager::ActiveScene() {
    return Engine::Current()->ActiveScene();
}

Signal<Scene&>& SceneManager::SceneLoaded() {
    return S().loaded;
}

void SceneManager::Reset() {
    // Registered builders and signal subscribers are kept.
    S().loads.clear();
    S().hookedEngine = nullptr;
}

// Loads advance one stage per frame: build (progress 0.9), then activate when allowed.
// Only the oldest load advances, so scenes activate in the order they were asked for.
void SceneLoadDriver::Tick() {
    auto& s = S();
    Engine* e = Engine::Current();
    if (s.loads.empty() || !e) return;
    // Copying the pointer keeps the operation alive after it is erased from the queue below.
    auto op = s.loads.front();
    if (op->stage_ == 0) {
        op->scene_ = std::make_unique<Scene>(op->sceneName_);
        e->SetCreationScene(op->scene_.get());
        auto it = s.builders.find(op->sceneName_);
        if (it != s.builders.end()) it->second(*op->scene_);
        e->SetCreationScene(nullptr);
        op->progress_ = 0.9f;
        op->stage_ = 1;
        return;
    }
    // A held operation stays at the front and so holds up the loads behind it too.
    if (!op->allowActivation_) return;
    s.loads.erase(s.loads.begin());
    // Taken before the move below empties op->scene_; the signal still needs it.
    Scene* scene = op->scene_.get();
    e->SwapActiveScene(std::move(op->scene_));
    // The scene that went was most of what the heap held.
    ReturnFreeMemory();
    op->progress_ = 1;
    op->done_ = true;
    // Raised last, so handlers already see the operation as done and gone from the queue.
    s.loaded.Raise(*scene);
}
