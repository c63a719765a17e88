/*
 * Listens for scene, state, music and lock events and answers the slow ones with tasks that run
 * over several frames. When a scene is already showing, SwitchScene runs LoadScene and Fadeout
 * together, exchanges the clip and activates the new scene in the dark, then runs Fadein.
 * LoadScene hands over its results through loadSceneAsync and backgroundMusic, which SwitchScene
 * reads only after LoadScene has ended. The fades and the music tasks all write the same source's
 * volume, each on a fixed course between 0 and 1 that ignores the current value.
 */
#include "game/shell/switching/SwitchManager.h"

#include <algorithm>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Image.h"
#include "game/core/Constant.h"
#include "game/core/DataCenter.h"
#include "game/core/DisplayData.h"
#include "game/core/EngineProxy.h"
#include "game/core/GameLogic.h"
#include "game/core/LevelData.h"
#include "game/core/LevelRuntime.h"
#include "game/shell/dialogs/PopupMessage.h"
#include "game/shell/switching/MultitaskParallelism.h"
#include "game/shell/switching/MusicHold.h"
#include "services/analytics/Analytics.h"

namespace {
// The last frame of a fade usually overshoots: at t = 0.6 with a half of 0.5 the ratio is 1.2,
// which must count as 1.
float Clamp01(float v) {
    return std::clamp(v, 0.f, 1.f);
}

// Waits for a background load, logging its progress each frame as the switch does.
Task WaitLoad(std::shared_ptr<AssetRequest> request, const char* line) {
    while (!request->IsDone()) {
        Debug::Log(line, request->Progress());
        co_await WaitForEndOfFrame();
    }
}
}  // namespace

// The runner is added on first use and found again at later switches, so its list has to be empty
// between them.
MultitaskParallelism* SwitchManager::Runner() {
    auto* runner = GetComponent<MultitaskParallelism>();
    return runner ? runner : gameObject().AddComponent<MultitaskParallelism>();
}

void SwitchManager::Start() {
    // The music plays from the first frame when the player wants it; a run that opens a level
    // straight away starts it with the level.
    if (!groundMusic || SceneManager::ActiveScene().Name() == Constant::SceneStart) return;
    if (MusicHold::MusicWanted()) {
        groundMusic->Play();
    } else {
        groundMusic->Pause();
    }
}

void SwitchManager::OnEnable() {
    EngineProxy::OnSwitchScene.Add(this, &SwitchManager::LoadSceneCallback);
    EngineProxy::OnStateChange.Add(this, &SwitchManager::StateChangeCallback);
    EngineProxy::OnMusicChange.Add(this, &SwitchManager::MusicChangeCallback);
    EngineProxy::OnLockChange.Add(this, &SwitchManager::LockChangeCallback);
}

void SwitchManager::OnDisable() {
    EngineProxy::OnSwitchScene.Remove(this, &SwitchManager::LoadSceneCallback);
    EngineProxy::OnStateChange.Remove(this, &SwitchManager::StateChangeCallback);
    EngineProxy::OnMusicChange.Remove(this, &SwitchManager::MusicChangeCallback);
    EngineProxy::OnLockChange.Remove(this, &SwitchManager::LockChangeCallback);
}

void SwitchManager::OnApplicationPause(bool paused) {
    if (!paused) return;
    // A game in the background may be ended without a word: what it saved is on disk first.
    PlayerPrefs::Flush();
    Analytics::FlushEvents();
}

void SwitchManager::OnApplicationQuit() {
    Analytics::FlushEvents();
}

void SwitchManager::LoadSceneCallback(const std::string& sceneName) {
    // The lock level is made before the task starts, so it already covers the wait for the end of
    // the frame that opens SwitchScene.
    StartTask(SwitchScene(sceneName, OperationLockLevel()));
}

void SwitchManager::LockChangeCallback() {
    if (loading) loading->SetActive(GameLogic::OperationLock());
}

