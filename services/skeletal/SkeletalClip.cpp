/*
 * Samples a clip's tracks at a given time: bone keys are blended with an eased weight, while slot
 * keys switch in steps, each holding until the next.
 */
#include "services/skeletal/SkeletalClip.h"

namespace {
// Smooth in and out between keys: characters read better without linear jerks.
float Ease(float t) {
    return t * t * (3 - 2 * t);
}
}  // namespace

BoneKey SkeletalClip::SampleBone(const BoneTrack& track, float time) const {
    const auto& keys = track.keys;
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front();
    if (time >= keys.back().time) return keys.back();
    for (size_t i = 1; i < keys.size(); ++i) {
        const BoneKey& b = keys[i];
        if (time > b.time) continue;
        const BoneKey& a = keys[i - 1];
        float span = b.time - a.time;
        // With keys at 0 and 1, time 0.25 gives 0.0625 * 2.5, about 0.156 of the way to b.
        float u = span > 0 ? Ease((time - a.time) / span) : 1;
        BoneKey out;
        out.time = time;
        out.offset = a.offset + (b.offset - a.offset) * u;
        out.rotation = a.rotation + (b.rotation - a.rotation) * u;
        out.scale = a.scale + (b.scale - a.scale) * u;
        return out;
    }
    return keys.back();
}

const std::string* SkeletalClip::SampleSlot(const SlotTrack& track, float time) const {
    const std::string* shown = nullptr;
    for (const SlotKey& k : track.keys) {
        // Relies on keys sorted by time; a key exactly at `time` already counts, and before the
        // first the result stays null.
        if (k.time > time) break;
        shown = &k.display;
    }
    return shown;
}
