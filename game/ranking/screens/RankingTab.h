#pragma once
// One board's tab of the ranking dialog: when its toggle turns on, the board is shown.
// Needs a Toggle on the same object.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Signal.h"
#include "game/core/RankingType.h"

class RankingTab : public Component {
public:
    using RankTabChangeDelegate = std::function<void(RankingType)>;

    RankingType current = RankingType::LevelRank;
    RankTabChangeDelegate callback;

    void OnRankTabChange(bool isOn);
    void SetDelegate(RankTabChangeDelegate valueChange) { callback = std::move(valueChange); }

    void OnEnable() override;
    void OnDisable() override;

private:
    Connection toggle_;
};