// Compares the hold with the one seen at the last call to find its start and its end. If a failed
// level has paused the music and an ad then takes a hold, playingBeforeHold_ becomes false and the
// release leaves the silence alone.
void SwitchManager::MusicChangeCallback() {
    const bool held = MusicHold::IsHeld();
    if (held && !musicHeld_) playingBeforeHold_ = groundMusic && groundMusic->isPlaying();
    const bool released = musicHeld_ && !held;
    // Stored before the early return below; otherwise the next change of the music switch would
    // look like a release again.
    musicHeld_ = held;
    // An ad over an ended level (the revive video) gives back no music the level had paused.
    if (released && !playingBeforeHold_) return;
    StartTask(MusicHold::MusicWanted() ? ResumeMusic() : PauseMusic());
}

// Without a level runtime there is no state to answer, so the music stays as it is.
void SwitchManager::StateChangeCallback() {
    LevelRuntime* runtime = GameLogic::LevelRuntime();
    if (!runtime) return;
    switch (runtime->State()) {
        case GameState::Success:
        case GameState::Failure:
            // PauseMusic fades down from full volume, so it is started only for a source that is
            // really playing.
            if (groundMusic && groundMusic->isPlaying()) StartTask(PauseMusic());
            break;
        case GameState::Relive:
            if (MusicHold::MusicWanted()) StartTask(ResumeMusic());
            break;
        default:
            break;
    }
}

// The name is taken by value because the task outlives the event call that passed it by reference.
Task SwitchManager::SwitchScene(std::string sceneName, OperationLockLevel lock) {
    co_await WaitForEndOfFrame();
    Analytics::CutsceneStart(sceneName);
    if (SceneManager::ActiveScene().Name() == Constant::SceneStart) {
        // Nothing has been shown yet: the new scene comes up out of the dark at once.
        SetMusicVolume(0);
        SetMaskAlpha(1);
        if (globalMask) globalMask->gameObject().SetActive(true);
        co_await LoadScene(sceneName);
    } else {
        // Execute ends only when both tasks have, so a quick load still waits for full darkness
        // and a slow one keeps the screen dark.
        co_await Runner()->AddTask(LoadScene(sceneName)).AddTask(Fadeout()).Execute();
    }

    if (groundMusic) groundMusic->SetClip(backgroundMusic);
    // Null when the load could not start; the activation is then skipped and the screen brightens
    // over the scene that is still there.
    if (loadSceneAsync) {
        loadSceneAsync->SetAllowSceneActivation(true);
        while (!loadSceneAsync->IsDone())
            co_await WaitForEndOfFrame();
    }
    // Starts at volume 0, left by either way into the dark; Fadein raises it together with the
    // picture.
    if (groundMusic && MusicHold::MusicWanted()) groundMusic->Play();
    lock.Release();  // the player may touch the new scene while it brightens
    co_await Fadein();
    Analytics::CutsceneSkip(sceneName);
}

// Loads what the scene needs one after the other and leaves the scene itself ready but not active.
// For a level it first creates the runtime from the level and display data, so that it exists
// before the new scene comes alive.
Task SwitchManager::LoadScene(std::string sceneName) {
    std::shared_ptr<AssetRequest> music;
    if (sceneName == Constant::SceneGame) {
        const int level = GameLogic::DataCenter().GetInt(DataCenterType::CurrentLevel);
        auto levelRequest = AssetStore::Instance().LoadAsync("Level/" + std::to_string(level));
        co_await WaitLoad(levelRequest, "LoadScene LevelData : {0}");
        std::shared_ptr<const LevelData> structData = levelRequest->As<LevelData>();
        auto displayRequest = AssetStore::Instance().LoadAsync("Display");
        co_await WaitLoad(displayRequest, "LoadScene DisplayData : {0}");
        std::shared_ptr<const DisplayData> displayData = displayRequest->As<DisplayData>();
        if (structData && displayData) {
            GameLogic::CreateLevelRuntime(structData, displayData);
        } else {
            // An empty board would be worse than no level: say so and stay on the map.
            Debug::LogError("Level {0} cannot be opened (see the lines above); back to the lobby",
                            level);
            PopupMessage::ShowText(LanguageType::LevelMissingDescription);
            // Changes this task's own copy of the name, so the music choice and the scene load
            // below both take the lobby.
            sceneName = Constant::SceneLobby;
        }
    }
    music = AssetStore::Instance().LoadAsync(sceneName == Constant::SceneGame ? "LevelMusic"
                                                                              : "LobbyMusic");
    co_await WaitLoad(music, "LoadScene AudioClip : {0}");
    backgroundMusic = music->As<AudioClip>();

    loadSceneAsync = SceneManager::LoadSceneAsync(sceneName);
    if (!loadSceneAsync) co_return;  // the scene is not in the build; logged by the loader
    // Activation is held back so that the old scene is not replaced while it is still fading. The
    // wait therefore ends at 0.9 and not at IsDone; SwitchScene allows the activation and waits
    // for the rest.
    loadSceneAsync->SetAllowSceneActivation(false);
    while (loadSceneAsync->Progress() < 0.9f) {
        Debug::Log("LoadScene LoadScene : {0}", loadSceneAsync->Progress());
        co_await WaitForEndOfFrame();
    }
}

