/*
 * Turns page names sent over EngineProxy's show and hide events into active or inactive objects.
 * Awake starts with the four pages hidden; showing one also plays its sound, except for the goal
 * strip, which instead starts a task that closes it. A page whose reference is unset is skipped,
 * though its sound still plays.
 */
#include "game/ui/hud/GameUI.h"

#include "engine/core/GameObject.h"
#include "game/core/Constant.h"
#include "game/core/EngineProxy.h"

namespace {

void SetShown(const Ref<GameObject>& page, bool shown) {
    if (GameObject* o = page.Get()) o->SetActive(shown);
}

}  // namespace

void GameUI::Awake() {
    for (const Ref<GameObject>* page : {&successPage, &failurePage, &targetStrip, &reliveStrip})
        SetShown(*page, false);
}

void GameUI::OnEnable() {
    EngineProxy::OnShowUI.Add(this, &GameUI::ShowUICallback);
    EngineProxy::OnHideUI.Add(this, &GameUI::HideUICallback);
}

void GameUI::OnDisable() {
    EngineProxy::OnShowUI.Remove(this, &GameUI::ShowUICallback);
    EngineProxy::OnHideUI.Remove(this, &GameUI::HideUICallback);
}

GameObject* GameUI::Page(const std::string& uiName) const {
    if (uiName == Constant::TargetStrip) return targetStrip.Get();
    if (uiName == Constant::ReliveStrip) return reliveStrip.Get();
    if (uiName == Constant::SuccessPage) return successPage.Get();
    if (uiName == Constant::FailurePage) return failurePage.Get();
    return nullptr;
}

void GameUI::ShowUICallback(const std::string& uiName) {
    if (uiName == Constant::TargetStrip) {
        SetShown(targetStrip, true);
        StartTask(WaitForClose(TargetStripTime, uiName));
    } else if (uiName == Constant::ReliveStrip) {
        SetShown(reliveStrip, true);
        EngineProxy::PlaySound(SoundType::Failure, 0);
    } else if (uiName == Constant::SuccessPage) {
        SetShown(successPage, true);
        EngineProxy::PlaySound(SoundType::GameOver, 0);
    } else if (uiName == Constant::FailurePage) {
        SetShown(failurePage, true);
        EngineProxy::PlaySound(SoundType::GameFailure, 0);
    }
}

void GameUI::HideUICallback(const std::string& uiName) {
    if (uiName == Constant::ReliveStrip) SetShown(reliveStrip, false);
}

// Takes the name by value: the task outlives the callback that starts it, and the caller's string
// may be gone before the wait ends.
Task GameUI::WaitForClose(float time, std::string uiName) {
    co_await WaitForSeconds(time);
    // Looked up after the wait, so the reference is read as it stands then.
    if (GameObject* page = Page(uiName)) page->SetActive(false);
}
