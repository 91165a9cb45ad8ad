/*
 * Draws a short-lived glowing eye out of a gradient, rectangles and circles. Spawn puts it at a
 * world point, Update ages it and destroys it at kLength, and DrawWorld works out the whole
 * picture from that one age.
 */
#include "ruins/eye_effect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/runtime/time.hpp"

EyeEffect* EyeEffect::Spawn(engine::GameObject* parent, engine::Vec2 world) {
    auto* o = engine::GameObject::Create("Eye", parent);
    o->SetPosition({world.x, world.y, 0});
    auto* eye = o->AddComponent<EyeEffect>();
    eye->unlit = true;  // it glows: the dark does not hide it
    eye->sortingOrder = 500;
    return eye;
}

void EyeEffect::Update() {
    time += engine::Time::deltaTime();
    if (time >= kLength) engine::Destroy(gameObject());
}

void EyeEffect::DrawWorld(engine::WorldDrawContext& ctx) {
    // Without the clamp, open would turn negative past kLength, and casting a negative alpha to a
    // byte is undefined.
    const float t = std::clamp(time / kLength, 0.0f, 1.0f);
    // Opens fast, holds, blinks shut.
    const float open = t < 0.2f ? t / 0.2f : (t > 0.8f ? (1 - t) / 0.2f : 1.0f);
    const engine::Vector3 p = gameObject()->position();
    const engine::Vec2 c = ctx.view.WorldToScreen({p.x, p.y});
    const float ppu = ctx.view.PixelsPerUnit();
    // Sizes are in pixels: at 100 pixels per unit a wide-open eye has rx 32 and ry 16.
    const float rx = 0.32f * ppu, ry = std::max(0.5f, 0.16f * ppu * open);
    ctx.r.RadialGradient(c, 0, rx * 1.8f, engine::Color{200, 30, 40, static_cast<std::uint8_t>(90 * open)},
                         engine::Color{200, 30, 40, 0});
    // The white as a stack of thin bands, each as wide as the lid allows.
    const int bands = std::max(2, static_cast<int>(ry));
    for (int i = -bands; i <= bands; ++i) {
        const float fy = static_cast<float>(i) / static_cast<float>(bands);
        const float half = rx * std::sqrt(std::max(0.0f, 1 - fy * fy));
        ctx.r.FillRect({c.x - half, c.y + fy * ry, 2 * half, std::max(1.0f, ry / bands)},
                       engine::Color{226, 205, 178, 230});
    }
    // The swing is 0.35 of rx and the iris radius at most 0.45 of rx, so the iris reaches 0.8 of
    // rx sideways, short of the corners.
    const float look = std::sin(time * 3.0f) * rx * 0.35f;
    if (open > 0.3f) {
        ctx.r.FillCircle({c.x + look, c.y}, std::min(ry, rx * 0.45f), engine::Color{150, 20, 30, 255});
        ctx.r.FillCircle({c.x + look, c.y}, std::min(ry, rx * 0.45f) * 0.45f, engine::Color{10, 5, 5, 255});
    }
}
