/*
 * Reads the sign-in state from the active client, where no client counts as signed out, and pops
 * up texts looked up in the language table.
 */
#include "game/ranking/screens/RankingMessages.h"

#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/shell/language/LanguageData.h"
#include "services/games/LeaderboardClient.h"

bool RankingMessages::SignedIn() {
    LeaderboardClient* client = Social::Active();
    return client && client->localUser().authenticated;
}

void RankingMessages::Show(LanguageType text) {
    if (auto message = GameLogic::LanguageData().GetLangugeString(text))
        EngineProxy::PopupMessage(*message);
}
