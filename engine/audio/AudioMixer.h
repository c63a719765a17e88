#pragma once
// The sound device's mixer as the audio module drives it: decoded samples played on numbered
// channels, and one stream of music. The window backend makes one on SDL_mixer (SdlMixer);
// headless runs have none, and a clip then only plays out its length. Behind this interface the
// sound libraries stay out of every run that plays no sound.

#include <memory>
#include <string>

class AudioMixer {
public:
    // Sound in the device's format, made by Decode; freed with Free.
    struct Samples;
    // A decoding under way on a thread of the mixer's own.
    class Decoding {
    public:
        virtual ~Decoding() = default;
        // True once Finish would not wait.
        virtual bool Done() const = 0;
        // Waits for the samples; null with `error` set when the bytes were not a sound.
        virtual Samples* Finish(std::string& error) = 0;
    };

    virtual ~AudioMixer() = default;

    // True when sound reaches a device (a silent dummy device mixes but counts as none).
    virtual bool HasDevice() const = 0;
    // Samples a second of the device's format.
    virtual int Frequency() const = 0;
    virtual int Channels() const = 0;

    // Decodes a sound file's bytes ("wav" or "ogg") into the device's format; null with `error`
    // set when they are not a sound.
    virtual Samples* Decode(const std::string& bytes, std::string& error) = 0;
    // The same off the main loop; `bytes` are kept until it has finished.
    virtual std::unique_ptr<Decoding> DecodeLater(std::string bytes) = 0;
    virtual void Free(Samples* samples) = 0;
    // Seconds of sound in decoded samples.
    virtual double Seconds(const Samples* samples) const = 0;

    // Makes `count` channels; the number there is now.
    virtual int AllocateChannels(int count) = 0;
    // Plays samples on a channel, over and over with `loop`; false with `error` set when not.
    virtual bool Play(int channel, Samples* samples, bool loop, std::string& error) = 0;
    // Stops a channel (-1: every channel).
    virtual void Halt(int channel) = 0;
    virtual void Pause(int channel, bool paused) = 0;
    virtual bool Playing(int channel) const = 0;
    // 0 to 1.
    virtual void SetVolume(int channel, float volume) = 0;

    // Streams a sound file's bytes as the one music (which must outlive it), stopping what
    // streamed before; false with `error` set when it cannot.
    virtual bool PlayMusic(const std::string& bytes, bool loop, std::string& error) = 0;
    virtual void StopMusic() = 0;
    virtual void PauseMusic(bool paused) = 0;
    virtual bool MusicPlaying() const = 0;
    virtual void SetMusicVolume(float volume) = 0;
};
