#pragma once
// The start-up data asset: the templates of the four persistent objects. The game loads it at
// launch (LoadAtLaunch); `instance` is empty until it has arrived, and kept in the run's
// GameContext.

#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/core/Task.h"

class InitData : public Asset {
public:
    // Template paths.
    std::string GameImmortal;
    std::string SoundPlayer;
    std::string DialogCanvas;
    std::string PopupCanvas;

    static const std::shared_ptr<InitData>& instance();

    // Registers the "InitData" record type and starts loading the asset; `instance` is set when
    // it arrives.
    static void LoadAtLaunch();
    // Frame task: waits for the asset, then makes the four persistent objects in the order sound
    // player, dialog layer, message layer, GameImmortal.
    static Task InstantiateObject();
};
