#include "game/shell/dialogs/DialogCanvas.h"

#include "engine/animation/ClipAnimation.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/ObjectTemplate.h"
#include "game/core/GameLogic.h"

void DialogCanvas::Awake() {
    if (mask) mask->SetActive(false);
}

namespace {
// The layer in use: there is one, on a persistent object.
DialogCanvas* current = nullptr;
}  // namespace

bool DialogCanvas::AnyOpen() {
    return current && ((current->mask && current->mask->ActiveSelf()) || current->HasOpenDialog());
}

void DialogCanvas::OnEnable() {
    current = this;
    EngineProxy::OnOpenDialog.Add(this, &DialogCanvas::OpenDialogCallback);
    EngineProxy::OnCloseDialog.Add(this, &DialogCanvas::CloseDialogCallback);
}

void DialogCanvas::OnDisable() {
    if (current == this) current = nullptr;
    EngineProxy::OnOpenDialog.Remove(this, &DialogCanvas::OpenDialogCallback);
    EngineProxy::OnCloseDialog.Remove(this, &DialogCanvas::CloseDialogCallback);
}

namespace {

// Whether a clip that ends (an entrance, not a loop) still plays on the dialog.
bool ComingUp(const GameObject& dialog) {
    for (const ClipAnimation* anim : dialog.GetComponentsInChildren<ClipAnimation>()) {
        const AnimationClip* clip = anim->PlayingClip();
        // A looping clip is passed over because it never ends, so the wait in LoadDialog would not
        // end either.
        if (clip && clip->wrapMode != WrapMode::Loop) return true;
    }
    return false;
}

}  // namespace

void DialogCanvas::OpenDialogCallback(DialogType type) {
    std::string path = std::string("Dialog/") + DialogTypeName(type);
    if (mask) mask->SetActive(true);
    StartTask(LoadDialog(std::move(path), OperationLockLevel()));
}

Task DialogCanvas::LoadDialog(std::string path, OperationLockLevel lock) {
    auto request = AssetStore::Instance().LoadAsync(path);
    while (!request->IsDone())
        co_await WaitForEndOfFrame();
    auto tmpl = request->As<ObjectTemplate>();
    GameObject* dialog =
        tmpl ? GameObject::Instantiate(*tmpl, {}, 0, mask ? &mask->transform() : nullptr) : nullptr;
    if (!dialog) {
        Debug::LogError("DialogCanvas: no dialog template at {0}", path);
        // An empty mask would swallow every later touch: it stays up only over an open dialog.
        if (mask && !HasOpenDialog()) mask->SetActive(false);
        co_return;
    }
    dialog->transform().SetLocalPosition({0, 0, 0});
    currentDialog.emplace_back(dialog);
    // Released by hand because the coroutine lives on through the entrance; otherwise input would
    // stay locked until that is over.
    lock.Release();
    // Its buttons sit where a touch finds them only once it has finished coming up.
    const Ref<GameObject> shown(dialog);
    // The reference is tested anew each frame, as the dialog may be destroyed during its entrance.
    while (shown && ComingUp(*shown))
        co_await WaitForNextFrame();
    if (shown) Debug::Log("DialogCanvas: {0} is open", path);
}

bool DialogCanvas::HasOpenDialog() {
    // Only dead entries at the top go: with a live A, a dead B and a live C, B stays until C is
    // popped.
    while (!currentDialog.empty() && !currentDialog.back())
        currentDialog.pop_back();
    return !currentDialog.empty();
}

void DialogCanvas::CloseDialogCallback() {
    if (mask) mask->SetActive(false);
    if (!HasOpenDialog()) return;
    GameObject* top = currentDialog.back().Get();
    currentDialog.pop_back();
    GameObject::Destroy(top);
}
