/*
 * Moves a light's intensity from one random target to the next for as long as the light lives.
 * Awake finds the light and records its intensity, and Start runs the routine only if that
 * succeeded.
 */
#include "ui/light_flicker.hpp"

#include <algorithm>

#include "core/model/shared_random.hpp"
#include "engine/base/log.hpp"
#include "engine/render/world.hpp"
#include "engine/runtime/time.hpp"

void LightFlicker::Awake() {
    light = GetComponent<engine::Light2D>();
    if (!light) {
        engine::Log::Error("LightFlicker: 未找到 Light2D 组件 (" + gameObject()->name() + ")");
        SetEnabled(false);
        return;
    }
    // Replaces the header's default. A light set to 2 flickers between 1.2 and 2.8 with the
    // default multipliers.
    baseIntensity = light->intensity;
}

void LightFlicker::Start() {
    if (light) StartRoutine(Flicker());
}

engine::Routine LightFlicker::Flicker() {
    while (light) {
        const float target = baseIntensity * SharedRandom::Range(minMultiplier, maxMultiplier);
        const float duration = SharedRandom::Range(minFlickerTime, maxFlickerTime);
        // Each ramp starts at the current intensity, so the light does not jump.
        const float start = light->intensity;
        float t = 0;
        while (t < duration) {
            t += engine::Time::deltaTime();
            if (auto* l = light.get())
                l->intensity = start + std::clamp(t / duration, 0.0f, 1.0f) * (target - start);
            co_await engine::NextFrame{};
        }
        if (auto* l = light.get()) l->intensity = target;
        co_await engine::WaitForSeconds{SharedRandom::Range(0.01f, 0.08f)};
    }
}
