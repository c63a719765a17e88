#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioModule.h"

AudioSource::~AudioSource() {
    if (AudioModule* m = AudioModule::Current()) m->StopVoices(*this);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (voice_) {
        if (AudioModule* m = AudioModule::Current()) m->StopVoice(voice_);
        voice_ = 0;
    }
    clip_ = std::move(clip);
}

void AudioSource::Play() {
    AudioModule* m = AudioModule::Current();
    if (!m) return;
    if (paused_ && voice_ && m->FindVoice(voice_)) {
        UnPause();
        return;
    }
    if (voice_) m->StopVoice(voice_);
    voice_ = 0;
    if (paused_) UnPause();  // one-shots held by an earlier Pause go on with the clip
    if (clip_) voice_ = m->StartVoice(*this, clip_, loop, false, 1);
}

void AudioSource::Pause() {
    paused_ = true;
    if (AudioModule* m = AudioModule::Current()) m->SetPaused(*this, true);
}

void AudioSource::UnPause() {
    paused_ = false;
    if (AudioModule* m = AudioModule::Current()) m->SetPaused(*this, false);
}

void AudioSource::Stop() {
    paused_ = false;
    voice_ = 0;
    if (AudioModule* m = AudioModule::Current()) m->StopVoices(*this);
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    AudioModule* m = AudioModule::Current();
    if (!m || !clip) return;
    m->StartVoice(*this, std::move(clip), false, true, volumeScale);
}

bool AudioSource::isPlaying() const {
    const AudioModule* m = AudioModule::Current();
    return m && m->IsPlaying(*this);
}

float AudioSource::time() const {
    AudioModule* m = AudioModule::Current();
    const AudioModule::Voice* v = m && voice_ ? m->FindVoice(voice_) : nullptr;
    return v ? static_cast<float>(v->position) : 0.f;
}

// The first start waits for Start, so that the object's builder has given the clip by then.
void AudioSource::Start() {
    started_ = true;
    if (playOnAwake) Play();
}

void AudioSource::OnEnable() {
    if (started_ && playOnAwake) Play();
}

// A source on an object that goes inactive falls silent, as a player would expect.
void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    Stop();
}
