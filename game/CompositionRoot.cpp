/*
 * Calls the registration of each part in turn, then sets the hook through which the leaderboard
 * service is made.
 */
#include "game/CompositionRoot.h"

#include <memory>

#include "game/core/GameAssetTypes.h"
#include "game/core/GameLogic.h"
#include "game/play/DrawLine.h"
#include "game/play/PlayTemplates.h"
#include "game/play/RoleTemplate.h"
#include "game/ranking/RankingDataForAndroid.h"
#include "game/ranking/screens/RankingTemplates.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/LobbyScene.h"
#include "game/scenes/PersistentTemplates.h"
#include "game/shell/startup/GameLunach.h"
#include "game/ui/dialogs/DialogTemplates.h"
#include "game/ui/hud/HudTemplates.h"

void RegisterGameContent() {
    RegisterGameAssetTypes();
    RegisterPlayTemplates();
    RegisterAimLineTemplates();
    RegisterRoleTemplate();
    RegisterHudTemplates();
    RegisterPersistentTemplates();
    RegisterRankingTemplates();
    GameScene::Register();
    LobbyScene::Register();
    RegisterDialogTemplates();
    // The desktop build keeps its leaderboards the way the Android build does.
    GameLunach::installRankingData = [] {
        // Nothing is built at registration: each call of the hook makes a new service and hands it
        // to GameLogic. The lambda captures nothing, so it can outlive this function.
        GameLogic::SetRankingData(std::make_unique<RankingDataForAndroid>());
    };
}
