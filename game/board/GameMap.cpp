/*
 * Lays out the ground and the two side borders from the current level's play region. It works
 * through two EngineProxy events while the component is enabled: the finished map places the
 * ground, and a border change refits both borders. Each callback reads the region afresh from the
 * runtime, and without a runtime it leaves everything where it is.
 */
#include "game/board/GameMap.h"

#include "engine/camera/Camera.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"

void GameMap::OnEnable() {
    EngineProxy::OnLoadMapFinish.Add(this, &GameMap::LoadMapFinishCallback);
    EngineProxy::OnBorderChange.Add(this, &GameMap::BorderChangeCallback);
}

void GameMap::OnDisable() {
    EngineProxy::OnLoadMapFinish.Remove(this, &GameMap::LoadMapFinishCallback);
    EngineProxy::OnBorderChange.Remove(this, &GameMap::BorderChangeCallback);
}

void GameMap::LoadMapFinishCallback() {
    const LevelRuntime* runtime = GameLogic::LevelRuntime();
    if (!runtime) return;
    const MapRegionData& region = runtime->MapRegion();
    if (ground) {
        // Only the height comes from the region; x and z keep the values they already had.
        Vector3 p = ground->transform().LocalPosition();
        p.y = region.GroundY();
        ground->transform().SetLocalPosition(p);
    }
    if (Camera* camera = Camera::main()) {
        const float s = camera->orthographicSize;
        camera->transform().SetLocalPosition(
            region.Bottom() > -2 * s ? Vector3(0, region.Bottom() - s, 0) : Vector3(0, s, 0));
    }
}

void GameMap::BorderChangeCallback() {
    const LevelRuntime* runtime = GameLogic::LevelRuntime();
    if (!runtime) return;
    if (leftBorder) FitBorder(*leftBorder, runtime->MapRegion().Left());
    if (rightBorder) FitBorder(*rightBorder, runtime->MapRegion().Right());
}

// Needs a current runtime, which it does not check itself: BorderChangeCallback returns early when
// there is none.
void GameMap::FitBorder(GameObject& border, float x) {
    const MapRegionData& region = GameLogic::LevelRuntime()->MapRegion();
    const float height = region.VerticalDistance();
    // Collider and sprite take the same height, so the visible edge and the solid one stay equally
    // long; a border lacking either part is still moved.
    if (auto* box = border.GetComponent<BoxCollider2D>()) box->SetSize({2, height});
    if (auto* sprite = border.GetComponent<SpriteRenderer>()) sprite->SetSize({1.5f, height});
    border.transform().SetLocalPosition({x, region.MiddleY(), 0});
}
