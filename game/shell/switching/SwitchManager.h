#pragma once
// Every switch between the lobby and a level: the screen darkens while the next scene and its
// data load side by side, then brightens again. Also the background music: one source that
// lasts the whole run, its clip exchanged at each switch and its volume faded when music is
// switched on or off (or an ad rests it), the level ends or the player is revived. While the input
// lock is held a loading indicator shows.

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/core/GameLogic.h"

class AsyncOperation;
class AudioClip;
class AudioSource;
class GameObject;
class Image;
class MultitaskParallelism;

class SwitchManager : public Component {
public:
    static constexpr float HalfDuration = 0.5f;

    Image* globalMask = nullptr;
    AudioSource* groundMusic = nullptr;
    GameObject* loading = nullptr;
    std::shared_ptr<AsyncOperation> loadSceneAsync;
    std::shared_ptr<AudioClip> backgroundMusic;

    void LoadSceneCallback(const std::string& sceneName);
    void StateChangeCallback();
    void MusicChangeCallback();
    void LockChangeCallback();

    // Holds the switch's level of the input lock until the new scene is active.
    Task SwitchScene(std::string sceneName, OperationLockLevel lock);
    Task LoadScene(std::string sceneName);
    Task Fadeout();
    Task Fadein();
    Task PauseMusic();
    Task ResumeMusic();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;
    // A quit writes the usage events that a pause would have written.
    void OnApplicationQuit() override;

private:
    MultitaskParallelism* Runner();
    bool musicHeld_ = false;
    bool playingBeforeHold_ = false;
    void SetMaskAlpha(float a);
    void SetMusicVolume(float v);
};

// The loading indicator: its spinner shows only once the lock has been held for a second.
class Loading : public Component {
public:
    GameObject* loading = nullptr;
    float time = 0;
    bool isLoadingShow = false;

    void OnEnable() override;
    void Update() override;
};

// Turns its object steadily (the loading spinner).
class Spin : public Component {
public:
    float degreesPerSecond = -240;
    void Update() override;
};
