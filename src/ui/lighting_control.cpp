/*
 * Sets a light's colour at once and its outer radius at once or over time. The running radius
 * change is kept in a handle so that a new request can replace it.
 */
#include "ui/lighting_control.hpp"

#include <algorithm>

#include "engine/render/world.hpp"
#include "engine/runtime/time.hpp"

void LightingControl::Awake() {
    if (!pointLight) pointLight = GetComponent<engine::Light2D>();
}

void LightingControl::SetColor(engine::Color color) {
    if (auto* l = pointLight.get()) l->color = color;
}

void LightingControl::ShrinkOuterRadius(float target, float during) {
    engine::Light2D* l = pointLight.get();
    if (!l) return;
    // Stopped before the instant case too; otherwise the old routine would overwrite the new
    // radius on its next frame.
    if (radiusRoutine.IsRunning()) StopRoutine(radiusRoutine);
    if (during <= 0) {
        l->pointLightOuterRadius = target;
        return;
    }
    radiusRoutine = StartRoutine(ChangeRadius(target, during));
}

engine::Routine LightingControl::ChangeRadius(float target, float during) {
    // Going from 10 to 2 in 2 s, the radius is 8 after 0.5 s.
    const float start = pointLight ? pointLight->pointLightOuterRadius : target;
    float t = 0;
    while (t < during) {
        t += engine::Time::deltaTime();
        if (auto* l = pointLight.get())
            l->pointLightOuterRadius = start + std::clamp(t / during, 0.0f, 1.0f) * (target - start);
        co_await engine::NextFrame{};
    }
    if (auto* l = pointLight.get()) l->pointLightOuterRadius = target;
}
