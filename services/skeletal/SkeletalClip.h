#pragma once
// A named motion of an armature: keyed offsets of its bones from their rest pose, and keyed
// changes of what a slot shows (eyes open or shut). Clips are authored in code, like templates.

#include <string>
#include <vector>

#include "engine/core/Math.h"

struct BoneKey {
    float time = 0;
    Vector2 offset;       // added to the rest position, in the parent's units
    float rotation = 0;   // degrees added to the rest rotation
    Vector2 scale{1, 1};  // multiplies the rest scale
};

struct BoneTrack {
    std::string bone;
    std::vector<BoneKey> keys;  // by time; eased between keys
};

struct SlotKey {
    float time = 0;
    std::string display;  // the name of the slot's child to show; the others are hidden
};

struct SlotTrack {
    std::string slot;
    std::vector<SlotKey> keys;
};

struct SkeletalClip {
    std::string name;
    float duration = 1;
    int playTimes = 0;  // 0 repeats for ever
    std::vector<BoneTrack> bones;
    std::vector<SlotTrack> slots;

    // The bone's offset from rest at a time within the clip (eased, clamped to the keys).
    BoneKey SampleBone(const BoneTrack& track, float time) const;
    // What the slot shows at a time; empty when the track has no key yet.
    const std::string* SampleSlot(const SlotTrack& track, float time) const;
};
