#include "game/ui/hud/HiddenPetMarkers.h"

#include "engine/camera/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/Dummy.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/ItemColor.h"
#include "game/core/LevelRuntime.h"
#include "game/play/Ball.h"

namespace {
// The tag's picture is 128 x 144.
constexpr float kBadgeWidth = 0.5f;
constexpr float kBadgeHeight = kBadgeWidth * 144 / 128;
// The tag's point reaches up into the strip of leaves under the heads-up bar; its card hangs only
// a little way over the canopy's edge, so the balls just under the edge stay readable.
constexpr float kBadgeCentreAboveLine = 0.04f;

// A pet is hidden while its ball's centre is above the canopy's lower edge.
bool Hidden(const Ball& ball, float canopyLine) {
    return ball.transform().Position().y > canopyLine;
}
}  // namespace

void HiddenPetMarkers::OnEnable() {
    EngineProxy::OnBorderChange.Add(this, &HiddenPetMarkers::BoardChangeCallback);
    EngineProxy::OnStateChange.Add(this, &HiddenPetMarkers::BoardChangeCallback);
}

void HiddenPetMarkers::OnDisable() {
    EngineProxy::OnBorderChange.Remove(this, &HiddenPetMarkers::BoardChangeCallback);
    EngineProxy::OnStateChange.Remove(this, &HiddenPetMarkers::BoardChangeCallback);
}

int HiddenPetMarkers::Shown() const {
    int n = 0;
    for (const Ref<GameObject>& m : markers_)
        n += m && m->ActiveSelf();
    return n;
}

void HiddenPetMarkers::Refresh() {
    const LevelRuntime* level = GameLogic::LevelRuntime();
    const Camera* camera = Camera::main();
    // Only while the board stands in play: not during the opening pan, nor over the end pages.
    const GameState state = level ? level->State() : GameState::Loading;
    const bool inPlay = state == GameState::Prelude || state == GameState::Playing ||
                        state == GameState::Blocked || state == GameState::Result ||
                        state == GameState::Relive;
    size_t used = 0;
    if (level && camera && inPlay) {
        const float line = MapRegionData::TopBorderFloorY(*camera);
        for (const auto& slot : level->Squares()) {
            const Ball* ball = slot->Busy().Get();
            if (!ball || ball->BallType() != ItemTypes::Target || !Hidden(*ball, line)) continue;
            if (used == markers_.size()) {
                GameObject* badge = GameObject::Create("HiddenPet", &gameObject());
                auto* sprite = badge->AddComponent<SpriteRenderer>();
                sprite->SetSprite("Sprites/UI/HiddenPet");
                sprite->SetSize({kBadgeWidth, kBadgeHeight});
                sprite->sortingOrder = SortingOrder;
                markers_.emplace_back(badge);
            }
            GameObject* badge = markers_[used++].Get();
            if (!badge) continue;
            // On the canopy's edge, over the pet's column.
            badge->transform().SetPosition(
                {ball->transform().Position().x, line + kBadgeCentreAboveLine, 0});
            badge->SetActive(true);
        }
    }
    for (size_t i = used; i < markers_.size(); ++i) {
        if (GameObject* badge = markers_[i].Get()) badge->SetActive(false);
    }
}
