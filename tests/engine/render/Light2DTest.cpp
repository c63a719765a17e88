// The play field's light: what it adds up to, and its fades.
#include "engine/core/GameObject.h"
#include "engine/render/Light2D.h"
#include "tests/testkit/TestKit.h"

namespace {

class Light2DTest : public EngineTest {
protected:
    Light2D* light = GameObject::Create("Light")->AddComponent<Light2D>();
};

TEST_F(Light2DTest, FadesEaseToTheTargetAndALaterOneTakesOverFromWhereTheLightStands) {
    light->FadeTo(Color(1, 0, 0), 2, 0.5f);
    EXPECT_EQ(light->color, Color::White());  // nothing moves before the next frame
    Runner().RunSeconds(0.25);
    EXPECT_NEAR(light->color.g, 0.5f, 0.06f);
    EXPECT_NEAR(light->intensity, 1.5f, 0.06f);
    EXPECT_TRUE(light->IsFading());
    Runner().RunSeconds(0.3);
    EXPECT_EQ(light->color, Color(1, 0, 0));
    EXPECT_FLOAT_EQ(light->intensity, 2);
    EXPECT_FALSE(light->IsFading());

    light->FadeTo(Color(0, 0, 1), 1, 1);
    Runner().RunSeconds(0.1);
    const Color midway = light->color;
    EXPECT_GT(midway.r, 0.9f);
    // At once: the fade under way is dropped.
    light->FadeTo(Color::White(), 1, 0);
    Runner().RunSeconds(0.5);
    EXPECT_EQ(light->color, Color::White());
    EXPECT_EQ(Light2D::Combined(), Color::White());
}

}  // namespace
