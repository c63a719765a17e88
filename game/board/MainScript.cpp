/*
 * Frames the board when a level opens and carries out its win or loss. The finished map sets the
 * view's height, either at once or through a slide, and both ways end by switching to Prelude, on
 * which BallLifecycle starts its board move. BallLifecycle later switches to Success or Failure,
 * and the state callback here answers with a task that records the result, waits where needed and
 * brings up the next page. The tasks run across frames, so the level runtime is looked up again
 * after a wait.
 */
#include "game/board/MainScript.h"

#include "engine/camera/Camera.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody2D.h"  // Ball.h holds a Ref to a body
#include "engine/platform/PlayerPrefs.h"
#include "game/ads/AdsManager.h"
#include "game/core/Constant.h"
#include "game/core/DataCenter.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelRuntime.h"
#include "game/play/Ball.h"
#include "game/shell/state/PersistData.h"
#include "services/analytics/Analytics.h"

namespace {
int CurrentLevel() {
    return GameLogic::DataCenter().GetInt(DataCenterType::CurrentLevel);
}

float CameraHalfHeight() {
    return MapRegionData::CameraSize();
}

bool AnyInvalid() {
    return GameObject::FindWithTag(Constant::TagInvalid) != nullptr;
}
}  // namespace

void MainScript::OnEnable() {
    EngineProxy::OnStateChange.Add(this, &MainScript::StateChangeCallback);
    EngineProxy::OnLoadMapFinish.Add(this, &MainScript::LoadMapFinishCallback);
}

void MainScript::OnDisable() {
    EngineProxy::OnStateChange.Remove(this, &MainScript::StateChangeCallback);
    EngineProxy::OnLoadMapFinish.Remove(this, &MainScript::LoadMapFinishCallback);
}

void MainScript::LoadMapFinishCallback() {
    LevelRuntime* runtime = GameLogic::LevelRuntime();
    if (!runtime) return;
    const float s = CameraHalfHeight();
    const float bottom = runtime->MapRegion().Bottom();
    // With s = 8 and a bottom of -10 the object goes straight to y = -2. A bottom of -20 is past
    // -16, so it starts at -8 and slides down to -12, and Prelude waits for the slide to end.
    if (bottom > -2 * s) {
        transform().SetLocalPosition({0, bottom + s, 0});
        runtime->SwitchState(GameState::Prelude);
    } else {
        transform().SetLocalPosition({0, -s, 0});
        StartTask(MoveCamera());
    }
    Analytics::LevelStart(CurrentLevel());
}

Task MainScript::MoveCamera() {
    const float s = CameraHalfHeight();
    const Vector3 start = transform().Position();
    const Vector3 target(0, GameLogic::LevelRuntime()->MapRegion().Bottom() + s, 0);
    const Vector3 m = middleLayer ? middleLayer->transform().LocalPosition() : Vector3();
    // The layer starts displaced by a fifth of the move and drifts back to its own local place: a
    // move of -4 starts it 0.8 lower.
    const Vector3 mStart = m + (target - start) / 5;
    const Vector3 mTarget = m;
    const double t0 = Time::GameTime();
    float speed = 0.5f;
    float progress = 0;
    while (true) {
        // Despite its name this is a duration, and it grows while the move runs, which makes the
        // slide ease out. After t seconds progress is about t / (0.5 + t / 1.5): 0.6 at half a
        // second, 1 at about 1.5 seconds.
        speed += Time::DeltaTime() / 1.5f;
        progress = static_cast<float>(Time::GameTime() - t0) / speed;
        const float k = Mathf::Clamp01(progress);
        transform().SetPosition(Vector3::Lerp(start, target, k));
        if (middleLayer)
            middleLayer->transform().SetLocalPosition(Vector3::Lerp(mStart, mTarget, k));
        co_await WaitForEndOfFrame();
        // Tested after the wait, so the frame with k clamped to 1, exactly on target, is shown
        // before Prelude begins.
        if (progress >= 1) break;
    }
    if (LevelRuntime* runtime = GameLogic::LevelRuntime()) runtime->SwitchState(GameState::Prelude);
}

void MainScript::StateChangeCallback() {
    const LevelRuntime* runtime = GameLogic::LevelRuntime();
    if (!runtime) return;
    if (runtime->State() == GameState::Failure) {
        StartTask(StartFailure());
    } else if (runtime->State() == GameState::Success) {
        StartTask(StartSuccess());
    }
}

Task MainScript::StartSuccess() {
    LevelRuntime* runtime = GameLogic::LevelRuntime();
    const int level = CurrentLevel();
    ::PersistData& persist = GameLogic::PersistData();
    persist.SetLevelStar(level, runtime->GetStar());
    // Replaying a level below the highest one does not advance it.
    if (level >= persist.HighestLevel()) persist.AddHighestLevel();
    // The rescue total counts pets rescued; a level won without any adds nothing.
    const int rescued = runtime->Target() ? runtime->Target()->CurrentCount() : 0;
    if (rescued > 0) persist.AddRescueBats(rescued);
    // Which boosters the win took stays with the level (none for a win without).
    const int boosters = runtime->BoosterMask();
    persist.SetLevelBoosters(level, boosters);
    // A won level is kept at once, not with the next gold credit or pause.
    PlayerPrefs::Save();
    co_await WaitForEndOfFrame();

    EngineProxy::PlaySound(SoundType::Complite);
    int i = 0;
    for (GameObject* object : GameObject::FindGameObjectsWithTag(Constant::TagFixedBall)) {
        if (Ball* ball = object->GetComponent<Ball>()) {
            // The remaining balls drop one after another, 0.05 seconds apart, so the one with i =
            // 20 starts after a second.
            ball->StartDelayFall(i * 0.05f, i);
            ++i;
        }
    }
    // Look first, then wait: the page comes up at the end of the frame that finds the board empty.
    while (true) {
        const bool busy = AnyInvalid();
        co_await WaitForEndOfFrame();
        if (!busy) break;
    }
    EngineProxy::ShowUI(Constant::SuccessPage);
    Analytics::LevelComplete(level, BoosterMaskNames(boosters));
}

Task MainScript::StartFailure() {
    co_await WaitForEndOfFrame();
    LevelRuntime* runtime = GameLogic::LevelRuntime();
    if (!runtime) co_return;
    PlayerData& player = runtime->PlayerData();
    if (AdsManager::HaveUsableAdapter() && !player.IsLengthenLife()) {
        // Set before the offer is shown, so while the flag stands a second failure goes to the
        // failure page. The loss is reported to analytics only on that other branch, not when a
        // revive is offered.
        player.SetIsLengthenLife(true);
        EngineProxy::ShowUI(Constant::ReliveStrip);
    } else {
        Analytics::LevelFail(CurrentLevel(), BoosterMaskNames(runtime->BoosterMask()));
        EngineProxy::ShowUI(Constant::FailurePage);
    }
}
