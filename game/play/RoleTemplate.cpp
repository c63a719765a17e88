/*
 * Builds the character from sprite parts and gives it the clips that its Role component plays by
 * name. BuildRole makes a bone with a picture for each entry of kParts, adds the eyes as a slot,
 * then attaches the armature, its clips and the Role, in that order. Clip keys refer to bones and
 * slots by name, so renaming a part means renaming it in the clips too.
 */
#include "game/play/RoleTemplate.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/render/SpriteRenderer.h"
#include "game/play/Role.h"
#include "services/skeletal/Armature.h"

namespace {

// The parts are placed in picture pixels / 100 (the sprites' own scale); the root scales the
// figure down to its place beside the launcher.
constexpr float kPx = 0.01f;
// Added to each part's own order: the head draws at 53, the eyes at 54 and the hat at 55.
constexpr int kOrder = 50;

struct Part {
    const char* name;
    const char* parent;
    Vector2 at;     // the bone's pivot, from the parent's pivot, y up, in pixels
    Vector2 size;   // picture size in pixels
    Vector2 pivot;  // the pivot in the picture, pixels, y down
    int order;
};

// A parent has to stand before its children, because BuildRole looks it up among the bones already
// made; an empty parent means the root.
constexpr Part kParts[] = {
    {"Feet", "", {0, 0}, {160, 48}, {80, 6}, 0},
    {"Body", "", {0, 0}, {220, 240}, {110, 232}, 1},
    {"WingLeft", "", {-62, 190}, {110, 160}, {70, 16}, 2},
    {"WingRight", "", {62, 190}, {110, 160}, {40, 16}, 2},
    {"Head", "", {0, 200}, {240, 200}, {120, 190}, 3},
    {"Hat", "Head", {0, 152}, {150, 110}, {75, 84}, 5},
};

// A bone with its picture hung so that the picture's pivot sits on the bone.
GameObject* MakePart(GameObject& parent, const std::string& name, const std::string& picture,
                     Vector2 at, Vector2 size, Vector2 pivot, int order) {
    GameObject* bone = GameObject::Create(name, &parent);
    bone->transform().SetLocalPosition({at.x * kPx, at.y * kPx, 0});
    GameObject* art = GameObject::Create(name + "Art", bone);
    // Shifts the picture's centre away from the bone. For the body, (220 / 2 - 110, 232 - 240 / 2)
    // gives (0, 112) pixels, so the centre sits 1.12 units above the pivot near the feet.
    art->transform().SetLocalPosition(
        {(size.x / 2 - pivot.x) * kPx, (pivot.y - size.y / 2) * kPx, 0});
    auto* sprite = art->AddComponent<SpriteRenderer>();
    sprite->SetSprite(picture);
    sprite->SetSize({size.x * kPx, size.y * kPx});
    sprite->sortingOrder = kOrder + order;
    return bone;
}

// Offsets come in pixels and leave in local units, so 7 becomes 0.07; with the defaults a key is
// the rest pose.
BoneKey Key(float t, Vector2 offsetPx = {}, float rotation = 0, Vector2 scale = {1, 1}) {
    return BoneKey{t, offsetPx * kPx, rotation, scale};
}

SkeletalClip Idle() {
    SkeletalClip c{"xianzhi", 2.4f, 0, {}, {}};
    // The first and last keys are the same pose, so a repeat shows no jump.
    c.bones = {
        {"Body", {Key(0), Key(1.2f, {}, 0, {1.02f, 1.035f}), Key(2.4f)}},
        {"Head", {Key(0), Key(1.2f, {0, 7}, 1.5f), Key(2.4f)}},
        {"WingLeft", {Key(0), Key(1.2f, {0, 6}, -4), Key(2.4f)}},
        {"WingRight", {Key(0), Key(1.2f, {0, 6}, 4), Key(2.4f)}},
    };
    c.slots = {{"Eyes", {{0, "EyesOpen"}}}};
    return c;
}

SkeletalClip Blink() {
    SkeletalClip c{"xianzhi-zhayan", 1.0f, 2, {}, {}};
    c.bones = {
        {"Head", {Key(0), Key(0.15f, {0, -3}, -3), Key(0.35f, {0, 2}, 2), Key(1.0f)}},
        {"Body", {Key(0), Key(0.5f, {}, 0, {1.01f, 1.02f}), Key(1.0f)}},
    };
    c.slots = {{"Eyes", {{0, "EyesOpen"}, {0.12f, "EyesClosed"}, {0.26f, "EyesOpen"}}}};
    return c;
}

SkeletalClip Shoot() {
    // A quick wing sweep toward the launcher, the body kicking back.
    SkeletalClip c{"fashe", 0.6f, 1, {}, {}};
    // Head and wings hang from the root, not from the body, so they need keys of their own to
    // follow the kick; the hat is a child of the head, and its keys add to the head's motion.
    c.bones = {
        {"Body",
         {Key(0), Key(0.08f, {0, -4}, 0, {1.07f, 0.92f}), Key(0.22f, {0, 6}, 0, {0.97f, 1.05f}),
          Key(0.6f)}},
        {"Head", {Key(0), Key(0.08f, {-4, -14}, 6), Key(0.22f, {3, 8}, -5), Key(0.6f)}},
        {"WingRight", {Key(0), Key(0.06f, {6, 4}, 55), Key(0.2f, {4, 0}, -25), Key(0.6f)}},
        {"WingLeft", {Key(0), Key(0.1f, {0, 2}, -12), Key(0.6f)}},
        {"Hat", {Key(0), Key(0.1f, {0, 6}, -8), Key(0.3f, {0, -2}, 4), Key(0.6f)}},
    };
    c.slots = {{"Eyes", {{0, "EyesOpen"}}}};
    return c;
}

SkeletalClip Victory() {
    // A happy hop with both wings up, eyes squeezed shut.
    SkeletalClip c{"shengli", 1.2f, 1, {}, {}};
    // Height of the hop in pixels, shared so that the parts rise together; the feet get 0.8 of it,
    // 36.8 pixels, and the second hop at 0.78 seconds uses half or less.
    const Vector2 up{0, 46};
    c.bones = {
        {"Body",
         {Key(0), Key(0.12f, {0, -8}, 0, {1.08f, 0.9f}), Key(0.36f, up, 0, {0.96f, 1.06f}),
          Key(0.6f, {0, -6}, 0, {1.06f, 0.93f}), Key(0.78f, up * 0.5f), Key(1.0f, {}, 0),
          Key(1.2f)}},
        {"Head",
         {Key(0), Key(0.12f, {0, -14}), Key(0.36f, up + Vector2{0, 6}, 4), Key(0.6f, {0, -10}, -3),
          Key(0.78f, up * 0.5f, 3), Key(1.0f), Key(1.2f)}},
        {"WingLeft",
         {Key(0), Key(0.2f, up * 0.5f, -95), Key(0.36f, up, -70), Key(0.5f, up * 0.6f, -100),
          Key(0.78f, up * 0.5f, -75), Key(1.2f)}},
        {"WingRight",
         {Key(0), Key(0.2f, up * 0.5f, 95), Key(0.36f, up, 70), Key(0.5f, up * 0.6f, 100),
          Key(0.78f, up * 0.5f, 75), Key(1.2f)}},
        {"Feet", {Key(0), Key(0.36f, up * 0.8f), Key(0.6f), Key(0.78f, up * 0.4f), Key(1.0f)}},
    };
    c.slots = {{"Eyes", {{0, "EyesOpen"}, {0.1f, "EyesClosed"}, {1.0f, "EyesOpen"}}}};
    return c;
}

SkeletalClip Charge() {
    // Gathers itself for the swap: a crouch with the wings drawn in.
    SkeletalClip c{"xuli", 0.2f, 1, {}, {}};
    // Ends in the crouch instead of at rest; Role fades back to idle after the same 0.2 seconds.
    // The squash lowers the neck by 20 of its 200 pixels and the offset by 6 more, so the head
    // drops 22 to stay close to the body.
    c.bones = {
        {"Body", {Key(0), Key(0.2f, {0, -6}, 0, {1.06f, 0.9f})}},
        {"Head", {Key(0), Key(0.2f, {0, -22}, -4)}},
        {"WingLeft", {Key(0), Key(0.2f, {8, -16}, 18)}},
        {"WingRight", {Key(0), Key(0.2f, {-8, -16}, -18)}},
    };
    c.slots = {{"Eyes", {{0, "EyesOpen"}}}};
    return c;
}

void BuildRole(GameObject& root) {
    for (const Part& p : kParts) {
        GameObject* parent = &root;
        if (*p.parent) parent = &root.transform().Find(std::string(p.parent))->gameObject();
        MakePart(*parent, p.name, std::string("Sprites/Character/") + p.name, p.at, p.size, p.pivot,
                 p.order);
    }
    // The eyes are a slot: two pictures on one place, one shown at a time.
    GameObject* head = &root.transform().Find("Head")->gameObject();
    // The slot keys in the clips name this object and its two children; just the open eyes start
    // active.
    GameObject* eyes = GameObject::Create("Eyes", head);
    eyes->transform().SetLocalPosition({0, 86 * kPx, 0});
    for (const char* look : {"EyesOpen", "EyesClosed"}) {
        GameObject* picture = MakePart(*eyes, look, std::string("Sprites/Character/") + look,
                                       {0, 0}, {160, 80}, {80, 40}, 4);
        picture->SetActive(std::string(look) == "EyesOpen");
    }
    root.transform().SetLocalScale(0.34f);

    auto* armature = root.AddComponent<Armature>();
    for (SkeletalClip clip : {Idle(), Blink(), Shoot(), Victory(), Charge()})
        armature->AddClip(clip);
    // The rest pose is taken once all parts stand in place. Role comes last because it looks for
    // the armature a single time, on first activation.
    armature->CaptureRestPose();
    root.AddComponent<Role>();
}

}  // namespace

void RegisterRoleTemplate() {
    ObjectTemplate::Register("Prefabs/Role", "Role", BuildRole);
}
