/*
 * Plays clips by turning a time into a pose and writing it to the bound objects. Begin, Update and
 * Sample all pass through Apply, which evaluates each curve and sets the property on the object
 * that Resolve found for it. Lookups are cached in targets_ for one clip at a time and redone when
 * a different clip is applied or a play begins. Clips are held by shared pointers, so the one that
 * plays outlives its replacement in the list.
 */
#include "engine/animation/ClipAnimation.h"

#include <cmath>

#include "engine/animation/ColorAnimatable.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace {
// Returns the first component that can be tinted, and through `owner` the same object as a
// Component, which is the type a Target can hold a Ref to. `owner` is left untouched when there is
// none.
ColorAnimatable* FindColorTarget(GameObject& object, Component** owner) {
    for (auto& c : object.Components()) {
        if (auto* target = ComponentCast<ColorAnimatable>(c.get())) {
            *owner = c.get();
            return target;
        }
    }
    return nullptr;
}
}  // namespace

void ClipAnimation::AddClip(AnimationClip clip) {
    AddClip(std::make_shared<const AnimationClip>(std::move(clip)));
}

void ClipAnimation::AddClip(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) return;
    for (auto& existing : clips_) {
        if (existing->Name() == clip->Name()) {
            // The default must follow the replacement, or Play() would go on using the old clip. A
            // clip already playing runs on in its old form, since playing_ holds its own share.
            if (default_ == existing) default_ = clip;
            existing = std::move(clip);
            return;
        }
    }
    if (!default_) default_ = clip;
    clips_.push_back(std::move(clip));
}

const AnimationClip* ClipAnimation::GetClip(std::string_view name) const {
    for (auto& c : clips_) {
        if (c->Name() == name) return c.get();
    }
    return nullptr;
}

bool ClipAnimation::SetDefaultClip(std::string_view name) {
    for (auto& c : clips_) {
        if (c->Name() == name) {
            default_ = c;
            return true;
        }
    }
    Debug::LogWarning("ClipAnimation on {0}: no clip named {1}", gameObject().Name(), name);
    return false;
}

const AnimationClip* ClipAnimation::DefaultClip() const {
    return default_.get();
}

bool ClipAnimation::Play() {
    if (!default_) {
        Debug::LogWarning("ClipAnimation on {0}: no default clip to play", gameObject().Name());
        return false;
    }
    Begin(default_);
    return true;
}

bool ClipAnimation::Play(std::string_view name) {
    for (auto& c : clips_) {
        if (c->Name() == name) {
            Begin(c);
            return true;
        }
    }
    Debug::LogWarning("ClipAnimation on {0}: no clip named {1}", gameObject().Name(), name);
    return false;
}

void ClipAnimation::Stop() {
    // Only the clip is released; time_ keeps its value, so CurrentTime() still tells where it
    // stopped until the next Begin.
    playing_.reset();
}

bool ClipAnimation::IsPlaying(std::string_view name) const {
    return playing_ && playing_->Name() == name;
}

// Leaves playing_ and time_ alone, so if a clip is playing, its next Update writes over whatever
// properties both clips drive. An unknown name does nothing and gives no warning.
void ClipAnimation::Sample(std::string_view name, float time) {
    for (auto& c : clips_) {
        if (c->Name() != name) continue;
        // Keep the keep-alive: sampling another clip must not drop the one that plays.
        std::shared_ptr<const AnimationClip> clip = c;
        Apply(*clip, time);
        return;
    }
}

void ClipAnimation::OnEnable() {
    // Since OnDisable drops the playing clip, an object enabled again starts its default clip from
    // time 0 and does not resume where it was.
    if (playAutomatically && default_) Begin(default_);
}

void ClipAnimation::OnDisable() {
    playing_.reset();
}

// Restarts even when the same clip is already playing. Applying time 0 here shows the first pose
// without waiting for the next Update; a curve whose first key comes later contributes that key's
// value.
void ClipAnimation::Begin(std::shared_ptr<const AnimationClip> clip) {
    playing_ = std::move(clip);
    time_ = 0;
    targetsOf_ = nullptr;  // objects below may have changed since the last play
    Apply(*playing_, 0);
}

