#pragma once
// The mixer of the window backend, on SDL_mixer: opens the audio device, and without one goes
// on with SDL's silent dummy driver (real mixing, no output) after one warning per run. The mix
// ends in a limited master bus (MasterBus), so loud effects together never clip.

#include <memory>

#include "engine/audio/AudioMixer.h"

class MasterBus;

class SdlMixer : public AudioMixer {
public:
    // Opens the device, or the silent one; nullptr when not even that opens (the game then runs
    // without a mixer). The warning about a missing device is logged once per run.
    static std::unique_ptr<SdlMixer> Open();
    ~SdlMixer() override;
    SdlMixer(const SdlMixer&) = delete;
    SdlMixer& operator=(const SdlMixer&) = delete;

    // Lets the next silent start warn again.
    static void ForgetSilenceReportedForTests();
    // Makes the silent dummy device count as a real one.
    void PretendDeviceForTests(bool device) { device_ = device; }

    bool HasDevice() const override { return device_; }
    int Frequency() const override { return frequency_; }
    int Channels() const override { return channels_; }

    Samples* Decode(const std::string& bytes, std::string& error) override;
    std::unique_ptr<Decoding> DecodeLater(std::string bytes) override;
    void Free(Samples* samples) override;
    double Seconds(const Samples* samples) const override;

    int AllocateChannels(int count) override;
    bool Play(int channel, Samples* samples, bool loop, std::string& error) override;
    void Halt(int channel) override;
    void Pause(int channel, bool paused) override;
    bool Playing(int channel) const override;
    void SetVolume(int channel, float volume) override;

    bool PlayMusic(const std::string& bytes, bool loop, std::string& error) override;
    void StopMusic() override;
    void PauseMusic(bool paused) override;
    bool MusicPlaying() const override;
    void SetMusicVolume(float volume) override;

private:
    SdlMixer() = default;

    // What the channels and the music play at, under the master bus's make-up gain.
    float Headroom() const;

    bool device_ = false;
    bool ownsAudioSubsystem_ = false;
    int frequency_ = 0;
    int channels_ = 0;
    int bytesPerSample_ = 2;
    struct Music;
    std::unique_ptr<Music> music_;
    std::unique_ptr<MasterBus> masterBus_;
};
