#pragma once
// The rules of one auto-fight between the curator and a monster, stepped by fight time.
//
// Each side waits its attack interval, plays its attack clip and lands its hit at the clip's end,
// then starts over. Events are kept at their exact fight times (not rounded to frames), so the
// same fight gives the same result at every speed and frame rate; when both sides act at the same
// instant the curator goes first. The clip lengths are inputs, so a fight runs without a scene.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/model/config_rows.hpp"
#include "core/player/player_info.hpp"

class Monster;

// The numbers of one combatant for one fight.
struct CombatEntity {
    std::string name;
    float hp = 0;
    float maxHp = 0;
    int san = 0;
    int maxSan = 0;
    MonsterDetails details;
    Monster* monster = nullptr;  // the monster in the ruins (a scene object the rules never touch)
    float atk = 0;
    float atkSpeed = 0;  // seconds of waiting before each attack
    bool isPlayer = false;

    // The curator's entity: full total HP, current San, total attack and interval.
    static CombatEntity ForCurator(const PlayerInfo& info);
    static CombatEntity ForMonster(const MonsterDetails& row);
};

// Fight-time lengths of a side's clips, per San state (a monster uses the first entry).
struct CombatClips {
    std::array<float, 3> attack{0, 0, 0};
    std::array<float, 3> die{0, 0, 0};
    static CombatClips Same(float attack, float die) { return {{attack, attack, attack}, {die, die, die}}; }
};

enum class CombatSide : int { Player = 0, Monster = 1 };

enum class CombatEventKind : int {
    AttackStarted,    // the side starts its attack clip
    Hit,              // the side's hit landed on the other side
    SanStateChanged,  // the curator's San state changed (play under the new suffix)
    Died,             // the side fell; its die clip starts
    Ended,            // the fight is over
};

struct CombatEvent {
    CombatEventKind kind = CombatEventKind::Hit;
    CombatSide side = CombatSide::Player;  // who acted (for Hit: the attacker)
    float time = 0;                        // fight time of the event
    float damage = 0;                      // Hit: damage taken by the other side
    int shownDamage = 0;                   // Hit: the number shown (whole, never below 0)
    int sanLoss = 0;                       // Hit: San taken by the overflow
    bool playerWin = false;                // Ended
};

// The curator's San state from San and maximum San (no maximum: the worst state).
PlayerSanState CombatSanState(int san, int maxSan);

class CombatFight {
  public:
    struct Side {
        CombatEntity entity;
        CombatClips clips;
        bool isDead = false;
        bool attacking = false;  // in the attack clip (else waiting)
        double phaseStart = 0;
        double phaseEnd = 0;
        bool waitFrame = false;  // interval <= 0: the attack starts at the next step
        PlayerSanState sanState = PlayerSanState::Good;
    };

    // Both loops start at fight time 0, the curator's first.
    void Start(CombatEntity player, CombatEntity monster, CombatClips playerClips, CombatClips monsterClips);

    // Advances by fight time (frame time x speed); the events of the span in order.
    std::vector<CombatEvent> Step(float fightSeconds);

    // The instant resolution: blows in strict alternation, the curator first, ignoring intervals
    // and clips. Refused (nothing) once it was used, anyone is dead or the fight is over.
    std::optional<CombatEvent> Skip();

    // Damage taken by a side outside the loops (the same rules as a landed hit).
    CombatEvent TakeDamage(CombatSide side, float damage, float time);

    bool Started() const { return started_; }
    bool Ended() const { return ended_; }
    bool Skipped() const { return skipped_; }
    bool PlayerWon() const { return playerWin_; }
    double Now() const { return now_; }
    const Side& Of(CombatSide s) const { return sides_[static_cast<int>(s)]; }
    const CombatEntity& Player() const { return Of(CombatSide::Player).entity; }
    const CombatEntity& Monster() const { return Of(CombatSide::Monster).entity; }
    // Attack countdown shown on the bar: seconds waited so far and the interval.
    float WaitProgress(CombatSide s) const;

  private:
    Side& S(CombatSide s) { return sides_[static_cast<int>(s)]; }
    void BeginWait(CombatSide s, double at);
    void Transition(CombatSide s, std::vector<CombatEvent>& out);
    void Land(CombatSide attacker, double at, std::vector<CombatEvent>& out);
    void End(bool playerWin, double at, std::vector<CombatEvent>* out);

    std::array<Side, 2> sides_;
    double now_ = 0;
    bool started_ = false, ended_ = false, skipped_ = false, playerWin_ = false;
    // The die clip that ends the fight (only one: the first death ends it).
    std::optional<CombatSide> dying_;
    double dieEnd_ = 0;
};

// The speed button: multipliers 1 to 4, as far as the adverts unlocked.
struct CombatSpeedControl {
    static constexpr std::array<float, 4> speedLevels{1, 2, 3, 4};
    static constexpr const char* kLockedHint = "观看神秘频道，解锁高速战斗";
    int currentSpeedIndex = 0;

    // A stored index out of range or above the unlocked one is clamped.
    static int ClampIndex(int stored, int unlocked);
    float CombatSpeed() const {
        return speedLevels[static_cast<std::size_t>(ClampIndex(currentSpeedIndex, 3))];
    }
    // Next index, wrapping after the unlocked one; false (nothing changes) with no unlock.
    bool Expedite(int unlocked);
    std::string Label() const;  // "x{0}"
};

// Plays a whole fight with the given frame time and speed, skipping at `skipAt` fight seconds
// when given; the benchmark and the tests use it.
struct SimulatedFight {
    bool playerWin = false;
    float playerHp = 0;
    int playerSan = 0;
    float monsterHp = 0;
    double fightTime = 0;
    int frames = 0;
    std::vector<CombatEvent> events;
};
SimulatedFight SimulateFight(const CombatEntity& player, const CombatEntity& monster,
                             const CombatClips& playerClips, const CombatClips& monsterClips, float speed,
                             float frameSeconds = 1.0f / 60, std::optional<double> skipAt = std::nullopt,
                             int maxFrames = 200000);