void ClipAnimation::Update() {
    if (!playing_) return;
    // A clip may hold still for a while; its next key must still come on time.
    if (Engine* engine = Engine::Current()) engine->KeepFrameRate();
    float dt = useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    // Speed scales each step and not the total, so changing it during play alters the pace without
    // a jump in the pose.
    time_ += dt * speed;
    const AnimationClip& clip = *playing_;
    const float length = clip.Length();
    float t = time_;
    bool finished = false;
    switch (clip.wrapMode) {
        case WrapMode::Once:
            if (t >= length) {
                // Clamping to the end makes the last pose exact even when a long frame overshoots
                // it. The clip is released only after that pose has been applied.
                t = length;
                finished = true;
            }
            break;
        case WrapMode::ClampForever:
            // The clip stays in playing_, so IsPlaying() remains true and the last pose is written
            // again each frame until something stops it.
            t = std::min(t, length);
            break;
        case WrapMode::Loop:
            // A clip of length 0.5 at time 1.2 shows 0.2. The length check matters because fmod by
            // zero gives NaN.
            t = length > 0 ? std::fmod(t, length) : 0;
            break;
        case WrapMode::PingPong:
            if (length > 0) {
                // One full cycle is there and back, twice the length. With length 2, time 3 is on
                // the way back and shows 1, while time 5 wraps to 1 on the way out.
                t = std::fmod(t, 2 * length);
                if (t > length) t = 2 * length - t;
            } else {
                t = 0;
            }
            break;
    }
    // Holding a share also keeps the `clip` reference valid while Apply runs, should a setter
    // replace playing_. The comparison afterwards keeps a finished clip from stopping a different
    // one that a setter has just started.
    std::shared_ptr<const AnimationClip> keep = playing_;  // a setter may play another clip
    Apply(clip, t);
    if (finished && playing_ == keep) playing_.reset();
}

ClipAnimation::Target& ClipAnimation::Resolve(const AnimationClip::Binding& binding, size_t index) {
    Target& target = targets_[index];
    if (target.resolved) return target;
    // Set before the lookup, so a path that leads nowhere is searched and warned about once per
    // resolving, not on every frame. The target then has no object and Apply skips it.
    target.resolved = true;
    Transform* t = binding.path.empty() ? &transform() : transform().Find(binding.path);
    if (!t) {
        Debug::LogWarning("ClipAnimation on {0}: no object at {1}", gameObject().Name(),
                          binding.path);
        return target;
    }
    target.object = &t->gameObject();
    switch (binding.property) {
        case AnimatedProperty::ColorR:
        case AnimatedProperty::ColorG:
        case AnimatedProperty::ColorB:
        case AnimatedProperty::ColorA: {
            // The component is searched for only when a tint curve needs it. If none is found,
            // target.color stays empty and Apply passes over the binding.
            Component* owner = nullptr;
            if (FindColorTarget(t->gameObject(), &owner)) target.color = owner;
            break;
        }
        default:
            break;
    }
    return target;
}

void ClipAnimation::Apply(const AnimationClip& clip, float time) {
    const auto& bindings = clip.Bindings();
    // Targets match bindings by index, so the cache serves only the clip it was built for. Playing
    // one clip while sampling another each frame therefore resolves both again every time.
    if (targetsOf_ != &clip || targets_.size() != bindings.size()) {
        targets_.assign(bindings.size(), Target{});
        targetsOf_ = &clip;
    }
    for (size_t i = 0; i < bindings.size(); ++i) {
        const AnimationClip::Binding& b = bindings[i];
        Target& target = Resolve(b, i);
        GameObject* object = target.object.Get();
        if (!object) continue;
        const float v = b.curve.Evaluate(time);
        Transform& t = object->transform();
        switch (b.property) {
            case AnimatedProperty::PositionX:
            case AnimatedProperty::PositionY:
            case AnimatedProperty::PositionZ: {
                // Each curve drives a single axis, so the vector is read, changed in one part and
                // written back. This lets separate X and Y curves add up in one frame and leaves
                // axes without a curve as they were. Scale and tint below work the same way.
                Vector3 p = t.LocalPosition();
                (b.property == AnimatedProperty::PositionX   ? p.x
                 : b.property == AnimatedProperty::PositionY ? p.y
                                                             : p.z) = v;
                t.SetLocalPosition(p);
                break;
            }
            case AnimatedProperty::Rotation:
                t.SetLocalRotation(v);
                break;
            case AnimatedProperty::ScaleX:
            case AnimatedProperty::ScaleY:
            case AnimatedProperty::ScaleZ: {
                Vector3 s = t.LocalScale();
                (b.property == AnimatedProperty::ScaleX   ? s.x
                 : b.property == AnimatedProperty::ScaleY ? s.y
                                                          : s.z) = v;
                t.SetLocalScale(s);
                break;
            }
            case AnimatedProperty::ColorR:
            case AnimatedProperty::ColorG:
            case AnimatedProperty::ColorB:
            case AnimatedProperty::ColorA: {
                auto* owner = target.color.Get();
                // The Ref holds a plain Component, so the tint interface has to be obtained from
                // it again on each use.
                auto* c = owner ? ComponentCast<ColorAnimatable>(owner) : nullptr;
                if (!c) break;
                Color col = c->AnimatedColor();
                (b.property == AnimatedProperty::ColorR   ? col.r
                 : b.property == AnimatedProperty::ColorG ? col.g
                 : b.property == AnimatedProperty::ColorB ? col.b
                                                          : col.a) = v;
                c->SetAnimatedColor(col);
                break;
            }
            case AnimatedProperty::Custom:
                // An empty setter is skipped because calling an empty std::function throws.
                if (b.setter) b.setter(*object, v);
                break;
        }
    }
}
