/*
 * Switches a marker's lit star on or off, and does nothing while no star is set.
 */
#include "game/ui/hud/StepCtrl.h"

#include "engine/core/GameObject.h"

void StepCtrl::ShowStar() {
    if (GameObject* s = star.Get()) s->SetActive(true);
}

void StepCtrl::HideStar() {
    if (GameObject* s = star.Get()) s->SetActive(false);
}
