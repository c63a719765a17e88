#pragma once
// A bus that audio sources play into ("Sound", "Music"): its volume scales every source routed
// to it, and a group may feed a parent group whose volume applies on top.

#include <memory>
#include <string>

class AudioMixerGroup {
public:
    explicit AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent = nullptr)
        : name_(std::move(name)), parent_(std::move(parent)) {}

    const std::string& name() const { return name_; }
    const std::shared_ptr<AudioMixerGroup>& parent() const { return parent_; }

    // 0 to 1.
    float volume = 1;
    bool mute = false;

    // This group's volume times its parents', 0 when any of them is muted.
    float EffectiveVolume() const {
        float v = 0;
        if (!mute) v = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
        return parent_ ? v * parent_->EffectiveVolume() : v;
    }

private:
    std::string name_;
    std::shared_ptr<AudioMixerGroup> parent_;
};
