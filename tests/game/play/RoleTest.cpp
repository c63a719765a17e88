// The character's reactions: which clip is started when, and the return to the resting clip.
#include "game/play/Role.h"
#include "game/play/RoleTemplate.h"

#include <gmock/gmock.h>

#include "engine/core/GameObject.h"
#include "services/skeletal/Armature.h"
#include "tests/testkit/TestKit.h"

namespace {

// Fixture with a one-bone figure that owns the five clips by name, so a reaction can be read back
// as the name of the clip started last.
class RoleTest : public EngineTest {
protected:
    // The clips go in before Role is added, because the resting clip is expected to be running
    // without a single frame in between.
    RoleTest() {
        GameObject* figure = GameObject::Create("Role");
        GameObject::Create("body", figure);
        armature = figure->AddComponent<Armature>();
        for (const char* name : {"xianzhi", "xianzhi-zhayan", "fashe", "shengli", "xuli"}) {
            SkeletalClip clip;
            clip.name = name;
            clip.bones.push_back({"body", {{0, {0, 0}, 0}, {1, {0, 0.1f}, 5}}});
            armature->AddClip(clip);
        }
        role = figure->AddComponent<Role>();
    }

    // Runs frames and notes each change of the clip started last, with its time.
    void Watch(double seconds) {
        // Adding 0.5 rounds to whole frames at 60 per second: 1.15 s gives 69 frames, 0.1 s gives
        // 6.
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
            Runner().RunFrames(1);
            const std::string& now = armature->Animation().LastAnimationName();
            // Only a change of name is noted, so a clip started again over itself leaves no entry.
            // The list carries on across calls until a test clears it.
            if (seen.empty() || seen.back() != now) seen.push_back(now);
        }
    }
    Armature* armature;
    Role* role;
    std::vector<std::string> seen;
};

using ::testing::ElementsAre;

TEST_F(RoleTest, IdlesFromTheStartAndReturnsAfterAShot) {
    EXPECT_EQ(armature->Animation().LastAnimationName(), "xianzhi");
    EngineProxy::ShootBall();
    EXPECT_EQ(armature->Animation().LastAnimationName(), "fashe");
    Watch(1.15);
    EXPECT_THAT(seen, ElementsAre("fashe"));
    // These 6 frames bring the total to 75, so the return must fall between 1.15 s and 1.25 s
    // after the shot.
    Watch(0.1);
    EXPECT_THAT(seen, ElementsAre("fashe", "xianzhi"));
}

TEST_F(RoleTest, SwapChargesBrieflyAndNiceShotCheers) {
    EngineProxy::ChangeBall();
    Watch(0.25);
    EXPECT_THAT(seen, ElementsAre("xuli", "xianzhi"));
    seen.clear();
    EngineProxy::ShootBall();
    Watch(0.3);
    EngineProxy::PopupEffect(PopupType::Nice);
    Watch(1.3);
    // The shot's task ends first and sees the cheer playing: it fades the resting clip in.
    EXPECT_THAT(seen, ElementsAre("fashe", "shengli", "xianzhi"));
}

TEST_F(RoleTest, ReactsOnlyWhileActive) {
    role->gameObject().SetActive(false);
    EngineProxy::ShootBall();
    EXPECT_EQ(armature->Animation().LastAnimationName(), "xianzhi");
}

// Alive at 0.95 s and gone by 1.05 s pins the default delay to about one second; the Ref turns
// false once the object is destroyed.
TEST_F(RoleTest, AutoDestroyRemovesItsObjectAfterItsDelay) {
    GameObject* spark = GameObject::Create("spark");
    Ref<GameObject> ref(spark);
    spark->AddComponent<AutoDestroy>();
    Runner().RunSeconds(0.95);
    EXPECT_TRUE(ref);
    Runner().RunSeconds(0.1);
    EXPECT_FALSE(ref);
}

}  // namespace

namespace {

class RoleTemplateTest : public EngineTest {};

TEST_F(RoleTemplateTest, TheOwlHasItsFiveClipsAndIdles) {
    RegisterRoleTemplate();
    GameObject* owl = GameObject::Instantiate("Prefabs/Role");
    ASSERT_NE(owl, nullptr);
    auto* armature = owl->GetComponent<Armature>();
    ASSERT_NE(armature, nullptr);
    for (const char* clip : {"xianzhi", "xianzhi-zhayan", "fashe", "shengli", "xuli"}) {
        EXPECT_TRUE(armature->HasClip(clip)) << clip;
    }
    EXPECT_EQ(armature->Animation().LastAnimationName(), "xianzhi");
    // Two frames let the resting clip play before the log is searched.
    Runner().RunFrames(2);
    EXPECT_FALSE(log_.Contains("missing bone"));
}

}  // namespace
