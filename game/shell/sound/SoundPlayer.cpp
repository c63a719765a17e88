/*
 * Sounds travel from EngineProxy::OnPlaySound to an engine source in two stages. The callback
 * chooses the clip at the moment of the request and appends it to a queue; Update later takes one
 * entry from the front and hands it to the next source in turn. Awake has to create the sources
 * before Update can use them, and requests are heard only between OnEnable and OnDisable, though
 * the queue itself is kept across a disable.
 */
#include "game/shell/sound/SoundPlayer.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "game/core/GameLogic.h"
#include "game/shell/state/PersistData.h"

void SoundPlayer::Awake() {
    for (auto*& source : audioSource) {
        source = gameObject().AddComponent<::AudioSource>();
        source->outputAudioMixerGroup = output;
    }
}

void SoundPlayer::OnEnable() {
    EngineProxy::OnPlaySound.Add(this, &SoundPlayer::PlaySoundCallback);
}

void SoundPlayer::OnDisable() {
    EngineProxy::OnPlaySound.Remove(this, &SoundPlayer::PlaySoundCallback);
}

::AudioSource* SoundPlayer::AudioSource() {
    // The wrap is tested before use, so i may rest at SourceCount between calls; the call after
    // slot 4 then gives slot 0 again.
    if (i == SourceCount) i = 0;
    return audioSource[static_cast<size_t>(i++)];
}

SoundPlayer::Clip SoundPlayer::ClipFor(SoundType type, int index) const {
    switch (type) {
        case SoundType::ButtonClick:
            return ButtonClick;
        case SoundType::DialogAlert:
            return DialogAlert;
        case SoundType::ReadyBall:
            return ReadyBall;
        case SoundType::ShootBall:
            return ShootBall;
        case SoundType::BallChange:
            return BallChange;
        case SoundType::BallDevour:
            return BallDevour;
        case SoundType::BallBreak:
            return BallBreak;
        case SoundType::BabySmile:
            if (BabySmile.empty()) return nullptr;
            return BabySmile[static_cast<size_t>(
                Random::Range(0, static_cast<int>(BabySmile.size())))];
        case SoundType::BallCombo:
            // This test must come before the clamp, whose upper bound would be -1 for an empty
            // list.
            if (BallCombo.empty()) return nullptr;
            // An index past the end keeps to the last clip: with four clips, 7 plays clip 3 and -1
            // plays clip 0.
            return BallCombo[static_cast<size_t>(
                std::clamp(index, 0, static_cast<int>(BallCombo.size()) - 1))];
        case SoundType::BallFuse:
            return BallFuse;
        case SoundType::Complite:
            return Complite;
        case SoundType::Failure:
            return Failure;
        case SoundType::GameOver:
            return GameOver;
        case SoundType::GameFailure:
            return GameFaiure;
        case SoundType::NiceEffect:
            return NiceEffect;
        case SoundType::PerfactEffect:
            return PerfactEffect;
        case SoundType::FallDestory:
            return FallDestory;
        case SoundType::BallBlast:
            return BallBlast;
        case SoundType::BoosterUse:
            return BoosterUse;
        default:
            return nullptr;
    }
}

void SoundPlayer::PlaySoundCallback(SoundType type, int index) {
    // The switch is read when a sound is asked for, so clips already queued still play after it is
    // turned off.
    if (!GameLogic::PersistData().IsOpenSound()) return;
    // An empty clip field plays nothing, but it still takes its turn in the queue.
    soundQueue.push_back(ClipFor(type, index));
}

void SoundPlayer::Update() {
    if (soundQueue.empty()) return;
    Clip clip = std::move(soundQueue.front());
    soundQueue.pop_front();
    ::AudioSource* source = AudioSource();
    if (clip && source) source->PlayOneShot(std::move(clip));
}
