#pragma once
// Rules of the monsters in the ruins and of what a fight shows: who may attack the curator, the
// rewards of a kill, the recovery orb's motion, and the curves of the damage numbers.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/config_rows.hpp"
#include "engine/base/types.hpp"

namespace monster_rules {

// ---- reach ----------------------------------------------------------------------------------

// The monster is within reach of the point: distance from its centre at most `range`.
bool WithinRange(engine::Vec2 monsterCenter, engine::Vec2 point, float range);
// Direction of the sight ray from the eye to the point; zero when shorter than 0.00001.
engine::Vec2 SightDirection(engine::Vec2 eye, engine::Vec2 point);
// The skeleton faces the explorer: right when the explorer's x is at or right of the monster's.
bool FacesRight(float lookAtX, float monsterX);

// Keeps the nearest of the passive monsters that can attack: a later one replaces the current
// only when strictly closer, so of two equally close the first met keeps the button.
class NearestPicker {
  public:
    void Offer(int index, float squaredDistance);
    std::optional<int> Best() const { return best_; }

  private:
    std::optional<int> best_;
    float bestDist_ = 0;
};

// ---- kill -----------------------------------------------------------------------------------

// The San reward when the draw r in [0, 1) is at or under the chance, else 0.
int SanRewardFor(const MonsterDetails& row, double draw);
// The advert-free counter after a kill: a boss raises it by one up to 3; other kills keep it.
int BossProgressAfterKill(int progress, MonsterType type);

enum class OrbKind { None, HpSan, Hp, San };
OrbKind OrbFor(int hpReward, int sanReward);

// ---- recovery orb ---------------------------------------------------------------------------

// Critically damped smoothing towards a target (no speed limit), one axis pair at a time.
engine::Vec2 SmoothDamp(engine::Vec2 current, engine::Vec2 target, engine::Vec2& velocity, float smoothTime,
                        float deltaTime);
// Ease-in-out over t in 0..1 (clamped).
float EaseInOut(float t);

// ---- numbers --------------------------------------------------------------------------------

// A fight's damage number: "<sprite=10>" then one "<sprite=d>" per digit; below 0 shows 0.
std::string FightNumberText(int damage);
// One "<sprite=d>" per decimal digit of the text; other characters are skipped.
std::string DigitSprites(std::string_view digits);

// A fight number's look at a fight-time moment of its life.
struct NumberPose {
    float rise = 0;   // canvas units above the start
    float scale = 0;  // of the number
    float alpha = 1;
    bool done = false;
};
struct FloatingTextCurve {
    float lifeTime = 1.5f, riseSpeed = 60, fadeStartTime = 1, maxScale = 1.35f, popTime = 0.5f;
    NumberPose At(float timer) const;
};

// A ruins popup's look at a real-time moment: an arc under gravity, a pop, and a fade.
struct PopupPose {
    engine::Vec2 offset;
    float scale = 0;
    float alpha = 1;
    bool done = false;
};
struct DamagePopupCurve {
    float lifeTime = 0.8f, initialVerticalVelocity = 4, gravity = 12, horizontalRange = 1.5f, maxScale = 1.4f;
    PopupPose At(float timer, float horizontalVelocity) const;
};

}  // namespace monster_rules
