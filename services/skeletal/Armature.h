#pragma once
// A skeletal character: bones are the object's descendants (found by name), each a part of the
// figure; clips move them from their rest pose. The animation controller plays clips, fades
// between them on layers and groups, and tells which clip was started last.
//
//   auto* armature = figure->AddComponent<Armature>();
//   armature->AddClip(Wave());
//   armature->Animation().FadeIn("wave", 0.2f);

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "services/skeletal/SkeletalClip.h"

class Transform;

class ArmatureAnimation {
public:
    // Starts a clip at full weight with its own number of repetitions, stopping all others.
    // False (and an error line) when the armature has no such clip.
    bool Play(std::string_view name);
    // Fades a clip in over `fadeTime` seconds on a layer and group, fading out whatever plays
    // on the same layer and group.
    bool FadeIn(std::string_view name, float fadeTime, int layer = 0, std::string_view group = {});
    // The name of the clip started last, or empty.
    const std::string& LastAnimationName() const { return lastName_; }
    bool IsPlaying() const;
    // The clip that weighs most in the current pose, or empty.
    std::string Dominant() const;

private:
    friend class Armature;
    struct State {
        const SkeletalClip* clip;
        int layer;
        std::string group;
        float time = 0;
        float weight = 0;
        float fadeRate = 0;  // weight per second; negative while fading out
        bool fadingOut = false;
    };
    void Advance(float dt);

    const std::map<std::string, SkeletalClip, std::less<>>* clips_ = nullptr;
    std::vector<State> states_;
    std::string lastName_;
    std::string ownerName_;
};

class Armature : public Component {
public:
    void AddClip(SkeletalClip clip);
    bool HasClip(std::string_view name) const { return clips_.count(name) > 0; }
    ArmatureAnimation& Animation() { return animation_; }

    // Re-reads the rest pose of the bones (call after building the figure, before playing).
    void CaptureRestPose();

    void Awake() override;
    void LateUpdate() override;

private:
    struct Bone {
        std::string name;
        Transform* transform;
        Vector3 restPosition;
        float restRotation;
        Vector3 restScale;
    };
    struct Slot {
        std::string name;
        Ref<GameObject> object;  // found when first needed
    };
    // Where each of a clip's tracks goes: an index into bones_ or slots_ (-1: nowhere).
    struct Binding {
        std::vector<int> boneOfTrack;
        std::vector<int> slotOfTrack;
    };
    Transform* FindDescendant(Transform& root, std::string_view name) const;
    // Binds every clip's tracks to the bones found and to the slots named.
    void BindClips();
    // Poses the bones (unless nobody sees them) and shows each slot's picture of the moment.
    void ApplyPose(bool poseBones);

    std::map<std::string, SkeletalClip, std::less<>> clips_;
    std::vector<Bone> bones_;                          // by name
    std::vector<Slot> slots_;                          // by name
    std::map<const SkeletalClip*, Binding> bindings_;  // empty: to be bound
    ArmatureAnimation animation_;
    bool restCaptured_ = false;
};
