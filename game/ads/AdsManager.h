#pragma once
// The ad manager. Only the static checks that the level flow asks live here so far; the manager
// itself (adapters, weighted choice, banner and interstitial) is added on this class.

#include "engine/core/Component.h"

class AdsManager : public Component {
public:
    // True when the device reports any network reachability and a manager exists. It does not
    // ask whether a video is loaded. With no manager in the game it is always false.
    static bool HaveUsableAdapter();
    // The live manager, or nullptr before one was created.
    static AdsManager* Instance();

    void Awake() override;
    void OnDestroy() override;

private:
    static inline AdsManager* instance = nullptr;
};
