#pragma once
// The dialog layer: opens a dialog by loading its template from "Dialog/<name>" and placing it
// under a full-screen mask, keeps the open dialogs on a stack and closes the top one on request.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"

class GameObject;

class DialogCanvas : public Component {
public:
    // The full-screen mask every dialog hangs under.
    GameObject* mask = nullptr;
    // Open dialogs, the newest last.
    std::vector<Ref<GameObject>> currentDialog;

    void OpenDialogCallback(DialogType type);
    void CloseDialogCallback();
    // Holds the opening's level of the input lock until the dialog is placed (or the load fails).
    Task LoadDialog(std::string path, OperationLockLevel lock);

    // Drops dialogs destroyed from elsewhere; true when one is still open.
    bool HasOpenDialog();
    // True while the dialog layer shows a dialog (or is loading one): the game's own keys wait.
    static bool AnyOpen();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
