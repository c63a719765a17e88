#include "services/skeletal/Armature.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

bool ArmatureAnimation::Play(std::string_view name) {
    auto it = clips_ ? clips_->find(name) : decltype(clips_->end()){};
    if (!clips_ || it == clips_->end()) {
        Debug::LogError("Armature {0} has no clip \"{1}\"", ownerName_, name);
        return false;
    }
    states_.clear();
    states_.push_back(State{&it->second, 0, {}, 0, 1, 0, false});
    lastName_ = it->first;
    return true;
}

bool ArmatureAnimation::FadeIn(std::string_view name, float fadeTime, int layer,
                               std::string_view group) {
    auto it = clips_ ? clips_->find(name) : decltype(clips_->end()){};
    if (!clips_ || it == clips_->end()) {
        Debug::LogError("Armature {0} has no clip \"{1}\"", ownerName_, name);
        return false;
    }
    const float rate = fadeTime > 0 ? 1 / fadeTime : 1e9f;
    for (State& s : states_) {
        if (s.layer == layer && s.group == group) {
            s.fadingOut = true;
            s.fadeRate = -rate;
        }
    }
    // A clip fading in again starts from its first frame, as a fresh play would.
    states_.push_back(State{&it->second, layer, std::string(group), 0, 0, rate, false});
    lastName_ = it->first;
    return true;
}

bool ArmatureAnimation::IsPlaying() const {
    return std::any_of(states_.begin(), states_.end(), [](const State& s) { return !s.fadingOut; });
}

std::string ArmatureAnimation::Dominant() const {
    const State* best = nullptr;
    for (const State& s : states_) {
        if (!best || s.weight > best->weight) best = &s;
    }
    return best ? best->clip->name : std::string();
}

void ArmatureAnimation::Advance(float dt) {
    for (State& s : states_) {
        s.time += dt;
        s.weight = std::clamp(s.weight + s.fadeRate * dt, 0.f, 1.f);
        if (!s.fadingOut && s.weight >= 1) s.fadeRate = 0;
        const SkeletalClip& c = *s.clip;
        if (c.playTimes > 0 && s.time >= c.duration * static_cast<float>(c.playTimes)) {
            s.time = c.duration * static_cast<float>(c.playTimes);  // holds its last frame
        }
    }
    std::erase_if(states_, [](const State& s) { return s.fadingOut && s.weight <= 0; });
}

void Armature::AddClip(SkeletalClip clip) {
    std::string name = clip.name;
    clips_[name] = std::move(clip);
}

void Armature::Awake() {
    animation_.clips_ = &clips_;
    animation_.ownerName_ = gameObject().Name();
    if (!restCaptured_) CaptureRestPose();
}

Transform* Armature::FindDescendant(Transform& root, std::string_view name) const {
    for (Transform* c : root.Children()) {
        if (c->gameObject().Name() == name) return c;
        if (Transform* deeper = FindDescendant(*c, name)) return deeper;
    }
    return nullptr;
}

void Armature::CaptureRestPose() {
    animation_.clips_ = &clips_;
    bones_.clear();
    for (const auto& [name, clip] : clips_) {
        for (const BoneTrack& t : clip.bones) {
            if (bones_.count(t.bone)) continue;
            Transform* bone = FindDescendant(transform(), t.bone);
            if (!bone) {
                Debug::LogWarning("Armature {0}: clip \"{1}\" moves a missing bone \"{2}\"",
                                  gameObject().Name(), name, t.bone);
                continue;
            }
            bones_[t.bone] =
                Bone{bone, bone->LocalPosition(), bone->LocalRotation(), bone->LocalScale()};
        }
    }
    restCaptured_ = true;
}

void Armature::LateUpdate() {
    // A pose held between two movements must not delay the next one.
    if (animation_.IsPlaying()) {
        if (Engine* engine = Engine::Current()) engine->KeepFrameRate();
    }
    animation_.Advance(Time::DeltaTime());
    ApplyPose();
}

void Armature::ApplyPose() {
    struct Sum {
        Vector2 offset;
        float rotation = 0;
        Vector2 scale;
        float weight = 0;
    };
    std::map<std::string_view, Sum> sums;
    struct SlotChoice {
        const std::string* display = nullptr;
        float weight = -1;
    };
    std::map<std::string_view, SlotChoice> slots;
    for (const auto& s : animation_.states_) {
        if (s.weight <= 0) continue;
        const SkeletalClip& c = *s.clip;
        float t = c.duration > 0 ? std::fmod(s.time, c.duration) : 0;
        if (c.playTimes > 0 && s.time >= c.duration * static_cast<float>(c.playTimes))
            t = c.duration;
        for (const BoneTrack& track : c.bones) {
            BoneKey k = c.SampleBone(track, t);
            Sum& sum = sums[track.bone];
            sum.offset += k.offset * s.weight;
            sum.rotation += k.rotation * s.weight;
            sum.scale += k.scale * s.weight;
            sum.weight += s.weight;
        }
        for (const SlotTrack& track : c.slots) {
            const std::string* shown = c.SampleSlot(track, t);
            SlotChoice& choice = slots[track.slot];
            if (shown && s.weight > choice.weight) choice = {shown, s.weight};
        }
    }
    for (auto& [name, bone] : bones_) {
        auto it = sums.find(name);
        Vector2 offset, scale{1, 1};
        float rotation = 0;
        if (it != sums.end() && it->second.weight > 0) {
            // Bones a fading clip does not key keep their rest share of the blend.
            const Sum& s = it->second;
            const float rest = std::max(0.f, 1 - s.weight);
            const float total = s.weight + rest;
            offset = s.offset * (1 / total);
            rotation = s.rotation / total;
            scale = (s.scale + Vector2{1, 1} * rest) * (1 / total);
        }
        bone.transform->SetLocalPosition(bone.restPosition + Vector3{offset.x, offset.y, 0});
        bone.transform->SetLocalRotation(bone.restRotation + rotation);
        bone.transform->SetLocalScale(
            Vector3{bone.restScale.x * scale.x, bone.restScale.y * scale.y, bone.restScale.z});
    }
    for (auto& [slotName, choice] : slots) {
        if (!choice.display) continue;
        Transform* slot = FindDescendant(transform(), slotName);
        if (!slot) continue;
        for (Transform* c : slot->Children()) {
            bool show = c->gameObject().Name() == *choice.display;
            if (c->gameObject().ActiveSelf() != show) c->gameObject().SetActive(show);
        }
    }
}
