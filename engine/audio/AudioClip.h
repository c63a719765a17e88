#pragma once
// A sound loaded from a ".wav" or ".ogg" asset ("LevelMusic", "Sound/BallFuse"). With an open
// mixer it holds the decoded samples; without one (headless runs, no audio device) it only
// knows its length, which is enough to say whether it is still playing.

#include <memory>
#include <string>

#include "engine/assets/Asset.h"

struct Mix_Chunk;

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

    // The samples for the mixer; null when there is no mixer.
    Mix_Chunk* Chunk() const { return chunk_; }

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
    Mix_Chunk* chunk_ = nullptr;
};
