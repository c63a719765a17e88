#pragma once
// The developer overlay of the level scene: three lines near the top centre of the screen, the
// measured frame rate, the level being played and the number of distinct same-colour groups on
// the board (counted when a shot's result begins, and at the opening and the revive). While it
// is present the game aims at 100 frames a second.

#include <string>

#include "engine/core/Component.h"

class DebugPanel : public Component {
public:
    // The target frame rate while the panel is present.
    static constexpr int TargetFrameRate = 100;

    float m_LastUpdateShowTime = 0;
    // Shortest time between two frame-rate measurements, in real seconds.
    float m_UpdateShowDeltaTime = 0.01f;
    int m_FrameUpdate = 0;
    float m_FPS = 0;
    int nearestCount = 0;

    // The number of distinct groups of matching, touching balls on the board, single balls
    // included; a group is counted once however many of its balls it is reached from.
    static int CountNearestGroups();
    // The three lines as drawn ("FPS: 60", "LEVEL: 3", "NEAREST: 12").
    std::string FpsText() const;
    std::string LevelText() const;
    std::string NearestText() const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnGUI() override;
    void OnDestroy() override;

private:
    void StateChangeCallback();

    int previousFrameRate = 0;
};
