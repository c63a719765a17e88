#include "engine/audio/SdlMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#ifndef __EMSCRIPTEN__
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include "engine/audio/MasterBus.h"
#include "engine/core/Debug.h"

struct AudioMixer::Samples {
    Mix_Chunk* chunk = nullptr;
};

namespace {

constexpr int MixFrequency = 44100;
constexpr int MixChunkSize = 1024;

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

bool OpenDevice() {
    return Mix_OpenAudio(MixFrequency, AUDIO_S16SYS, 2, MixChunkSize) == 0;
}

int Level(float volume, float headroom) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * headroom * MIX_MAX_VOLUME));
}

void MasterBusPostMix(void* data, Uint8* stream, int bytes) {
    auto* bus = static_cast<MasterBus*>(data);
    const int frames = bytes / static_cast<int>(sizeof(int16_t)) / bus->Channels();
    bus->Process(reinterpret_cast<int16_t*>(stream), frames);
}

AudioMixer::Samples* DecodeBytes(const std::string& bytes, std::string& error) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
    if (!chunk) {
        error = Mix_GetError();
        return nullptr;
    }
    return new AudioMixer::Samples{chunk};
}

// One clip's decoding, shared by the decoder thread and the clip that waits for it.
struct DecodeJob {
    std::string bytes;
    AudioMixer::Samples* samples = nullptr;
    std::string error;
    std::atomic<bool> done{false};
};

// The one thread that decodes clips, in the order they were asked for. Start-up asks for every
// sound effect at once; a thread each would start dozens (in a browser, a Web Worker each, each
// loading the page's script again). An SDL thread, not a standard one: SDL keeps its error texts
// per thread and lets them go only when its own threads end.
class DecoderThread {
public:
    static DecoderThread& Instance() {
        static DecoderThread decoder;
        return decoder;
    }

    ~DecoderThread() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_) SDL_WaitThread(thread_, nullptr);
    }

    void Add(std::shared_ptr<DecodeJob> job) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!thread_ && !failed_) {
            thread_ = SDL_CreateThread(&DecoderThread::Run, "roost-decode", this);
            failed_ = thread_ == nullptr;
        }
        if (!thread_) {
            lock.unlock();
            Decode(*job);  // no thread could be made: decoded here
            return;
        }
        queue_.push_back(std::move(job));
        wake_.notify_all();
    }

    // Waits for `job`; one still in the queue is taken out and decoded here at once.
    void Wait(const std::shared_ptr<DecodeJob>& job) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (job->done) return;
        auto queued = std::find(queue_.begin(), queue_.end(), job);
        if (queued != queue_.end()) {
            queue_.erase(queued);
            lock.unlock();
            Decode(*job);
            return;
        }
        finished_.wait(lock, [&] { return job->done.load(); });
    }

private:
    static void Decode(DecodeJob& job) {
        job.samples = DecodeBytes(job.bytes, job.error);
        job.bytes = std::string();
        job.done = true;
    }

    static int Run(void* self) {
        auto& d = *static_cast<DecoderThread*>(self);
        std::unique_lock<std::mutex> lock(d.mutex_);
        while (true) {
            d.wake_.wait(lock, [&] { return d.stopping_ || !d.queue_.empty(); });
            // What was asked for is decoded before it stops, so that no clip waits in vain.
            if (d.queue_.empty()) return 0;
            std::shared_ptr<DecodeJob> job = std::move(d.queue_.front());
            d.queue_.pop_front();
            lock.unlock();
            Decode(*job);
            lock.lock();
            d.finished_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable finished_;
    std::deque<std::shared_ptr<DecodeJob>> queue_;
    SDL_Thread* thread_ = nullptr;
    bool failed_ = false;
    bool stopping_ = false;
};

// Samples being decoded by the decoder thread.
class SdlDecoding : public AudioMixer::Decoding {
public:
    explicit SdlDecoding(std::string bytes) : job_(std::make_shared<DecodeJob>()) {
        job_->bytes = std::move(bytes);
        DecoderThread::Instance().Add(job_);
    }
    ~SdlDecoding() override {
        std::string ignored;
        delete Finish(ignored);
    }
    bool Done() const override { return job_->done; }
    AudioMixer::Samples* Finish(std::string& error) override {
        if (!job_->done) DecoderThread::Instance().Wait(job_);
        error = job_->error;
        return std::exchange(job_->samples, nullptr);
    }

private:
    std::shared_ptr<DecodeJob> job_;
};

}  // namespace

// The one music stream (its file bytes belong to the clip that plays).
struct SdlMixer::Music {
    Mix_Music* music = nullptr;
};

