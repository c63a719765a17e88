#pragma once
// The sound effect player: turns a sound of the game into its clip and plays the queued clips,
// one new clip a frame, over a ring of five sources, unless the player switched sound off.

#include <array>
#include <deque>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Component.h"
#include "game/core/EngineProxy.h"

class AudioSource;

class SoundPlayer : public Component {
public:
    using Clip = std::shared_ptr<AudioClip>;
    static constexpr int SourceCount = 5;

    std::shared_ptr<AudioMixerGroup> output;
    Clip ButtonClick, DialogAlert, ReadyBall, ShootBall, BallFuse, BallChange, BallDevour,
        BallBreak, Complite, Failure, GameOver, GameFaiure;
    std::vector<Clip> BallCombo, BabySmile;
    Clip NiceEffect, PerfactEffect, FallDestory, BallBlast, BoosterUse;
    std::array<::AudioSource*, SourceCount> audioSource{};
    int i = 0;
    std::deque<Clip> soundQueue;

    // The next source of the ring.
    ::AudioSource* AudioSource();

    void PlaySoundCallback(SoundType type, int index);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    Clip ClipFor(SoundType type, int index) const;
};
