/*
 * Start chooses one of three buttons and its matching text, and nothing here chooses again if the
 * ads or the balance change while the dialog stays up.
 */
#include "game/ui/lobby/NoLifeCtrl.h"

#include <initializer_list>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/ads/AdsManager.h"
#include "game/core/ConfigData.h"
#include "game/core/GameLogic.h"
#include "game/shell/language/LanguageData.h"
#include "game/shell/language/ShowLanguage.h"
#include "game/shell/state/PersistData.h"

namespace {

// Null entries are skipped, so a button field may stay unset; a null `shown` hides the whole list.
void ShowOnly(GameObject* shown, std::initializer_list<GameObject*> all) {
    for (GameObject* o : all) {
        if (o) o->SetActive(o == shown);
    }
}

}  // namespace

void NoLifeCtrl::Start() {
    const int price = GameLogic::ConfigData().GoldPlayValue();
    if (AdsManager::HaveUsableAdapter()) {
        ShowOnly(videoBtn, {okBtn, videoBtn, goldBtn});
        if (descTxt) descTxt->SetLanguageType(LanguageType::VideoPlayDescription);
    } else if (GameLogic::PersistData().Gold() < price) {
        ShowOnly(okBtn, {okBtn, videoBtn, goldBtn});
        if (descTxt) descTxt->SetLanguageType(LanguageType::CanNotPlayDescription);
    } else {
        // Gold equal to the price is enough: at a price of 100, a balance of 100 lands here and 99
        // gets okBtn.
        ShowOnly(goldBtn, {okBtn, videoBtn, goldBtn});
        if (descTxt && descTxt->GetComponent<Text>() &&
            GameLogic::LanguageData().GetLangugeString(LanguageType::GoldPlayDescription)) {
            descTxt->SetLanguageType(LanguageType::GoldPlayDescription, {std::to_string(price)});
        }
    }
}
