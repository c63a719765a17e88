/*
 * Answers a button's delayed click by opening the games service's leaderboard screen, or by
 * showing a message when the player is not signed in.
 */
#include "game/ranking/screens/Leaderboard.h"

#include "engine/core/GameObject.h"

#include "game/buttons/DelayClick.h"
#include "game/ranking/screens/RankingMessages.h"
#include "services/games/LeaderboardClient.h"

void Leaderboard::OnEnable() {
    if (auto* click = GetComponent<DelayClick>())
        click->OnDelayClick.Add(this, &Leaderboard::LeaderboardCallback);
}

// Mirrors OnEnable, so switching the object off and on does not leave a second subscription.
void Leaderboard::OnDisable() {
    if (auto* click = GetComponent<DelayClick>())
        click->OnDelayClick.Remove(this, &Leaderboard::LeaderboardCallback);
}

void Leaderboard::LeaderboardCallback() {
    if (!RankingMessages::SignedIn()) {
        RankingMessages::Show(LanguageType::NotLoginDescription);
        return;
    }
    Social::Active()->ShowLeaderboardUI();
}
