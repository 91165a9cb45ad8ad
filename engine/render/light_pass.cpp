#include "engine/render/light_pass.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

bool LightPass::Begin(Renderer2D& r, Color global, float gi) {
    surface_ = r.OutputSize();
    int w = std::max(1, static_cast<int>(std::ceil(surface_.x / kDownscale)));
    int h = std::max(1, static_cast<int>(std::ceil(surface_.y / kDownscale)));
    if (!map_ || w != w_ || h != h_) {
        map_ = Texture::Create(w, h);
        map_->filter = FilterMode::Bilinear;
        w_ = w;
        h_ = h;
    }
    light_.resize(static_cast<std::size_t>(w_) * h_ * 3);
    const float g[3] = {global.r / 255.0f * gi, global.g / 255.0f * gi, global.b / 255.0f * gi};
    for (std::size_t i = 0; i < light_.size(); i += 3) {
        light_[i] = g[0];
        light_[i + 1] = g[1];
        light_[i + 2] = g[2];
    }
    renderer_ = &r;
    return true;
}

void LightPass::AddPointLight(Vec2 c, float inner, float outer, Color color, float intensity) {
    if (!renderer_ || outer <= 0 || intensity <= 0) return;
    inner = std::clamp(inner, 0.0f, outer);
    const float k = static_cast<float>(kDownscale);
    int x0 = std::max(0, static_cast<int>(std::floor((c.x - outer) / k)));
    int x1 = std::min(w_ - 1, static_cast<int>(std::ceil((c.x + outer) / k)));
    int y0 = std::max(0, static_cast<int>(std::floor((c.y - outer) / k)));
    int y1 = std::min(h_ - 1, static_cast<int>(std::ceil((c.y + outer) / k)));
    const float add[3] = {color.r / 255.0f * intensity, color.g / 255.0f * intensity,
                          color.b / 255.0f * intensity};
    const float span = std::max(0.001f, outer - inner);
    for (int y = y0; y <= y1; ++y) {
        float dy = (y + 0.5f) * k - c.y;
        for (int x = x0; x <= x1; ++x) {
            float dx = (x + 0.5f) * k - c.x;
            float d = std::sqrt(dx * dx + dy * dy);
            if (d >= outer) continue;
            float f = d <= inner ? 1.0f : 1.0f - (d - inner) / span;
            f = f * f * (3 - 2 * f);  // soft edge
            float* p = &light_[(static_cast<std::size_t>(y) * w_ + x) * 3];
            p[0] += add[0] * f;
            p[1] += add[1] * f;
            p[2] += add[2] * f;
        }
    }
}

void LightPass::End() {
    if (!renderer_) return;
    Renderer2D& r = *renderer_;
    renderer_ = nullptr;
    auto& px = map_->Pixels();
    const bool software = r.IsSoftware();
    auto to8 = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    for (std::size_t i = 0; i < px.size(); ++i) {
        const float* l = &light_[i * 3];
        if (software) {
            float m = std::clamp(std::max({l[0], l[1], l[2]}), 0.0f, 1.0f);
            px[i] = Color{0, 0, 0, to8(1 - m)};
        } else {
            px[i] = Color{to8(l[0]), to8(l[1]), to8(l[2]), 255};
        }
    }
    map_->Apply();
    SDL_Texture* t = map_->Gpu(r.Sdl());
    if (!t) return;
    SDL_SetTextureBlendMode(t, software ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_MOD);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_FRect dst{0, 0, w_ * static_cast<float>(kDownscale), h_ * static_cast<float>(kDownscale)};
    SDL_RenderCopyF(r.Sdl(), t, nullptr, &dst);
}

}  // namespace engine
