/*
 * Pulses the alpha of the sprites and figures under this object between minAlpha and baseAlpha.
 * Awake collects them once, so children added later do not join; Update moves the phase on and
 * Apply writes the alpha.
 */
#include "ui/hierarchy_fade_pulse.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/anim/figure_animation.hpp"
#include "engine/render/world.hpp"
#include "engine/runtime/time.hpp"

void HierarchyFadePulse::Awake() {
    for (auto* s : gameObject()->GetComponentsInChildren<engine::SpriteRenderer>(true))
        spriteRenderers.emplace_back(s);
    for (auto* f : gameObject()->GetComponentsInChildren<engine::FigureAnimation>(true))
        materials.emplace_back(f);
    if (playOnEnable) {
        playing = true;
        time = 0;
    }
}

void HierarchyFadePulse::Update() {
    if (!playing) return;
    time += engine::Time::deltaTime() * fadeSpeed;
    // 0 at even values of time, 1 at odd ones.
    const float p = 1 - std::abs(std::fmod(time, 2.0f) - 1);
    // Time 0.5 and 1.5 both give p = 0.5, halfway between the two alphas.
    Apply(minAlpha + (baseAlpha - minAlpha) * p);
}

void HierarchyFadePulse::Play() {
    playing = true;
    time = 0;
}

void HierarchyFadePulse::Stop() {
    playing = false;
    Apply(baseAlpha);
}

void HierarchyFadePulse::Apply(float alpha) {
    // Clamped before the narrowing: 1.2 would otherwise become 306 and wrap to 50.
    const auto a = static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * 255));
    for (auto& s : spriteRenderers)
        if (auto* r = s.get()) r->color = r->color.WithAlpha(a);
    for (auto& m : materials)
        if (auto* f = m.get()) f->color = f->color.WithAlpha(a);
}
