#pragma once
// A critically damped spring towards a moving target: the value eases in without overshoot and
// keeps its velocity between calls, so a target that moves mid-way is followed smoothly.
#include <algorithm>
#include <limits>

namespace engine {

// Moves current towards target; velocity is the caller's state, kept between calls. smoothTime
// is roughly the time to reach the target; maxSpeed caps the speed (units per second).
// A non-positive deltaTime changes nothing.
inline float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                        float maxSpeed = std::numeric_limits<float>::infinity()) {
    if (!(deltaTime > 0)) return current;
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    // A close approximation of exp(-x), good for the small x of one frame.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float goal = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = std::clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Never pass the goal.
    if ((goal - current > 0.0f) == (out > goal)) {
        out = goal;
        velocity = 0;
    }
    return out;
}

}  // namespace engine
