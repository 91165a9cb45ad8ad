/*
 * Runs a two-sided fight on its own clock and reports what happened as an ordered list of events.
 * Start puts both sides into a wait; each Step moves the clock forward, while Transition switches
 * a side between waiting and attacking and Land applies the blow once the attack clip has run out.
 * Skip replaces this timing with a plain exchange of blows, and both routes finish through End.
 * SimulateFight drives the same calls frame by frame without a panel, with speed applied to the
 * seconds passed into Step.
 */
#include "combat/model/combat_fight.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

CombatEntity CombatEntity::ForCurator(const PlayerInfo& info) {
    CombatEntity e;
    e.name = info.Name();
    e.hp = e.maxHp = info.TotalHp();
    e.san = info.sanValue;
    e.maxSan = info.maxSanValue;
    e.atk = info.TotalAtk();
    // Used as the wait in fight seconds between attacks, so a larger value means a slower fighter.
    e.atkSpeed = info.TotalAtkSpeed();
    e.isPlayer = true;
    return e;
}

CombatEntity CombatEntity::ForMonster(const MonsterDetails& row) {
    CombatEntity e;
    e.name = row.name;
    e.details = row;
    // Land needs both hp at 0 and san below 1 for a death, so a san of 0 makes a monster die as
    // soon as its hp is gone.
    e.san = 0;
    e.hp = e.maxHp = static_cast<float>(row.hp);
    e.atk = static_cast<float>(row.atk);
    e.atkSpeed = row.atkSpeed;
    e.isPlayer = false;
    return e;
}

// Both bounds belong to the better state: with maxSan 40, san 30 is Good, 29 and 10 are Confused,
// 9 is NearBreakdown. A maxSan of 0 or less skips the division.
PlayerSanState CombatSanState(int san, int maxSan) {
    if (maxSan <= 0) return PlayerSanState::NearBreakdown;
    const float ratio = static_cast<float>(san) / static_cast<float>(maxSan);
    if (ratio >= 0.75f) return PlayerSanState::Good;
    if (ratio >= 0.25f) return PlayerSanState::Confused;
    return PlayerSanState::NearBreakdown;
}

namespace {
CombatSide Other(CombatSide s) { return s == CombatSide::Player ? CombatSide::Monster : CombatSide::Player; }
// Index into the attack and die clip lengths. The curator's follows the san state, a monster's is
// 0.
std::size_t Suffix(const CombatFight::Side& s) {
    return s.entity.isPlayer ? static_cast<std::size_t>(s.sanState) : 0;
}
}  // namespace

void CombatFight::Start(CombatEntity player, CombatEntity monster, CombatClips playerClips,
                        CombatClips monsterClips) {
    sides_[0] = Side{};
    sides_[1] = Side{};
    sides_[0].entity = std::move(player);
    sides_[0].entity.isPlayer = true;
    sides_[0].clips = playerClips;
    sides_[0].sanState = CombatSanState(sides_[0].entity.san, sides_[0].entity.maxSan);
    sides_[1].entity = std::move(monster);
    sides_[1].entity.isPlayer = false;
    sides_[1].clips = monsterClips;
    now_ = 0;
    started_ = true;
    ended_ = skipped_ = playerWin_ = false;
    dying_.reset();
    // The entities must be in place first, because BeginWait reads atkSpeed from them.
    BeginWait(CombatSide::Player, 0);
    BeginWait(CombatSide::Monster, 0);
}

void CombatFight::BeginWait(CombatSide s, double at) {
    Side& side = S(s);
    side.attacking = false;
    side.phaseStart = at;
    // An interval of 0 or less (exhibits can push it there) still waits one step, so a fight
    // never runs an unbounded number of attacks in one frame.
    side.waitFrame = !(side.entity.atkSpeed > 0);
    side.phaseEnd = side.waitFrame ? at : at + static_cast<double>(side.entity.atkSpeed);
}

float CombatFight::WaitProgress(CombatSide s) const {
    const Side& side = Of(s);
    // Shows a full wait during the attack itself, and for a dead side.
    if (side.attacking || side.isDead) return std::max(side.entity.atkSpeed, 0.0f);
    return static_cast<float>(
        std::clamp(now_ - side.phaseStart, 0.0, static_cast<double>(side.entity.atkSpeed)));
}

