/*
 * Queues callbacks with a delay and runs them from the component's Update. Post finds or makes the
 * dispatcher of the current engine and stamps the entry with the frame number; Update counts the
 * delay down in unscaled time, so a slowed game clock does not hold answers back.
 */
#include "services/games/ServiceDispatcher.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace {
Ref<ServiceDispatcher> current;
Engine* currentEngine = nullptr;
}  // namespace

ServiceDispatcher* ServiceDispatcher::ForCurrentEngine() {
    Engine* engine = Engine::Current();
    if (!engine) return nullptr;
    // Both tests are needed: the reference may have gone empty, or may belong to an earlier
    // engine.
    if (current && currentEngine == engine) return current.Get();
    GameObject* host = GameObject::Create("ServiceDispatcher");
    GameObject::DontDestroyOnLoad(host);
    current = host->AddComponent<ServiceDispatcher>();
    currentEngine = engine;
    return current.Get();
}

void ServiceDispatcher::Post(double delaySeconds, std::function<void()> answer) {
    ServiceDispatcher* d = ForCurrentEngine();
    if (!d) {
        Debug::LogError("ServiceDispatcher: no main loop to answer on; the answer is dropped");
        return;
    }
    d->pending_.push_back({delaySeconds, Time::FrameCount(), std::move(answer)});
}

size_t ServiceDispatcher::PendingCount() {
    Engine* engine = Engine::Current();
    if (!engine || !current || currentEngine != engine) return 0;
    return current->pending_.size();
}

void ServiceDispatcher::Update() {
    if (pending_.empty()) return;
    const int64_t frame = Time::FrameCount();
    const double dt = Time::UnscaledDeltaTime();
    std::vector<Pending> due;
    std::vector<Pending> waiting;
    for (Pending& p : pending_) {
        // This frame's time step is not charged to an entry posted within it, so even a zero delay
        // waits a frame.
        if (p.postedFrame == frame) {
            waiting.push_back(std::move(p));
            continue;
        }
        p.remaining -= dt;
        (p.remaining <= 1e-9 ? due : waiting).push_back(std::move(p));
    }
    // This must come before the answers run; assigned afterwards it would wipe out whatever they
    // post.
    pending_ = std::move(waiting);
    // Answers may post further requests; those land in pending_ for later frames.
    for (Pending& p : due)
        p.answer();
}
