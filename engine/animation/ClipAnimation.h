#pragma once
// Plays named clips on its object: one clip at a time, advanced each frame by game time (or
// real time for interface that must move while the game is paused). Playing a clip applies
// its first pose at once.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class ClipAnimation : public Component {
public:
    // Plays the default clip when the object becomes active.
    bool playAutomatically = false;
    float speed = 1;
    bool useUnscaledTime = false;

    // Adds a clip under its name, replacing one of the same name. The first clip added is the
    // default clip until another is chosen.
    void AddClip(AnimationClip clip);
    void AddClip(std::shared_ptr<const AnimationClip> clip);
    // nullptr when there is no clip of that name.
    const AnimationClip* GetClip(std::string_view name) const;
    int ClipCount() const { return static_cast<int>(clips_.size()); }

    // Chooses the clip that Play() plays; false (and a warning) when there is no such clip.
    bool SetDefaultClip(std::string_view name);
    const AnimationClip* DefaultClip() const;

    // Plays the default clip from its start; false when there is none.
    bool Play();
    // Plays the named clip from its start, stopping the one that played; false (and a warning
    // naming the object and the clip) when there is no such clip.
    bool Play(std::string_view name);
    // Stops where it is; the pose stays.
    void Stop();
    bool IsPlaying() const { return playing_ != nullptr; }
    bool IsPlaying(std::string_view name) const;
    // The clip that plays; nullptr when none does.
    const AnimationClip* PlayingClip() const { return playing_.get(); }
    // Seconds into the clip that plays.
    float CurrentTime() const { return time_; }
    // Applies the pose of the named clip at `time` without playing it.
    void Sample(std::string_view name, float time);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Target {
        Ref<GameObject> object;
        Ref<Component> color;  // the ColorAnimatable, for tint curves
        bool resolved = false;
    };

    void Begin(std::shared_ptr<const AnimationClip> clip);
    void Apply(const AnimationClip& clip, float time);
    Target& Resolve(const AnimationClip::Binding& binding, size_t index);

    std::vector<std::shared_ptr<const AnimationClip>> clips_;
    std::shared_ptr<const AnimationClip> default_;
    std::shared_ptr<const AnimationClip> playing_;
    const AnimationClip* targetsOf_ = nullptr;  // the clip `targets_` were resolved for
    std::vector<Target> targets_;
    float time_ = 0;
};
