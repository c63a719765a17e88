// The skeletal runtime: clips move bones from rest, fades blend them, slots swap what shows.
#include "services/skeletal/Armature.h"

#include "engine/core/GameObject.h"
#include "tests/testkit/TestKit.h"

namespace {

// Builds a half-second clip with two arm keys, each holding a time, an offset and an angle. The
// offset adds to the rest pose: with height 1, an arm resting at y 2 ends at y 3, turned by 90
// degrees.
SkeletalClip Raise(std::string name, float height, int playTimes = 0) {
    SkeletalClip c;
    c.name = std::move(name);
    c.duration = 0.5f;
    c.playTimes = playTimes;
    c.bones.push_back({"arm", {{0, {0, 0}, 0}, {0.5f, {0, height}, 90}}});
    // A slot has no in-between, so the eyes stay "open" until 0.25 s and then switch to "shut".
    c.slots.push_back({"eyes", {{0, "open"}, {0.25f, "shut"}}});
    return c;
}

class ArmatureTest : public EngineTest {
protected:
    ArmatureTest() {
        figure = GameObject::Create("figure");
        arm = GameObject::Create("arm", GameObject::Create("body", figure));
        // A rest position away from zero tells an added offset from an absolute one, which would
        // end "up" at y 1 instead of 3.
        arm->transform().SetLocalPosition({1, 2, 0});
        GameObject* eyes = GameObject::Create("eyes", figure);
        open = GameObject::Create("open", eyes);
        shut = GameObject::Create("shut", eyes);
        armature = figure->AddComponent<Armature>();
        armature->AddClip(Raise("up", 1, 1));
        armature->AddClip(Raise("down", -1));
        // Comes after the arm is placed, because the clips' offsets count from the pose captured
        // here.
        armature->CaptureRestPose();
    }
    GameObject* figure;
    GameObject* arm;
    GameObject* open;
    GameObject* shut;
    Armature* armature;
};

TEST_F(ArmatureTest, PlayedClipMovesBonesFromRestAndHoldsItsLastFrame) {
    ASSERT_TRUE(armature->Animation().Play("up"));
    // Stops short of the slot key at 0.25 s, so the open eyes must still show.
    Runner().RunSeconds(0.1);
    EXPECT_TRUE(open->ActiveSelf());
    EXPECT_FALSE(shut->ActiveSelf());
    Runner().RunSeconds(1.0);  // played once: stays at its end pose
    EXPECT_NEAR(arm->transform().LocalPosition().y, 3, 1e-4);
    EXPECT_NEAR(arm->transform().LocalRotation(), 90, 1e-3);
    EXPECT_NEAR(arm->transform().LocalPosition().x, 1, 1e-4);
    EXPECT_TRUE(shut->ActiveSelf());
    EXPECT_FALSE(open->ActiveSelf());
}

TEST_F(ArmatureTest, FadeInBlendsAndNamesTheLastClip) {
    armature->Animation().Play("up");
    Runner().RunSeconds(1.0);
    // "up" has ended with the arm at y 3, while "down" starts from rest at y 2 and sinks. At 60
    // frames a second the fade lasts 12 frames. After six, "down" has reached about 1.8, and an
    // even blend with 3 gives about 2.4.
    armature->Animation().FadeIn("down", 0.2f);
    EXPECT_EQ(armature->Animation().LastAnimationName(), "down");
    Runner().RunFrames(6);  // halfway through the fade: between the two poses
    float y = arm->transform().LocalPosition().y;
    EXPECT_GT(y, 2);
    EXPECT_LT(y, 3);
    // Brings the total to about 0.4 s, well past the 0.2 s fade.
    Runner().RunSeconds(0.3);
    EXPECT_EQ(armature->Animation().Dominant(), "down");
    EXPECT_TRUE(armature->Animation().IsPlaying());
}

TEST_F(ArmatureTest, UnseenFramesLeaveTheBonesButKeepTheClipsAndSlotsGoing) {
    Runner().SetDrawing(false);
    armature->Animation().Play("up");
    Runner().RunSeconds(0.1);
    EXPECT_TRUE(open->ActiveSelf());
    Runner().RunSeconds(1.0);
    EXPECT_NEAR(arm->transform().LocalPosition().y, 2, 1e-4);  // at rest: nobody saw it
    EXPECT_TRUE(shut->ActiveSelf());  // what shows is switched all the same
    EXPECT_FALSE(open->ActiveSelf());
    EXPECT_EQ(armature->Animation().Dominant(), "up");
    Runner().SetDrawing(true);
    Runner().RunFrames(1);  // the first drawn frame shows the pose of the moment
    EXPECT_NEAR(arm->transform().LocalPosition().y, 3, 1e-4);
    EXPECT_NEAR(arm->transform().LocalRotation(), 90, 1e-3);
}

TEST_F(ArmatureTest, UnknownClipIsRefusedWithAnError) {
    EXPECT_FALSE(armature->Animation().FadeIn("dance", 0.1f));
    EXPECT_TRUE(log_.Contains("dance", LogType::Error));
    // A refused name is not recorded, so the last name stays empty as nothing has played yet.
    EXPECT_EQ(armature->Animation().LastAnimationName(), "");
}

}  // namespace
