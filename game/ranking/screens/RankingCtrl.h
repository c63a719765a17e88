#pragma once
// The ranking dialog: one tab per board over the list of its top players, and the size of
// today's ranking reward.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/ranking/screens/RankingList.h"
#include "game/ranking/screens/RankingTab.h"

class Text;

class RankingCtrl : public Component {
public:
    Ref<Text> rewardTxt;
    Ref<Text> rewardLifeTxt;
    Ref<Text> rewardGoldTxt;
    // In display order; the first is shown at the opening.
    std::vector<Ref<RankingTab>> rankTabs;
    Ref<RankingScrollView> rankingScrollView;

    void ShowRewardInfo();

    void Start() override;
};
