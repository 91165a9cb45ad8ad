#include "engine/render/light_pass.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
Color Scaled(Color c, float k) {
    auto s = [k](std::uint8_t v) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(v * k), 0l, 255l));
    };
    return {s(c.r), s(c.g), s(c.b), 255};
}
}  // namespace

bool LightPass::Begin(Renderer2D& r, Color global, float gi) {
    Vec2 size = r.OutputSize();
    if (!target_.Ensure(r.Sdl(), static_cast<int>(size.x), static_cast<int>(size.y))) return false;
    renderer_ = &r;
    r.PushTarget(target_);
    r.Clear(Scaled(global, gi));
    return true;
}

void LightPass::AddPointLight(Vec2 c, float inner, float outer, Color color, float intensity) {
    if (!renderer_ || outer <= 0 || intensity <= 0) return;
    Color full = Scaled(color, std::min(intensity, 4.0f));
    // Lights add up; the rim colour is black so the edge adds nothing.
    BlendMode old = renderer_->GetBlendMode();
    renderer_->SetBlendMode(BlendMode::Add);
    renderer_->RadialGradient(c, inner, outer, full, Color{0, 0, 0, 255});
    renderer_->SetBlendMode(old);
}

void LightPass::End() {
    if (!renderer_) return;
    renderer_->PopTarget();
    Vec2 size = renderer_->OutputSize();
    renderer_->DrawTarget(target_, {0, 0, size.x, size.y}, BlendMode::Multiply);
    renderer_ = nullptr;
}

}  // namespace engine
