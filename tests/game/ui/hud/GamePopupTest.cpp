// The light shows: queued during a shot, played back to back once it settles, each driving the
// play field's light through its colours.
#include <gmock/gmock.h>

#include "engine/core/GameObject.h"
#include "engine/render/Light2D.h"
#include "game/shell/state/PersistData.h"
#include "game/ui/hud/GamePopup.h"
#include "game/ui/hud/HudTemplates.h"
#include "tests/game/ui/hud/HudFixture.h"

namespace hudfix {
namespace {

using ::testing::ElementsAre;

// Watches the light, the queue and the recorded sounds while the shows run. The light is created
// under its expected name before the HUD, so it is already there when the popup wakes.
class GamePopupTest : public HudTest {
protected:
    GamePopupTest() {
        StartLevel();
        light = GameObject::Create(GamePopup::LightName)->AddComponent<Light2D>();
        RegisterHudTemplates();
        GameObject* hud = GameObject::Instantiate(Hud::TemplatePath);
        popup = hud->GetComponent<GamePopup>();
        Runner().RunFrames(1);
    }
    // The sound clock starts just before the change to Result, so the recorded times count from
    // the moment the shows begin.
    void Settle() {
        StartSoundClock();
        Runtime().SwitchState(GameState::Result);
    }
    void ExpectLight(Color color, float intensity, const char* when) {
        EXPECT_EQ(light->color, color) << when;
        EXPECT_FLOAT_EQ(light->intensity, intensity) << when;
    }

