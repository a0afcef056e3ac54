#include <gtest/gtest.h>

#include "engine/math/AnimationCurve.h"

using engine::AnimationCurve;
using engine::Keyframe;

TEST(AnimationCurve, EmptyOneKeyAndClampedEnds) {
    EXPECT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);

    AnimationCurve one{{2.0f, 7.0f, 5.0f, 5.0f}};
    for (float t : {-10.0f, 2.0f, 10.0f})
        EXPECT_EQ(one.Evaluate(t), 7.0f) << t;

    AnimationCurve c{{1.0f, 3.0f, 4.0f, 4.0f}, {2.0f, -1.0f, 4.0f, 4.0f}};
    EXPECT_EQ(c.Evaluate(0.0f), 3.0f) << "steep tangents must not extrapolate";
    EXPECT_EQ(c.Evaluate(1.0f), 3.0f);
    EXPECT_EQ(c.Evaluate(2.0f), -1.0f);
    EXPECT_EQ(c.Evaluate(9.0f), -1.0f);
}

TEST(AnimationCurve, HermiteSegmentsUseOutOfLeftAndInOfRightScaledBySegmentLength) {
    // Flat tangents: the smoothstep 3s^2 - 2s^3.
    AnimationCurve flat{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}};
    EXPECT_FLOAT_EQ(flat.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(flat.Evaluate(0.25f), 0.15625f);

    // Over a segment of length 2 the basis h10 = s^3 - 2s^2 + s is scaled by 2 * tangent.
    AnimationCurve bump{{0.0f, 0.0f, 0.0f, 2.0f}, {2.0f, 0.0f, 0.0f, 0.0f}};
    EXPECT_FLOAT_EQ(bump.Evaluate(1.0f), 0.125f * 2.0f * 2.0f);
    EXPECT_FLOAT_EQ(bump.Evaluate(0.5f), (0.015625f - 0.125f + 0.25f) * 4.0f);

    // The left key's in tangent and the right key's out tangent do not shape the segment.
    AnimationCurve wild{{0.0f, 0.0f, 99.0f, 2.0f}, {2.0f, 0.0f, 0.0f, -99.0f}};
    for (float t : {0.3f, 1.0f, 1.7f})
        EXPECT_FLOAT_EQ(wild.Evaluate(t), bump.Evaluate(t)) << t;

    // The right key's in tangent: h11 = s^3 - s^2, negative, scaled by the length.
    AnimationCurve end{{0.0f, 0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 1.0f, 0.0f}};
    EXPECT_FLOAT_EQ(end.Evaluate(1.0f), (0.125f - 0.25f) * 2.0f);
}

TEST(AnimationCurve, LinearCurvesAreTheLineItself) {
    AnimationCurve line = AnimationCurve::Linear(0.0f, 1.0f, 3.0f, 7.0f);
    for (int i = 0; i <= 30; ++i) {
        float t = i * 0.1f;
        EXPECT_FLOAT_EQ(line.Evaluate(t), 1.0f + 2.0f * t) << t;
    }
    // A polyline: each key's tangents are the slopes of its two segments.
    AnimationCurve poly{
        {0.0f, 0.0f, 0.0f, 1.0f}, {2.0f, 2.0f, 1.0f, -0.5f}, {6.0f, 0.0f, -0.5f, 0.0f}};
    EXPECT_FLOAT_EQ(poly.Evaluate(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(poly.Evaluate(4.0f), 1.0f);
    EXPECT_FLOAT_EQ(poly.Evaluate(5.5f), 0.25f);
}

TEST(AnimationCurve, KeysStaySortedByTime) {
    AnimationCurve c{{2.0f, 20.0f}, {0.0f, 0.0f}, {1.0f, 10.0f}};
    ASSERT_EQ(c.length(), 3);
    EXPECT_EQ(c.keys()[0].time, 0.0f);
    EXPECT_EQ(c.keys()[2].time, 2.0f);
    EXPECT_EQ(c.AddKey(1.5f, 15.0f), 2);
    EXPECT_EQ(c.AddKey(-1.0f, 5.0f), 0);
    EXPECT_EQ(c.Evaluate(-5.0f), 5.0f);
    EXPECT_EQ(c.Evaluate(1.5f), 15.0f) << "a key's own time gives its value";
}

TEST(AnimationCurve, HelpersConstantAndEaseInOut) {
    AnimationCurve k = AnimationCurve::Constant(0.0f, 1.0f, 4.0f);
    EXPECT_EQ(k.Evaluate(0.3f), 4.0f);

    AnimationCurve ease = AnimationCurve::EaseInOut(0.0f, 10.0f, 2.0f, 20.0f);
    EXPECT_FLOAT_EQ(ease.Evaluate(1.0f), 15.0f);
    // Flat at both ends: the first hundredth of the time moves far less than a hundredth.
    EXPECT_LT(ease.Evaluate(0.02f) - 10.0f, 0.01f);
    EXPECT_LT(20.0f - ease.Evaluate(1.98f), 0.01f);
}
