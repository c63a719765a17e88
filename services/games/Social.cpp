/*
 * Holds one shared client for the whole process, null until one is activated; activating another
 * gives up this holder's share of the previous one.
 */
#include "services/games/LeaderboardClient.h"

namespace {
std::shared_ptr<LeaderboardClient>& ActiveClient() {
    static std::shared_ptr<LeaderboardClient> client;
    return client;
}
}  // namespace

LeaderboardClient* Social::Active() {
    return ActiveClient().get();
}

std::shared_ptr<LeaderboardClient> Social::ActiveShared() {
    return ActiveClient();
}

void Social::Activate(std::shared_ptr<LeaderboardClient> client) {
    ActiveClient() = std::move(client);
}
