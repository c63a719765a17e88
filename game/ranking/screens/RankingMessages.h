#pragma once
// What the ranking buttons share: whether the player is signed in to the games services, and
// their messages from the language table (nothing when the table has no text).

#include "game/shell/language/LanguageType.h"

class RankingMessages {
public:
    RankingMessages() = delete;

    static bool SignedIn();
    static void Show(LanguageType text);
};
