// The auto-fight without a scene: damage and the overflow into San, the attack timing at each
// speed, the curator's first blow, one end per fight, the skip, and the speed button.
#include "combat/model/combat_fight.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Makes a curator at full health, since hp fills both hp and maxHp. A case that needs a wounded
// curator, or one at 0 HP, must overwrite hp afterwards. atkSpeed is the wait in seconds before an
// attack begins, so a larger number means a slower fighter.
CombatEntity Curator(float hp, int san, float atk = 10, float atkSpeed = 1, int maxSan = 100) {
    CombatEntity e;
    e.name = "第1任馆主";
    e.hp = e.maxHp = hp;
    e.san = san;
    e.maxSan = maxSan;
    e.atk = atk;
    e.atkSpeed = atkSpeed;
    e.isPlayer = true;
    return e;
}

// Builds the monster through ForMonster as the game table would, then puts the float hp and atk
// back, because the row holds whole numbers only. Without that, an attack of 10.9 would reach the
// fight as 10 and the case about a fraction of overflow would test nothing.
CombatEntity Beast(float hp, float atk, float atkSpeed = 1.6f) {
    MonsterDetails row;
    row.code = 5001;
    row.name = "蹒跚的信徒";
    row.hp = static_cast<int>(hp);
    row.atk = static_cast<int>(atk);
    row.atkSpeed = atkSpeed;
    CombatEntity e = CombatEntity::ForMonster(row);
    e.hp = e.maxHp = hp;
    e.atk = atk;
    return e;
}

// Attack clips last 0.5 s and die clips 0.8 s. A blow lands at the end of its attack clip, so with
// these clips a fighter with interval t first hits at t + 0.5, and the fight ends 0.8 s after the
// death.
const CombatClips kClips = CombatClips::Same(0.5f, 0.8f);

// Keeps the blows of both sides in event order. Tests that count one side's hits give the other
// side a long interval so that it stays silent.
std::vector<CombatEvent> Hits(const std::vector<CombatEvent>& all) {
    std::vector<CombatEvent> out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out),
                 [](const CombatEvent& e) { return e.kind == CombatEventKind::Hit; });
    return out;
}

int Count(const std::vector<CombatEvent>& all, CombatEventKind kind) {
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [kind](const CombatEvent& e) { return e.kind == kind; }));
}

