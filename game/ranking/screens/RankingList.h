#pragma once
// The rows of the ranking dialog: a recycling list of one board's top players, and its cell.

#include "engine/core/Object.h"
#include "engine/ui/RecyclingList.h"
#include "game/core/RankingType.h"
#include "game/ranking/RankingRowData.h"

class Text;
class Image;

class RankingScrollView : public RecyclingList<RankingRowData> {
public:
    // Shows the rows of a board from the top, best rank first; a board that did not load
    // leaves the rows shown as they are.
    void RankingChangeCallback(RankingType current);
};

class RankingItem : public RecyclingListCell<RankingRowData> {
public:
    Ref<Text> rank;
    Ref<Text> nick;
    Ref<Text> score;
    // The presence mark beside the name, and the row's card (marked on the player's own row);
    // either may be absent.
    Ref<Image> state;
    Ref<Image> background;
    Color ownRowColor = Color(1, 0.84f, 0.45f, 1);

    void UpdateContent(const RankingRowData& item) override;

private:
    Color paperColor_;
    bool paperKnown_ = false;
};
