#pragma once
// Lives on a persistent object from start-up on: fetches the remote configuration (at launch
// and on every return to the lobby), signs the player in to the games services, and runs the
// once-a-second timers of lives and rewards.

#include "engine/core/Component.h"
#include "engine/core/Signal.h"

class Scene;
struct ConfigResponse;

class LogicManager : public Component {
public:
    // The empty attribute records sent with every fetch.
    struct UserAttributes {};
    struct AppAttributes {};

    float dt = 0;
    bool lastRankingState = false;

    void Login();
    // The once-a-second rules: the life refill and the daily reward's availability.
    void TickFillLife();
    void TickRankingRewardState();
    void LoadSceneFinishCallback(Scene& scene);
    void RemoteConfigCompletedCallback(const ConfigResponse& response);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    Connection configConnection_;
    Connection sceneConnection_;
};
