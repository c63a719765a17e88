#pragma once
// The app-analytics start-up: when created, asks the client to check its dependencies; once they
// are available it switches collection on, records the sign-up method, identifies the device
// and logs the "Login" event. The client's events are written when the game pauses or quits.
// Lives on the long-lived GameImmortal object.

#include "engine/core/Component.h"

class AppAnalyticsManager : public Component {
public:
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
};