void SwitchManager::SetMaskAlpha(float a) {
    if (globalMask) globalMask->color.a = a;
}

void SwitchManager::SetMusicVolume(float v) {
    if (groundMusic) groundMusic->volume = v;
}

// Mask and volume move in opposite directions from one ratio: after 0.25 of the 0.5 seconds the
// mask is half opaque and the music at half volume.
Task SwitchManager::Fadeout() {
    SetMusicVolume(1);
    float t = 0;
    SetMaskAlpha(0);
    if (globalMask) globalMask->gameObject().SetActive(true);
    while (t < HalfDuration) {
        co_await WaitForEndOfFrame();
        t += Time::DeltaTime();
        const float a = Clamp01(t / HalfDuration);
        SetMaskAlpha(a);
        SetMusicVolume(1 - a);
    }
    SetMusicVolume(0);
    SetMaskAlpha(1);
}

// The reverse of Fadeout: after 0.125 seconds the mask is at 0.75 and the volume at 0.25. The mask
// object is switched off one frame after it has become fully clear.
Task SwitchManager::Fadein() {
    SetMusicVolume(0);
    if (globalMask) globalMask->gameObject().SetActive(true);
    float t = 0;
    SetMaskAlpha(1);
    while (t < HalfDuration) {
        co_await WaitForEndOfFrame();
        t += Time::DeltaTime();
        const float a = Clamp01(1 - t / HalfDuration);
        SetMaskAlpha(a);
        SetMusicVolume(1 - a);
        Debug::Log("Fadein Time:{0}", Time::DeltaTime());
    }
    SetMusicVolume(1);
    SetMaskAlpha(0);
    co_await WaitForEndOfFrame();
    if (globalMask) globalMask->gameObject().SetActive(false);
}

// The source pauses only on the pass after the fade is complete. With frames of 0.25 seconds the
// volume goes 0.5, then 0, and the third pass pauses it.
Task SwitchManager::PauseMusic() {
    float t = 0;
    while (true) {
        if (t >= HalfDuration) {
            SetMusicVolume(0);
            if (groundMusic) groundMusic->Pause();
            co_return;
        }
        t += Time::DeltaTime();
        SetMusicVolume(1 - Clamp01(t / HalfDuration));
        co_await WaitForEndOfFrame();
    }
}

Task SwitchManager::ResumeMusic() {
    // Plays before the fade so that the rise is heard; the volume is set low in the same pass,
    // before the first wait.
    if (groundMusic) groundMusic->Play();
    float t = 0;
    while (true) {
        if (t >= HalfDuration) {
            SetMusicVolume(1);
            co_return;
        }
        t += Time::DeltaTime();
        SetMusicVolume(Clamp01(t / HalfDuration));
        co_await WaitForEndOfFrame();
    }
}

// Each activation counts from 0 again, so time from an earlier lock never brings the spinner up
// early.
void Loading::OnEnable() {
    time = 0;
    isLoadingShow = false;
    if (loading) loading->SetActive(false);
}

void Loading::Update() {
    time += Time::DeltaTime();
    if (!isLoadingShow && time > 1) {
        isLoadingShow = true;
        if (loading) loading->SetActive(true);
    }
}

// Unscaled time keeps it turning while the game's time is slowed or stopped. At -240 degrees per
// second a full turn takes 1.5 seconds.
void Spin::Update() {
    transform().SetLocalRotation(transform().LocalRotation() +
                                 degreesPerSecond * Time::UnscaledDeltaTime());
}
