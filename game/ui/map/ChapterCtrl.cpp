/*
 * A press starts a task that plays the clip, waits and only then changes IsOpen and the flag.
 * Until that moment IsOpen still holds the old state, and isDoAnim spans the whole wait.
 */
#include "game/ui/map/ChapterCtrl.h"

#include "engine/animation/ClipAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

void ChapterCtrl::OnEnable() {
    // Listens from the first activation until the section goes away.
    if (openBtn && !click_.Connected())
        click_ = openBtn->onClick.Connect([this] { ChangeChapterClickCallback(); });
}

void ChapterCtrl::OnDestroy() {
    click_.Disconnect();
}

void ChapterCtrl::ChangeChapterClickCallback() {
    if (isDoAnim) return;
    isDoAnim = true;
    StartTask(WaitForAnimation(!IsOpen));
}

Task ChapterCtrl::WaitForAnimation(bool open) {
    if (auto* anim = GetComponent<ClipAnimation>())
        anim->Play(open ? "ChapterOpen" : "ChapterClose");
    // The wait follows the constant, not the clip, so a clip of another length needs AnimationTime
    // changed with it.
    co_await WaitForSeconds(AnimationTime);
    IsOpen = open;
    if (flag) flag->transform().SetLocalRotation(open ? 0.f : 180.f);
    isDoAnim = false;
}
