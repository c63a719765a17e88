#include "game/core/GameContext.h"

#include "game/core/EngineProxy.h"

namespace {
GameContext* current = nullptr;
}  // namespace

GameContext::GameContext() : previous_(current), events_(std::make_unique<GameEvents>()) {
    current = this;
}

GameContext::~GameContext() {
    // The services go first (in reverse order of declaration) while this is still current, so
    // that what they call on their way out finds the rest of this run's state.
    rankingData.reset();
    levelRuntime.reset();
    initData.reset();
    persistData.Reset();
    languageData.Reset();
    dataCenter.Reset();
    timeData.Reset();
    configData.Reset();
    current = previous_;
}

GameContext& GameContext::Current() {
    if (!current) {
        // Tools and benchmarks drive the game without booting it; theirs lasts until they exit.
        static GameContext fallback;
    }
    return *current;
}

GameEvents& CurrentGameEvents() {
    return GameContext::Current().Events();
}
