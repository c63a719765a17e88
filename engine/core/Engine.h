#pragma once
// The engine: owns the scenes, the frame loop, the clocks, the task scheduler and the modules.
// One engine is current at a time (Engine::Current()); the static facades (Time, GameObject::Find,
// SceneManager, ...) talk to it. Tests make a fresh engine each.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Scene.h"
#include "engine/core/TaskScheduler.h"

class GameObject;
class Component;

struct EngineClock {
    double time = 0;       // scaled game time at the start of the frame
    double fixedTime = 0;  // physics clock
    double realtime = 0;   // real seconds since start-up
    float deltaTime = 0;   // scaled frame duration
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    int64_t frameCount = 0;
    bool inFixedStep = false;
    double fixedAccumulator = 0;
};

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine the static facades use; nullptr when none exists.
    static Engine* Current();

    // Runs one frame of `realDelta` seconds (the order of a frame: engine/README.md).
    void Frame(float realDelta);

    EngineClock& Clock() { return clock_; }
    TaskScheduler& Scheduler() { return scheduler_; }

    // Modules are owned by the engine and called in the order added.
    template <typename T, typename... Args>
    T* AddModule(Args&&... args) {
        auto m = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = m.get();
        modules_.push_back(std::move(m));
        return raw;
    }
    template <typename T>
    T* GetModule() const {
        for (auto& m : modules_) {
            if (auto* t = dynamic_cast<T*>(m.get())) return t;
        }
        return nullptr;
    }

    Scene& ActiveScene() { return *activeScene_; }
    Scene& PersistentScene() { return *persistentScene_; }
    // Where new objects go: the scene being built while a load builds it, else the active one.
    Scene& CreationScene() { return creationScene_ ? *creationScene_ : *activeScene_; }
    // Every scene that holds live objects: the active scene, then the persistent set.
    std::vector<Scene*> LiveScenes();

    // Frame-loop hooks for the scene manager and the asset store, run at the start of a frame.
    void AddFrameStartHook(std::function<void()> hook) {
        frameStartHooks_.push_back(std::move(hook));
    }

    // Replaces the active scene by `next` now: destroys the old scene's objects and wakes the new.
    void SwapActiveScene(std::unique_ptr<Scene> next);
    void SetCreationScene(Scene* scene) { creationScene_ = scene; }

    // Requests the application to close at the end of the frame.
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    // Tells every component, then every module, that the application was paused or resumed.
    void NotifyApplicationPause(bool paused);

    uint64_t NextSerial() { return ++serial_; }

    // Said by what moves on its own (a playing clip, live particles, a fading light) during a
    // frame: the next frame must come at the full rate, even if this one looked like the last.
    void KeepFrameRate() { keepFrameRate_ = true; }
    // Whether anything said so during the last frame.
    bool FrameRateKept() const { return keepFrameRate_; }
    // Real seconds until the engine has something due: a waiting frame task or a delayed
    // destruction (0 for what looks every frame, and while anything keeps the frame rate);
    // infinity when nothing is. A window loop whose frames look the same may sleep that long
    // (or until input).
    double SecondsUntilDue() const;

private:
    // The registry of live components and the destruction queue belong to the objects'
    // own code: GameObject and Component keep them up to date.
    friend class GameObject;
    friend class Component;

    void RegisterBehaviour(Component* c);
    void UnregisterBehaviour(Component* c);
    void QueueStart(Component* c) { startQueue_.push_back(c); }
    void RequestDestroy(Object* target, bool isComponent, float delay);
    void DestroyNow(GameObject* object);
    void DestroyNow(Component* component);
    void NotifyDestroyed(GameObject& object);

    void RunStarts();
    void RunFixedSteps();
    void ProcessDestroys();
    // The components in registration order: all of them (for the notices), and one list for
    // each callback that runs every step or frame. A component joins those when it has started
    // (many never do: they sit on inactive objects) and leaves one once it is found to lack
    // that callback, so that a pass touches only what it calls. Each component knows its place
    // in every list: leaving empties the slot at once, and the slots are closed up at the end
    // of a frame once they are a quarter of the list, never during a pass. What a component's
    // class is known to lack it does not join.
    enum BehaviourList : uint8_t { AllBehaviours, FixedUpdates, Updates, LateUpdates, Guis };
    static constexpr size_t BehaviourListCount = 5;
    struct Behaviours {
        std::vector<Component*> members;
        size_t holes = 0;
    };
    void Leave(BehaviourList list, Component* c);
    // Puts the components started since the last call into the per-frame lists, in
    // registration order. Runs between passes only.
    void JoinStarted();
    // Notes for the component's class the callbacks the component was found to lack.
    static void LearnLacks(const Component& c);
    void CloseUpBehaviours();
    // The Component::Lacks bit of the callback a list is for.
    static uint8_t LackedBy(BehaviourList list);
    // Calls `f` on every active and enabled component of `list`, which holds the started
    // components not yet found to lack the list's callback.
    template <typename F>
    void ForEachBehaviour(BehaviourList list, F&& f);

    struct PendingDestroy {
        Ref<Object> target;
        bool isComponent;
        double due;
    };

    EngineClock clock_;
    TaskScheduler scheduler_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistentScene_;
    Scene* creationScene_ = nullptr;
    std::array<Behaviours, BehaviourListCount> behaviours_;
    std::vector<Component*> startQueue_;
    std::vector<Component*> justStarted_;  // waiting to join the per-frame lists
    uint64_t registrations_ = 0;
    std::vector<PendingDestroy> destroyQueue_;
    std::vector<std::function<void()>> frameStartHooks_;
    uint64_t serial_ = 0;
    bool quitRequested_ = false;
    bool keepFrameRate_ = false;
    Engine* previous_ = nullptr;
};
