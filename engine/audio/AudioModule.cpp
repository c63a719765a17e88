/*
 * Each playing clip is a Voice record that ties a source to a mixer channel, to the single music
 * stream, or to neither. AudioSource starts, pauses and stops voices through this class. AfterGui
 * then runs over the list, advancing positions, resending changed volumes and dropping finished
 * voices. A voice with neither output stays in the list and is timed by its position alone, which
 * is how silent runs keep their timing.
 */
#include "engine/audio/AudioModule.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace {

// The pool doubles on demand: 32, 64, 128, then 256 channels.
constexpr int FirstChannels = 32;
constexpr int MostChannels = 256;
// Volumes are applied in the mixer's steps, so that an unchanged one is not sent again.
constexpr int VolumeSteps = 128;

}  // namespace

AudioModule::AudioModule(std::unique_ptr<AudioMixer> mixer) : mixer_(std::move(mixer)) {
    auto& store = AssetStore::Instance();
    // Decoders are registered before the mixer check, so clips load in silent runs too.
    store.RegisterDecoder(".wav", [](const std::string& path, std::string bytes) {
        return std::static_pointer_cast<Asset>(AudioClip::Decode(path, bytes, ".wav"));
    });
    store.RegisterDecoder(".ogg", [](const std::string& path, std::string bytes) {
        return std::static_pointer_cast<Asset>(AudioClip::Decode(path, bytes, ".ogg"));
    });
    if (!mixer_) return;
    previousMixer_ = AudioClip::SetMixer(mixer_.get());
    allocatedChannels_ = mixer_->AllocateChannels(FirstChannels);
    // Pushed from high to low, because TakeChannel pops from the back and so hands out channel 0
    // first.
    for (int c = allocatedChannels_ - 1; c >= 0; --c)
        freeChannels_.push_back(c);
}

AudioModule::~AudioModule() {
    if (!mixer_) return;
    // Voices and samples are let go while mixer_ still exists; the member itself is destroyed only
    // after this body.
    for (Voice& v : voices_)
        ReleaseVoice(v);
    mixer_->Halt(-1);
    AudioClip::ReleaseAllSamples();
    AudioClip::SetMixer(previousMixer_);
}

AudioModule* AudioModule::Current() {
    Engine* engine = Engine::Current();
    return engine ? engine->GetModule<AudioModule>() : nullptr;
}

// The pointer goes into voices_, so it holds only until a voice is added or erased.
AudioModule::Voice* AudioModule::FindVoice(int id) {
    for (Voice& v : voices_) {
        if (v.id == id) return &v;
    }
    return nullptr;
}

// Returns -1 once the pool is at its limit and every channel is taken.
int AudioModule::TakeChannel() {
    if (freeChannels_.empty() && allocatedChannels_ < MostChannels) {
        const int before = allocatedChannels_;
        allocatedChannels_ = mixer_->AllocateChannels(std::min(before * 2, MostChannels));
        for (int c = allocatedChannels_ - 1; c >= before; --c)
            freeChannels_.push_back(c);
    }
    if (freeChannels_.empty()) return -1;
    const int c = freeChannels_.back();
    freeChannels_.pop_back();
    return c;
}

// `clip` must not be null. Ids start at 1, which leaves 0 to mean "no voice". A clip that gets no
// channel or fails to play still becomes a voice and runs out its length unheard.
int AudioModule::StartVoice(AudioSource& source, std::shared_ptr<AudioClip> clip, bool loop,
                            bool oneShot, float scale) {
    Voice v;
    v.id = ++nextId_;
    v.source = &source;
    v.clip = std::move(clip);
    v.loop = loop;
    v.oneShot = oneShot;
    v.scale = scale;
    if (mixer_ && v.clip->Streamed()) {
        StartStream(v);
    } else if (mixer_ && v.clip->Chunk()) {
        v.channel = TakeChannel();
        if (v.channel < 0) {
            Debug::LogWarning("All {0} sound channels are busy: \"{1}\" is not heard",
                              allocatedChannels_, v.clip->Path());
        } else {
            // Set before Play, so the clip does not begin at the volume the channel's last user
            // left.
            ApplyVolume(v);
            std::string error;
            if (!mixer_->Play(v.channel, v.clip->Chunk(), loop, error)) {
                Debug::LogWarning("Sound \"{0}\" could not be played: {1}", v.clip->Path(), error);
                freeChannels_.push_back(v.channel);
                v.channel = -1;
            }
        }
    }
    voices_.push_back(std::move(v));
    return voices_.back().id;
}

