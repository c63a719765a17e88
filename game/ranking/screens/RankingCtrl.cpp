/*
 * Connects the tabs to the list and fills in the reward amounts when the dialog starts. Each tab
 * gets a callback that hands its board to the list, then the first tab is turned on, which loads
 * the opening rows through that same path.
 */
#include "game/ranking/screens/RankingCtrl.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "game/core/GameLogic.h"
#include "game/shell/language/LanguageData.h"

void RankingCtrl::Start() {
    for (size_t i = 0; i < rankTabs.size(); ++i) {
        RankingTab* tab = rankTabs[i].Get();
        if (!tab) continue;
        if (RankingScrollView* list = rankingScrollView.Get()) {
            // The callback outlives this loop, so it holds a weak reference and does nothing once
            // the list is gone.
            Ref<RankingScrollView> weak = list;
            tab->SetDelegate([weak](RankingType type) {
                if (weak) weak->RankingChangeCallback(type);
            });
        }
        if (i == 0) {
            if (auto* toggle = tab->GetComponent<Toggle>()) {
                // Already on (authored so): the list is filled here, as the change would.
                if (toggle->isOn()) tab->OnRankTabChange(true);
                // The delegate has to be set before this, because a tab without a callback ignores
                // its toggle.
                toggle->SetIsOn(true);
            }
        }
    }
    ShowRewardInfo();
}

void RankingCtrl::ShowRewardInfo() {
    if (rewardTxt) {
        // Without a table entry the label keeps the text it was built with.
        if (auto text =
                GameLogic::LanguageData().GetLangugeString(LanguageType::RankRewardDescription))
            rewardTxt->text = *text;
    }
    if (rewardLifeTxt) rewardLifeTxt->text = std::to_string(GameLogic::GetRankRewardLife());
    if (rewardGoldTxt) rewardGoldTxt->text = std::to_string(GameLogic::GetRankRewardGold());
}
