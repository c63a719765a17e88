#pragma once
// Plays audio clips from a scene object into a mixer group. The source has one clip of its own
// (Play, Pause, Stop, loop) and may add one-shot clips on top of it that play to their end
// without stopping anything. Sound follows real time, not the game's time scale.

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/core/Component.h"

class AudioSource : public Component {
public:
    ~AudioSource() override;

    // 0 to 1, applied from the next frame on to what plays.
    float volume = 1;
    bool loop = false;
    bool mute = false;
    // Starts the clip on the source's first frame and each time it is enabled again afterwards.
    bool playOnAwake = false;
    // The group this source plays into; none plays at full group volume.
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    // Exchanges the clip; what the old clip was playing stops.
    void SetClip(std::shared_ptr<AudioClip> clip);

    // Plays the clip from the start, or goes on from where Pause left it.
    void Play();
    // Holds the clip and the one-shots where they are.
    void Pause();
    void UnPause();
    // Stops the clip and the one-shots.
    void Stop();
    // Plays `clip` once at `volumeScale` times the source volume, beside whatever plays already.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);

    // The clip or a one-shot is playing (not paused).
    bool isPlaying() const;
    // Seconds into the source's own clip.
    float time() const;

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioModule;
    int voice_ = 0;        // the module's voice of the own clip; 0 when none
    bool paused_ = false;  // the own clip and the one-shots are held
    bool started_ = false;
    std::shared_ptr<AudioClip> clip_;
};
