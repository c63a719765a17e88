/*
 * Plays animation clips on live engine objects and checks the pose their curves leave after a
 * stated stretch of simulated time. The shared fixture builds an icon with a child picture and a
 * player holding two clips; tests that use it call SetUpObject first, the others build objects of
 * their own. Each RunSeconds call moves the same clock on, so the times within a test add up.
 * Values read in mid-clip are compared with a tolerance, those at the end of a finished clip
 * exactly.
 */
#include "engine/animation/ClipAnimation.h"

#include <gtest/gtest.h>

#include "engine/animation/SelfDestruct.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "tests/testkit/TestKit.h"

namespace {

class ClipAnimationTest : public EngineTest {
protected:
    // A "pop" clip: scale 0 -> 1 over 0.5 s, and the child "Glow" fades in.
    static AnimationClip Pop(WrapMode wrap = WrapMode::Once) {
        AnimationClip clip("pop");
        clip.wrapMode = wrap;
        // Linear takes start time, start value, end time and end value, so the scale is 0.5 at
        // 0.25 s and 1 from 0.5 s on.
        clip.SetCurve("", AnimatedProperty::ScaleX, AnimationCurve::Linear(0, 0, 0.5f, 1));
        clip.SetCurve("", AnimatedProperty::ScaleY, AnimationCurve::Linear(0, 0, 0.5f, 1));
        // Paths start at the object carrying the player: the empty path is that object itself,
        // "Glow" its child of that name.
        clip.SetCurve("Glow", AnimatedProperty::ColorA, AnimationCurve::Linear(0, 0, 0.5f, 1));
        return clip;
    }
    static AnimationClip Slide() {
        AnimationClip clip("slide");
        clip.SetCurve("", AnimatedProperty::PositionX, AnimationCurve::Linear(0, 0, 1, 10));
        clip.SetCurve("", AnimatedProperty::Rotation, AnimationCurve::Linear(0, 0, 1, 90));
        return clip;
    }

    void SetUpObject() {
        icon = GameObject::Create("Icon");
        glow = GameObject::Create("Glow", icon)->AddComponent<Image>();
        anim = icon->AddComponent<ClipAnimation>();
        anim->AddClip(Pop());
        anim->AddClip(Slide());
    }