// Only changes numbers: death and the san state are settled afterwards in Land. The event's side
// is the attacker, not the one hit.
CombatEvent CombatFight::TakeDamage(CombatSide side, float damage, float time) {
    Side& s = S(side);
    CombatEvent e;
    e.kind = CombatEventKind::Hit;
    e.side = Other(side);
    e.time = time;
    if (s.isDead || ended_) return e;
    // A negative attack heals nobody.
    damage = std::max(0.0f, damage);
    e.damage = damage;
    e.shownDamage = static_cast<int>(damage);
    s.entity.hp -= damage;
    if (s.entity.hp <= 0) {
        // Damage beyond the curator's hp eats into san, with the fraction dropped: hp 5 hit for
        // 12.7 leaves hp 0 and costs 7 san. Once hp is 0, each further blow goes to san in full.
        const int overflow = static_cast<int>(std::fabs(s.entity.hp));
        s.entity.hp = 0;
        if (s.entity.isPlayer) {
            const int before = s.entity.san;
            s.entity.san = std::max(0, s.entity.san - overflow);
            e.sanLoss = before - s.entity.san;
        }
    }
    return e;
}

void CombatFight::Land(CombatSide attacker, double at, std::vector<CombatEvent>& out) {
    const CombatSide target = Other(attacker);
    Side& t = S(target);
    if (t.isDead) return;  // the loser's pending blow changes nothing
    out.push_back(TakeDamage(target, S(attacker).entity.atk, static_cast<float>(at)));
    if (t.entity.isPlayer) {
        // Refreshed before the death check, so the die clip below is picked for the state this
        // blow caused.
        const PlayerSanState state = CombatSanState(t.entity.san, t.entity.maxSan);
        if (state != t.sanState) {
            t.sanState = state;
            out.push_back({CombatEventKind::SanStateChanged, target, static_cast<float>(at)});
        }
    }
    // A curator with hp 0 but san left fights on.
    if (t.entity.hp <= 0 && t.entity.san < 1) {
        t.isDead = true;
        t.attacking = false;
        out.push_back({CombatEventKind::Died, target, static_cast<float>(at)});
        if (!dying_) {
            dying_ = target;
            dieEnd_ = at + static_cast<double>(std::max(0.0f, t.clips.die[Suffix(t)]));
        }
    }
}

void CombatFight::Transition(CombatSide s, std::vector<CombatEvent>& out) {
    Side& side = S(s);
    // Phases chain from the planned end, not from the frame's time, so frame length doesn't shift
    // the rhythm. With an interval of 2 and a clip of 0.5, attacks start at 2 and 4.5 and the
    // first lands at 2.5.
    const double at = side.phaseEnd;
    if (!side.attacking) {
        side.attacking = true;
        side.waitFrame = false;
        side.phaseStart = at;
        side.phaseEnd = at + static_cast<double>(std::max(0.0f, side.clips.attack[Suffix(side)]));
        out.push_back({CombatEventKind::AttackStarted, s, static_cast<float>(at)});
        return;
    }
    Land(s, at, out);
    BeginWait(s, at);
}

void CombatFight::End(bool playerWin, double at, std::vector<CombatEvent>* out) {
    if (ended_) return;
    ended_ = true;
    playerWin_ = playerWin;
    dying_.reset();  // a pending die timer never reports a second end
    if (out)
        out->push_back(
            {CombatEventKind::Ended, CombatSide::Player, static_cast<float>(at), 0, 0, 0, playerWin});
}

std::vector<CombatEvent> CombatFight::Step(float fightSeconds) {
    std::vector<CombatEvent> out;
    if (!started_ || ended_ || skipped_) return out;
    const double target = now_ + std::max(0.0, static_cast<double>(fightSeconds));
    // Sides that wait one step start their attack now.
    for (CombatSide s : {CombatSide::Player, CombatSide::Monster}) {
        Side& side = S(s);
        if (!side.isDead && !side.attacking && side.waitFrame && !ended_) {
            // The stored end lies in the past, so it is moved to the current time before the
            // attack starts from it.
            side.phaseEnd = now_;
            Transition(s, out);
        }
    }
    // Transitions in time order; at one instant the curator, then the monster, then the die end.
    // A bounded number per step keeps clips of length 0 from spinning.
    for (int guard = 0; guard < 10000 && !ended_; ++guard) {
        std::optional<CombatSide> next;
        // Starting from the step's end means only phases that finish within this step can be
        // picked.
        double when = target;
        for (CombatSide s : {CombatSide::Player, CombatSide::Monster}) {
            const Side& side = Of(s);
            if (side.isDead || (!side.attacking && side.waitFrame)) continue;
            if (Of(Other(s)).isDead && !side.attacking) continue;  // its loop ends: no target
            // The strict comparison for a later candidate is what gives the curator the tie.
            if (side.phaseEnd <= when && (!next || side.phaseEnd < when)) {
                next = s;
                when = side.phaseEnd;
            }
        }
        // Strictly earlier, so a transition at the same instant still runs before the fight ends.
        const bool dieFirst = dying_ && dieEnd_ <= target && (!next || dieEnd_ < when);
        if (dieFirst) {
            now_ = dieEnd_;
            End(Of(CombatSide::Monster).isDead, now_, &out);
            break;
        }
        if (!next) break;
        now_ = when;
        Transition(*next, out);
    }
    if (!ended_) now_ = target;
    return out;
}

