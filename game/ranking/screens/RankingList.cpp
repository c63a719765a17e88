/*
 * Copies a board's rows into the recycling list and fills the cells that show them.
 */
#include "game/ranking/screens/RankingList.h"

#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameLogic.h"
#include "game/ranking/RankingData.h"

void RankingScrollView::RankingChangeCallback(RankingType current) {
    ::RankingData* ranking = GameLogic::RankingData();
    if (!ranking) return;
    std::optional<RankingRows> rows = ranking->GetRankingData(current);
    if (!rows) return;
    std::vector<RankingRowData> items;
    items.reserve(rows->size());
    // The rows are this function's own copy, so they can be moved out.
    for (auto& [rankKey, row] : *rows)
        items.push_back(std::move(row));
    SetData(std::move(items));
    ScrollToIndex(0);
}

void RankingItem::UpdateContent(const RankingRowData& item) {
    if (rank) rank->text = std::to_string(item.rank) + ".";
    if (nick) nick->text = item.nick;
    if (score) score->text = std::to_string(item.score);
    if (state) state->color = item.GetStatusColor();
    if (background) {
        // The card keeps its authored colour for the others' rows.
        if (!paperKnown_) {
            paperColor_ = background->color;
            paperKnown_ = true;
        }
        const LeaderboardClient* client = Social::Active();
        // The empty id is ruled out so that a row without an id cannot match a local user without
        // one.
        const bool own = client && !item.id.empty() && item.id == client->localUser().id;
        background->color = own ? ownRowColor : paperColor_;
    }
}
