#include "game/CompositionRoot.h"

#include "game/core/GameAssetTypes.h"
#include "game/play/DrawLine.h"
#include "game/play/PlayTemplates.h"
#include "game/play/RoleTemplate.h"
#include "game/ranking/screens/RankingTemplates.h"
#include "game/scenes/GameScene.h"
#include "game/scenes/LobbyScene.h"
#include "game/shell/startup/PersistentTemplates.h"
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
}
