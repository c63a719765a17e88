#pragma once
// The page switchboard of the game scene: shows the goal strip at the start of a level (and
// closes it after 2 s), the success and failure pages at the end, and the revive offer in
// between, each with its sound. Pages are addressed by the names of Constant.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class GameObject;

class GameUI : public Component {
public:
    static constexpr float TargetStripTime = 2;

    Ref<GameObject> successPage;
    Ref<GameObject> failurePage;
    Ref<GameObject> targetStrip;
    Ref<GameObject> reliveStrip;

    // Shows the named page; unknown names are ignored.
    void ShowUICallback(const std::string& uiName);
    // Hides the revive strip; the other pages stay once shown.
    void HideUICallback(const std::string& uiName);
    // Hides the named page after `time` seconds.
    Task WaitForClose(float time, std::string uiName);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // The page of a name, or nullptr for a name that is none of the four.
    GameObject* Page(const std::string& uiName) const;
};
