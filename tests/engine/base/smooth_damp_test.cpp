// The critically damped spring: it reaches its target without passing it, eases in, follows a
// target that moves, and stands still on a zero time step.
#include "engine/base/smooth_damp.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Case {
    float from, to, smoothTime;
};

TEST(SmoothDamp, ReachesTheTargetWithoutOvershoot) {
    for (Case c : {Case{10.5f, 5, 0.08f}, Case{5, 10.5f, 0.08f}, Case{0, 1, 0.5f}, Case{3, -2, 0.01f}}) {
        float v = 0, x = c.from, prevGap = std::fabs(c.to - c.from);
        for (int i = 0; i < 300; ++i) {
            x = engine::SmoothDamp(x, c.to, v, c.smoothTime, 1.0f / 60);
            const float gap = std::fabs(c.to - x);
            EXPECT_LE(gap, prevGap + 1e-6f) << "frame " << i << " from " << c.from;
            // Never on the far side of the target.
            EXPECT_GE((c.to - x) * (c.to - c.from), -1e-6f) << "frame " << i;
            prevGap = gap;
        }
        EXPECT_NEAR(x, c.to, 1e-3f) << "from " << c.from << " to " << c.to;
    }
}

TEST(SmoothDamp, EasesInAndKeepsItsVelocity) {
    float v = 0;
    const float first = engine::SmoothDamp(10.5f, 5, v, 0.08f, 0.02f);
    EXPECT_LT(first, 10.5f);
    EXPECT_GT(first, 5.0f);
    EXPECT_LT(v, 0.0f) << "moving towards a smaller target";
    const float again = engine::SmoothDamp(first, 5, v, 0.08f, 0.02f);
    EXPECT_GT(first - again, 10.5f - first) << "the second step is longer: it eases in";
}

TEST(SmoothDamp, ZeroTimeStepChangesNothing) {
    float v = 1.5f;
    EXPECT_EQ(engine::SmoothDamp(2, 8, v, 0.1f, 0), 2.0f);
    EXPECT_EQ(v, 1.5f);
}

TEST(SmoothDamp, MaxSpeedCapsTheStep) {
    float v = 0, x = 0;
    for (int i = 0; i < 10; ++i) x = engine::SmoothDamp(x, 100, v, 0.05f, 0.1f, 2.0f);
    EXPECT_LE(x, 2.0f + 1e-4f) << "at most 2 units per second over one second";
}

}  // namespace
