#include "game/board/BallLifecycle.h"

#include <algorithm>

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"  // Ball.h holds a Ref to a body
#include "game/core/Constant.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/play/Ball.h"

float BallLifecycle::CameraSizeFor(Vector2 design) {
    const int w = Screen::width();
    if (w <= 0) return design.x / 200;
    return static_cast<float>(Screen::height()) / static_cast<float>(w) * design.x / 200;
}

void BallLifecycle::Start() {
    if (Camera* camera = Camera::main()) camera->orthographicSize = CameraSizeFor(designScreen);
    CreateMapObject();
}

void BallLifecycle::OnEnable() {
    EngineProxy::OnStateChange.Add(this, &BallLifecycle::StateChangeCallback);
}

void BallLifecycle::OnDisable() {
    EngineProxy::OnStateChange.Remove(this, &BallLifecycle::StateChangeCallback);
}

void BallLifecycle::CreateMapObject() {
    LevelRuntime* runtime = GameLogic::LevelRuntime();
    if (!runtime) {
        Debug::LogError("CreateMapObject: no level is loaded");
        return;
    }
    const LevelData& level = runtime->StructData();
    const DisplayData& display = runtime->DisplayData();
    for (int row = 0; row < LevelData::MaxRow; ++row) {
        bool any = false;
        for (int col = 0; col < LevelData::GetMaxCol(row); ++col) {
            const ItemKind* kind = display.GetItemKind(level.GetMapData(row, col));
            Dummy* slot = runtime->GetSquare(row, col);
            if (!kind || !slot) continue;
            if (CreateMapBall(*slot, *kind)) any = true;
        }
        // The balls are one unbroken block of rows from the top; anything below a gap is unused.
        if (!any) break;
    }
    runtime->MapRegion().SetBottom(GetBallBottomRegion());
    EngineProxy::FinishLoadMap();
}

Ball* BallLifecycle::CreateMapBall(Dummy& dmy, const ItemKind& itemKind) {
    const LevelRuntime* runtime = GameLogic::LevelRuntime();
    if (!runtime) return nullptr;
    GameObject* object =
        GameObject::Instantiate(runtime->DisplayData().BallPrefab, dmy.GetBallPosition(),
                                transform().Rotation(), &transform());
    Ball* ball = object ? object->GetComponent<Ball>() : nullptr;
    if (!ball) {
        Debug::LogError("CreateMapBall: the ball template \"{0}\" makes no ball",
                        runtime->DisplayData().BallPrefab);
        if (object) GameObject::Destroy(object);
        return nullptr;
    }
    ball->SetupBall(false, &itemKind);
    ball->TakeSlot(dmy);
    return ball;
}

float BallLifecycle::GetBallBottomRegion() const {
    bool any = false;
    float lowest = 0;
    for (GameObject* object : GameObject::FindGameObjectsWithTag(Constant::TagFixedBall)) {
        const float y = object->transform().Position().y;
        if (!any || y < lowest) lowest = y;
        any = true;
    }
    return lowest;
}

void BallLifecycle::StateChangeCallback() {
    const LevelRuntime* runtime = GameLogic::LevelRuntime();
    if (!runtime) return;
    switch (runtime->State()) {
        case GameState::Result:
            StartTask(StartResultState());
            break;
        case GameState::Prelude:
            StartTask(StartPreludeState());
            break;
        case GameState::Relive:
            StartTask(StartReliveState());
            break;
        default:
            break;
    }
}

std::vector<Ball*> BallLifecycle::GetAloneBall() const {
    BallSet floating;
    BallSet hanging;
    for (GameObject* object : GameObject::FindGameObjectsWithTag(Constant::TagFixedBall)) {
        Ball* ball = object->GetComponent<Ball>();
        if (!ball || !ball->Square() || floating.Contains(ball) || hanging.Contains(ball)) continue;
        BallSet visited;
        ball->CheckNearestBall(visited, hanging);
        for (Ball* b : visited)
            floating.Add(b);
    }
    return std::vector<Ball*>(floating.begin(), floating.end());
}

Task BallLifecycle::ResetGameMap() {
    LevelRuntime* runtime = GameLogic::LevelRuntime();
    if (!runtime) co_return;
    Transform& board = transform();
    float d = runtime->MapRegion().BottomBallY() - GetBallBottomRegion();
    // The top rows stay in view: a board does not lift its top border above the heads-up bar's
    // band, whose lower edge holds it (below), as long as its lowest ball can hang higher than
    // LowBallLimitY; only a board longer than that shows its lowest rows and lets its top ones
    // go up under the bar.
    if (Camera* camera = Camera::main(); camera && topBorder) {
        const float ceiling = MapRegionData::TopBorderFloorY(*camera);
        const float top = topBorder->transform().Position().y;
        if (top + d > ceiling) {
            const float fitting =
                top + runtime->MapRegion().LowBallLimitY() - GetBallBottomRegion();
            d = std::min(d, std::max(ceiling, fitting) - top);
        }
    }
    const Vector3 start = board.Position();
    const Vector3 target = start + Vector3(0, d, 0);
    const double t0 = Time::GameTime();
    float speed = 0.5f;
    float progress = 0;
    bool held = false;
    while (Vector3::Distance(board.Position(), target) > 0.01f) {
        Debug::Log("distCovered {0}", progress);
        speed += Time::DeltaTime() / 1.5f;
        progress = static_cast<float>(Time::GameTime() - t0) / speed;
        board.SetPosition(Vector3::Lerp(start, target, Mathf::Clamp01(progress)));
        // The top border never sinks into the top tenth of the screen.
        Camera* camera = Camera::main();
        if (camera && topBorder) {
            const float limit = MapRegionData::TopBorderFloorY(*camera);
            if (topBorder->transform().Position().y < limit) {
                board.SetPosition({0, limit, 0});
                held = true;
                break;
            }
        }
        co_await WaitForEndOfFrame();
    }
    // The move ends on its target, not wherever the last frame left it within reach: the board
    // then stands in the same place however the frames fell.
    if (!held) board.SetPosition(target);
    if (topBorder) runtime->MapRegion().SetTop(topBorder->transform().Position().y);
}

Task BallLifecycle::StartPreludeState() {
    co_await ResetGameMap();
    EngineProxy::ReadyShoot();
    EngineProxy::ShowUI(Constant::TargetStrip);
}

Task BallLifecycle::StartReliveState() {
    co_await ResetGameMap();
    // The launcher comes back on this same state change (Ground). A board already in place ends
    // its move at once, so the launcher is told to load only once the change has reached every
    // listener: told earlier, it would miss the call and the level would never go on.
    co_await WaitForEndOfFrame();
    EngineProxy::ReadyShoot();
}

Task BallLifecycle::StartResultState() {
    std::vector<Ball*> alone = GetAloneBall();
    for (size_t i = 0; i < alone.size(); ++i)
        alone[i]->StartDelayFall(i * 0.05f, static_cast<int>(i));
    while (GameObject::FindWithTag(Constant::TagInvalid))
        co_await WaitForEndOfFrame();
    co_await ResetGameMap();

    LevelRuntime* runtime = GameLogic::LevelRuntime();
    if (!runtime) co_return;
    // The goal comes first: the shot that frees the last pet wins even with no ball left.
    if (runtime->Target() && runtime->Target()->CheckComplete()) {
        runtime->SwitchState(GameState::Success);
    } else if (runtime->PlayerData().SurplusBall() > 0) {
        EngineProxy::ReadyShoot();
    } else {
        runtime->SwitchState(GameState::Failure);
    }
}
