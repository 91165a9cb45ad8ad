/*
 * Advances the clips by scaled or unscaled frame time and draws the figure at its object's
 * position.
 */
#include "engine/anim/figure_animation.hpp"

#include "engine/runtime/time.hpp"

namespace engine {

void FigureAnimation::Update() {
    animator.Update(unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void FigureAnimation::DrawWorld(WorldDrawContext& ctx) {
    Vector3 p = gameObject()->position();
    Vector3 s = gameObject()->lossyScale();
    // The tint goes opaque because its alpha travels separately.
    animator.Draw(ctx.r, ctx.view, {p.x, p.y}, scale * s.y, color.WithAlpha(255), color.a / 255.0f);
}

}  // namespace engine
