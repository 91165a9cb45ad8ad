// Monster rules without a scene: reach, the button's nearest monster, kill rewards, the orb's
// motion and the curves and texts of the damage numbers.
#include "combat/model/monster_rules.hpp"

#include <gtest/gtest.h>

using namespace monster_rules;

namespace {

TEST(MonsterReach, DistanceSightAndFacing) {
    EXPECT_TRUE(WithinRange({0, 0}, {1.5f, 0}, 1.5f));
    EXPECT_FALSE(WithinRange({0, 0}, {1.5f, 0.01f}, 1.5f));
    const engine::Vec2 d = SightDirection({1, 1}, {4, 5});
    EXPECT_FLOAT_EQ(d.x, 0.6f);
    EXPECT_FLOAT_EQ(d.y, 0.8f);
    EXPECT_EQ(SightDirection({1, 1}, {1, 1.000001f}), (engine::Vec2{}));
    EXPECT_TRUE(FacesRight(3, 3));
    EXPECT_FALSE(FacesRight(2.9f, 3));
}

TEST(MonsterReach, TheNearestPassiveMonsterKeepsTheButtonAndTheFirstWinsATie) {
    NearestPicker none;
    EXPECT_FALSE(none.Best());
    NearestPicker p;
    p.Offer(0, 4);
    p.Offer(1, 1);
    p.Offer(2, 1);  // as close as the current: the first met keeps it
    p.Offer(3, 2);
    EXPECT_EQ(p.Best(), 1);
}

TEST(MonsterKill, SanChanceAtTheDrawBossProgressAndTheOrb) {
    MonsterDetails row;
    row.sanReward = 3;
    row.sanProbability = 0.3f;
    EXPECT_EQ(SanRewardFor(row, 0.2), 3);
    EXPECT_EQ(SanRewardFor(row, static_cast<double>(0.3f)), 3);  // at exactly the chance
    EXPECT_EQ(SanRewardFor(row, 0.31), 0);
    row.sanProbability = 0;
    EXPECT_EQ(SanRewardFor(row, 0.0), 3);  // a draw of 0 passes even a chance of 0
    EXPECT_EQ(SanRewardFor(row, 0.0001), 0);

    struct Case {
        int before;
        MonsterType type;
        int after;
    } cases[] = {{0, MonsterType::Boss, 1},
                 {2, MonsterType::Boss, 3},
                 {3, MonsterType::Boss, 3},
                 {1, MonsterType::Normal, 1},
                 {5, MonsterType::Boss, 3}};
    for (const Case& c : cases) EXPECT_EQ(BossProgressAfterKill(c.before, c.type), c.after) << c.before;

    EXPECT_EQ(OrbFor(10, 3), OrbKind::HpSan);
    EXPECT_EQ(OrbFor(10, 0), OrbKind::Hp);
    EXPECT_EQ(OrbFor(0, 3), OrbKind::San);
    EXPECT_EQ(OrbFor(0, 0), OrbKind::None);
    EXPECT_EQ(OrbFor(-2, 0), OrbKind::None);
}

TEST(RecoverOrbMotion, DampedFollowReachesTheTargetWithoutOvershoot) {
    engine::Vec2 pos{0, 0}, vel{};
    const engine::Vec2 target{2, -1};
    float maxX = 0;
    for (int i = 0; i < 120; ++i) {
        pos = SmoothDamp(pos, target, vel, 0.2f, 1.0f / 60);
        maxX = std::max(maxX, pos.x);
    }
    EXPECT_NEAR(pos.x, 2, 1e-3);
    EXPECT_NEAR(pos.y, -1, 1e-3);
    EXPECT_LE(maxX, 2.0f);
    EXPECT_FLOAT_EQ(EaseInOut(-1), 0);
    EXPECT_FLOAT_EQ(EaseInOut(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(EaseInOut(2), 1);
}

TEST(DamageNumbers, SpriteTextsNeverBroken) {
    EXPECT_EQ(FightNumberText(27), "<sprite=10><sprite=2><sprite=7>");
    EXPECT_EQ(FightNumberText(0), "<sprite=10><sprite=0>");
    EXPECT_EQ(FightNumberText(-5), "<sprite=10><sprite=0>");
    EXPECT_EQ(DigitSprites("1"), "<sprite=1>");
    EXPECT_EQ(DigitSprites("-1a2"), "<sprite=1><sprite=2>");
    EXPECT_EQ(DigitSprites(""), "");
}

TEST(DamageNumbers, AFightNumberPopsRisesAndFadesInFightTime) {
    const FloatingTextCurve c;
    // At 2x a quarter second of real time is half a second of fight time: full size.
    EXPECT_FLOAT_EQ(c.At(0.25f * 2).scale, 1.35f);
    EXPECT_FLOAT_EQ(c.At(0.25f).scale, 1.35f / 2);
    EXPECT_FLOAT_EQ(c.At(0.5f).rise, 30);
    EXPECT_FLOAT_EQ(c.At(1.0f).alpha, 1);
    EXPECT_FLOAT_EQ(c.At(1.25f).alpha, 0.5f);
    EXPECT_NEAR(c.At(1.25f).scale, 1.175f, 1e-5);
    EXPECT_FALSE(c.At(0.74f * 2).done);
    EXPECT_TRUE(c.At(0.75f * 2).done);  // gone after 0.75 s of real time at 2x
}

TEST(DamageNumbers, APoisonPopupArcsUnderGravityAndIsGoneAfterItsLife) {
    const DamagePopupCurve c;
    const PopupPose early = c.At(0.1f, 0.5f), top = c.At(4.0f / 12, 0.5f), late = c.At(0.79f, 0.5f);
    EXPECT_GT(top.offset.y, early.offset.y);  // rises to v/g
    EXPECT_LT(late.offset.y, top.offset.y);   // then falls back
    EXPECT_FLOAT_EQ(early.offset.x, 0.05f);
    EXPECT_FLOAT_EQ(c.At(0.16f, 0).scale, 1.4f);
    EXPECT_FLOAT_EQ(c.At(0.4f, 0).alpha, 1);
    EXPECT_NEAR(c.At(0.64f, 0).alpha, 0.5f, 1e-5);
    EXPECT_FALSE(c.At(0.79f, 0).done);
    EXPECT_TRUE(c.At(0.8f, 0).done);
}

}  // namespace
