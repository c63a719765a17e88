#pragma once
// A level button of the map: its number, its colour by lock state (played, current, locked)
// and the stars earned. Pressing a played or the current level starts it with a life, or opens
// the lives dialog when none is left. Acts on the DelayClick of its object. A locked level
// answers a press too: it shakes its head at once and says which level opens it.

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Signal.h"
#include "engine/core/Task.h"
#include "game/buttons/DelayClickAction.h"

class GameObject;
class Image;
class Text;

class LevelStart : public DelayClickAction {
public:
    std::vector<Image*> StarObj;
    Image* LevelImg = nullptr;
    Text* LevelTxt = nullptr;
    // Shown on a locked level in place of its stars.
    GameObject* lockMark = nullptr;
    int LevelID = 0;

    // Tints of the button's background and of an earned star.
    static const Color PlayedTint;
    static const Color CurrentTint;
    static const Color LockedTint;
    static const Color StarTint;

    void SetLevelID(int id);
    // Tints the first `num` stars gold and the others white.
    void SetStar(int num);
    void HideStar();
    // Degrees and seconds of the locked level's shake.
    static constexpr float ShakeDegrees = 14;
    static constexpr float ShakeSeconds = 0.4f;

    bool Locked() const { return locked_; }
    void LevelStartClickCallback();
    // Frame task: the node turns from side to side and settles.
    Task Shake();

    void OnEnable() override;
    void OnDisable() override;

protected:
    void DelayedClick() override { LevelStartClickCallback(); }

private:
    bool locked_ = false;
    bool shaking_ = false;
    Connection press_;
};
