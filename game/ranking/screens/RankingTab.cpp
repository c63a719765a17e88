/*
 * Passes the tab's board to its callback when the toggle turns on; turning off is ignored, so a
 * switch between two tabs changes the list once.
 */
#include "game/ranking/screens/RankingTab.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Toggle.h"

void RankingTab::OnEnable() {
    if (auto* toggle = GetComponent<Toggle>()) {
        toggle_ = toggle->onValueChanged.Connect([this](bool isOn) { OnRankTabChange(isOn); });
    } else {
        Debug::LogWarning("RankingTab on {0} has no toggle to listen to", gameObject().Name());
    }
}

void RankingTab::OnDisable() {
    toggle_.Disconnect();
}

void RankingTab::OnRankTabChange(bool isOn) {
    if (isOn && callback) callback(current);
}
