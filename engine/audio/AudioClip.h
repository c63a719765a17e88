#pragma once
// A sound loaded from a ".wav" or ".ogg" asset ("LevelMusic", "Sound/BallFuse"). With an open
// mixer it holds the decoded samples; without one (headless runs, no audio device) it only
// knows its length, which is enough to say whether it is still playing. Ogg clips are decoded
// only when an audio device will play them, and off the main loop; long ones (music) are not
// decoded at all but kept compressed and streamed while they play.

#include <memory>
#include <string>

#include "engine/assets/Asset.h"
#include "engine/audio/AudioMixer.h"

class AudioClip : public Asset {
public:
    AudioClip(float lengthSeconds, int frequency, int channels);
    ~AudioClip() override;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Duration in seconds.
    float length() const { return length_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }

    // The samples for the mixer; null when there is no mixer, for a streamed clip, and while
    // the samples are still being decoded.
    AudioMixer::Samples* Chunk();
    // Waits for samples being decoded (tests, and the mixer closing).
    void WaitForSamples();
    // A long clip kept compressed, played as a stream: its file's bytes.
    bool Streamed() const { return !streamBytes_.empty(); }
    const std::string& StreamBytes() const { return streamBytes_; }
    // Ogg clips this long or longer are streamed.
    static constexpr float StreamFromSeconds = 20;
    // Said by the audio module: the mixer clips are decoded for from now on (none: clips keep
    // only their lengths, and Ogg clips are decoded only when it reaches a device). Returns the
    // one before.
    static AudioMixer* SetMixer(AudioMixer* mixer);

    // Decodes a file's bytes ("wav" or "ogg" by `extension`); nullptr with an error line naming
    // `path` when they are not a sound.
    static std::shared_ptr<AudioClip> Decode(const std::string& path, const std::string& bytes,
                                             const std::string& extension);
    // Drops the samples of every clip (the mixer is closing); their lengths stay.
    static void ReleaseAllSamples();

private:
    float length_;
    int frequency_;
    int channels_;
    AudioMixer::Samples* chunk_ = nullptr;
    std::string decodingPath_;
    std::unique_ptr<AudioMixer::Decoding> decoding_;
    std::string streamBytes_;
};
