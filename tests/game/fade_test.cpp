/*
 * Drives the screen fader through SceneControllerManager and checks its timing, its alpha and when
 * it blocks input. FadeUser starts a fade and awaits it, raising a flag on resume; the fixture
 * settles the login screen first and can measure the game time until that flag rises. One test
 * starts DoFade directly, and the last checks the plain arithmetic without a runtime. The fader is
 * shared state, so a test sets its alpha before its first fade.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/runtime/time.hpp"
#include "flow_fixture.hpp"

namespace {

// A component whose routines await the controller's fades, as other screens do.
class FadeUser : public engine::Component {
  public:
    bool done = false;
    engine::Routine Run(bool in, float duration) {
        auto& c = *SceneControllerManager::Instance();
        engine::Routine fade = in ? c.FadeIn(duration) : c.FadeOut(duration);
        co_await fade;
        done = true;
    }
};

class FadeTest : public FlowFixture {
  protected:
    void SetUp() override {
        FlowFixture::SetUp();
        StartServices();
        ASSERT_TRUE(Settle());  // login shown, fader transparent
        user = engine::SceneManager::PersistentScene().CreateObject("FadeUser")->AddComponent<FadeUser>();
    }
    // Seconds of game time until the awaiting routine resumes.
    double TimeFade(bool in, float duration) {
        // Left true by an earlier fade, the flag would end the wait below at once and give a time
        // near zero.
        user->done = false;
        double start = engine::Time::timeAsDouble();
        user->StartRoutine(user->Run(in, duration));
        EXPECT_TRUE(rt->RunUntil([&] { return user->done; }, 600));
        return engine::Time::timeAsDouble() - start;
    }
    FadeUser* user = nullptr;
};

TEST_F(FadeTest, FadeTakesItsDurationAndNonPositiveDurationsTakeOneSecond) {
    struct Case {
        float duration;
        double expected;
    };
    const double frame = engine::Time::kHeadlessFrameStep;
    for (const auto& c : {Case{0.5f, 0.5}, Case{2.0f, 2.0}, Case{0.0f, 1.0}, Case{-3.0f, 1.0}}) {
        SCOPED_TRACE(c.duration);
        // A fade out leaves alpha at 1; without this reset the next case would start at its target
        // and end at once.
        Fader().alpha = 0;
        double took = TimeFade(false, c.duration);
        EXPECT_NEAR(took, c.expected, 2.5 * frame);
        EXPECT_EQ(Fader().alpha, 1.0f);
    }
}

TEST_F(FadeTest, FadingToBlackBlocksInputAndFadingInReleasesIt) {
    Fader().alpha = 0;
    Fader().blocksRaycasts = false;
    user->StartRoutine(user->Run(false, 1.0f));
    rt->Step(3);
    EXPECT_TRUE(Fader().blocksRaycasts);  // blocked while it runs
    EXPECT_GT(Fader().alpha, 0.0f);
    EXPECT_LT(Fader().alpha, 1.0f);
    ASSERT_TRUE(rt->RunUntil([&] { return user->done; }));
    EXPECT_TRUE(Fader().blocksRaycasts);
    TimeFade(true, 0.2f);
    EXPECT_EQ(Fader().alpha, 0.0f);
    EXPECT_FALSE(Fader().blocksRaycasts);
}

TEST_F(FadeTest, NewFadeTakesOverFromTheAlphaReachedAndTheEarlierWaiterGoesOn) {
    Fader().alpha = 0;
    user->StartRoutine(user->Run(false, 1.0f));
    // Half of a one-second fade gives an alpha near 0.5; the wide bounds only make sure it is
    // midway.
    rt->RunFor(0.5);
    float reached = Fader().alpha;
    ASSERT_GT(reached, 0.3f);
    ASSERT_LT(reached, 0.7f);

    auto* second = engine::SceneManager::PersistentScene().CreateObject("Second")->AddComponent<FadeUser>();
    // No frame passes before the next check, so the new fade must take its first step inside this
    // call.
    second->StartRoutine(second->Run(true, 1.0f));
    // The fade out stopped where it was and the new fade in moves down from there.
    EXPECT_LT(Fader().alpha, reached);
    EXPECT_TRUE(rt->RunUntil([&] { return user->done; }, 5));  // the superseded waiter is released
    rt->RunFor(0.1);
    EXPECT_LT(Fader().alpha, reached - 0.05f);
    ASSERT_TRUE(rt->RunUntil([&] { return second->done; }));
    EXPECT_EQ(Fader().alpha, 0.0f);
}

// Already at the target: the fade ends in the frame it starts, input follows the target alone.
TEST_F(FadeTest, FadeWithinAThousandthOfItsTargetEndsAtOnce) {
    struct Case {
        float startAlpha;
        float target;
        bool blocking;
    };
    // The last two cases both move up but lie on either side of 0.01: a target of 0.0105 blocks
    // input and 0.0099 does not, so the direction of the fade does not decide it.
    for (const auto& c : {Case{0.0005f, 0.0f, false}, Case{0.9995f, 1.0f, true}, Case{0.01f, 0.0105f, true},
                          Case{0.0091f, 0.0099f, false}}) {
        SCOPED_TRACE(c.startAlpha);
        Fader().alpha = c.startAlpha;
        // Starts from the opposite value, so the check passes only if the fade sets the flag
        // itself.
        Fader().blocksRaycasts = !c.blocking;
        auto handle = Controller().StartRoutine(Controller().DoFade(c.target, 1.0f));
        EXPECT_FALSE(handle.IsRunning());
        EXPECT_EQ(Fader().alpha, c.target);
        EXPECT_EQ(Fader().blocksRaycasts, c.blocking);
    }
}

TEST(FadeArithmetic, ApproximatelyAndMoveTowardsFollowTheUsualRules) {
    EXPECT_TRUE(SceneControllerManager::Approximately(1.0f, 1.0f + 5e-7f));
    EXPECT_FALSE(SceneControllerManager::Approximately(1.0f, 1.00001f));
    // Near zero a gap of seven of the smallest floats still counts as equal, while 1e-30 does not:
    // the tolerance shrinks with the values.
    EXPECT_TRUE(SceneControllerManager::Approximately(0.0f, std::numeric_limits<float>::denorm_min() * 7));
    EXPECT_FALSE(SceneControllerManager::Approximately(0.0f, 1e-30f));
    struct Case {
        float current, target, step, expected;
    };
    // The last two steps would overshoot, to 1.05 and -0.08, and stop at the target instead.
    for (const auto& c : {Case{0.5f, 1.0f, 0.1f, 0.6f}, Case{0.5f, 0.0f, 0.1f, 0.4f},
                          Case{0.95f, 1.0f, 0.1f, 1.0f}, Case{0.02f, 0.0f, 0.1f, 0.0f}}) {
        EXPECT_FLOAT_EQ(SceneControllerManager::MoveTowards(c.current, c.target, c.step), c.expected);
    }
    EXPECT_EQ(SceneControllerManager::GetActualDuration(0.3f), 0.3f);
    EXPECT_EQ(SceneControllerManager::GetActualDuration(0.0f), 1.0f);
    EXPECT_EQ(SceneControllerManager::GetActualDuration(-2.0f), 1.0f);
}

}  // namespace
