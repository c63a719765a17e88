// The developer overlay: its three lines and where they stand, the group count of the board at
// the phases that count it, the frame rate it asks for, and how it is shown and hidden.
#include "game/diagnostics/DebugPanel.h"

#include "engine/camera/Screen.h"
#include "engine/platform/Application.h"
#include "engine/render/HeadlessGraphics.h"
#include "game/core/DataCenter.h"
#include "game/diagnostics/DebugOverlaySwitch.h"
#include "tests/game/play/PlayFixture.h"

namespace {

using ::testing::ElementsAre;

class DebugPanelTest : public PlayTest {
protected:
    DebugPanel* MakePanel() { return GameObject::Create("Debug")->AddComponent<DebugPanel>(); }

    // The texts drawn in the last frame, with their boxes.
    std::vector<DrawRecord> Labels() const {
        std::vector<DrawRecord> out;
        // The cast is unchecked, so these helpers need the headless graphics to be the current
        // one.
        for (const DrawRecord& r : static_cast<HeadlessGraphics&>(Graphics::Current()).Records()) {
            if (r.kind == DrawRecord::Kind::Text) out.push_back(r);
        }
        return out;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const DrawRecord& r : Labels())
            out.push_back(r.what);
        return out;
    }
};

TEST_F(DebugPanelTest, ThreeLinesStandAtTheTopCentreAndTheLevelIsZeroBeforeOneIsChosen) {
    MakePanel();
    Runner().RunFrames(3);
    const auto labels = Labels();
    ASSERT_EQ(labels.size(), 3u);
    // The width is halved as an integer before the cast, so an odd width loses its half pixel; the
    // expected boxes must round the same way.
    const float x = static_cast<float>(Screen::width() / 2);
    EXPECT_EQ(labels[0].box, (Rect{x, 10, 400, 200}));
    EXPECT_EQ(labels[1].box, (Rect{x, 30, 400, 200}));
    EXPECT_EQ(labels[2].box, (Rect{x, 50, 400, 200}));
    // Headless frames are 1/60 s of real time each; the rate is written as the float it is.
    EXPECT_THAT(Texts(), ElementsAre(::testing::MatchesRegex(R"(FPS: (60|59\.9999[0-9]*))"),
                                     "LEVEL: 0", "NEAREST: 0"));
    // The level is read again while the panel runs, so a change shows in the next frame without
    // making a new panel.
    GameLogic::DataCenter().SetInt(DataCenterType::CurrentLevel, 7);
    Runner().RunFrames(1);
    EXPECT_EQ(Texts()[1], "LEVEL: 7");
}

TEST_F(DebugPanelTest, TheBoardsGroupsAreCountedOnceEachAtTheCountingPhases) {
    struct Case {
        const char* board;
        std::vector<std::tuple<int, int, int>> balls;  // row, col, kind
        int groups;
    };
    // A group may be a single ball. The first board has three reds together, one blue and one
    // distant red, which makes 3. In the second, the ANY ball turns what would be two groups into
    // one.
    const std::vector<Case> cases = {
        {"a red group of 3, a lone blue, a red apart",
         {{0, 0, Red}, {0, 1, Red}, {1, 0, Red}, {0, 4, Blue}, {0, 7, Red}},
         3},
        {"an ANY ball joining a red and a blue group",
         {{0, 0, Red}, {0, 1, Red}, {0, 2, AnyKind}, {0, 3, Blue}, {0, 4, Blue}},
         1},
        {"an empty board", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        MakeLevel();
        std::vector<Ball*> placed;
        for (auto [row, col, kind] : c.balls)
            placed.push_back(Place(row, col, kind));
        DebugPanel* panel = MakePanel();
        Runner().RunFrames(1);
        for (GameState state : {GameState::Prelude, GameState::Result, GameState::Relive}) {
            // The count is set to -1, which no board can give, before each switch. A value left
            // from the phase before can't pass, and the empty board has to write its 0.
            panel->nearestCount = -1;
            Level().SwitchState(state);
            // No frame runs between the switch and this check: the count is made during
            // SwitchState itself.
            EXPECT_EQ(panel->nearestCount, c.groups) << GameStateName(state);
        }
        // Other phases leave the count as it was.
        panel->nearestCount = -1;
        Level().SwitchState(GameState::Playing);
        EXPECT_EQ(panel->nearestCount, -1);
        Level().SwitchState(GameState::Result);
        Runner().RunFrames(1);
        EXPECT_EQ(Texts().back(), "NEAREST: " + std::to_string(c.groups));
        // Balls and panel are removed and a frame is run, so that the next case starts from an
        // empty board and a single panel.
        for (Ball* ball : placed)
            GameObject::Destroy(&ball->gameObject());
        GameObject::Destroy(&panel->gameObject());
        Runner().RunFrames(1);
    }
}

TEST_F(DebugPanelTest, ThePanelAsksForAHundredFramesASecondWhilePresent) {
    // A known rate is set first, so that the last check can tell that the panel gave it back.
    Application::SetTargetFrameRate(60);
    DebugPanel* panel = MakePanel();
    // The rate is taken as soon as the component is added, before any frame has run. It is given
    // back once the panel is destroyed and a frame has passed.
    EXPECT_EQ(Application::TargetFrameRate(), 100);
    GameObject::Destroy(&panel->gameObject());
    Runner().RunFrames(1);
    EXPECT_EQ(Application::TargetFrameRate(), 60);
}

TEST_F(DebugPanelTest, TheLaunchOptionShowsItAndF3TogglesItOnTheDesktopOnly) {
    // This has to come before the switch is created, because the switch opens the panel at once
    // when the option is set: Panel() is checked without running a frame.
    DebugOverlaySwitch::SetShown(true);
    auto* overlay = GameObject::Create("DebugOverlay")->AddComponent<DebugOverlaySwitch>();
    ASSERT_NE(overlay->Panel(), nullptr);
    EXPECT_NE(overlay->Panel()->GetComponent<DebugPanel>(), nullptr);
    // Down and up each get a frame of their own, so every call is one complete key press and the
    // next one counts as new.
    auto press = [&] {
        Input::QueueKey(KeyCode::F3, true);
        Runner().RunFrames(1);
        Input::QueueKey(KeyCode::F3, false);
        Runner().RunFrames(1);
    };
    press();
    EXPECT_EQ(overlay->Panel(), nullptr);
    EXPECT_TRUE(Texts().empty());
    // Hiding the panel also clears the shared option, not just the panel of this switch.
    EXPECT_FALSE(DebugOverlaySwitch::Shown()) << "the next level opens without it";
    press();
    ASSERT_NE(overlay->Panel(), nullptr);
    Runner().RunFrames(1);
    EXPECT_EQ(Texts().size(), 3u);
    Application::SetPlatform(RuntimePlatform::Android);
    // The panel is open at this point, so a press that still worked here would close it.
    press();
    EXPECT_NE(overlay->Panel(), nullptr) << "a phone has no F3";
}

TEST_F(DebugPanelTest, ShownInTheMiddleOfALevelItCountsTheBoardAtOnce) {
    MakeLevel();
    Place(0, 0, Red);
    Place(0, 2, Blue);
    Level().SwitchState(GameState::Playing);
    // Playing is not a phase that counts, and no frame is run, so the 2 can only come from the
    // panel's own start. The balls have a free slot between them and form one group each.
    EXPECT_EQ(MakePanel()->nearestCount, 2);
}

}  // namespace