// Each row runs one monster blow. With 20 HP and San 10, a hit of 30 empties HP, the overflow of
// 10 empties San, and only then is the curator dead. With 30 HP the same hit leaves 0 HP and San
// 10, and the curator lives on.
TEST(CombatDamage, HpFirstThenTheOverflowComesOutOfSan) {
    struct Case {
        const char* what;
        float hp;
        int san;
        float hit;
        float hpAfter;
        int sanAfter;
        bool dies;
    } cases[] = {
        {"a hit of 30 at 90 HP", 90, 10, 30, 60, 10, false},
        {"a hit of 30 at 20 HP takes the last 10 San", 20, 10, 30, 0, 0, true},
        {"at 0 HP a hit of 12 comes wholly out of San 50", 0, 50, 12, 0, 38, false},
        {"a hit that leaves exactly 0 HP with San left", 30, 10, 30, 0, 10, false},
        {"a fraction of overflow is not counted", 10, 5, 10.9f, 0, 5, false},
        {"the overflow never takes San below 0", 10, 3, 50, 0, 0, true},
        {"a negative attack heals nobody", 40, 10, -15, 40, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A curator who never hits back in time takes exactly one monster blow.
        CombatEntity weak = Curator(100, c.san, 0, 100);
        CombatFight f2;
        // Set after the helper so that maxHp stays 100 and a row may start at 0 HP.
        weak.hp = c.hp;
        f2.Start(weak, Beast(50, c.hit, 1), kClips, kClips);
        // A blow due exactly at the end of the step counts as landed. The next one is due a full
        // cycle later, at 3.0 s, so the step holds just one.
        auto events = f2.Step(1.5f);  // the monster's first hit lands at 1 + 0.5
        EXPECT_FLOAT_EQ(f2.Player().hp, c.hpAfter);
        EXPECT_EQ(f2.Player().san, c.sanAfter);
        EXPECT_EQ(f2.Of(CombatSide::Player).isDead, c.dies);
        EXPECT_EQ(Count(events, CombatEventKind::Died), c.dies ? 1 : 0);
        // Even the attack of -15 must give a Hit event, and stopping here on a wrong count
        // protects the index below.
        ASSERT_EQ(Hits(events).size(), 1u);
        EXPECT_GE(Hits(events)[0].shownDamage, 0);
    }
}

// The monster has no San to fall back on, so 0 HP kills it. Blows at 1.5 s and 3.0 s take 50 to 25
// to 0, and the die clip then runs to 3.8 s. The monster's own first blow would come at 10.5 s,
// too late to matter.
TEST(CombatDamage, AMonsterAtExactlyZeroDiesAndTheWinIsReportedAfterItsDieClip) {
    CombatFight fight;
    fight.Start(Curator(100, 50, 25, 1), Beast(50, 5, 10), kClips, kClips);
    auto events = fight.Step(1.5f);  // first curator hit: 25 left
    EXPECT_FLOAT_EQ(fight.Monster().hp, 25);
    events = fight.Step(1.5f);  // second: exactly 0
    EXPECT_FLOAT_EQ(fight.Monster().hp, 0);
    EXPECT_TRUE(fight.Of(CombatSide::Monster).isDead);
    EXPECT_FALSE(fight.Ended());
    // 0.79 s is just short of the 0.8 s die clip, and the next 0.02 s crosses it. Between death
    // and end, isDead is true while Ended() is still false.
    events = fight.Step(0.79f);
    EXPECT_FALSE(fight.Ended());
    events = fight.Step(0.02f);
    EXPECT_TRUE(fight.Ended());
    EXPECT_TRUE(fight.PlayerWon());
    EXPECT_EQ(Count(events, CombatEventKind::Ended), 1);
}

TEST(CombatTiming, AtEachSpeedTheFirstHitLandsAtIntervalPlusClipOverTheSpeed) {
    for (float speed : {1.0f, 2.0f, 3.0f, 4.0f}) {
        SCOPED_TRACE(speed);
        const float frame = 0.01f;
        CombatFight fight;
        // The monster's first blow is due at 9.5 s, so the first hit seen by the loop is the
        // curator's.
        fight.Start(Curator(100, 50, 1, 1.2f), Beast(500, 1, 9), kClips, kClips);
        float real = 0;
        while (Hits(fight.Step(frame * speed)).empty()) real += frame;
        // The loop stops without counting the frame that produced the hit, so that frame is added
        // here. At speed 2 the total should be near 0.85 s.
        real += frame;
        // The hit lands in the frame that crosses (1.2 + 0.5) / speed seconds.
        EXPECT_NEAR(real, (1.2f + 0.5f) / speed, frame + 1e-4f);
    }
}

TEST(CombatTiming, TheSameFightGivesTheSameResultAtEverySpeedAndFrameRate) {
    const CombatEntity curator = Curator(50, 60, 9, 1.1f);
    const CombatEntity monster = Beast(120, 14, 1.6f);
    // The clips differ in length, so a clip choice that depended on the frame count would shift
    // the event times and fail the comparison below.
    const CombatClips curatorClips{{0.4f, 0.45f, 0.5f}, {0.9f, 1.0f, 1.1f}};
    const SimulatedFight base = SimulateFight(curator, monster, curatorClips, kClips, 1, 1.0f / 60);
    // The last argument skips the fight at time 0. Skipped fights get their own baseline because a
    // skip follows other rules than the timed fight and may end differently.
    const SimulatedFight skipped = SimulateFight(curator, monster, curatorClips, kClips, 1, 1.0f / 60, 0.0);
    // With no events in the baseline, the loop over events would pass without checking anything.
    ASSERT_FALSE(base.events.empty());
    for (float speed : {1.0f, 2.0f, 3.0f, 4.0f})
        for (float frame : {1.0f / 30, 1.0f / 60, 1.0f / 144}) {
            SCOPED_TRACE(testing::Message() << "x" << speed << " frame " << frame);
            const SimulatedFight r = SimulateFight(curator, monster, curatorClips, kClips, speed, frame);
            EXPECT_EQ(r.playerWin, base.playerWin);
            EXPECT_FLOAT_EQ(r.playerHp, base.playerHp);
            EXPECT_EQ(r.playerSan, base.playerSan);
            EXPECT_FLOAT_EQ(r.monsterHp, base.monsterHp);
            ASSERT_EQ(r.events.size(), base.events.size());
            for (std::size_t i = 0; i < r.events.size(); ++i) {
                EXPECT_EQ(r.events[i].kind, base.events[i].kind);
                EXPECT_EQ(r.events[i].side, base.events[i].side);
                // Event times must be the moment a thing was due in fight time. The end of the
                // frame that noticed it would differ between 1/30 and 1/144.
                EXPECT_FLOAT_EQ(r.events[i].time, base.events[i].time);
            }
            // Skipped at the start, the result is the same at every speed too.
            const SimulatedFight s = SimulateFight(curator, monster, curatorClips, kClips, speed, frame, 0.0);
            EXPECT_EQ(s.playerWin, skipped.playerWin);
            EXPECT_FLOAT_EQ(s.playerHp, skipped.playerHp);
            EXPECT_EQ(s.playerSan, skipped.playerSan);
        }
}

TEST(CombatTiming, TheCuratorsBlowComesFirstWhenBothLandAtOnce) {
    // Same interval and clip: both hits are due at 1.5 s; the curator's kills first, so the
    // monster's pending blow never lands.
    CombatFight fight;
    // Either blow would kill: 100 against the monster's 50 HP, and 100 against 20 HP plus San 10.
    // The order alone decides who wins.
    fight.Start(Curator(20, 10, 100, 1), Beast(50, 100, 1), kClips, kClips);
    auto events = fight.Step(2);
    const auto hits = Hits(events);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].side, CombatSide::Player);
    EXPECT_FLOAT_EQ(fight.Player().hp, 20);
    fight.Step(1);
    EXPECT_TRUE(fight.Ended());
    EXPECT_TRUE(fight.PlayerWon());
}

