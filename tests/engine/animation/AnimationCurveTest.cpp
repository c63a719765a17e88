#include "engine/animation/AnimationCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(AnimationCurve, TwoFlatKeysEaseBetweenAndHoldOutside) {
    // x(t) = x0 + (xT - x0) * (3t^2 - 2t^3) between keys with zero slope.
    AnimationCurve x({Keyframe(0, 10), Keyframe(1, 20)});
    struct Case {
        float t, expected;
    } cases[] = {{-1, 10}, {0, 10}, {0.5f, 15}, {0.9f, 10 + 10 * 0.972f}, {1, 20}, {3, 20}};
    for (const Case& c : cases)
        EXPECT_NEAR(x.Evaluate(c.t), c.expected, 1e-4f) << c.t;
}

TEST(AnimationCurve, KeyWithoutSlopeGetsTheMeanOfItsChords) {
    // The rescue flight's vertical path: down 2 units at 0.2 s, then up to the icon.
    const float y0 = 1, yT = 9;
    AnimationCurve y({Keyframe(0, y0), Keyframe(1, yT)});
    int mid = y.AddKey(0.2f, y0 - 2);
    ASSERT_EQ(mid, 1);
    const float left = (-2.f) / 0.2f, right = (yT - (y0 - 2)) / 0.8f;
    EXPECT_FLOAT_EQ(y[1].inTangent, (left + right) / 2);
    EXPECT_FLOAT_EQ(y[1].outTangent, (left + right) / 2);
    EXPECT_FLOAT_EQ(y.Evaluate(0.2f), y0 - 2);
    EXPECT_LT(y.Evaluate(0.1f), y0);  // it dips first
    EXPECT_NEAR(y.Evaluate(1), yT, 1e-6f);
    // The explicit end keys keep their zero slopes.
    EXPECT_EQ(y[0].outTangent, 0);
    EXPECT_EQ(y[2].inTangent, 0);
}

TEST(AnimationCurve, AutomaticSlopesFollowLaterKeysAndRemovals) {
    AnimationCurve c;
    c.AddKey(0, 0);
    c.AddKey(1, 1);
    EXPECT_EQ(c[1].inTangent, 0);  // an end key is flat
    c.AddKey(2, 3);
    EXPECT_FLOAT_EQ(c[1].inTangent, (1.f + 2.f) / 2);  // now it has two neighbours
    c.RemoveKey(2);
    EXPECT_EQ(c[1].inTangent, 0);
}

TEST(AnimationCurve, KeysSortReplaceAndMove) {
    AnimationCurve c({Keyframe(2, 5), Keyframe(0, 1)});
    EXPECT_EQ(c[0].time, 0);
    c.AddKey(Keyframe(2, 7));  // same time: replaces
    EXPECT_EQ(c.Length(), 2);
    EXPECT_EQ(c.Evaluate(5), 7);
    EXPECT_EQ(c.MoveKey(0, Keyframe(3, 0)), 1);
    EXPECT_EQ(c.Evaluate(0), 7);
    EXPECT_EQ(c.MoveKey(9, Keyframe(3, 0)), -1);
}

TEST(AnimationCurve, DegenerateCurvesAndSteps) {
    EXPECT_EQ(AnimationCurve().Evaluate(1), 0);
    EXPECT_EQ(AnimationCurve({Keyframe(1, 4)}).Evaluate(-5), 4);
    EXPECT_NEAR(AnimationCurve::Linear(0, 0, 2, 4).Evaluate(0.5f), 1, 1e-6f);
    const float inf = std::numeric_limits<float>::infinity();
    AnimationCurve step({Keyframe(0, 1, 0, inf), Keyframe(1, 2)});
    EXPECT_EQ(step.Evaluate(0.99f), 1);
    EXPECT_EQ(step.Evaluate(1), 2);
}

}  // namespace