// Blows alternate, curator first, ignoring intervals and clips. Refused once a side is dead, which
// leaves the running die timer to end the fight.
std::optional<CombatEvent> CombatFight::Skip() {
    if (!started_ || ended_ || skipped_ || S(CombatSide::Player).isDead || S(CombatSide::Monster).isDead)
        return std::nullopt;
    skipped_ = true;
    CombatEntity& p = S(CombatSide::Player).entity;
    CombatEntity& m = S(CombatSide::Monster).entity;
    const float pAtk = std::max(0.0f, p.atk), mAtk = std::max(0.0f, m.atk);
    // Neither able to hurt the other: the exchange would never end.
    while (p.hp > 0 && m.hp > 0 && (pAtk > 0 || mAtk > 0)) {
        m.hp -= pAtk;
        if (m.hp <= 0) break;
        p.hp -= mAtk;
        if (p.hp <= 0) {
            p.san -= static_cast<int>(std::fabs(p.hp));
            p.hp = 0;
            break;
        }
    }
    m.hp = std::max(0.0f, m.hp);
    std::vector<CombatEvent> out;
    // San alone decides the result. Curator hp 10, atk 4, san 5 against monster hp 9, atk 6: the
    // second monster blow takes hp to -2, san drops to 3, and the curator wins with the monster at
    // 1 hp.
    End(p.san > 0, now_, &out);
    return out.back();
}

// ---- speed ----------------------------------------------------------------------------------

int CombatSpeedControl::ClampIndex(int stored, int unlocked) {
    // The unlocked value is the highest usable index, not a count, and is itself limited to the
    // levels that exist.
    const int top = std::clamp(unlocked, 0, static_cast<int>(speedLevels.size()) - 1);
    return std::clamp(stored, 0, top);
}

bool CombatSpeedControl::Expedite(int unlocked) {
    const int top = ClampIndex(unlocked, 3);
    if (top <= 0) return false;
    // Clamping first handles an index above what is unlocked. With top 2 the cycle runs 0, 1, 2,
    // 0, and a stored 3 also goes to 0.
    currentSpeedIndex = ClampIndex(currentSpeedIndex, top) + 1;
    if (currentSpeedIndex > top) currentSpeedIndex = 0;
    return true;
}

std::string CombatSpeedControl::Label() const { return fmt::format("x{0}", CombatSpeed()); }

// ---- simulation -----------------------------------------------------------------------------

SimulatedFight SimulateFight(const CombatEntity& player, const CombatEntity& monster,
                             const CombatClips& playerClips, const CombatClips& monsterClips, float speed,
                             float frameSeconds, std::optional<double> skipAt, int maxFrames) {
    CombatFight fight;
    fight.Start(player, monster, playerClips, monsterClips);
    SimulatedFight r;
    // The frame cap stops fights in which nobody can win; playerWin then stays false.
    while (!fight.Ended() && r.frames < maxFrames) {
        ++r.frames;
        // Tried before the frame's step, so a skip uses the state left by the previous frame. If
        // Skip refuses, the step below runs as usual.
        if (skipAt && fight.Now() >= *skipAt)
            if (auto e = fight.Skip()) r.events.push_back(*e);
        if (fight.Ended()) break;
        auto ev = fight.Step(frameSeconds * speed);
        r.events.insert(r.events.end(), ev.begin(), ev.end());
    }
    r.playerWin = fight.PlayerWon();
    r.playerHp = fight.Player().hp;
    r.playerSan = fight.Player().san;
    r.monsterHp = fight.Monster().hp;
    r.fightTime = fight.Now();
    return r;
}
