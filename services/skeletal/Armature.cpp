/*
 * Plays skeletal clips on a tree of game objects and blends those that overlap. ArmatureAnimation
 * holds the running states: Play replaces them all, FadeIn adds one while those of the same layer
 * and group fade out, and Advance moves their times and weights. LateUpdate advances them, then
 * ApplyPose samples the clips, blends the bones over the captured rest pose and picks one display
 * per slot. CaptureRestPose finds bones through the clips' tracks, so the clips must be added
 * before it; BindClips later turns track names into indexes.
 */
#include "services/skeletal/Armature.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Graphics.h"

bool ArmatureAnimation::Play(std::string_view name) {
    // The clip map is attached by Awake or CaptureRestPose; before that, any name is reported as
    // missing.
    auto it = clips_ ? clips_->find(name) : decltype(clips_->end()){};
    if (!clips_ || it == clips_->end()) {
        Debug::LogError("Armature {0} has no clip \"{1}\"", ownerName_, name);
        return false;
    }
    states_.clear();
    // Full weight and no fade rate: the clip takes over at once, on layer 0 with an empty group.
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
    // Weight change per second: a fade of 0.25 s gives 4, so a step of 0.05 s moves the weight by
    // 0.2. With no fade time the rate is so large that the next ordinary step completes it.
    const float rate = fadeTime > 0 ? 1 / fadeTime : 1e9f;
    for (State& s : states_) {
        // States of another layer or group keep their weight and go on blending with the new clip.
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
    // A finished clip that holds its last frame still counts as playing, since just a fade-out
    // ends a state here.
    return std::any_of(states_.begin(), states_.end(), [](const State& s) { return !s.fadingOut; });
}

std::string ArmatureAnimation::Dominant() const {
    const State* best = nullptr;
    for (const State& s : states_) {
        // The strict comparison gives a tie to the state started first.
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
        // Two plays of a 1.5 s clip stop at 3 s. With a count of zero or less the time grows on
        // and ApplyPose wraps it, so the clip loops.
        if (c.playTimes > 0 && s.time >= c.duration * static_cast<float>(c.playTimes)) {
            s.time = c.duration * static_cast<float>(c.playTimes);  // holds its last frame
        }
    }
    // The flag matters: a clip that has just begun to fade in may also have weight 0 and must
    // stay.
    std::erase_if(states_, [](const State& s) { return s.fadingOut && s.weight <= 0; });
}

void Armature::AddClip(SkeletalClip clip) {
    std::string name = clip.name;
    // Replacing a clip assigns into the existing entry, so running states that point to it go on
    // with the new one.
    clips_[name] = std::move(clip);
    bindings_.clear();  // a clip replaced under its name has other tracks
}

void Armature::Awake() {
    animation_.clips_ = &clips_;
    animation_.ownerName_ = gameObject().Name();
    // A pose captured earlier is kept, as a clip may have moved the bones since.
    if (!restCaptured_) CaptureRestPose();
}

Transform* Armature::FindDescendant(Transform& root, std::string_view name) const {
    // The search is depth-first, so a match deep under the first child is found before a direct
    // second child of that name.
    for (Transform* c : root.Children()) {
        if (c->gameObject().Name() == name) return c;
        if (Transform* deeper = FindDescendant(*c, name)) return deeper;
    }
    return nullptr;
}

void Armature::CaptureRestPose() {
    animation_.clips_ = &clips_;
    bones_.clear();
    slots_.clear();
    bindings_.clear();
    auto byName = [](const auto& a, std::string_view name) { return a.name < name; };
    for (const auto& [name, clip] : clips_) {
        for (const BoneTrack& t : clip.bones) {
            // The list stays sorted by name without duplicates; the same search finds a known bone
            // and the place for a new one. BindClips relies on that order.
            auto at = std::lower_bound(bones_.begin(), bones_.end(), t.bone, byName);
            if (at != bones_.end() && at->name == t.bone) continue;
            Transform* bone = FindDescendant(transform(), t.bone);
            if (!bone) {
                Debug::LogWarning("Armature {0}: clip \"{1}\" moves a missing bone \"{2}\"",
                                  gameObject().Name(), name, t.bone);
                continue;
            }
            bones_.insert(at, Bone{t.bone, bone, bone->LocalPosition(), bone->LocalRotation(),
                                   bone->LocalScale()});
        }
    }
    restCaptured_ = true;
}

void Armature::BindClips() {
    auto byName = [](const auto& a, std::string_view name) { return a.name < name; };
    slots_.clear();
    for (const auto& [name, clip] : clips_) {
        for (const SlotTrack& t : clip.slots) {
            auto at = std::lower_bound(slots_.begin(), slots_.end(), t.slot, byName);
            if (at == slots_.end() || at->name != t.slot) slots_.insert(at, Slot{t.slot, {}});
        }
    }
    // Indexes are taken only after all slots are inserted, since a later insertion would shift the
    // earlier ones.
    bindings_.clear();
    for (const auto& [name, clip] : clips_) {
        // Keyed by the clip's address, which is also what a state holds. The index lists run
        // parallel to the clip's tracks, with -1 for a bone that was not found.
        Binding& b = bindings_[&clip];
        for (const BoneTrack& t : clip.bones) {
            auto at = std::lower_bound(bones_.begin(), bones_.end(), t.bone, byName);
            b.boneOfTrack.push_back(at != bones_.end() && at->name == t.bone
                                        ? static_cast<int>(at - bones_.begin())
                                        : -1);
        }
        for (const SlotTrack& t : clip.slots) {
            auto at = std::lower_bound(slots_.begin(), slots_.end(), t.slot, byName);
            b.slotOfTrack.push_back(static_cast<int>(at - slots_.begin()));
        }
    }
}

void Armature::LateUpdate() {
    // A pose held between two movements must not delay the next one.
    if (animation_.IsPlaying()) {
        if (Engine* engine = Engine::Current()) engine->KeepFrameRate();
    }
    // Time moves on even when nothing is drawn, so fades and clip ends keep their schedule; slots
    // are still updated as well.
    animation_.Advance(Time::DeltaTime());
    // Bones are pictures only: when no frame is drawn they need no pose.
    const Graphics* graphics = Graphics::Installed();
    ApplyPose(!graphics || graphics->Draws());
}

void Armature::ApplyPose(bool poseBones) {
    struct Sum {
        Vector2 offset;
        float rotation = 0;
        Vector2 scale;
        float weight = 0;
    };
    struct SlotChoice {
        const std::string* display = nullptr;
        float weight = -1;
    };
    if (bindings_.empty()) BindClips();
    // Left empty when bones are not posed, which also makes the loop that writes the transforms do
    // nothing.
    std::vector<Sum> sums(poseBones ? bones_.size() : 0);
    std::vector<SlotChoice> slots(slots_.size());
    for (const auto& s : animation_.states_) {
        if (s.weight <= 0) continue;
        const SkeletalClip& c = *s.clip;
        const Binding& binding = bindings_.at(&c);
        float t = c.duration > 0 ? std::fmod(s.time, c.duration) : 0;
        // At the exact end the remainder is 0, which would show the first frame: with two plays of
        // 1.5 s, fmod(3, 1.5) is 0, so the last frame is chosen here.
        if (c.playTimes > 0 && s.time >= c.duration * static_cast<float>(c.playTimes))
            t = c.duration;
        if (poseBones) {
            for (size_t i = 0; i < c.bones.size(); ++i) {
                const int bone = binding.boneOfTrack[i];
                if (bone < 0) continue;
                BoneKey k = c.SampleBone(c.bones[i], t);
                Sum& sum = sums[static_cast<size_t>(bone)];
                sum.offset += k.offset * s.weight;
                sum.rotation += k.rotation * s.weight;
                sum.scale += k.scale * s.weight;
                sum.weight += s.weight;
            }
        }
        for (size_t i = 0; i < c.slots.size(); ++i) {
            const std::string* shown = c.SampleSlot(c.slots[i], t);
            SlotChoice& choice = slots[static_cast<size_t>(binding.slotOfTrack[i])];
            // The heaviest clip decides the display, and on equal weights the earlier state keeps
            // it. A track that shows nothing leaves the choice to the others.
            if (shown && s.weight > choice.weight) choice = {shown, s.weight};
        }
    }
    for (size_t i = 0; i < sums.size(); ++i) {
        Bone& bone = bones_[i];
        Vector2 offset, scale{1, 1};
        float rotation = 0;
        if (sums[i].weight > 0) {
            // Bones a fading clip does not key keep their rest share of the blend.
            const Sum& s = sums[i];
            // The rest pose fills up weights below 1: an offset of 8 at weight 0.25 sums to 2, the
            // rest gets 0.75, and the bone moves by 2. Above 1 the sum is averaged: offsets 4 and
            // 8 at 0.75 each give 9 / 1.5 = 6.
            const float rest = std::max(0.f, 1 - s.weight);
            const float total = s.weight + rest;
            offset = s.offset * (1 / total);
            rotation = s.rotation / total;
            scale = (s.scale + Vector2{1, 1} * rest) * (1 / total);
        }
        // Written for every captured bone, so one that no running clip moves returns to its rest
        // pose. Offset and rotation are added to the rest values, while scale multiplies them.
        bone.transform->SetLocalPosition(bone.restPosition + Vector3{offset.x, offset.y, 0});
        bone.transform->SetLocalRotation(bone.restRotation + rotation);
        bone.transform->SetLocalScale(
            Vector3{bone.restScale.x * scale.x, bone.restScale.y * scale.y, bone.restScale.z});
    }
    for (size_t i = 0; i < slots.size(); ++i) {
        // With no display chosen the slot's children stay as they were.
        if (!slots[i].display) continue;
        Slot& slot = slots_[i];
        // The object is looked up when first needed and then kept; while it is missing, the search
        // is repeated on each pose.
        if (!slot.object) {
            Transform* found = FindDescendant(transform(), slot.name);
            if (!found) continue;
            slot.object = &found->gameObject();
        }
        for (Transform* c : slot.object->transform().Children()) {
            bool show = c->gameObject().Name() == *slots[i].display;
            if (c->gameObject().ActiveSelf() != show) c->gameObject().SetActive(show);
        }
    }
}
