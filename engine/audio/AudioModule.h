#pragma once
// Sound for the frame loop: plays through the mixer it is given (the window backend's), decodes
// ".wav" and ".ogg" clips, and keeps track of every clip that plays: its volume (source times
// mixer group) is applied once a frame, and voices that have finished are let go. Without a
// mixer (headless runs, or no audio device at all) the clips still play out their lengths, so
// that the game's timing and "is playing" answers stay the same.

#include <memory>
#include <vector>

#include "engine/core/EngineModule.h"

#include "engine/audio/AudioMixer.h"

class AudioClip;
class AudioSource;

class AudioModule : public EngineModule {
public:
    // Plays through `mixer`; none: silent.
    explicit AudioModule(std::unique_ptr<AudioMixer> mixer = nullptr);
    ~AudioModule() override;

    // The module of the current engine, or nullptr.
    static AudioModule* Current();

    // Sound reaches an audio device (a silent dummy one counts as none).
    bool HasDevice() const { return mixer_ && mixer_->HasDevice(); }
    // Samples are mixed (a real or a silent device is open).
    bool MixerOpen() const { return mixer_ != nullptr; }
    // Voices playing or paused.
    int VoiceCount() const { return static_cast<int>(voices_.size()); }

    // The volume (0 to 1) the source's own clip plays at, after its mixer groups; -1 when the
    // clip is not playing.
    float PlayingVolume(const AudioSource& source) const;

    void AfterGui() override;
    // In the background every playing voice holds; coming back resumes those the game had not
    // paused itself.
    void OnApplicationPause(bool paused) override;

private:
    friend class AudioSource;
    struct Voice {
        int id = 0;
        AudioSource* source = nullptr;
        std::shared_ptr<AudioClip> clip;
        bool loop = false;
        bool oneShot = false;
        float scale = 1;
        int channel = -1;     // mixer channel, or -1 when the clip only plays out its length
        bool music = false;   // a streamed clip plays as the mixer's one music stream
        double position = 0;  // seconds played, for voices without a channel
        bool paused = false;
        int appliedVolume = -1;
    };

    int StartVoice(AudioSource& source, std::shared_ptr<AudioClip> clip, bool loop, bool oneShot,
                   float scale);
    Voice* FindVoice(int id);
    void StopVoice(int id);
    void StopVoices(AudioSource& source);
    void SetPaused(AudioSource& source, bool paused);
    bool IsPlaying(const AudioSource& source) const;
    void ApplyVolume(Voice& voice);
    int TakeChannel();
    void StartStream(Voice& voice);
    void ReleaseVoice(Voice& voice);

    std::unique_ptr<AudioMixer> mixer_;
    AudioMixer* previousMixer_ = nullptr;
    int nextId_ = 0;
    std::vector<Voice> voices_;
    std::vector<int> freeChannels_;
    int allocatedChannels_ = 0;
};