TEST(CombatEnd, OneEndPerFightAndNothingAfterIt) {
    CombatFight fight;
    // The monster hits at 0.6 s for 100 against 10 HP and San 1, so the curator dies before the
    // first blow at 5.5 s. The fight is over at 1.4 s, and the 20 s stepped below leave ample time
    // for a second end to show up.
    fight.Start(Curator(10, 1, 1, 5), Beast(50, 100, 0.1f), kClips, kClips);
    std::vector<CombatEvent> all;
    for (int i = 0; i < 400; ++i) {
        auto e = fight.Step(0.05f);
        all.insert(all.end(), e.begin(), e.end());
    }
    EXPECT_EQ(Count(all, CombatEventKind::Died), 1);
    EXPECT_EQ(Count(all, CombatEventKind::Ended), 1);
    EXPECT_FALSE(fight.PlayerWon());
    EXPECT_TRUE(fight.Step(1).empty());
    // Skip is refused once anyone is dead, and after the end.
    EXPECT_FALSE(fight.Skip());
    CombatFight dying;
    dying.Start(Curator(10, 1, 1, 5), Beast(50, 100, 0.1f), kClips, kClips);
    dying.Step(0.65f);  // the monster's hit at 0.6 kills; its die clip is running
    ASSERT_TRUE(dying.Of(CombatSide::Player).isDead);
    EXPECT_FALSE(dying.Skip());
    EXPECT_FALSE(dying.Ended());
    // The refused skip must leave the die clip running, so the normal end still arrives, once.
    auto rest = dying.Step(2);
    EXPECT_EQ(Count(rest, CombatEventKind::Ended), 1);
}

// With a clip of 0 as well, an attack takes no time at all. Unless each one waits for the next
// step, a single Step could start attacks without end.
TEST(CombatTiming, AnIntervalOfZeroOrLessWaitsOneStepPerAttack) {
    for (float interval : {0.0f, -2.0f}) {
        SCOPED_TRACE(interval);
        CombatFight fight;
        fight.Start(Curator(100, 50, 1, interval), Beast(1000, 0, 50), CombatClips::Same(0, 0), kClips);
        int attacks = 0, hits = 0;
        for (int i = 0; i < 10; ++i) {
            auto e = fight.Step(0.016f);
            attacks += Count(e, CombatEventKind::AttackStarted);
            hits += static_cast<int>(Hits(e).size());
        }
        // Ten steps should give about ten attacks, and one either way is allowed for the start and
        // the finish.
        EXPECT_GE(attacks, 9);
        EXPECT_LE(attacks, 11);
        EXPECT_EQ(hits, attacks);
        // The curator's attack is 1, so the HP lost equals the number of hits, such as 990 left
        // after ten.
        EXPECT_FLOAT_EQ(fight.Monster().hp, 1000 - hits);
    }
}

TEST(CombatSanState, EventsWhenTheCuratorsStateChanges) {
    CombatFight fight;
    // 100 max San, 80 now (Good); HP 0: every hit comes from San.
    CombatEntity c = Curator(1, 80, 0, 100);
    fight.Start(c, Beast(50, 10, 1), kClips, kClips);
    EXPECT_EQ(fight.Of(CombatSide::Player).sanState, PlayerSanState::Good);
    auto events = fight.Step(1.5f);  // hp 1 - 10 → overflow 9: San 71, Confused
    EXPECT_EQ(fight.Player().san, 71);
    EXPECT_EQ(Count(events, CombatEventKind::SanStateChanged), 1);
    EXPECT_EQ(fight.Of(CombatSide::Player).sanState, PlayerSanState::Confused);
    // The border belongs to the better state: 25 of 100 is still Confused and 24 is not. A maximum
    // of 0 gives no ratio to judge by and counts as NearBreakdown, even with San 5.
    EXPECT_EQ(CombatSanState(24, 100), PlayerSanState::NearBreakdown);
    EXPECT_EQ(CombatSanState(25, 100), PlayerSanState::Confused);
    EXPECT_EQ(CombatSanState(5, 0), PlayerSanState::NearBreakdown);
}

