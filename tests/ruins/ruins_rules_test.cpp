// The run's per-frame rules: the circle, facing, movement, the joystick, poison and San states.
#include "ruins/model/ruins_rules.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "core/model/settings.hpp"

namespace {

TEST(PoisonCircleRules, RadiiAndCloseTimeOfA40x55Map) {
    // The corner farthest from this centre is (40, 55), so R = hypot(29.5, 42.5), about 51.74.
    const RuinsVec2 c{10.5f, 12.5f};
    const float R = GetMinRadiusToCoverMap(c, 40, 55);
    EXPECT_FLOAT_EQ(R, std::hypot(40 - 10.5f, 55 - 12.5f));
    PoisonCircleModel m;
    m.SetPoisonInfo(c, R + 10, R);
    EXPECT_FLOAT_EQ(m.maxRadius, R);
    // The speed is half of what would bring R + 10 down to 2 in 60 s, here about 0.498 per second.
    // The circle starts at R, though, so closing takes (R - 2) / speed, about 99.9 s, which is
    // what CloseSeconds must return.
    EXPECT_FLOAT_EQ(m.speed, (R + 10 - 2) / 60 * 0.5f);
    EXPECT_FLOAT_EQ(PoisonCircleModel::CloseSeconds(R), 120 * (R - 2) / (R + 8));
    // Stepping through the whole close time lands on the end radius, and stays there.
    const float close = PoisonCircleModel::CloseSeconds(R);
    // The extra 5 s would take the radius below 2 if Step didn't stop there.
    for (float t = 0; t < close + 5; t += 0.02f) m.Step(0.02f, true, false);
    EXPECT_FLOAT_EQ(m.currentRadius, 2);
}

TEST(PoisonCircleRules, HoldsStillWhileFrozenOrCalm) {
    PoisonCircleModel m;
    m.SetPoisonInfo({5, 5}, 30, 20);
    struct Case {
        bool shrinking, frozen;
        float expected;
    } cases[] = {{false, false, 20}, {true, true, 20}, {true, false, 20 - m.speed}};
    for (const Case& c : cases) {
        // Each case steps its own copy, so all of them start from radius 20.
        PoisonCircleModel copy = m;
        copy.Step(1.0f, c.shrinking, c.frozen);
        EXPECT_FLOAT_EQ(copy.currentRadius, c.expected) << c.shrinking << c.frozen;
    }
    // A fight in the middle resumes where it stopped.
    m.Step(1, true, false);
    m.Step(5, true, true);
    m.Step(1, true, false);
    EXPECT_FLOAT_EQ(m.currentRadius, 20 - 2 * m.speed);
}

TEST(PoisonCircleRules, CircleWithoutExtentNeitherDividesByZeroNorLeavesAnyoneOutside) {
    PoisonCircleModel m;
    // With a maximum of 0 the ratio would be 0 / 0, so GetRatio has to answer 1. A point at
    // distance 1 still counts as outside.
    m.SetPoisonInfo({0, 0}, 10, 0);  // covering radius 0
    EXPECT_FLOAT_EQ(m.GetRatio(), 1);
    EXPECT_TRUE(m.IsOutside({1, 0}));
    m.SetPoisonInfo({0, 0}, 15, 5);
    // (3, 4) is exactly 5 from the centre, so the edge itself counts as inside; (3, 4.1) is about
    // 5.08 away and is outside.
    EXPECT_FALSE(m.IsOutside({3, 4}));
    EXPECT_TRUE(m.IsOutside({3, 4.1f}));
}

TEST(ExplorerRules, FacingTable) {
    struct Case {
        RuinsVec2 input;
        Direction before, after;
    } cases[] = {
        {{-1, 0}, Direction::right, Direction::left}, {{0.3f, -1}, Direction::left, Direction::right},
        {{0, 1}, Direction::left, Direction::right},  {{0, -1}, Direction::right, Direction::left},
        {{0, 0}, Direction::left, Direction::left},   {{0, 0}, Direction::right, Direction::right},
    };
    // A sideways part decides alone, so (0.3, -1) faces right. Without one, up turns right and
    // down turns left, and no input keeps the old facing.
    for (const Case& c : cases)
        EXPECT_EQ(FacingFor(c.input, c.before), c.after) << c.input.x << "," << c.input.y;
}

TEST(ExplorerRules, JoystickDeadZoneAndFullSpeed) {
    const float maxRadius = 100, speed = ExplorerSpeed(1);
    // There is no partial speed: 0.05 and 0.09 lie in the dead zone and give 0, while 0.2 already
    // gives full speed. A pull of 3.0, past the rim, is cut to length 1 and is no faster.
    struct Case {
        float deflection;  // fraction of maxRadius along x
        float speed;
    } cases[] = {{0.05f, 0}, {0.09f, 0}, {0.2f, speed}, {1.0f, speed}, {3.0f, speed}};
    for (const Case& c : cases) {
        const JoystickReading r = ReadJoystick({c.deflection * maxRadius, 0}, maxRadius);
        EXPECT_LE(r.direction.SqrLength(), 1.0001f);
        const RuinsVec2 input = ChooseMoveInput({0, 0}, r.direction);
        const RuinsVec2 v = MoveVelocity(input, speed);
        EXPECT_NEAR(std::sqrt(v.SqrLength()), c.speed, 1e-4f) << c.deflection;
    }
    // The keys drive when the stick rests, and a zero-sized stick reads nothing.
    EXPECT_EQ(ChooseMoveInput({1, 0}, RuinsVec2{0.05f, 0}), (RuinsVec2{1, 0}));
    EXPECT_EQ(ReadJoystick({50, 50}, 0).direction, (RuinsVec2{0, 0}));
}

TEST(ExplorerRules, SpeedFollowsTheMoveUnlock) {
    EXPECT_FLOAT_EQ(ExplorerSpeed(1), 3);
    EXPECT_FLOAT_EQ(ExplorerSpeed(1.5f), 4.5f);
    EXPECT_FLOAT_EQ(ExplorerSpeed(2), 6);
    // The input has length 0.5, yet the result has the full speed of 6: only the direction of the
    // input counts.
    const RuinsVec2 v = MoveVelocity({0.3f, 0.4f}, ExplorerSpeed(2));
    EXPECT_NEAR(std::sqrt(v.SqrLength()), 6, 1e-5f);
}

TEST(ExplorerRules, PoisonTicksEveryIntervalOutsideTheCircle) {
    struct Case {
        const char* name;
        int san;
        bool inPoison;
        int ticks;  // damage ticks over 4.6 s of 0.1 s frames
    } cases[] = {{"in the poison", 50, true, 3},
                 {"safe", 50, false, 0},
                 {"no San, safe", 0, false, 0},
                 {"no San, in the poison", 0, true, 3}};
    // A new ticker per case, so no time carries over. San 50 and San 0 give the same counts, so
    // only the poison drives the clock.
    for (const Case& c : cases) {
        PoisonTicker t;
        int ticks = 0;
        for (int i = 0; i < 46; ++i) ticks += t.Tick(0.1f, c.san, c.inPoison) ? 1 : 0;
        EXPECT_EQ(ticks, c.ticks) << c.name;
    }
    // Leaving the poison restarts the clock.
    PoisonTicker t;
    // The poisoned frames add up to 1.5 s, 14 before the safe frame and 1 after it. The safe frame
    // drops the first 1.4 s, so the last call has only 0.1 s on the clock.
    for (int i = 0; i < 14; ++i) t.Tick(0.1f, 50, true);
    t.Tick(0.1f, 50, false);
    EXPECT_FALSE(t.Tick(0.1f, 50, true));
}

TEST(ExplorerRules, SanStateLinesAtTheThresholds) {
    PlayerInfo p;
    p.maxSanValue = 100;
    struct Case {
        int from, to;
        std::optional<ExploreLogType> line;
    } cases[] = {
        {80, 74, ExploreLogType::SanConfusion},
        {75, 74, ExploreLogType::SanConfusion},
        {30, 24, ExploreLogType::SuggestRetreat},
        {20, 30, ExploreLogType::SanRecoverMinor},
        {80, 20, std::nullopt},
        {30, 80, std::nullopt},
        {76, 75, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SanStateLog(p.GetPlayerStates(c.from), p.GetPlayerStates(c.to)), c.line)
            << c.from << "->" << c.to;
    EXPECT_EQ(SanAnimationName("move", PlayerSanState::Good), "move");
    EXPECT_EQ(SanAnimationName("idle", PlayerSanState::NearBreakdown), "idle3");
    EXPECT_EQ(SanAnimationName("die", PlayerSanState::Confused), "die2");
    // A maximum of 0 allows no meaningful share, and the answer must then be the worst state, not
    // Good.
    p.maxSanValue = 0;
    EXPECT_EQ(p.GetPlayerStates(10), PlayerSanState::NearBreakdown);
}

TEST(MapViewRules, ExplorerAtTheMiddleHasNoOffset) {
    // The y counts from half a cell further up: 27 is taken as 27.5 of 55, the middle, so the
    // offset is 0. In the next case -0.5 is taken as 0, the map's edge, which gives half the view
    // size, 250.
    EXPECT_EQ(MiniMapOffset({20, 27.5f - 0.5f}, 40, 55, {500, 500}), (RuinsVec2{0, 0}));
    const RuinsVec2 o = MiniMapOffset({0, -0.5f}, 40, 55, {500, 500});
    EXPECT_FLOAT_EQ(o.x, 250);
    EXPECT_FLOAT_EQ(o.y, 250);
    // A map without size must give no offset instead of a division by zero.
    EXPECT_EQ(MiniMapOffset({3, 3}, 0, 0, {500, 500}), (RuinsVec2{0, 0}));
    EXPECT_EQ(FullMapDot({20, 27}, 40, 55, {800, 1100}), (RuinsVec2{0, 0}));
    // The longer side is fitted to 500, so 1440 by 1920 shrinks to 375 by 500. A smaller image
    // isn't enlarged, and with the flag off the scale stays 1.
    EXPECT_FLOAT_EQ(FullMapScale(1440, 1920, true), 500.0f / 1920);
    EXPECT_FLOAT_EQ(FullMapScale(320, 480, true), 1);
    EXPECT_FLOAT_EQ(FullMapScale(1440, 1920, false), 1);
}

}  // namespace
