/*
 * Runs one frame with a component that emits labels from OnGUI and checks the recorded text calls,
 * then emits one outside that callback, which must log a warning and draw nothing.
 */
#include "engine/ui/GUI.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiFixture.h"

namespace {

// Draws three overlay lines each frame, as a developer overlay does.
class Overlay : public Component {
public:
    void OnGUI() override {
        const float x = static_cast<float>(Screen::width() / 2);
        GUI::Label({x, 10, 400, 200}, "FPS: 60");
        GUI::Label({x, 30, 400, 200}, "LEVEL: 0", GUI::DefaultLabelStyle());
    }
};

using GuiTest = UiTest;

TEST_F(GuiTest, LabelsDrawDuringTheInterfacePassAtTheirTopLeftRectangle) {
    GameObject::Create("Debug")->AddComponent<Overlay>();
    MakeCanvas();
    auto calls = DrawFrame();
    auto texts = graphics_.Of(RecordingGraphics::Call::Kind::Text);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].what, "FPS: 60");
    EXPECT_EQ(texts[0].box, (Rect{540, 10, 400, 200}));
    EXPECT_EQ(texts[1].box, (Rect{540, 30, 400, 200}));

    GUI::Label({0, 0, 10, 10}, "stray");  // outside OnGUI
    EXPECT_TRUE(log_.Contains("GUI.Label called outside OnGUI", LogType::Warning));
    // The recording still holds just the two texts of the finished frame, so the stray label was
    // dropped instead of being drawn at once.
    EXPECT_EQ(graphics_.Of(RecordingGraphics::Call::Kind::Text).size(), 2u);
}

}  // namespace
