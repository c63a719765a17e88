#pragma once
// The game's shared state for one run, in one owner: the services (progress, language, clock,
// tunables, reward store, leaderboards), the level being played, the input lock, start-up's flag
// and the event hub. The game's code reaches it through the facades GameLogic and EngineProxy,
// which talk to the current context, as the engine's facades talk to the current engine.
//
// The program makes one before it boots the game and keeps it until its frame loop has ended
// (after the engine, whose objects may still call the facades as they go). A test makes a fresh
// one as it makes a fresh engine: nothing of an earlier test is left in it. A program that never
// makes one (a tool, a benchmark) gets one made on first use and kept until it exits.
//
// Services are made on first use, so they read the preference store as it is then, and go with
// the context in the reverse order of their declaration below.

#include <memory>
#include <optional>

#include "engine/core/Signal.h"

class ConfigData;
class TimeData;
class DataCenter;
class LanguageData;
class PersistData;
class RankingData;
class LevelRuntime;
class InitData;
struct GameEvents;

class GameContext {
public:
    // Makes this the current context; the one current before comes back when it goes.
    GameContext();
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    // The current context (made on first use when the program made none).
    static GameContext& Current();

    // The event hub, which EngineProxy raises and subscribes to.
    GameEvents& Events() { return *events_; }

private:
    GameContext* previous_ = nullptr;
    // Declared ahead of the services, so it outlives them all.
    std::unique_ptr<GameEvents> events_;

public:
    // A service of the context, made by its first Get. Only the service's own source file calls
    // Get (it knows the whole type); everyone else goes through GameLogic.
    template <typename T>
    class Lazy {
    public:
        T& Get() {
            if (!object_) object_ = Owned(new T(), [](T* t) { delete t; });
            return *object_;
        }
        void Reset() { object_.reset(); }

    private:
        using Owned = std::unique_ptr<T, void (*)(T*)>;
        Owned object_{nullptr, nullptr};
    };

    // In the order they may need each other: a later one may use an earlier one, also while it
    // goes away.
    Lazy<::ConfigData> configData;
    Lazy<::TimeData> timeData;
    Lazy<::DataCenter> dataCenter;
    Lazy<::LanguageData> languageData;
    Lazy<::PersistData> persistData;
    // Installed by start-up; empty before that.
    std::unique_ptr<::RankingData, void (*)(::RankingData*)> rankingData{nullptr, nullptr};
    // The level being played; replaced each time the game scene is loaded.
    std::shared_ptr<::LevelRuntime> levelRuntime;
    // The start-up data asset, once it has arrived.
    std::shared_ptr<::InitData> initData;

    // Levels of the input lock held.
    int lockCount = 0;
    // Start-up has finished.
    bool isLunachGame = false;
    // Holds on the background music (an ad playing over the game).
    int musicHolds = 0;
    // The developer overlay is wanted over each level.
    bool debugOverlayShown = false;

    // How this run began (game/GameBoot.cpp).
    struct Boot {
        // The level asked for on the command line (0: the newest), until it has been started.
        std::optional<int> askedLevel;
        bool startedUp = false;
        Connection firstSceneLoaded;
    } boot;
};
