// The first levels' hints: a hand draws the gesture once the level is ready for a shot, the first
// key or press sends it away, and a level's hint never comes back.
#include "game/ui/hud/GestureHint.h"

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "tests/game/ui/hud/HudFixture.h"

namespace hudfix {
namespace {

class GestureHintTest : public HudTest {
protected:
    GestureHint* Make(int level) {
        auto* hint = GameObject::Create("GestureHint")->AddComponent<GestureHint>();
        hint->level = level;
        return hint;
    }
    static bool HandShown(GestureHint& hint) {
        return hint.transform()
            .Find("Hand")
            ->gameObject()
            .GetComponent<SpriteRenderer>()
            ->Enabled();
    }
};

TEST_F(GestureHintTest, TheHandDrawsOnceTheLevelIsReadyAndAKeySendsItAwayForGood) {
    StartLevel();
    GameLogic::LanguageData().SwitchLanguage("en");
    GestureHint* hint = Make(1);
    Runner().RunSeconds(0.5);
    EXPECT_FALSE(hint->Showing()) << "not before the level is ready for a shot";
    Runtime().SwitchState(GameState::Playing);
    Runner().RunSeconds(0.5);
    ASSERT_TRUE(hint->Showing());
    EXPECT_TRUE(HandShown(*hint));
    auto* caption = hint->transform().Find("Caption")->gameObject().GetComponent<TextMesh>();
    EXPECT_EQ(caption->text, "Drag to aim, let go to shoot");
    EXPECT_TRUE(GestureHint::Shown(1));
    EXPECT_FALSE(GestureHint::Shown(2));

    Input::QueueKey(KeyCode::LeftArrow, true);
    Runner().RunFrames(1);
    Input::QueueKey(KeyCode::LeftArrow, false);
    Runner().RunFrames(1);
    EXPECT_FALSE(hint->Showing());
    EXPECT_FALSE(HandShown(*hint));
    EXPECT_FALSE(caption->Enabled());
}

TEST_F(GestureHintTest, LeftAloneItDrawsTheGestureTwiceAndGoes) {
    StartLevel();
    Runtime().SwitchState(GameState::Playing);
    GestureHint* hint = Make(3);
    Runner().RunSeconds(1);
    EXPECT_TRUE(hint->Showing());
    Runner().RunSeconds(2 * GestureHint::GestureSeconds);
    EXPECT_FALSE(hint->Showing());
    // Past the first levels there is nothing to show.
    EXPECT_TRUE(GestureHint::Shown(4));
}

}  // namespace
}  // namespace hudfix