// A skip ignores intervals and clips and trades blows until one side is at 0 HP. In the first row
// the curator falls from 20 to 5 to 0, the overflow of 10 leaves San 20, and San above 0 makes it
// a win although the monster still has 5 HP. Unlike a timed blow, the overflow may take San below
// 0, as 4 - 10 = -6 shows.
TEST(CombatSkip, StrictAlternationCuratorFirst) {
    struct Case {
        const char* what;
        float hp;
        int san;
        float atk;
        float monsterHp, monsterAtk;
        bool win;
        float hpAfter;
        int sanAfter;
        float monsterHpAfter;
    } cases[] = {
        {"monster 15, curator 5; monster 5, curator 0 with 10 from San 30", 20, 30, 10, 25, 15, true, 0, 20,
         5},
        {"the same at San 10 leaves 0: a loss", 20, 10, 10, 25, 15, false, 0, 0, 5},
        {"the overflow has no lower bound here", 20, 4, 10, 25, 15, false, 0, -6, 5},
        {"the curator kills first", 5, 10, 30, 25, 100, true, 5, 10, 0},
        {"at 0 HP with San left: a win at once", 0, 7, 10, 25, 15, true, 0, 7, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CombatFight fight;
        CombatEntity cur = Curator(100, c.san, c.atk);
        cur.hp = c.hp;
        fight.Start(cur, Beast(c.monsterHp, c.monsterAtk), kClips, kClips);
        auto end = fight.Skip();
        ASSERT_TRUE(end);
        EXPECT_EQ(end->kind, CombatEventKind::Ended);
        EXPECT_EQ(end->playerWin, c.win);
        EXPECT_FLOAT_EQ(fight.Player().hp, c.hpAfter);
        EXPECT_EQ(fight.Player().san, c.sanAfter);
        EXPECT_FLOAT_EQ(fight.Monster().hp, c.monsterHpAfter);
        EXPECT_TRUE(fight.Ended());
        EXPECT_FALSE(fight.Skip());  // once per fight
        // The end is handed over only as Skip's return value. A caller that drops it will not get
        // it from a later Step.
        EXPECT_TRUE(fight.Step(5).empty());
    }
    // Neither side can hurt the other: the exchange still ends.
    CombatFight harmless;
    // Attacks of 0 and -3 change nothing, so plain alternation would never stop. Only the fact
    // that Skip returns an end is checked, not who wins.
    harmless.Start(Curator(10, 10, 0), Beast(10, -3), kClips, kClips);
    ASSERT_TRUE(harmless.Skip());
}

// The unlocked number is the highest index the button may reach, and index 0 is x1. Starting at
// index 2 with 3 unlocked, the presses give x4, x1, x2. With 0 unlocked the press is refused and
// the label stays x1.
TEST(CombatSpeed, TheButtonCyclesAsFarAsUnlockedAndTheStoredIndexIsClamped) {
    struct Case {
        int unlocked;
        int start;
        std::vector<const char*> labels;  // after each press
        bool locked;
    } cases[] = {
        {0, 0, {"x1", "x1"}, true},
        {1, 0, {"x2", "x1", "x2"}, false},
        {2, 0, {"x2", "x3", "x1"}, false},
        {3, 2, {"x4", "x1", "x2"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlocked);
        CombatSpeedControl speed{c.start};
        for (const char* label : c.labels) {
            EXPECT_EQ(speed.Expedite(c.unlocked), !c.locked);
            EXPECT_EQ(speed.Label(), label);
        }
    }
    // ClampIndex takes the stored index first and the unlocked one second. Index 2 is within 3 and
    // gives speed 3, while an unlocked value below 0 still yields the valid index 0.
    CombatSpeedControl remembered{CombatSpeedControl::ClampIndex(2, 3)};
    EXPECT_FLOAT_EQ(remembered.CombatSpeed(), 3);
    EXPECT_EQ(CombatSpeedControl::ClampIndex(7, 3), 3);
    EXPECT_EQ(CombatSpeedControl::ClampIndex(-4, 3), 0);
    EXPECT_EQ(CombatSpeedControl::ClampIndex(3, 1), 1);  // above what the adverts unlocked
    EXPECT_EQ(CombatSpeedControl::ClampIndex(2, -1), 0);
}

}  // namespace
