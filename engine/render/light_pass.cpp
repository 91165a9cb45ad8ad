/*
 * Builds a coarse light map in floats on the CPU and lays it over what has been drawn so far.
 * Begin sizes the map and fills it with the global light, AddPointLight adds to it, and End turns
 * it into pixels and draws them. The renderer pointer, set by Begin and cleared by End, marks the
 * span in which lights are accepted. End either multiplies by the map or blends a black shade at
 * surface size, and both ways can reuse their pixels when the float map equals the one they were
 * made from.
 */
#include "engine/render/light_pass.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

bool LightPass::Begin(Renderer2D& r, Color global, float gi) {
    surface_ = r.OutputSize();
    // Rounding up keeps the right and bottom edges covered: a surface 541 wide gives ceil(135.25)
    // = 136 map pixels, which span 544.
    int w = std::max(1, static_cast<int>(std::ceil(surface_.x / kDownscale)));
    int h = std::max(1, static_cast<int>(std::ceil(surface_.y / kDownscale)));
    if (!map_ || w != w_ || h != h_) {
        map_ = Texture::Create(w, h);
        map_->filter = FilterMode::Bilinear;
        // Emptied so that End cannot find the new light values equal to the old ones and leave the
        // fresh texture unfilled.
        madeFrom_.clear();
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
    // The loop range is the light's square clipped to the map; the distance test below cuts it to
    // a circle.
    int x0 = std::max(0, static_cast<int>(std::floor((c.x - outer) / k)));
    int x1 = std::min(w_ - 1, static_cast<int>(std::ceil((c.x + outer) / k)));
    int y0 = std::max(0, static_cast<int>(std::floor((c.y - outer) / k)));
    int y1 = std::min(h_ - 1, static_cast<int>(std::ceil((c.y + outer) / k)));
    const float add[3] = {color.r / 255.0f * intensity, color.g / 255.0f * intensity,
                          color.b / 255.0f * intensity};
    const float span = std::max(0.001f, outer - inner);
    for (int y = y0; y <= y1; ++y) {
        // Distances are taken in screen pixels from the centre of the map pixel: row 10 lies at
        // 10.5 * 4 = 42.
        float dy = (y + 0.5f) * k - c.y;
        for (int x = x0; x <= x1; ++x) {
            float dx = (x + 0.5f) * k - c.x;
            float d = std::sqrt(dx * dx + dy * dy);
            if (d >= outer) continue;
            float f = d <= inner ? 1.0f : 1.0f - (d - inner) / span;
            // With inner 10, outer 30 and d 25, f is 1 - 15/20 = 0.25 and becomes 0.0625 * 2.5 =
            // 0.156.
            f = f * f * (3 - 2 * f);  // soft edge
            float* p = &light_[(static_cast<std::size_t>(y) * w_ + x) * 3];
            // Overlapping lights may push a channel past 1; the sum is kept as it is and clamped
            // in End.
            p[0] += add[0] * f;
            p[1] += add[1] * f;
            p[2] += add[2] * f;
        }
    }
}

void LightPass::End() {
    if (!renderer_) return;
    Renderer2D& r = *renderer_;
    // Cleared before the early returns below, so the pass is inactive after End whichever way it
    // leaves.
    renderer_ = nullptr;
    auto to8 = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    const bool software = r.IsSoftware();
    // Lights and camera usually stand still: the same map needs no new texture nor upload.
    const bool same = softwareMade_ == software && madeFrom_ == light_;
    if (!same) {
        madeFrom_ = light_;
        softwareMade_ = software;
    }
    if (software) {
        // Scaled and multiplied copies are slow on the software renderer: darken by the light's
        // brightness with a full-size shade, upscaled here, and one plain blended copy.
        const int fw = static_cast<int>(surface_.x), fh = static_cast<int>(surface_.y);
        if (fw <= 0 || fh <= 0) return;
        if (!full_ || full_->Width() != fw || full_->Height() != fh) {
            full_ = Texture::Create(fw, fh);
            full_->filter = FilterMode::Point;
        } else if (same) {
            DrawShade(r, fw, fh);
            return;
        }
        shade_.resize(static_cast<std::size_t>(w_) * h_);
        for (std::size_t i = 0; i < shade_.size(); ++i) {
            const float* l = &light_[i * 3];
            // The brightest channel decides: light (0.2, 0.5, 0.1) gives a shade of 0.5.
            shade_[i] = 1.0f - std::clamp(std::max({l[0], l[1], l[2]}), 0.0f, 1.0f);
        }
        auto& px = full_->Pixels();
        // Separable bilinear upscale in integers: each map row is widened once, then output rows
        // blend the two widened rows around them.
        wide_.resize(static_cast<std::size_t>(fw) * h_);
        for (int my = 0; my < h_; ++my) {
            const float* src = &shade_[static_cast<std::size_t>(my) * w_];
            std::uint16_t* row = &wide_[static_cast<std::size_t>(my) * fw];
            for (int x = 0; x < fw; ++x) {
                // For x = 6 this is 13 * 128 / 4 - 128 = 288: map pixel 1, blended 32/256 of the
                // way to pixel 2. The clamp repeats the edge pixels beyond the outermost centres.
                int f = (2 * x + 1) * 128 / kDownscale - 128;  // map x in 1/256 steps, centred
                f = std::clamp(f, 0, (w_ - 1) * 256);
                int x0 = f >> 8, x1 = std::min(x0 + 1, w_ - 1), t = f & 255;
                float v = src[x0] + (src[x1] - src[x0]) * (t / 256.0f);
                row[x] = static_cast<std::uint16_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
            }
        }
        for (int y = 0; y < fh; ++y) {
            int f = std::clamp((2 * y + 1) * 128 / kDownscale - 128, 0, (h_ - 1) * 256);
            int y0 = f >> 8, y1 = std::min(y0 + 1, h_ - 1), t = f & 255;
            const std::uint16_t* a = &wide_[static_cast<std::size_t>(y0) * fw];
            const std::uint16_t* b = &wide_[static_cast<std::size_t>(y1) * fw];
            Color* out = &px[static_cast<std::size_t>(y) * fw];
            for (int x = 0; x < fw; ++x)
                out[x] = Color{0, 0, 0, static_cast<std::uint8_t>((a[x] * (256 - t) + b[x] * t) >> 8)};
        }
        full_->Apply();
        DrawShade(r, fw, fh);
        return;
    }
    if (!same || map_->Version() != mapVersion_) {
        auto& px = map_->Pixels();
        for (std::size_t i = 0; i < px.size(); ++i) {
            const float* l = &light_[i * 3];
            px[i] = Color{to8(l[0]), to8(l[1]), to8(l[2]), 255};
        }
        map_->Apply();
        mapVersion_ = map_->Version();
    }
    SDL_Texture* t = map_->Gpu(r.Sdl());
    if (!t) return;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_MOD);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    // May reach past the surface, so that a map pixel stays exactly kDownscale screen pixels wide.
    SDL_FRect dst{0, 0, w_ * static_cast<float>(kDownscale), h_ * static_cast<float>(kDownscale)};
    // The copy goes straight to SDL, so a held-back clear must land first; run later, it would
    // wipe the scene and its lighting.
    r.FlushClear();
    SDL_RenderCopyF(r.Sdl(), t, nullptr, &dst);
}

// Used for both a rebuilt and a reused shade. Black with alpha a leaves 1 - a of the scene's
// brightness.
void LightPass::DrawShade(Renderer2D& r, int fw, int fh) {
    SDL_Texture* t = full_->Gpu(r.Sdl());
    if (!t) return;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    SDL_Rect dst{0, 0, fw, fh};
    r.FlushClear();
    SDL_RenderCopy(r.Sdl(), t, nullptr, &dst);
}

}  // namespace engine
