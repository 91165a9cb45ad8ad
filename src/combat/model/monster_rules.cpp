/*
 * Helper arithmetic for monsters and for what a fight shows: tests of reach and facing, kill
 * rewards, spring motion, and curves that turn a timer into a number's pose. Results depend on the
 * arguments and, for the curves, on the fields of their struct; NearestPicker alone keeps
 * something between calls. SmoothDamp hands its velocity back through a reference, so a caller
 * must keep that value between frames and pass it in again.
 */
#include "combat/model/monster_rules.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace monster_rules {

bool WithinRange(engine::Vec2 monsterCenter, engine::Vec2 point, float range) {
    return engine::Vec2::Distance(monsterCenter, point) <= range;
}

engine::Vec2 SightDirection(engine::Vec2 eye, engine::Vec2 point) {
    const engine::Vec2 d = point - eye;
    const float len = d.Length();
    return len < 0.00001f ? engine::Vec2{} : d / len;
}

bool FacesRight(float lookAtX, float monsterX) { return lookAtX >= monsterX; }

void NearestPicker::Offer(int index, float squaredDistance) {
    // bestDist_ means something only once best_ is set, so the first offer is taken at any
    // distance.
    if (!best_ || squaredDistance < bestDist_) {
        best_ = index;
        bestDist_ = squaredDistance;
    }
}

int SanRewardFor(const MonsterDetails& row, double draw) {
    return static_cast<double>(row.sanProbability) >= draw ? row.sanReward : 0;
}

int BossProgressAfterKill(int progress, MonsterType type) {
    if (type != MonsterType::Boss) return progress;
    return std::min(progress + 1, 3);
}

OrbKind OrbFor(int hpReward, int sanReward) {
    if (hpReward > 0 && sanReward > 0) return OrbKind::HpSan;
    if (hpReward > 0) return OrbKind::Hp;
    if (sanReward > 0) return OrbKind::San;
    return OrbKind::None;
}

namespace {
// The critically damped spring on one axis (the form game engines ship as SmoothDamp).
float Damp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    // Close approximation of exp(-x): with smoothTime 0.2 and dt 0.02, omega is 10, x is 0.2 and e
    // is about 0.819. A dt of 0 gives e = 1, which leaves the value where it was.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Never past the target.
    if ((target - current > 0) == (out > target)) {
        // Snapping also brings the velocity to 0, so the next step does not carry the overshoot
        // on.
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}
}  // namespace

engine::Vec2 SmoothDamp(engine::Vec2 current, engine::Vec2 target, engine::Vec2& velocity, float smoothTime,
                        float deltaTime) {
    return {Damp(current.x, target.x, velocity.x, smoothTime, deltaTime),
            Damp(current.y, target.y, velocity.y, smoothTime, deltaTime)};
}

float EaseInOut(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

std::string DigitSprites(std::string_view digits) {
    std::string out;
    for (char c : digits)
        if (c >= '0' && c <= '9') out += fmt::format("<sprite={0}>", c - '0');
    return out;
}

std::string FightNumberText(int damage) {
    return "<sprite=10>" + DigitSprites(std::to_string(std::max(0, damage)));
}

NumberPose FloatingTextCurve::At(float timer) const {
    NumberPose p;
    p.rise = riseSpeed * timer;
    if (timer < popTime)
        p.scale = popTime > 0 ? maxScale * (timer / popTime) : maxScale;
    else
        p.scale = maxScale;
    if (timer > fadeStartTime) {
        const float span = lifeTime - fadeStartTime;
        // With the default fields a timer of 1.25 gives f = 0.5: alpha 0.5 and scale 1.175, which
        // replaces the scale set above.
        const float f = span > 0 ? std::clamp((timer - fadeStartTime) / span, 0.0f, 1.0f) : 1.0f;
        p.alpha = 1 - f;
        p.scale = maxScale + (1 - maxScale) * f;
    }
    p.done = timer >= lifeTime;
    return p;
}

PopupPose DamagePopupCurve::At(float timer, float horizontalVelocity) const {
    PopupPose p;
    const float n = lifeTime > 0 ? timer / lifeTime : 1;
    // With the default fields the arc peaks at 4 / 12 s, about 0.67 above the start, and ends at
    // -0.64 after 0.8 s.
    p.offset = {horizontalVelocity * timer, initialVerticalVelocity * timer - 0.5f * gravity * timer * timer};
    if (n < 0.2f)
        p.scale = maxScale * (n / 0.2f);
    else
        p.scale = maxScale + (1 - maxScale) * std::clamp((n - 0.2f) / 0.8f, 0.0f, 1.0f);
    if (n > 0.6f) p.alpha = 1 - std::clamp((n - 0.6f) / 0.4f, 0.0f, 1.0f);
    p.done = timer >= lifeTime;
    return p;
}

}  // namespace monster_rules