    // All three stay null until SetUpObject has run.
    GameObject* icon = nullptr;
    Image* glow = nullptr;
    ClipAnimation* anim = nullptr;
};

TEST_F(ClipAnimationTest, PlayingTheDefaultClipPosesAtOnceAndEndsOnTheLastPose) {
    SetUpObject();
    ASSERT_EQ(anim->DefaultClip()->Name(), "pop");  // the first clip added
    ASSERT_TRUE(anim->Play());
    EXPECT_TRUE(anim->IsPlaying("pop"));
    // No frame has run since Play, so the zeros show that Play itself applies the pose at time 0.
    EXPECT_EQ(icon->transform().LocalScale().x, 0);
    EXPECT_EQ(glow->color.a, 0);

    Runner().RunSeconds(0.25);
    EXPECT_NEAR(icon->transform().LocalScale().y, 0.5f, 0.02f);
    EXPECT_NEAR(glow->color.a, 0.5f, 0.02f);
    EXPECT_TRUE(anim->IsPlaying());

    // 0.25 + 0.3 = 0.55 s passes the clip's end at 0.5 s; a clip that plays once then stops and
    // keeps its last values.
    Runner().RunSeconds(0.3);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(icon->transform().LocalScale().x, 1);
    EXPECT_EQ(glow->color.a, 1);
    EXPECT_EQ(glow->color.r, 1);  // only the animated channel changed
}

TEST_F(ClipAnimationTest, PlayByNameSwitchesClipsAndUnknownNamesAreRefused) {
    SetUpObject();
    anim->Play();
    Runner().RunSeconds(0.1);
    ASSERT_TRUE(anim->Play("slide"));
    EXPECT_FALSE(anim->IsPlaying("pop"));
    // The new clip counts from its own start: 0.5 s gives x = 10 * 0.5 = 5 and 90 * 0.5 = 45
    // degrees. Had the 0.1 s of "pop" counted too, x would be 6.
    Runner().RunSeconds(0.5);
    EXPECT_NEAR(icon->transform().LocalPosition().x, 5, 0.2f);
    EXPECT_NEAR(icon->transform().LocalRotation(), 45, 2);

    EXPECT_FALSE(anim->Play("ChapterOpen"));
    EXPECT_TRUE(log_.Contains("no clip named ChapterOpen", LogType::Warning));
    EXPECT_TRUE(anim->IsPlaying("slide"));  // a refused play leaves the clip running
}

TEST_F(ClipAnimationTest, WrapModesAndTimeScale) {
    SetUpObject();
    anim->AddClip(Pop(WrapMode::Loop));  // replaces "pop"
    anim->Play("pop");
    // 0.75 s is one full pass of 0.5 s plus 0.25 s of the second, so the scale is back at 0.5
    // instead of resting at 1.
    Runner().RunSeconds(0.75);
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_NEAR(icon->transform().LocalScale().x, 0.5f, 0.04f);

    anim->AddClip(Pop(WrapMode::PingPong));
    anim->Play("pop");
    // Here the second pass runs backwards: 0.25 s after the turn the scale has come down from 1 to
    // 0.5.
    Runner().RunSeconds(0.75);
    EXPECT_NEAR(icon->transform().LocalScale().x, 0.5f, 0.04f);

    // Game time stops with the time scale; an interface clip on real time goes on.
    Time::SetTimeScale(0);
    const float before = icon->transform().LocalScale().x;
    Runner().RunSeconds(0.1);
    EXPECT_EQ(icon->transform().LocalScale().x, before);
    anim->useUnscaledTime = true;
    Runner().RunSeconds(0.1);
    EXPECT_NE(icon->transform().LocalScale().x, before);
    Time::SetTimeScale(1);
}

TEST_F(ClipAnimationTest, PlaysAutomaticallyWhenActivatedAndStopsWhenDeactivated) {
    SetUpObject();
    // The icon is already active when the flag is set, so it is switched off and on again to get
    // an activation that starts the clip.
    anim->playAutomatically = true;
    icon->SetActive(false);
    EXPECT_FALSE(anim->IsPlaying());
    icon->SetActive(true);
    EXPECT_TRUE(anim->IsPlaying("pop"));
    icon->SetActive(false);
    EXPECT_FALSE(anim->IsPlaying());
}

TEST_F(ClipAnimationTest, CustomSetterAndMissingPath) {
    GameObject* o = GameObject::Create("Wheel");
    auto* a = o->AddComponent<ClipAnimation>();
    // The curve runs from 0 to 1, so -1 can only mean that the setter was never called.
    float seen = -1;
    AnimationClip spin("spin");
    spin.SetCurve(
        "", [&seen](GameObject&, float v) { seen = v; }, AnimationCurve::Linear(0, 0, 1, 1));
    // A path that leads nowhere costs a warning only; the clip's other curve still plays, as the
    // value seen shows.
    spin.SetCurve("Missing/Child", AnimatedProperty::PositionY, AnimationCurve::Linear(0, 0, 1, 1));
    a->AddClip(std::move(spin));
    a->Play("spin");
    Runner().RunSeconds(0.5);
    EXPECT_NEAR(seen, 0.5f, 0.02f);
    EXPECT_TRUE(log_.Contains("no object at Missing/Child", LogType::Warning));
}

TEST_F(ClipAnimationTest, SelfDestructRemovesTheObjectSecondsAfterItBecameActive) {
    GameObject* effect = GameObject::Create("Burst");
    effect->SetActive(false);
    effect->AddComponent<SelfDestruct>(1.0f);
    // The reference turns false once the object is destroyed, which the raw pointer could not
    // tell.
    Ref<GameObject> ref(effect);
    Runner().RunSeconds(2);
    ASSERT_TRUE(ref);  // the clock starts when it becomes active
    effect->SetActive(true);
    // 0.95 s stays short of the 1 s limit and the next 0.1 s crosses it, at 1.05 s after
    // activation.
    Runner().RunSeconds(0.95);
    EXPECT_TRUE(ref);
    Runner().RunSeconds(0.1);
    EXPECT_FALSE(ref);
}

}  // namespace

namespace {

class SpriteTintClipTest : public EngineTest {};

TEST_F(SpriteTintClipTest, TintCurvesReachWorldSprites) {
    GameObject* o = GameObject::Create("glow");
    auto* sprite = o->AddComponent<SpriteRenderer>();
    auto* anim = o->AddComponent<ClipAnimation>();
    AnimationClip fade("fade");
    // The same property that fades an Image in the tests above drives a SpriteRenderer's colour
    // here, falling from 1 to 0 over one second.
    fade.SetCurve("", AnimatedProperty::ColorA, AnimationCurve::Linear(0, 1, 1, 0));
    anim->AddClip(std::move(fade));
    anim->Play("fade");
    Runner().RunSeconds(0.5);
    EXPECT_NEAR(sprite->color.a, 0.5f, 0.05f);
}

}  // namespace
