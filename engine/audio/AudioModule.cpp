#include "engine/audio/AudioModule.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifndef __EMSCRIPTEN__
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace {

constexpr int MixFrequency = 44100;
constexpr int MixChunkSize = 1024;
constexpr int FirstChannels = 32;
constexpr int MostChannels = 256;

// The silent fallback is reported once per run, however often the device is opened.
bool silenceReported = false;

#ifndef __EMSCRIPTEN__
// ALSA prints its reasons straight to the console when a machine has no sound card (eight lines
// before SDL gives up on it). The game says once that it runs without sound; the reasons go to
// the log.
void AlsaToLog(const char* file, int line, const char* function, int err, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Debug::Log("ALSA {0}:{1} ({2}) {3}{4}", file ? file : "?", line, function ? function : "?",
               text, err ? std::string(": ") + snd_strerror(err) : std::string());
}
#endif

bool OpenMixer() {
    return Mix_OpenAudio(MixFrequency, AUDIO_S16SYS, 2, MixChunkSize) == 0;
}

}  // namespace

AudioModule::AudioModule(bool openDevice) {
    auto& store = AssetStore::Instance();
    store.RegisterDecoder(".wav", [](const std::string& path, std::string bytes) {
        return std::static_pointer_cast<Asset>(AudioClip::Decode(path, bytes, ".wav"));
    });
    store.RegisterDecoder(".ogg", [](const std::string& path, std::string bytes) {
        return std::static_pointer_cast<Asset>(AudioClip::Decode(path, bytes, ".ogg"));
    });
    if (!openDevice) return;

    std::string why;
#ifndef __EMSCRIPTEN__
    snd_lib_error_set_handler(AlsaToLog);
#endif
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
    } else {
        ownsAudioSubsystem_ = true;
        if (OpenMixer()) {
            device_ = mixer_ = true;
        } else {
            // SDL starts without a sound card but the mixer cannot open it: go on with the
            // dummy driver, which consumes the samples in real time without output.
            why = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            ownsAudioSubsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
            mixer_ = ownsAudioSubsystem_ && OpenMixer();
        }
    }
    if (device_) {
        const char* driver = SDL_GetCurrentAudioDriver();
        device_ = !(driver && std::string(driver) == "dummy");
        if (!device_) why = "the dummy audio driver was chosen";
    }
    AudioClip::SetDeviceOpen(device_);
    if (!device_ && !silenceReported) {
        silenceReported = true;
        Debug::LogWarning("No audio device ({0}): the game runs without sound", why);
    }
    if (mixer_) {
        allocatedChannels_ = Mix_AllocateChannels(FirstChannels);
        for (int c = allocatedChannels_ - 1; c >= 0; --c)
            freeChannels_.push_back(c);
    }
}

void AudioModule::ForgetSilenceReportedForTests() {
    silenceReported = false;
}

AudioModule::~AudioModule() {
    AudioClip::SetDeviceOpen(false);
    if (mixer_) {
        for (Voice& v : voices_)
            ReleaseVoice(v);
        Mix_HaltChannel(-1);
        AudioClip::ReleaseAllSamples();
        Mix_CloseAudio();
    }
    if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

AudioModule* AudioModule::Current() {
    Engine* engine = Engine::Current();
    return engine ? engine->GetModule<AudioModule>() : nullptr;
}

AudioModule::Voice* AudioModule::FindVoice(int id) {
    for (Voice& v : voices_) {
        if (v.id == id) return &v;
    }
    return nullptr;
}

int AudioModule::TakeChannel() {
    if (freeChannels_.empty() && allocatedChannels_ < MostChannels) {
        const int before = allocatedChannels_;
        allocatedChannels_ = Mix_AllocateChannels(std::min(before * 2, MostChannels));
        for (int c = allocatedChannels_ - 1; c >= before; --c)
            freeChannels_.push_back(c);
    }
    if (freeChannels_.empty()) return -1;
    const int c = freeChannels_.back();
    freeChannels_.pop_back();
    return c;
}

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
            ApplyVolume(v);
            if (Mix_PlayChannel(v.channel, v.clip->Chunk(), loop ? -1 : 0) < 0) {
                Debug::LogWarning("Sound \"{0}\" could not be played: {1}", v.clip->Path(),
                                  Mix_GetError());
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
        if (other.music) ReleaseVoice(other);
    }
    const std::string& bytes = v.clip->StreamBytes();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    v.music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (v.music) {
        ApplyVolume(v);
        if (Mix_PlayMusic(v.music, v.loop ? -1 : 1) == 0) return;
        Mix_FreeMusic(v.music);
        v.music = nullptr;
    }
    Debug::LogWarning("Sound \"{0}\" could not be played: {1}", v.clip->Path(), Mix_GetError());
}

void AudioModule::ReleaseVoice(Voice& v) {
    if (v.music) {
        Mix_HaltMusic();
        Mix_FreeMusic(v.music);
        v.music = nullptr;
    }
    if (v.channel >= 0) {
        Mix_HaltChannel(v.channel);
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
        if (v.channel >= 0) paused ? Mix_Pause(v.channel) : Mix_Resume(v.channel);
        if (v.music) paused ? Mix_PauseMusic() : Mix_ResumeMusic();
    }
}

void AudioModule::OnApplicationPause(bool paused) {
    for (const Voice& v : voices_) {
        if (v.music) {
            if (paused) {
                Mix_PauseMusic();
            } else if (!v.paused) {
                Mix_ResumeMusic();
            }
        }
        if (v.channel < 0) continue;
        if (paused) {
            Mix_Pause(v.channel);
        } else if (!v.paused) {
            Mix_Resume(v.channel);
        }
    }
}

bool AudioModule::IsPlaying(const AudioSource& source) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.source == &source && !v.paused; });
}

float AudioModule::PlayingVolume(const AudioSource& source) const {
    for (const Voice& v : voices_) {
        if (v.id == source.voice_ && source.voice_ && !v.paused) {
            return static_cast<float>(v.appliedVolume) / MIX_MAX_VOLUME;
        }
    }
    return -1;
}

void AudioModule::ApplyVolume(Voice& v) {
    const AudioSource& s = *v.source;
    float volume = s.mute ? 0 : std::clamp(s.volume, 0.f, 1.f) * std::clamp(v.scale, 0.f, 1.f);
    if (s.outputAudioMixerGroup) volume *= s.outputAudioMixerGroup->EffectiveVolume();
    const int level = static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
    if (level != v.appliedVolume && v.channel >= 0) Mix_Volume(v.channel, level);
    if (level != v.appliedVolume && v.music) Mix_VolumeMusic(level);
    v.appliedVolume = level;
}

void AudioModule::AfterGui() {
    const double dt = Time::UnscaledDeltaTime();
    for (Voice& v : voices_) {
        if (!v.paused) v.position += dt;
        const double length = v.clip->length();
        if (v.loop && length > 0) v.position = std::fmod(v.position, length);
        const bool finished = v.music          ? Mix_PlayingMusic() == 0
                              : v.channel >= 0 ? Mix_Playing(v.channel) == 0
                                               : !v.loop && v.position >= length;
        if (finished) {
            ReleaseVoice(v);
            if (v.source->voice_ == v.id) v.source->voice_ = 0;
            v.id = 0;
        } else {
            ApplyVolume(v);
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return v.id == 0; });
}