    Light2D* light;
    GamePopup* popup;
};

TEST_F(GamePopupTest, ShowsWaitForTheShotToSettleAndPlayInTheOrderAnnounced) {
    Runtime().SwitchState(GameState::Blocked);
    EngineProxy::PopupEffect(PopupType::Nice);
    // An Invalid entry is queued like the others but plays nothing and takes no time, as the three
    // sounds and their times show further down.
    EngineProxy::PopupEffect(PopupType::Invalid);
    EngineProxy::PopupEffect(PopupType::Nice);
    EngineProxy::PopupEffect(PopupType::Perfact);
    Runner().RunSeconds(1);
    EXPECT_TRUE(sounds.empty());
    EXPECT_EQ(popup->effectTypeQueue.size(), 4u);

    Settle();
    // The shows last 0.5 + 0.5 + 1 = 2 seconds; the extra 0.05 lets the last one clean up.
    Runner().RunSeconds(2.05);
    ASSERT_THAT(SoundTypes(), ElementsAre(SoundType::NiceEffect, SoundType::NiceEffect,
                                          SoundType::PerfactEffect));
    // Back to back: 0.5 s per Nice show, then the 1 s Perfact show.
    EXPECT_NEAR(sounds[0].second, 0, 1e-4);
    EXPECT_NEAR(sounds[1].second, 0.5, 0.05);
    EXPECT_NEAR(sounds[2].second, 1.0, 0.05);
    EXPECT_TRUE(popup->effectTypeQueue.empty());
    // The task that plays the shows ends with the queue, so nothing is left running between shots.
    EXPECT_EQ(popup->RunningTaskCount(), 0);
    ExpectLight(Color::White(), 1, "after the shows");
    EXPECT_FALSE(popup->perfectEffect->ActiveSelf());
}

TEST_F(GamePopupTest, NiceShowFlashesGreenYellowBlueAndEndsWhite) {
    EngineProxy::PopupEffect(PopupType::Nice);
    Settle();
    // No frame has run since the state changed: the first colour is set within the change itself.
    ExpectLight(Color(0, 1, 0), 2, "at once");
    EXPECT_TRUE(popup->niceEffect->ActiveSelf());
    // Each check falls a little after a change of colour, at 0.25, 0.35 and 0.55 seconds in all,
    // so the length of a frame cannot tip it.
    Runner().RunSeconds(0.25);
    ExpectLight(Color(1, 0.9215686f, 0.0156863f), 2, "after 0.2 s");
    Runner().RunSeconds(0.1);
    ExpectLight(Color(0, 0, 1), 2, "after 0.3 s");
    EXPECT_TRUE(popup->niceEffect->ActiveSelf());
    Runner().RunSeconds(0.2);
    ExpectLight(Color::White(), 1, "after 0.5 s");
    EXPECT_FALSE(popup->niceEffect->ActiveSelf());
}

TEST_F(GamePopupTest, PerfactShowRunsRedGreenRedYellowForASecond) {
    EngineProxy::PopupEffect(PopupType::Perfact);
    Settle();
    ExpectLight(Color(1, 0, 0), 2.5f, "at once");
    EXPECT_TRUE(popup->perfectEffect->ActiveSelf());
    // Times count from the start of the show. The last entry repeats the yellow at 0.95 to prove
    // that it holds until shortly before the end.
    const struct {
        double after;
        Color color;
    } steps[] = {{0.25, Color(0, 1, 0)},
                 {0.35, Color(1, 0, 0)},
                 {0.55, Color(1, 0.9215686f, 0.0156863f)},
                 {0.95, Color(1, 0.9215686f, 0.0156863f)}};
    double at = 0;
    for (const auto& step : steps) {
        // Advances by the difference to the previous check: 0.25, then 0.1, 0.2 and 0.4 seconds.
        Runner().RunSeconds(step.after - at);
        at = step.after;
        ExpectLight(step.color, 2.5f, ("at " + std::to_string(step.after)).c_str());
    }
    Runner().RunSeconds(0.1);
    ExpectLight(Color::White(), 1, "after 1 s");
    EXPECT_FALSE(popup->perfectEffect->ActiveSelf());
}

TEST_F(GamePopupTest, ASecondSettleSharesTheQueueAndPlaysEachShowOnce) {
    for (int i = 0; i < 3; ++i)
        EngineProxy::PopupEffect(PopupType::Nice);
    Settle();
    // Leaving Result and coming back raises the state change a second time while the first show is
    // still on.
    Runtime().SwitchState(GameState::Playing);
    Runtime().SwitchState(GameState::Result);  // takes the second show while the first plays
    EXPECT_EQ(popup->RunningTaskCount(), 2);
    // Each of the two tasks has taken one show off the queue, so one of the three remains for
    // whichever finishes first.
    EXPECT_EQ(popup->effectTypeQueue.size(), 1u);
    // Two shows run side by side for 0.5 seconds and the third takes another 0.5, so 1.1 seconds
    // cover them all.
    Runner().RunSeconds(1.1);
    EXPECT_EQ(sounds.size(), 3u);
    EXPECT_TRUE(popup->effectTypeQueue.empty());
    EXPECT_EQ(popup->RunningTaskCount(), 0);
}

TEST_F(GamePopupTest, StatesOtherThanResultPlayNothing) {
    EngineProxy::PopupEffect(PopupType::Nice);
    for (GameState s : {GameState::Blocked, GameState::Success, GameState::Failure})
        Runtime().SwitchState(s);
    Runner().RunSeconds(0.6);
    EXPECT_TRUE(sounds.empty());
    // The show stays queued and is not dropped, so a later Result could still play it.
    EXPECT_EQ(popup->effectTypeQueue.size(), 1u);
}

TEST_F(GamePopupTest, WithReduceFlashingTheShowsGlowSoftlyInsteadOfFillingTheField) {
    GameLogic::PersistData().SetReduceFlashing(true);  // switched on during the level
    EngineProxy::PopupEffect(PopupType::Nice);
    EngineProxy::PopupEffect(PopupType::Perfact);
    Settle();
    // Frame by frame: the field keeps its own colours (no channel put out, none far above
    // plain), the light moves a little at a time, and it still shows the colours of the show.
    Color last = light->color * light->intensity;
    // The extremes start from the wrong end or from plain white, whose channels are all 1, so
    // every measured frame can move them.
    float greenest = 0, reddest = 0, biggestStep = 0, dimmest = 1, brightest = 0;
    for (int frame = 0; frame < 120; ++frame) {
        Runner().RunFrames(1);
        // Colour times intensity is what reaches the field. The full green flash would give (0, 2,
        // 0), breaking both the lower bound of 0.65 and the upper one of 1.4.
        const Color lit = light->color * light->intensity;
        for (float c : {lit.r, lit.g, lit.b}) {
            dimmest = std::min(dimmest, c);
            brightest = std::max(brightest, c);
        }
        for (float d : {lit.r - last.r, lit.g - last.g, lit.b - last.b})
            biggestStep = std::max(biggestStep, std::abs(d));
        // The difference between green and red measures the tint apart from the brightness; white
        // gives 0. Both signs must pass 0.2, so a light that simply stayed white would fail.
        greenest = std::max(greenest, lit.g - lit.r);
        reddest = std::max(reddest, lit.r - lit.g);
        last = lit;
    }
    EXPECT_GT(dimmest, 0.65f);
    EXPECT_LT(brightest, 1.4f);
    // A limit on the change from one frame to the next rules out hard cuts; the plain flash jumps
    // by a whole unit in a channel.
    EXPECT_LT(biggestStep, 0.1f);
    EXPECT_GT(greenest, 0.2f);
    EXPECT_GT(reddest, 0.2f);
    ExpectLight(Color::White(), 1, "after the shows");
    // The sounds and effects are those of the full shows, at the same beat.
    ASSERT_THAT(SoundTypes(), ElementsAre(SoundType::NiceEffect, SoundType::PerfactEffect));
    EXPECT_NEAR(sounds[1].second, 0.5, 0.05);
    EXPECT_FALSE(popup->perfectEffect->ActiveSelf());

    // Off again: the next show flashes as before.
    GameLogic::PersistData().SetReduceFlashing(false);
    EngineProxy::PopupEffect(PopupType::Nice);
    // As the state is already Result, it has to leave and return for the new show to be picked up.
    Runtime().SwitchState(GameState::Playing);
    Runtime().SwitchState(GameState::Result);
    ExpectLight(Color(0, 1, 0), 2, "at once");
}

}  // namespace
}  // namespace hudfix