void AudioModule::StartStream(Voice& v) {
    // The mixer has one music stream: a new one takes over, the one before plays on unheard.
    for (Voice& other : voices_) {
        // `v` is not in voices_ yet, so this reaches only earlier voices. The one that loses the
        // stream keeps its entry and is timed by position from here on.
        if (other.music) ReleaseVoice(other);
    }
    // Must be set before ApplyVolume, which sends a music volume only for a voice marked as music.
    v.music = true;
    ApplyVolume(v);
    std::string error;
    if (mixer_->PlayMusic(v.clip->StreamBytes(), v.loop, error)) return;
    v.music = false;
    Debug::LogWarning("Sound \"{0}\" could not be played: {1}", v.clip->Path(), error);
}

// Resetting the fields makes a second call harmless; otherwise a channel could enter the free list
// twice. Call it before erasing a voice, as the voice's clip owns the bytes being streamed.
void AudioModule::ReleaseVoice(Voice& v) {
    if (v.music) {
        mixer_->StopMusic();
        v.music = false;
    }
    if (v.channel >= 0) {
        mixer_->Halt(v.channel);
        freeChannels_.push_back(v.channel);
        v.channel = -1;
    }
}

void AudioModule::StopVoice(int id) {
    for (auto it = voices_.begin(); it != voices_.end(); ++it) {
        if (it->id == id) {
            ReleaseVoice(*it);
            voices_.erase(it);
            return;
        }
    }
}

void AudioModule::StopVoices(AudioSource& source) {
    for (Voice& v : voices_) {
        if (v.source == &source) ReleaseVoice(v);
    }
    std::erase_if(voices_, [&](const Voice& v) { return v.source == &source; });
}

void AudioModule::SetPaused(AudioSource& source, bool paused) {
    for (Voice& v : voices_) {
        if (v.source != &source || v.paused == paused) continue;
        v.paused = paused;
        if (v.channel >= 0) mixer_->Pause(v.channel, paused);
        if (v.music) mixer_->PauseMusic(paused);
    }
}

// Leaves v.paused alone, so on return it still tells which voices the game itself had paused.
void AudioModule::OnApplicationPause(bool paused) {
    for (const Voice& v : voices_) {
        if (v.music && (paused || !v.paused)) mixer_->PauseMusic(paused);
        if (v.channel >= 0 && (paused || !v.paused)) mixer_->Pause(v.channel, paused);
    }
}

bool AudioModule::IsPlaying(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.source == &source && !v.paused; });
}

float AudioModule::PlayingVolume(const AudioSource& source) const {
    for (const Voice& v : voices_) {
        if (v.id == source.voice_ && source.voice_ && !v.paused) {
            return static_cast<float>(v.appliedVolume) / VolumeSteps;
        }
    }
    return -1;
}

void AudioModule::ApplyVolume(Voice& v) {
    const AudioSource& s = *v.source;
    float volume = s.mute ? 0 : std::clamp(s.volume, 0.f, 1.f) * std::clamp(v.scale, 0.f, 1.f);
    if (s.outputAudioMixerGroup) volume *= s.outputAudioMixerGroup->EffectiveVolume();
    // For example, source 0.5, scale 1 and group 0.5 give 0.25, which is level 32 of 128.
    // appliedVolume starts at -1, so the first level always differs and is sent.
    const int level = static_cast<int>(std::lround(volume * VolumeSteps));
    const float stepped = static_cast<float>(level) / VolumeSteps;
    if (level != v.appliedVolume && v.channel >= 0) mixer_->SetVolume(v.channel, stepped);
    if (level != v.appliedVolume && v.music) mixer_->SetMusicVolume(stepped);
    v.appliedVolume = level;
}

void AudioModule::AfterGui() {
    const double dt = Time::UnscaledDeltaTime();
    for (Voice& v : voices_) {
        if (!v.paused) v.position += dt;
        const double length = v.clip->length();
        // A looping position wraps: 2.5 s into a 2 s clip becomes 0.5 s. The length check keeps
        // fmod from dividing by zero.
        if (v.loop && length > 0) v.position = std::fmod(v.position, length);
        // The mixer decides for voices it plays; the clock decides for the rest, where a loop
        // never finishes.
        const bool finished = v.music          ? !mixer_->MusicPlaying()
                              : v.channel >= 0 ? !mixer_->Playing(v.channel)
                                               : !v.loop && v.position >= length;
        if (finished) {
            ReleaseVoice(v);
            // A one-shot's id never matches voice_, so its end leaves the source's own clip in
            // place.
            if (v.source->voice_ == v.id) v.source->voice_ = 0;
            // Id 0 marks the voice for removal after the loop, since erasing here would upset the
            // iteration.
            v.id = 0;
        } else {
            ApplyVolume(v);
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return v.id == 0; });
}