std::unique_ptr<SdlMixer> SdlMixer::Open() {
    std::unique_ptr<SdlMixer> mixer(new SdlMixer);
    bool mixing = false;
    std::string why;
#ifndef __EMSCRIPTEN__
    snd_lib_error_set_handler(AlsaToLog);
#endif
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = SDL_GetError();
    } else {
        mixer->ownsAudioSubsystem_ = true;
        if (OpenDevice()) {
            mixer->device_ = mixing = true;
        } else {
            // SDL starts without a sound card but the mixer cannot open it: go on with the
            // dummy driver, which consumes the samples in real time without output.
            why = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
            mixer->ownsAudioSubsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
            mixing = mixer->ownsAudioSubsystem_ && OpenDevice();
        }
    }
    if (mixer->device_) {
        const char* driver = SDL_GetCurrentAudioDriver();
        mixer->device_ = !(driver && std::string(driver) == "dummy");
        if (!mixer->device_) why = "the dummy audio driver was chosen";
    }
    if (!mixer->device_ && !silenceReported) {
        silenceReported = true;
        Debug::LogWarning("No audio device ({0}): the game runs without sound", why);
    }
    if (!mixing) return nullptr;
    Uint16 format = 0;
    Mix_QuerySpec(&mixer->frequency_, &format, &mixer->channels_);
    mixer->bytesPerSample_ = std::max(SDL_AUDIO_BITSIZE(format) / 8, 1);
    if (format == AUDIO_S16SYS) {
        mixer->masterBus_ = std::make_unique<MasterBus>(mixer->frequency_, mixer->channels_);
        Mix_SetPostMix(MasterBusPostMix, mixer->masterBus_.get());
    }
    return mixer;
}

SdlMixer::~SdlMixer() {
    StopMusic();
    Mix_HaltChannel(-1);
    Mix_SetPostMix(nullptr, nullptr);
    Mix_CloseAudio();
    if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

float SdlMixer::Headroom() const {
    return masterBus_ ? MasterBus::Headroom : 1;
}

void SdlMixer::ForgetSilenceReportedForTests() {
    silenceReported = false;
}

AudioMixer::Samples* SdlMixer::Decode(const std::string& bytes, std::string& error) {
    return DecodeBytes(bytes, error);
}

std::unique_ptr<AudioMixer::Decoding> SdlMixer::DecodeLater(std::string bytes) {
    return std::make_unique<SdlDecoding>(std::move(bytes));
}

void SdlMixer::Free(Samples* samples) {
    if (!samples) return;
    Mix_FreeChunk(samples->chunk);
    delete samples;
}

double SdlMixer::Seconds(const Samples* samples) const {
    const double frames =
        static_cast<double>(samples->chunk->alen) / (channels_ * std::max(bytesPerSample_, 1));
    return frames / std::max(frequency_, 1);
}

int SdlMixer::AllocateChannels(int count) {
    return Mix_AllocateChannels(count);
}

bool SdlMixer::Play(int channel, Samples* samples, bool loop, std::string& error) {
    if (Mix_PlayChannel(channel, samples->chunk, loop ? -1 : 0) >= 0) return true;
    error = Mix_GetError();
    return false;
}

void SdlMixer::Halt(int channel) {
    Mix_HaltChannel(channel);
}

void SdlMixer::Pause(int channel, bool paused) {
    paused ? Mix_Pause(channel) : Mix_Resume(channel);
}

bool SdlMixer::Playing(int channel) const {
    return Mix_Playing(channel) != 0;
}

void SdlMixer::SetVolume(int channel, float volume) {
    Mix_Volume(channel, Level(volume, Headroom()));
}

bool SdlMixer::PlayMusic(const std::string& bytes, bool loop, std::string& error) {
    StopMusic();
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Music* music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
    if (music && Mix_PlayMusic(music, loop ? -1 : 1) == 0) {
        music_ = std::make_unique<Music>(Music{music});
        return true;
    }
    error = Mix_GetError();
    if (music) Mix_FreeMusic(music);
    return false;
}

void SdlMixer::StopMusic() {
    if (!music_) return;
    Mix_HaltMusic();
    Mix_FreeMusic(music_->music);
    music_.reset();
}

void SdlMixer::PauseMusic(bool paused) {
    if (!music_) return;
    paused ? Mix_PauseMusic() : Mix_ResumeMusic();
}

bool SdlMixer::MusicPlaying() const {
    return music_ && Mix_PlayingMusic() != 0;
}

void SdlMixer::SetMusicVolume(float volume) {
    Mix_VolumeMusic(Level(volume, Headroom()));
}
