/*
 * Turns positions, elapsed time and input into plain results such as radii, velocities, image
 * offsets and log types. PoisonCircleModel and PoisonTicker keep state between calls, while the
 * free functions work from their arguments alone, except AddExploreLog, which appends to the log
 * it is given. SetPoisonInfo must run before Step, because it derives the speed that Step
 * subtracts.
 */
#include "ruins/model/ruins_rules.hpp"

#include <algorithm>
#include <cmath>

#include "core/model/settings.hpp"

float GetMinRadiusToCoverMap(RuinsVec2 center, float mapWidth, float mapHeight) {
    const float corners[4][2] = {{0, 0}, {mapWidth, 0}, {0, mapHeight}, {mapWidth, mapHeight}};
    float best = 0;
    for (const auto& c : corners) best = std::max(best, std::hypot(c[0] - center.x, c[1] - center.y));
    return best;
}

void PoisonCircleModel::SetPoisonInfo(RuinsVec2 cellCenter, float start, float current) {
    center = cellCenter;
    startRadius = start;
    maxRadius = start - 10;
    currentRadius = current;
    // The factor 0.5 makes the way from startRadius to endRadius last twice shrinkDuration: from
    // 60 to 2 in 60 s gives 58 / 60 * 0.5, about 0.48 units a second, so 120 s. A duration of 0
    // gives a circle that stands still.
    speed = shrinkDuration > 0 ? (startRadius - endRadius) / shrinkDuration * 0.5f : 0;
}

void PoisonCircleModel::Step(float dt, bool shrinking, bool frozen) {
    if (frozen || !shrinking) return;
    // The max keeps a long frame from overshooting endRadius.
    if (currentRadius > endRadius) currentRadius = std::max(endRadius, currentRadius - speed * dt);
}

float PoisonCircleModel::GetRatio() const { return maxRadius > 0 ? currentRadius / maxRadius : 1.0f; }

bool PoisonCircleModel::IsOutside(RuinsVec2 p) const {
    return std::hypot(p.x - center.x, p.y - center.y) > currentRadius;
}

float PoisonCircleModel::CloseSeconds(float R, float endRadius, float shrinkDuration) {
    const float speed = (R + 10 - endRadius) / shrinkDuration * 0.5f;
    return speed > 0 ? std::max(0.0f, R - endRadius) / speed : 0;
}

Direction FacingFor(RuinsVec2 input, Direction current) {
    if (input.x < 0) return Direction::left;
    if (input.x > 0) return Direction::right;
    if (input.y < 0) return Direction::left;
    if (input.y > 0) return Direction::right;
    return current;
}

RuinsVec2 ChooseMoveInput(RuinsVec2 keys, std::optional<RuinsVec2> joystick) {
    // 0.01 is a squared length, so the dead zone is a deflection of 0.1.
    if (joystick && joystick->SqrLength() > 0.01f) return *joystick;
    return keys;
}

RuinsVec2 MoveVelocity(RuinsVec2 input, float speed) {
    const float sq = input.SqrLength();
    // Stops a near-zero input from being divided by its own length. Beyond that the length is
    // irrelevant: {0.5, 0} at speed 3 gives {3, 0}.
    if (sq < 1e-10f) return {};
    const float len = std::sqrt(sq);
    return {input.x / len * speed, input.y / len * speed};
}

JoystickReading ReadJoystick(RuinsVec2 p, float maxRadius) {
    if (maxRadius <= 0) return {};
    const float len = std::sqrt(p.SqrLength());
    RuinsVec2 handle = p;
    // With maxRadius 25, the point {30, 40} has length 50 and becomes {15, 20}, so the direction
    // is {0.6, 0.8}.
    if (len > maxRadius) handle = {p.x / len * maxRadius, p.y / len * maxRadius};
    return {handle, {handle.x / maxRadius, handle.y / maxRadius}};
}

bool PoisonTicker::Tick(float dt, int san, bool inPoison) {
    if (san > 0 && !inPoison) {
        timer = 0;
        return false;
    }
    timer += dt;
    if (timer < Settings::HP_LOSS_INTERVAL) return false;
    // The excess time is dropped, so one long frame yields one tick at most.
    timer = 0;
    return inPoison && Settings::POISON_HP_LOSS > 0;
}

std::optional<ExploreLogType> SanStateLog(PlayerSanState from, PlayerSanState to) {
    using S = PlayerSanState;
    // Only these single steps write a line; a jump from Good to NearBreakdown, or a return to
    // Good, gives none.
    if (from == S::Good && to == S::Confused) return ExploreLogType::SanConfusion;
    if (from == S::Confused && to == S::NearBreakdown) return ExploreLogType::SuggestRetreat;
    if (from == S::NearBreakdown && to == S::Confused) return ExploreLogType::SanRecoverMinor;
    return std::nullopt;
}

std::string SanAnimationName(std::string_view base, PlayerSanState state) {
    std::string name(base);
    if (state == PlayerSanState::Confused) name += "2";
    if (state == PlayerSanState::NearBreakdown) name += "3";
    return name;
}

RuinsVec2 MiniMapOffset(RuinsVec2 p, int w, int h, RuinsVec2 s) {
    if (w <= 0 || h <= 0) return {};
    // The image moves against the explorer: at x = 75 of 100 cells on an image 200 wide, the
    // offset is -(0.75 - 0.5) * 200 = -50. FullMapDot uses the same fractions with the opposite
    // sign.
    return {-(p.x / static_cast<float>(w) - 0.5f) * s.x,
            -((p.y + 0.5f) / static_cast<float>(h) - 0.5f) * s.y};
}

RuinsVec2 FullMapDot(RuinsVec2 p, int w, int h, RuinsVec2 s) {
    if (w <= 0 || h <= 0) return {};
    return {(p.x / static_cast<float>(w) - 0.5f) * s.x, ((p.y + 0.5f) / static_cast<float>(h) - 0.5f) * s.y};
}

float FullMapScale(float width, float height, bool useFixedSize) {
    if (!useFixedSize || width <= 0 || height <= 0) return 1;
    // The smaller ratio makes both sides fit: 1000 x 800 gives min(0.5, 0.625) = 0.5, so 500 x
    // 400.
    if (width > 500 || height > 500) return std::min(500 / width, 500 / height);
    return 1;
}

void AddExploreLog(ExploreLogData& log, ExploreLogType type, std::string targetName, int value) {
    log.logs.push_back(ExploreLogEntry{type, std::move(targetName), value});
}
