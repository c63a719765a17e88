/*
 * Turns a player's presence into the colour of its mark, with white as the fallback for a value
 * outside the listed states.
 */
#include "game/ranking/RankingRowData.h"

Color RankingRowData::GetStatusColor() const {
    switch (state) {
        case UserState::Online:
        case UserState::OnlineAndAway:
        case UserState::OnlineAndBusy:
            return Color::FromBytes(40, 150, 0);
        case UserState::Playing:
            return Color::FromBytes(230, 180, 0);
        case UserState::Offline:
            return Color::FromBytes(210, 210, 210);
    }
    return Color::White();
}
